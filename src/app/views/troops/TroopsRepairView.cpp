/*
 * Lists damaged unit stacks and sends the requests that repair one or all of them. create filters
 * the server's list into repairs_ and sets the tab badge but draws no rows; updateRepairTank does
 * that from repairs_. A click goes through repair or repairAll to send, and the list in the reply
 * then replaces repairs_, so rows, totals and badge follow the server and are not worked out
 * locally. Click and reply handlers hold weak pointers, so they don't keep the view alive.
 */
#include "app/views/troops/TroopsRepairView.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/troops/PickerUtil.h"
#include "app/views/troops/TroopsView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

using engine::Json;

namespace {

// Passes null through, so a lookup inside a missing panel or row gives null and needs no check of
// its own.
engine::NodePtr child(const engine::NodePtr& node, const char* name) {
    return node ? node->seekNodeByName(name) : nullptr;
}

int64_t unitId(const Json& stack) { return JsonRecord::getInt(stack, "baseId"); }

// Ids above 1000000000 count as unknown before the cast, so a 64-bit id can't be cut down to
// another unit's int id.
const Tank::Row* unitRow(int64_t id) { return id > 0 && id <= 1000000000 ? Tank::get(static_cast<int>(id)) : nullptr; }

// The unit's name, or its id for a unit the table lacks.
std::string unitName(int64_t id) {
    const Tank::Row* row = unitRow(id);
    return row ? StringRes::text(row->name) : std::to_string(id);
}

// The stacks of a reply: a missing list is an empty one; items without a unit
// id are dropped (logged), so every row has a stack to repair.
Json stacksOf(const Json& list) {
    Json out = Json::array();
    if (!list.is_array()) {
        // Null means there is nothing to repair and passes silently; only a value of another wrong
        // type is logged.
        if (!list.is_null()) engine::log("TroopsRepairView: the repair list is no list; shown empty");
        return out;
    }
    for (const Json& stack : list) {
        if (stack.is_object() && unitId(stack) > 0) {
            out.push_back(stack);
        } else {
            engine::logf("TroopsRepairView: a damaged stack without a unit id is left out: {}", stack.dump());
        }
    }
    return out;
}

// Adds up one price field over the stacks: gold prices of 100 and 250 give 350. The sum is for
// display only; the repairAll request doesn't carry it.
double total(const Json& stacks, const char* price) {
    double sum = 0;
    for (const Json& stack : stacks) sum += JsonRecord::getNumber(stack, price);
    return sum;
}

// The price on a price button's text `Text_use`.
void showPrice(const engine::NodePtr& button, double price) {
    CardUtil::setText(child(button, "Text_use"), StringTemp::toNumText(price));
}

}  // namespace

std::shared_ptr<TroopsRepairView> TroopsRepairView::create(const std::shared_ptr<PanelTabLayer>& window,
                                                           const Json& repairs) {
    // The constructor is private, so std::make_shared can't be used here.
    std::shared_ptr<TroopsRepairView> view(new TroopsRepairView());
    view->setName("TroopsRepairView");
    view->window_ = window;
    view->repairs_ = stacksOf(repairs);
    view->layout_ = engine::LayoutLoader::load(kLayout);
    if (view->layout_) {
        view->addChild(view->layout_.root);
        view->rowTemplate_ = PickerUtil::takeTemplate(view->layout_, "Image_item");
        CardUtil::setText(view->layout_.find("Text_title"), StringRes::text("repair_all_title"));
        CardUtil::setText(view->layout_.find("Text_empty"), StringRes::text("repair_none"));
        // The buttons belong to the view's own layout, so a shared pointer in their handlers would
        // make a cycle that keeps the view alive.
        std::weak_ptr<TroopsRepairView> weak = view;
        auto panel = view->layout_.find("Image_repair");
        for (const auto& [name, type] : {std::pair{"Image_money", kGold}, std::pair{"Image_crystal", kCrystal}}) {
            DialogUtil::addClickEvent(child(panel, name), [weak, type] {
                if (auto self = weak.lock()) self->repairAll(type);
            });
        }
    }
    // Runs even when the layout failed to load, because the badge depends only on the filtered
    // list.
    if (window) window->setWarningCount(kTab, static_cast<int>(view->repairs_.size()));
    return view;
}

// Writes the totals and the empty notice first and then rebuilds the rows, so a missing list
// widget or row template costs only the rows.
void TroopsRepairView::updateRepairTank() {
    if (!layout_) return;
    auto panel = layout_.find("Image_repair");
    showPrice(child(panel, "Image_money"), total(repairs_, "gold"));
    showPrice(child(panel, "Image_crystal"), total(repairs_, "crystal"));
    if (auto empty = layout_.find("Text_empty")) empty->setVisible(repairs_.empty());

    auto list = layout_.find<engine::ListView>("ListView_repair");
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    std::weak_ptr<TroopsRepairView> weak = std::static_pointer_cast<TroopsRepairView>(shared_from_this());
    for (const Json& stack : repairs_) {
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) return;
        // The click handlers keep this id and not the stack, because a reference into repairs_
        // would dangle once resetRepairData replaces the list.
        const int64_t id = unitId(stack);
        auto name = engine::nodeCast<engine::Text>(child(row, "Text_name"));
        CardUtil::setText(name, unitName(id));
        if (const Tank::Row* unit = unitRow(id)) {
            CardUtil::changePic(child(row, "Image_icon"), unit->icon);
            if (name) Common::setUnitTitleColor(name, *unit);
        } else {
            // An unknown unit keeps its row, with the id as its name, and its two repair buttons
            // still work.
            engine::logf("TroopsRepairView: unit {} is not in the unit table; its row shows no picture", id);
        }
        CardUtil::setText(child(row, "Text_num"), StringRes::format("repair_count", JsonRecord::getInt(stack, "num")));
        auto money = child(row, "Image_money");
        auto crystal = child(row, "Image_crystal");
        showPrice(money, JsonRecord::getNumber(stack, "gold"));
        showPrice(crystal, JsonRecord::getNumber(stack, "crystal"));
        DialogUtil::addClickEvent(money, [weak, id] {
            if (auto self = weak.lock()) self->repair(kGold, id);
        });
        DialogUtil::addClickEvent(crystal, [weak, id] {
            if (auto self = weak.lock()) self->repair(kCrystal, id);
        });
        list->pushBackCustomItem(row);
    }
}

void TroopsRepairView::resetRepairData(const Json& repairs) {
    repairs_ = stacksOf(repairs);
    updateRepairTank();
}

// After this a late reply can still change the totals and the badge, but updateRepairTank stops
// before it touches the rows.
void TroopsRepairView::destroy() { rowTemplate_.reset(); }

// repair(kCrystal, 7) sends type 2 and baseId 7. The name isn't sent; it is kept for the toast
// that follows the reply.
void TroopsRepairView::repair(int type, int64_t baseId) {
    send("repair", Json{{"type", type}, {"baseId", baseId}}, unitName(baseId));
}

void TroopsRepairView::repairAll(int type) {
    if (repairs_.empty()) return;
    // The missing name makes the reply handler choose the toast for repairing everything.
    send("repairAll", Json{{"type", type}}, std::nullopt);
}

// The client checks no price: a refusal comes back as a result code, which
// the request layer shows without calling back.
void TroopsRepairView::send(const char* method, const Json& data, std::optional<std::string> name) {
    std::weak_ptr<TroopsRepairView> weak = std::static_pointer_cast<TroopsRepairView>(shared_from_this());
    Connect::sendMsg(
        "TroopAction", method, data,
        [weak, name](const Json& reply) {
            if (auto self = weak.lock()) self->applyReply(reply);
            // The server has spent the price and moved the units whether or
            // not the window is still open: the city and the toast follow.
            CityView::reloadBase(true);
            // The code decides only which toast appears; an open view has already taken over the
            // reply's list.
            if (JsonRecord::getInt(reply, "code") != 1) {
                FlyWordPrompt::prompt(StringRes::text("not_repair_all"));
            } else if (name) {
                FlyWordPrompt::prompt(StringRes::format("repair_info", *name));
            } else {
                FlyWordPrompt::prompt(StringRes::text("repair_all"));
            }
        },
        true);
}

void TroopsRepairView::applyReply(const Json& reply) {
    // A repaired stack leaves the list only because the reply no longer holds it; nothing is
    // removed by hand.
    resetRepairData(JsonRecord::field(reply, "repairs"));
    auto window = window_.lock();
    // The list and the rows are already up to date here; only the editor's flag and the badge need
    // the window.
    if (!window) return;
    // The editor reads the units at home again on its next selection.
    if (auto troops = std::dynamic_pointer_cast<TroopsView>(window)) troops->CanUpdate1 = true;
    // Counts the filtered stacks, so the badge agrees with the number of rows and not with the raw
    // reply.
    window->setWarningCount(kTab, static_cast<int>(repairs_.size()));
}
