#include "app/views/buff/BuffInfo.h"

#include <algorithm>
#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/gBuff.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/util/Connect.h"
#include "app/util/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/ViewManager.h"
#include "engine/CheckBox.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

constexpr const char* kTimerKey = "BuffInfo.times";

// The territory-war buff shows this time while it is in force.
constexpr double kInForce = -1;

// The entries of an openBuff reply: the list itself, or a list under "list".
const Json& entriesOf(const Json& reply) {
    static const Json none = Json::array();
    if (reply.is_array()) return reply;
    const auto& list = JsonRecord::field(reply, "list");
    if (list.is_array()) return list;
    engine::log("BuffInfo: the buff list is no list; no buffs shown");
    return none;
}

std::vector<BuffInfoVO> readSorted(const Json& reply) {
    auto list = JsonRecord::readList<BuffInfoVO>(entriesOf(reply));
    BuffInfo::sortBuffs(list);
    return list;
}

std::vector<BuffInfoVO>& buffs() { return PlayerData::getInstanse()->buffInfos; }

engine::NodePtr child(const WidgetPtr& node, const char* name) { return node ? node->seekNodeByName(name) : nullptr; }

}  // namespace

void BuffInfo::sortBuffs(std::vector<BuffInfoVO>& list) {
    std::stable_sort(list.begin(), list.end(), [](const BuffInfoVO& a, const BuffInfoVO& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.templateId < b.templateId;
    });
}

void BuffInfo::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("BuffInfo: show without a parent");
        return;
    }
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(
        "BuffAction", "openBuff", Json::object(),
        [weakParent](const Json& reply) {
            buffs() = readSorted(reply);
            auto parent = weakParent.lock();
            if (!parent) return;
            auto window = create();
            parent->addChild(window);
            ViewManager::OpenView(window);
            NodeTranslator::transUp(window);
        },
        true);
}

std::shared_ptr<BuffInfo> BuffInfo::create() {
    std::shared_ptr<BuffInfo> window(new BuffInfo());
    window->build();
    return window;
}

void BuffInfo::build() {
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) return;
    items_.emplace(layout_);
    rowTemplate_ = layout_.find("item_main");
    if (rowTemplate_) rowTemplate_->removeFromParent();
    addChild(layout_.root);

    std::weak_ptr<BuffInfo> weak = std::static_pointer_cast<BuffInfo>(shared_from_this());
    auto bg = layout_.find("node_bg");
    if (bg) {
        CardUtil::setText(bg->findByPath("text_title"), StringRes::text("buff_info"));
        DialogUtil::addClickEvent(bg->findByPath("btn_close"), [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    auto list = bg ? engine::LayoutLoader::find<engine::ListView>(bg, "listView_content", layout_.path) : nullptr;
    if (!list || !rowTemplate_) return;
    list_ = list;
    expand_ = ExpandListView::create(
        list,
        [weak](ExpandListView& l, const WidgetPtr& node, long index, int type) {
            if (auto self = weak.lock()) self->onRow(l, node, index, type);
        },
        [weak](const WidgetPtr& node, long) {
            auto self = weak.lock();
            const Row* row = self ? self->rowOfNode(node.get()) : nullptr;
            const gBuff::Row* buff = row ? gBuff::get(row->buffId) : nullptr;
            return buff && self->items_ ? self->items_->height(buff->items) : 0.0f;
        });

    const auto& list_entries = buffs();
    for (size_t i = 0; i < list_entries.size(); ++i) {
        const BuffInfoVO& entry = list_entries[i];
        const gBuff::Row* buff = gBuff::find(entry.templateId);
        if (!buff) {
            engine::logf("BuffInfo: buff {} is not in the buff table; no row", entry.templateId);
            continue;
        }
        auto node = CardUtil::cloneRow(rowTemplate_);
        if (!node) break;
        Row row;
        row.buffId = buff->id;
        row.node = node;
        row.entry = i;
        row.kept = entry;
        CardUtil::changePic(child(node, "icon_item"), buff->icon);
        if (auto box = engine::nodeCast<engine::CheckBox>(child(node, "check_detail"))) box->setSelected(false);
        if (buff->id == gBuff::kTerritoryWar) {
            if (auto box = child(node, "check_detail")) box->setVisible(false);
            list->pushBackCustomItem(node);
        } else {
            CardUtil::setText(child(node, "text_info"), StringRes::text(buff->desc));
            expand_->pushExpandItem(node);
        }
        rows_.push_back(std::move(row));
        drawPlain(rows_.back());
    }
    redrawTimes();
    schedule(
        [weak](float) {
            if (auto self = weak.lock()) self->redrawTimes();
        },
        kRedrawSeconds, kTimerKey);
}

const BuffInfoVO& BuffInfo::entryOf(const Row& row) const {
    const auto& list = buffs();
    if (row.entry && *row.entry < list.size() && list[*row.entry].templateId == row.buffId) return list[*row.entry];
    return row.kept;
}

void BuffInfo::drawPlain(const Row& row) {
    if (row.buffId != gBuff::kTerritoryWar) return;
    auto node = row.node.lock();
    const gBuff::Row* buff = gBuff::get(row.buffId);
    if (!node || !buff) return;
    const BuffInfoVO& entry = entryOf(row);
    const bool inForce = entry.time == kInForce;
    // The bonus is a fraction: shown in percent, without float noise.
    const double percent =
        inForce ? std::round(JsonRecord::getNumber(entry.extra, "effect") * 100.0 * 1000.0) / 1000.0 : 0.0;
    CardUtil::setText(child(node, "text_info"), StringRes::format(buff->desc, percent));
    if (auto box = child(node, "icon_time")) box->setVisible(true);
    CardUtil::setText(child(node, "text_time"), StringRes::text(inForce ? "earawar_32" : "earawar_31"));
}

void BuffInfo::redrawTimes() {
    for (const Row& row : rows_) {
        if (row.buffId == gBuff::kTerritoryWar) continue;
        auto node = row.node.lock();
        if (!node) continue;
        const double time = entryOf(row).time;
        auto box = child(node, "icon_time");
        if (box) box->setVisible(time > 0);
        if (time > 0) CardUtil::setText(child(node, "text_time"), StringTemp::toTime2(time));
    }
}

void BuffInfo::repoint() {
    const auto& list = buffs();
    for (Row& row : rows_) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&row](const BuffInfoVO& e) { return e.templateId == row.buffId; });
        if (it == list.end()) {
            row.entry.reset();
            continue;
        }
        row.entry = static_cast<size_t>(it - list.begin());
        row.kept = *it;
        drawPlain(row);
    }
}

BuffInfo::Row* BuffInfo::rowOfNode(const engine::Widget* node) {
    for (Row& row : rows_) {
        if (row.node.lock().get() == node) return &row;
    }
    return nullptr;
}

std::shared_ptr<engine::Widget> BuffInfo::rowOf(int buffId) const {
    for (const Row& row : rows_) {
        if (row.buffId == buffId) return row.node.lock();
    }
    return nullptr;
}

std::vector<int> BuffInfo::rowBuffs() const {
    std::vector<int> out;
    auto list = list_.lock();
    if (!list) return out;
    for (const auto& item : list->getItems()) {
        for (const Row& row : rows_) {
            if (row.node.lock() == item) out.push_back(row.buffId);
        }
    }
    return out;
}

void BuffInfo::onRow(ExpandListView& list, const WidgetPtr& node, long index, int type) {
    auto box = engine::nodeCast<engine::CheckBox>(child(node, "check_detail"));
    if (box) box->setSelected(type == ExpandListView_Type_Open);
    const Row* row = rowOfNode(node.get());
    const gBuff::Row* buff = row ? gBuff::get(row->buffId) : nullptr;
    if (type != ExpandListView_Type_Open || !buff || !items_) return;

    // The counts of the moment the panel opens, from the buff's own entry.
    const Json owned = JsonRecord::field(entryOf(*row).extra, "buffItemsVOs");
    auto ownedOf = [owned](int itemId) {
        BuffItemPanel::Owned held;
        if (!owned.is_array()) return held;
        for (const auto& e : owned) {
            if (JsonRecord::getInt(e, "templateId") != itemId) continue;
            held.count = JsonRecord::getInt(e, "count");
            held.entryId = JsonRecord::getInt(e, "id");
            break;
        }
        return held;
    };
    std::weak_ptr<BuffInfo> weak = std::static_pointer_cast<BuffInfo>(shared_from_this());
    auto panel = items_->make(buff->items, ownedOf, [weak](const std::string& name) {
        if (auto self = weak.lock()) self->afterUse(name);
    });
    if (panel) list.insertExpandContent(panel, index + 1);
}

void BuffInfo::afterUse(const std::string& itemName) {
    std::weak_ptr<BuffInfo> weak = std::static_pointer_cast<BuffInfo>(shared_from_this());
    Connect::sendMsg(
        "BuffAction", "openBuff", Json::object(),
        [weak, itemName](const Json& reply) {
            auto self = weak.lock();
            // A buff the new list lacks keeps its entry as it stands now.
            if (self) {
                for (Row& row : self->rows_) row.kept = self->entryOf(row);
            }
            buffs() = readSorted(reply);
            if (!self) return;
            self->repoint();
            self->redrawTimes();
            FlyWordPrompt::prompt(StringRes::format("use_success", itemName));
        },
        true);
}

void BuffInfo::close() {
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    });
}

void BuffInfo::onExit() {
    unschedule(kTimerKey);
    if (auto city = WorldScene::current()) {
        city->freshQuick();
        city->getGametips();
    }
    engine::Layer::onExit();
}
