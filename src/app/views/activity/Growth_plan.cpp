/*
 * Runs an activity page on which a single purchase unlocks a list of gold payments that are
 * claimed row by row. create() draws the page over an empty record, then asks the server for the
 * real one, and the reply replaces record_ and redraws through freshInfo(). freshInfo() also
 * derives offer_ from the player's VIP level, gold and the record, and tapBuy() acts on that
 * stored choice without working it out again. The replies to a purchase and to a claim patch
 * record_ and end in freshInfo() as well, so record_ has to be changed before the redraw.
 */
#include "app/views/activity/Growth_plan.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {
using Json = engine::Json;
using JsonRecord::getInt;
}  // namespace

std::shared_ptr<Growth_plan> Growth_plan::create() {
    std::shared_ptr<Growth_plan> window(new Growth_plan());
    if (!window->build()) return nullptr;
    // Sent after build() has succeeded, because the reply handler redraws through page_. loaded_
    // turns true whatever shape the reply has, and until then tapBuy() sends no purchase.
    EventWindow::send<Growth_plan>(window, "ActivityGrowupPlanAction", "openGrowupPlan", nullptr,
                                   [](Growth_plan& w, const Json& reply) {
                                       w.record_ = reply.is_object() ? reply : Json::object();
                                       w.loaded_ = true;
                                       w.freshInfo();
                                   });
    return window;
}

bool Growth_plan::build() {
    setName(kName);
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : StringRes::text("activitydes_8"), EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("Growth_plan: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // panel_level is the template that freshInfo() clones for the list, so it stays hidden itself
    // and its clones are made visible one by one.
    CardUtil::setVisible(page_, "panel_level", false);
    CardUtil::setText(page_.find("text_desc"), act ? act->desc : std::string());
    CardUtil::setText(page_.find("text_vip_buy"), StringRes::text("growth_plan_vip"));
    record_ = Json::object();
    // The button sits in this window's own node tree, so a listener holding the window strongly
    // would form a cycle and keep it alive. The isClosed() test covers a window that still exists
    // but has been closed.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::onTouchEnded(page_.find("btn_recharge"), [weak] {
        auto s = std::static_pointer_cast<Growth_plan>(weak.lock());
        if (s && !EventWindow::isClosed(s.get())) s->tapBuy();
    });
    // First draw, before the server has answered: the button is already set up from the player's
    // data while the list stays empty.
    freshInfo();
    return true;
}

void Growth_plan::freshInfo() {
    // With no player data both values stay 0, and 0 is below kBuyVip, so the offer falls to
    // RechargeForVip.
    int64_t vip = 0, gold = 0;
    if (PlayerData::hasInstance()) {
        vip = PlayerData::getInstanse()->basic().vipLv;
        gold = PlayerData::getInstanse()->basic().gold;
    }
    const bool bought = getInt(record_, "growupPlan") != 0;
    // The first match wins, so the order of the tests matters. For a plan not yet bought, VIP 1
    // with 1000 gold gives RechargeForVip, VIP 2 with 488 gold gives Buy, and VIP 2 with 487 gives
    // RechargeForGold.
    offer_ = vip < kBuyVip      ? Offer::RechargeForVip
             : bought           ? Offer::Bought
             : gold >= kBuyGold ? Offer::Buy
                                : Offer::RechargeForGold;
    auto button = page_.find<engine::Button>("btn_recharge");
    CardUtil::setVisible(page_, "text_vip_buy", offer_ == Offer::RechargeForVip);
    if (button) {
        RechargeEvent::setButton(button, offer_ != Offer::Bought);
        const bool recharge = offer_ == Offer::RechargeForVip || offer_ == Offer::RechargeForGold;
        button->setTitleText(StringRes::text(recharge ? "recharge" : offer_ == Offer::Buy ? "buy" : "buy_over"));
        RechargeEvent::setHighlight(button, recharge);
    }
    auto list = page_.find<engine::ListView>("listview_get");
    auto tmpl = page_.find("panel_level");
    if (!list || !tmpl) return;
    // Cleared before the rows are checked, so a redraw doesn't append a second set and a record
    // without an array leaves the list empty.
    list->removeAllItems();
    const Json& rows = JsonRecord::field(record_, "growupPlanVOs");
    if (!rows.is_array()) return;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_lv"), std::to_string(getInt(rows[i], "lv")));
        CardUtil::setText(row->seekNodeByName("text_gold"),
                          std::to_string(getInt(rows[i], "gold")) + StringRes::text("gold"));
        auto claimBtn = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_get"));
        if (claimBtn) {
            const int64_t state = getInt(rows[i], "state");
            // Starts from a listener that does nothing; a row gets one that claims when the plan
            // is bought and its state is 1.
            DialogUtil::onTouchEnded(claimBtn, [] {});
            if (!bought) {
                RechargeEvent::setButton(claimBtn, false);
                claimBtn->setTitleText(StringRes::text("weijihuo"));
            } else if (state >= 0 && state <= 2) {
                // State 1 can be claimed and 2 is already claimed; 0 shares the "attach" title
                // with 1 but can't be pressed. A state outside 0 to 2 leaves the button with the
                // template's look.
                RechargeEvent::setButton(claimBtn, state == 1);
                claimBtn->setTitleText(StringRes::text(state == 2 ? "already_attach" : "attach"));
                if (state == 1)
                    DialogUtil::onTouchEnded(claimBtn, [weak, i] {
                        // The listener keeps the row's index and not a reference into rows, since
                        // record_ may be replaced before the tap. claim() looks the row up afresh.
                        auto s = std::static_pointer_cast<Growth_plan>(weak.lock());
                        if (s && !EventWindow::isClosed(s.get())) s->claim(i);
                    });
            }
        }
        list->pushBackCustomItem(row);
    }
}

void Growth_plan::tapBuy() {
    switch (offer_) {
        case Offer::RechargeForVip:
        case Offer::RechargeForGold:
            RechargeEvent::openRecharge();
            return;
        case Offer::Bought:
            return;
        case Offer::Buy:
            break;
    }
    // Before the first reply the record is empty and a plan bought earlier looks unbought, so a
    // purchase has to wait until the record has arrived.
    if (!loaded_) return;
    auto self = std::static_pointer_cast<Growth_plan>(shared_from_this());
    EventWindow::send<Growth_plan>(self, "ActivityGrowupPlanAction", "buyGrowupPlan", nullptr,
                                   [](Growth_plan& w, const Json& reply) {
                                       RechargeEvent::setGold(getInt(reply, "gold"));
                                       const Json& rows = JsonRecord::field(reply, "growupPlanVOs");
                                       w.record_["growupPlanVOs"] = rows.is_array() ? rows : Json::array();
                                       // The flag is set here and not read from the reply.
                                       // freshInfo() takes it as bought, which unlocks the claim
                                       // buttons of the rows just stored.
                                       w.record_["growupPlan"] = 1;
                                       w.freshInfo();
                                   });
}

// Claims the row at a position of the current list; a position past its end is ignored. The server
// is told the row's "lv", not the position.
void Growth_plan::claim(size_t index) {
    const Json& rows = JsonRecord::field(record_, "growupPlanVOs");
    if (!rows.is_array() || index >= rows.size()) return;
    const int64_t lv = getInt(rows[index], "lv");
    auto self = std::static_pointer_cast<Growth_plan>(shared_from_this());
    EventWindow::send<Growth_plan>(
        self, "ActivityGrowupPlanAction", "getGrowupPlanReward", Json{{"lv", lv}},
        [index](Growth_plan& w, const Json& reply) {
            Json& list = w.record_["growupPlanVOs"];
            // Checked again because record_ may have changed between the request and its reply.
            if (!list.is_array() || index >= list.size() || !list[index].is_object()) return;
            // Two different amounts are called "gold": the toast shows the row's own payment,
            // while setGold() gets the figure in the reply.
            ScreenHooks::dialogs()->toast(StringRes::text("gold") + "x" + std::to_string(getInt(list[index], "gold")));
            RechargeEvent::setGold(getInt(reply, "gold"));
            // Marking the row here saves asking for the whole record again; the redraw then shows
            // it as "already_attach" and disabled.
            list[index]["state"] = 2;
            w.freshInfo();
        });
}

void Growth_plan::enter(const engine::NodePtr& centre, const Json&) {
    if (auto window = create()) EventWindow::Window::show(centre, window, false);
}
