/*
 * Enters the investment plan through the activity centre, feeds it hand-written server replies and
 * checks the window they produce. The helpers above the fixture build an open reply, and the
 * fixture's open sends it after the window has asked for it. The tests then cover the progress
 * bar, the two tabs, the repeat request after a recharge and the claim of a daily instalment.
 * Requests and toasts pile up in the fixture during a test, so several checks compare counts taken
 * before and after a step.
 */
#include "app/cfg/StringRes.h"
#include "app/views/activity/Investment_Plan.h"
#include "app/views/activity/RechargeEventFixture.h"
#include "engine/ListView.h"

namespace {

using Json = engine::Json;

// The three rebate days carry states 2, 1 and 0, so a single list shows a claimed, a claimable and
// a locked instalment at once.
Json plan(int64_t phase, int64_t invested, Json tiers) {
    return {{"investGold", invested},
            {"investInfos", std::move(tiers)},
            {"activityType", phase},
            {"rebates", Json::array({{{"day", 1}, {"rebateGold", 150}, {"state", 2}},
                                     {{"day", 2}, {"rebateGold", 150}, {"state", 1}},
                                     {{"day", 3}, {"rebateGold", 150}, {"state", 0}}})}};
}
Json tiers() {
    return Json::array({{{"needGold", 500}, {"rebateGold", 750}}, {{"needGold", 1000}, {"rebateGold", 1600}}});
}

class Investment_PlanTest : public RechargeEventFixture {
protected:
    // The window exists before its data does: entering creates it and sends the request, and the
    // answer then fills it. Callers must still check the returned pointer.
    std::shared_ptr<Investment_Plan> open(int64_t id, const Json& record) {
        EXPECT_TRUE(ActivityEntries::enter(centre, id, "12-01～12-07"));
        auto w = window<Investment_Plan>(Investment_Plan::kName);
        EXPECT_EQ(sent.back().data, (Json{{"aType", id}}));
        answer("open", record);
        return w;
    }
    engine::NodePtr find(const std::shared_ptr<Investment_Plan>& w, const char* name) {
        return w->content().find(name);
    }
};

TEST_F(Investment_PlanTest, ThePhaseDecidesTheRechargeButtonAndTheInstalmentToast) {
    struct Case {
        int64_t phase;
        bool recharge;
        size_t toasts;
    };
    for (const Case& c : {Case{0, true, 1}, Case{1, false, 0}, Case{3, false, 0}}) {
        SCOPED_TRACE(c.phase);
        auto w = open(74, plan(c.phase, 250, tiers()));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(textNamed(find(w, "panel_tab_01"), "text_time"), "12-01～12-07");
        // The bar measures against the first tier: 250 of 500 is 50, where the second tier's 1000
        // would give 25.
        EXPECT_FLOAT_EQ(percent(w->content().root, "bar_invest"), 50);
        EXPECT_EQ(button(w->content().root, "btn_recharge")->isEnabled(), c.recharge);
        // Toasts from earlier rounds stay in the list, so the case is judged by the difference.
        const size_t before = toasts().size();
        w->setTabSelect(2);
        EXPECT_EQ(toasts().size() - before, c.toasts);
        if (c.toasts) {
            EXPECT_EQ(toasts().back(), text("investplan004"));
        }
        EXPECT_TRUE(find(w, "panel_tab_02")->isVisible());
        EXPECT_EQ(w->content().find<engine::ListView>("list_rebate")->getItemCount(), 3u);
        w->removeFromParent();
    }
}

TEST_F(Investment_PlanTest, TheBarClampsBeyondTheFirstTierAndWithoutTiers) {
    struct Case {
        int64_t invested;
        Json tiers;
        float bar;
    };
    // 900 of 500 would be 180 and is held at 100. An empty tier list and a tier needing 0 gold
    // both give 0, so neither leads to a division by zero.
    const Case cases[] = {
        {900, tiers(), 100}, {100, Json::array(), 0}, {100, Json::array({{{"needGold", 0}, {"rebateGold", 5}}}), 0}};
    for (const Case& c : cases) {
        auto w = open(75, plan(0, c.invested, c.tiers));
        EXPECT_FLOAT_EQ(percent(w->content().root, "bar_invest"), c.bar) << c.invested;
        w->removeFromParent();
    }
}

TEST_F(Investment_PlanTest, ClosingTheRechargeWindowAsksOnceAndNothingAfterThePlanHasClosed) {
    auto w = open(74, plan(0, 100, tiers()));
    w->recharge();
    auto recharge = rechargeWindow();
    ASSERT_NE(recharge, nullptr);
    const size_t before = countSent("open");
    // Removing the recharge window is what makes the plan ask again, so the count is taken just
    // before it.
    recharge->removeFromParent();
    EXPECT_EQ(countSent("open"), before + 1);
    EXPECT_EQ(sent.back().data, (Json{{"aType", 74}}));
    // The second reply redraws the open window: 700 invested against a first tier of 500 is capped
    // at 100.
    answer("open", plan(0, 700, tiers()));
    EXPECT_EQ(textNamed(w->content().root, "text_invest"), "700");
    EXPECT_FLOAT_EQ(percent(w->content().root, "bar_invest"), 100);

    // The plan closes while the recharge window is open: its exit sends nothing.
    w->recharge();
    recharge = rechargeWindow();
    ASSERT_NE(recharge, nullptr);
    w->close();
    advance(0.5);
    // Counted after the close has had time to finish, so a later rise could come only from the
    // recharge window's exit.
    const size_t after = countSent("open");
    recharge->removeFromParent();
    EXPECT_EQ(countSent("open"), after);
}

TEST_F(Investment_PlanTest, AnInstalmentClaimSetsTheGoldOnlyOnStateOne) {
    auto w = open(75, plan(1, 1000, tiers()));
    w->setTabSelect(2);
    auto list = w->content().find<engine::ListView>("list_rebate");
    EXPECT_EQ(titleOf(button(list->getItem(0), "btn_get")), text("already_attach"));
    EXPECT_TRUE(button(list->getItem(1), "btn_get")->isEnabled());
    EXPECT_FALSE(button(list->getItem(2), "btn_get")->isEnabled());
    // The argument is a zero-based row, while the request carries the day: row 1 sends day 2.
    w->claim(1);
    EXPECT_EQ(sent.back().data, (Json{{"aType", 75}, {"day", 2}}));
    // A reply with state 0 is a refusal. Its gold of 5 must be ignored, leaving the balance at
    // 1000 and the button still usable.
    answer("getRebate", Json{{"state", 0}, {"gold", 5}});
    EXPECT_EQ(pd()->basic().gold, 1000);
    EXPECT_TRUE(button(w->content().find<engine::ListView>("list_rebate")->getItem(1), "btn_get")->isEnabled());
    w->claim(1);
    // With state 1 the gold is the new balance, not an amount to add: 1000 becomes 1150, and the
    // toast names the 150 gained.
    answer("getRebate", Json{{"state", 1}, {"gold", 1150}});
    EXPECT_EQ(pd()->basic().gold, 1150);
    EXPECT_EQ(toasts().back(), text("exchange_get_reward") + text("gold") + ":150");
    EXPECT_EQ(titleOf(button(w->content().find<engine::ListView>("list_rebate")->getItem(1), "btn_get")),
              text("already_attach"));
}

}  // namespace
