/*
 * Shows a ring of prizes and draws from it, singly, ten at once or for free. The open reply
 * becomes Data, from which buildPage fills the ring and the display records in slots_. sendDraw
 * asks the server for a draw, and its reply updates Data and the player's gold before the spin
 * starts. slotOfResult then turns a result number into a slot, and fillResult shows that slot's
 * record. updateOther sets the buttons and prices from Data, the gold and whether a spin runs.
 */
#include "app/views/activity/DollarsSendView.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ItemInfo.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

int64_t gold() {
    auto pd = PlayerData::getInstanse();
    return pd ? pd->basic().gold : 0;
}

}  // namespace

void DollarsSendView::open(const engine::NodePtr& parent, int64_t activityId) {
    if (!parent) return;
    // The reply can arrive after the parent is gone; the weak pointer does not keep it alive, and
    // then nothing is built.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("MilitarySupplyAction", "open", engine::Json{{"atype", activityId}},
                     [weak, activityId](const engine::Json& reply) {
                         if (auto p = weak.lock()) build(p, reply, activityId);
                     });
}

std::shared_ptr<DollarsSendView> DollarsSendView::build(const engine::NodePtr& parent, const Json& reply,
                                                        int64_t activityId) {
    if (!parent) return nullptr;
    auto view = PanelTabLayer::create<DollarsSendView>(
        parent, PanelTabLayer::Data{StringRes::text("activitydes_1"), std::nullopt});
    view->setName(kName);
    // Filled before buildPage, which reads the times and gifts from it. A reply that is not an
    // object becomes an empty one, so the keyed write below has an object to work on.
    view->Data = reply.is_object() ? reply : Json::object();
    view->Data["activityId"] = activityId;
    view->buildPage();
    parent->addChild(view);
    return view;
}

void DollarsSendView::buildPage() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("DollarsSendView: no layout {}", kLayout);
        return;
    }
    addChild(page_.root);
    titleButtons(page_.root);
    const std::string period = StringTemp::serverTimetoDate(JsonRecord::getNumber(Data, "beginTime")) + "~" +
                               StringTemp::serverTimetoDate(JsonRecord::getNumber(Data, "endTime"));
    CardUtil::setText(page_.find("text_time"), period);
    CardUtil::setText(page_.find("text_desc"), StringRes::text("tdes_1"));
    bindSpin(page_.root, page_.find("Image_selected"), page_.find("panel_result"), page_.find("icon_result"));
    const Json& gifts = JsonRecord::field(Data, "gifts");
    if (gifts.is_array()) {
        for (const auto& g : gifts) {
            const int64_t slot = JsonRecord::getInt(g, "id");
            // Slots count from 1. A gift outside the ring gets no entry in slots_, so slotOfResult
            // answers 0 for it.
            if (slot < 1 || slot > ring().slots) continue;
            const int64_t type = JsonRecord::getInt(g, "type");
            Json rec = ActUtils::describe(
                {{"type", type}, {"baseId", JsonRecord::getInt(g, "baseId")}, {"num", JsonRecord::getInt(g, "num")}});
            // The gift's own id is its slot number, so the record takes baseId as its id; the item
            // card below is opened with that.
            rec["id"] = JsonRecord::getInt(g, "baseId");
            rec["type"] = type;
            slots_[std::to_string(slot)] = rec;
            fillSlot(static_cast<int>(slot), rec, "num_desc", "x " + std::to_string(JsonRecord::getInt(rec, "count")),
                     gWorldScene.lock());
            // An item slot opens the item card on the view instead of the detail pop-up.
            if (type == 1) {
                // The handler belongs to a node inside this view, so a shared pointer here would
                // form a cycle and keep the view alive.
                std::weak_ptr<engine::Node> self = shared_from_this();
                const int64_t id = JsonRecord::getInt(rec, "id"), count = JsonRecord::getInt(rec, "count");
                DialogUtil::addClickEvent(slotNode(static_cast<int>(slot)), [self, id, count] {
                    if (auto s = self.lock()) ItemInfo::show(s, 1, static_cast<int>(id), count);
                });
            }
        }
    }
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto on = [&](const char* name, auto fn) {
        DialogUtil::addClickEvent(page_.find(name), [weak, fn] {
            if (auto s = std::dynamic_pointer_cast<DollarsSendView>(weak.lock())) fn(*s);
        });
    };
    on("btn_lottery", [](DollarsSendView& s) { s.draw(1); });
    // 0 marks the free draw; sendDraw sends it as type 1, the same as a single paid one.
    on("btn_free", [](DollarsSendView& s) { s.draw(0); });
    on("btn_lottery_continue", [](DollarsSendView& s) { s.draw(10); });
    on("btn_confirm", [](DollarsSendView& s) { s.getReward(); });
    updateOther();
}

long long DollarsSendView::priceOf(int count) const {
    return JsonRecord::getInt(Data, count == 10 ? "tenCost" : "normalCost");
}

void DollarsSendView::sendDraw(int count) {
    auto self = std::static_pointer_cast<DollarsSendView>(shared_from_this());
    EventWindow::send<DollarsSendView>(
        self, "MilitarySupplyAction", "draw",
        Json{{"atype", JsonRecord::getInt(Data, "activityId")}, {"type", count == 10 ? 2 : 1}},
        [](DollarsSendView& view, const Json& reply) {
            // Stored before the spin starts, so a redraw of the buttons already works with the new
            // count; a negative number becomes 0.
            view.Data["free"] = std::max<int64_t>(0, JsonRecord::getInt(reply, "free"));
            if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
            view.spinToResults(JsonRecord::field(reply, "ids"));
        });
}

// th counts from 1, so th 1 reads element 0 of DrawListData. The answer is 0 when th is out of
// range, or when the slot is off the ring or has no record; a nonzero answer therefore has an
// entry in slots_ for fillResult.
int DollarsSendView::slotOfResult(int th) const {
    if (th < 1 || th > resultCount()) return 0;
    const int64_t slot = JsonRecord::toInt(DrawListData[static_cast<size_t>(th - 1)]);
    return slot >= 1 && slot <= ring().slots && slots_.contains(std::to_string(slot)) ? static_cast<int>(slot) : 0;
}

void DollarsSendView::fillResult(int, int pos) {
    const Json& rec = JsonRecord::field(slots_, std::to_string(pos));
    showResult(rec, JsonRecord::getText(rec, "title") + " x" + std::to_string(JsonRecord::getInt(rec, "count")));
}

// While free draws are left, btn_free takes the place of btn_lottery and the ten draw is disabled,
// so the free ones go first. A spin disables the three buttons and hides the costs.
void DollarsSendView::updateOther() {
    if (!page_) return;
    const bool spinning = busy();
    const bool free = JsonRecord::getInt(Data, "free") > 0;
    auto single = page_.find<engine::Button>("btn_lottery");
    auto freeBtn = page_.find<engine::Button>("btn_free");
    auto ten = page_.find<engine::Button>("btn_lottery_continue");
    if (single) single->setVisible(!free);
    if (freeBtn) freeBtn->setVisible(free);
    SpecialView::setEnabled(single, !spinning && !free);
    SpecialView::setEnabled(freeBtn, !spinning && free);
    SpecialView::setEnabled(ten, !spinning && !free);
    const bool costs = !spinning && !free;
    for (const char* n : {"text_cost_single", "icon_gold_single", "text_cost_ten", "icon_gold_ten"})
        CardUtil::setVisible(page_, n, costs);
    // A price equal to the gold stays white: with 100 gold, a normalCost of 100 is white and a
    // tenCost of 900 is red.
    const int64_t g = gold(), normal = JsonRecord::getInt(Data, "normalCost"),
                  tenCost = JsonRecord::getInt(Data, "tenCost");
    const engine::Color3B white{255, 255, 255}, red{255, 0, 0};
    CardUtil::setText(page_.find("text_cost_single"), std::to_string(normal));
    CardUtil::setText(page_.find("text_cost_ten"), std::to_string(tenCost));
    CardUtil::setTextColor(page_.find("text_cost_single"), g < normal ? red : white);
    CardUtil::setTextColor(page_.find("text_cost_ten"), g < tenCost ? red : white);
}

void DollarsSendView::closeNow() { EventWindow::close(shared_from_this(), EventWindow::kRemove); }
