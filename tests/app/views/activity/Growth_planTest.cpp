/*
 * Opens the growth plan, activity 7, and checks its two parts: the purchase button, whose offer
 * follows from VIP level, gold and whether the plan is bought, and the level rows, which stay
 * inactive until the purchase. The player record must be set before open(), because the offer is
 * worked out from it when the reply comes. Buying and claiming both replace the player's gold with
 * the total in the reply.
 */
#include "app/cfg/StringRes.h"
#include "app/views/activity/Growth_plan.h"
#include "app/views/activity/RechargeEventFixture.h"
#include "engine/ListView.h"

namespace {

using Json = engine::Json;

class Growth_planTest : public RechargeEventFixture {
protected:
    // Levels and gold are fixed and the states vary, so a test can tell the rows apart by their
    // amounts 200, 300 and 500.
    static Json rows(int64_t s1, int64_t s2, int64_t s3) {
        return Json::array({{{"lv", 5}, {"gold", 200}, {"state", s1}},
                            {{"lv", 10}, {"gold", 300}, {"state", s2}},
                            {{"lv", 15}, {"gold", 500}, {"state", s3}}});
    }
    // bought goes into the reply as growupPlan, 0 or 1. The window is blank until this reply has
    // been given, so tests get it already filled.
    std::shared_ptr<Growth_plan> open(int64_t bought, const Json& list) {
        EXPECT_TRUE(ActivityEntries::enter(centre, 7, "t"));
        auto w = window<Growth_plan>(Growth_plan::kName);
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(sent.back().method, "openGrowupPlan");
        EXPECT_TRUE(sent.back().data.is_null());
        answer("openGrowupPlan", Json{{"growupPlan", bought}, {"growupPlanVOs", list}});
        return w;
    }
    // Reads the titles from the list at the time of the call, so it can be used again after a
    // reply has rebuilt the rows.
    std::vector<std::string> rowTitles(const std::shared_ptr<Growth_plan>& w) {
        std::vector<std::string> out;
        auto list = w->page().find<engine::ListView>("listview_get");
        for (const auto& row : list->getItems()) out.push_back(titleOf(button(row, "btn_get")));
        return out;
    }
};

TEST_F(Growth_planTest, TheBuyButtonOffersThePurchaseOnlyFromVipTwoWith488Gold) {
    using Offer = Growth_plan::Offer;
    struct Case {
        int vip;
        int gold;
        int bought;
        Offer offer;
        const char* title;
        bool note, enabled, glow;
    };
    // The rows fix the order of the checks. VIP comes first: level 1 is sent to recharge even when
    // the plan is bought, as the last row shows. Bought comes next, so 487 gold does not matter
    // once it is set. Gold is last, and 488 is enough while 487 is not.
    const Case cases[] = {
        {1, 10000, 0, Offer::RechargeForVip, "recharge", true, true, true},
        {2, 488, 0, Offer::Buy, "buy", false, true, false},
        {2, 487, 0, Offer::RechargeForGold, "recharge", false, true, true},
        {2, 487, 1, Offer::Bought, "buy_over", false, false, false},
        {1, 0, 1, Offer::RechargeForVip, "recharge", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vip " << c.vip << " gold " << c.gold << " bought " << c.bought);
        setPlayerRecord(Json{{"gold", c.gold}, {"vipLv", c.vip}});
        auto w = open(c.bought, rows(1, 0, 2));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->offer(), c.offer);
        auto b = w->page().find<engine::Button>("btn_recharge");
        EXPECT_EQ(titleOf(b), text(c.title));
        EXPECT_EQ(w->page().find("text_vip_buy")->isVisible(), c.note);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(lit(b), c.glow);
        w->removeFromParent();
    }
}

TEST_F(Growth_planTest, BeforeThePurchaseEveryRowIsInactiveAndTheBuyReplyTurnsThemOn) {
    setPlayerRecord(Json{{"gold", 600}, {"vipLv", 2}});
    auto w = open(0, rows(1, 2, 0));
    // The states 1, 2 and 0 would give different buttons after the purchase; beforehand they all
    // read as inactive.
    const std::string off = text("weijihuo");
    EXPECT_EQ(rowTitles(w), (std::vector<std::string>{off, off, off}));
    w->tapBuy();
    EXPECT_EQ(sent.back().method, "buyGrowupPlan");
    EXPECT_TRUE(sent.back().data.is_null());
    // 600 less the price of 488 leaves 112. The reply has no growupPlan field, so its arrival
    // alone must turn the buy button to bought, and its rows replace the old ones.
    answer("buyGrowupPlan", Json{{"gold", 112}, {"growupPlanVOs", rows(1, 0, 2)}});
    EXPECT_EQ(pd()->basic().gold, 112) << "the reply's gold replaces the player's";
    EXPECT_EQ(rowTitles(w), (std::vector<std::string>{text("attach"), text("attach"), text("already_attach")}));
    auto list = w->page().find<engine::ListView>("listview_get");
    // States 1 and 0 share a title and differ in whether the button can be pressed, so that is
    // checked separately.
    EXPECT_TRUE(button(list->getItem(0), "btn_get")->isEnabled());
    EXPECT_FALSE(button(list->getItem(1), "btn_get")->isEnabled());
    EXPECT_EQ(titleOf(w->page().find<engine::Button>("btn_recharge")), text("buy_over"));
}

TEST_F(Growth_planTest, AClaimToastsTheRowsGoldAndTurnsTheRowClaimed) {
    auto w = open(1, rows(0, 1, 0));
    w->claim(1);
    // The row index 1 is turned into that row's level; the server knows rows by level.
    EXPECT_EQ(sent.back().data, (Json{{"lv", 10}}));
    // The reply has the new total and not the amount gained, so the 300 in the toast must come
    // from the row.
    answer("getGrowupPlanReward", Json{{"gold", 1300}});
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0], text("gold") + "x300");
    EXPECT_EQ(pd()->basic().gold, 1300);
    EXPECT_EQ(rowTitles(w)[1], text("already_attach"));
}

TEST_F(Growth_planTest, ClosingRemovesAtOnceAndReloadsTheCentre) {
    auto w = open(0, rows(0, 0, 0));
    w->closeWindow();
    // No time is advanced after the close, so a removal that waited for an animation would fail
    // here.
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 1);
}

}  // namespace
