/*
 * Fills the warehouse window from the player record and keeps it current. build makes the resource
 * rows in step with the expandable list, then redraw runs at once and on a timer: it copies the
 * record, readValues moves the figures into rows_, and drawRow paints each row from there. Opening
 * a row leads back here through itemsOf and ownedFor, and a finished use through afterUse, which
 * fetches the record before redrawing. The latest window is remembered weakly so that the static
 * close can find it.
 */
#include "app/views/buff/ResInfo.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gResources.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/StringTemp.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/Recharge.h"
#include "engine/CheckBox.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr const char* kTimerKey = "ResInfo.redraw";
constexpr float kTimeGap = 12;

// Weak, so remembering the window does not keep it alive; a later create replaces it.
std::weak_ptr<ResInfo>& latest() {
    static std::weak_ptr<ResInfo> window;
    return window;
}

struct Figures {
    long long output, stock, capacity;
};

// Output, stock and capacity of a resource row in the player record.
Figures figuresOf(int resourceId, const BasicData& b) {
    switch (resourceId) {
        case 1:
            return {b.crystalyield, b.crystal, b.crystalMax};
        case 2:
            return {b.feyield, b.ferrum, b.ferrumMax};
        case 3:
            return {b.oilyield, b.oil, b.oilMax};
        case 4:
            return {b.leadyield, b.lead, b.leadMax};
        case 5:
            return {b.titanyield, b.titanium, b.titaniumMax};
        // An unknown resource id yields zeros, which drawRow shows as an empty bar.
        default:
            return {0, 0, 0};
    }
}

std::string shortNumber(long long value) { return StringTemp::toNumText(static_cast<double>(value)); }

engine::NodePtr child(const engine::NodePtr& node, const char* name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

}  // namespace

std::shared_ptr<ResInfo> ResInfo::create() {
    // The window must be owned by a shared_ptr before build, which uses shared_from_this.
    std::shared_ptr<ResInfo> window(new ResInfo());
    if (!window->build()) return nullptr;
    latest() = window;
    ViewManager::OpenView(window);
    NoviceGuide::complete("ResInfo", "0", window);
    return window;
}

bool ResInfo::build() {
    if (!buildFrame(kLayout, "warehouse")) return false;
    auto list = list_.lock();
    // Without the list the window still opens, but with no resource rows and no timer.
    if (!list) return true;
    DialogUtil::addClickEvent(list->findByPath("item_gold/btn_buy"), [] {
        if (auto city = CityView::city()) {
            Recharge::show(city);
        } else {
            engine::log("ResInfo: no main city to open the recharge window on");
        }
    });
    if (!rowTemplate_) return true;
    for (const auto& [id, resource] : gResources::rows()) {
        auto node = CardUtil::cloneRow(rowTemplate_);
        if (!node) break;
        CardUtil::changePic(child(node, "icon_item"), resource.icon);
        auto name = child(node, "text_info");
        CardUtil::setText(name, StringRes::text(resource.name));
        // The boost time follows the resource's name, whatever its length.
        if (auto time = node->getChildByName("text_time"); time && name) {
            time->setPositionX(name->getBoundingBox().maxX() + kTimeGap);
        }
        if (auto box = engine::nodeCast<engine::CheckBox>(child(node, "check_detail"))) box->setSelected(false);
        auto label = child(node, "text_capacity");
        CardUtil::setText(label, StringRes::text("capacity"));
        // The bar stands right after the label, whatever the label's length.
        if (auto bar = node->getChildByName("barBg"); bar && label) {
            const auto box = label->getBoundingBox();
            bar->setPositionX(box.minX() + box.size.width);
        }
        // buildFrame sets expand_ right after list_, so it is there once the list was found.
        expand_->pushExpandItem(node);
        rows_.push_back({id, resource.getbuff, resource.items, node});
    }
    // Fills the rows now; the timer's first run comes a second later.
    redraw();
    std::weak_ptr<ResInfo> weak = std::static_pointer_cast<ResInfo>(shared_from_this());
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->redraw();
        },
        kRedrawSeconds, kTimerKey);
    return true;
}

void ResInfo::readValues(const BasicData& b) {
    for (Row& row : rows_) {
        const Figures f = figuresOf(row.resourceId, b);
        row.output = f.output;
        row.stock = f.stock;
        row.capacity = f.capacity;
        // Cleared first, so a boost that is no longer listed disappears from the row; the first
        // entry with the row's buff id counts.
        row.boost = 0;
        for (const auto& boost : b.resourseBuffVOs) {
            if (boost.id == row.buff) {
                row.boost = boost.time;
                break;
            }
        }
    }
}

void ResInfo::redraw() {
    const BasicData b = PlayerData::getInstanse()->basic();
    // Must precede drawRow, which reads the figures from rows_ and not from the record.
    readValues(b);
    if (auto bg = layout_.find("node_bg")) {
        CardUtil::setText(bg->getChildByName("text_info"), StringRes::format("warehouse_info", shortNumber(b.protect)));
    }
    if (auto list = list_.lock()) {
        CardUtil::setText(list->findByPath("item_gold/text_cur"), StringRes::format("cur_num", b.gold));
    }
    for (const Row& row : rows_) drawRow(row);
}

void ResInfo::drawRow(const Row& row) const {
    auto node = row.node.lock();
    if (!node) return;
    // The row's own time label, not the bar's of the same name.
    if (auto time = node->getChildByName("text_time")) {
        time->setVisible(row.boost > 0);
        if (row.boost > 0) CardUtil::setText(time, "(" + StringTemp::toTime(row.boost) + ")");
    }
    CardUtil::setText(child(node, "text_output"), StringRes::format("output", row.output));
    auto bar = node->getChildByName("barBg");
    if (!bar) return;
    // No capacity (a record without one): an empty bar.
    const double percent =
        row.capacity > 0
            ? std::clamp(static_cast<double>(row.stock) / static_cast<double>(row.capacity), 0.0, 1.0) * 100
            : 0.0;
    // The bar stops at full while the text keeps the real figures: a stock of 250 at capacity 1000
    // gives 25 percent, and 1500 gives 100 although the text still names 1500.
    if (auto progress = engine::nodeCast<engine::LoadingBar>(bar->getChildByName("progress"))) {
        progress->setPercent(static_cast<float>(percent));
    }
    CardUtil::setText(bar->getChildByName("text_time"), shortNumber(row.stock) + "/" + shortNumber(row.capacity));
}

const ResInfo::Row* ResInfo::rowOfNode(const engine::Widget* node) const {
    for (const Row& row : rows_) {
        if (row.node.lock().get() == node) return &row;
    }
    return nullptr;
}

const std::vector<int>* ResInfo::itemsOf(const engine::Widget* node) const {
    const Row* row = rowOfNode(node);
    // Points into rows_, which stays valid because rows are added in build alone.
    return row ? &row->items : nullptr;
}

BuffItemPanel::OwnedFn ResInfo::ownedFor(const engine::Widget*) const {
    // The counts of the moment the panel opens.
    return [owned = PlayerData::getInstanse()->basic().resourceItemsVOs](int itemId) {
        // An item not in the list keeps count 0 and entry 0, so its row offers buying. The first
        // entry of the item counts; later ones are not added up.
        BuffItemPanel::Owned held;
        for (const auto& e : owned) {
            if (e.templateId != itemId) continue;
            held.count = e.count;
            held.entryId = e.id;
            break;
        }
        return held;
    };
}

void ResInfo::afterUse(const std::string& itemName) {
    std::weak_ptr<ResInfo> weak = std::static_pointer_cast<ResInfo>(shared_from_this());
    Connect::sendMsg(
        "PlayerAction", "getPlayerInfo", Json::object(),
        [weak, itemName](const Json& info) {
            // The record is updated even when the window has gone meanwhile; the redraw and the
            // message need the window.
            PlayerData::getInstanse()->applyPlayerInfo(info);
            auto self = weak.lock();
            if (!self) return;
            self->redraw();
            FlyWordPrompt::prompt(StringRes::format("use_success", itemName));
        },
        false);
}

void ResInfo::expandIndex(int index) {
    // Without the list there is no expand_, and the call does nothing.
    if (expand_) expand_->selectItem(index);
}

void ResInfo::close() {
    auto window = latest().lock();
    // A window that was created but not added, or has been removed, has no parent and cannot be
    // slid out.
    if (!window || !window->getParent()) {
        engine::log("ResInfo: close without an open warehouse window");
        return;
    }
    window->slideOut();
}

void ResInfo::onExit() {
    // Stops the redraws once the window leaves the scene.
    unschedule(kTimerKey);
    engine::Layer::onExit();
}
