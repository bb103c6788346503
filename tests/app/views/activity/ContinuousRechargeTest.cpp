/*
 * Drives two recharge windows, ContinuousRecharge and DailyRechargeReward, over recorded requests.
 * A test enters or shows an activity, feeds the reply through answer and then looks the window up
 * by name, since it does not exist before the reply. Claims take the same path: claim sends, and
 * the state in the answer decides whether button, target and toasts change. Tests that need no
 * request build the window straight from a record with create.
 */
#include "app/cfg/StringRes.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/activity/RechargeEventFixture.h"
#include "engine/ListView.h"

namespace {

using Json = engine::Json;

class ContinuousRechargeTest : public RechargeEventFixture {
protected:
    // Builds the record that answers openRunningPay. Days are numbered from 1 in the order of
    // golds, and with the default need of 100 a day's gold reads directly as the percentage of its
    // bar.
    static Json streak(int64_t state, std::vector<int64_t> golds, int64_t need = 100) {
        Json days = Json::array();
        for (size_t i = 0; i < golds.size(); ++i) days.push_back({{"day", i + 1}, {"gold", golds[i]}});
        return {{"startTime", "12-27"}, {"endTime", "12-29"}, {"gift", 102},
                {"needGold", need},     {"days", days},       {"state", state}};
    }
    // Builds one entry of the daily record. In the tests below state 1 is claimable, 2 is already
    // claimed and 0 cannot be claimed yet.
    static Json tier(int64_t id, int64_t gold, int64_t state, Json gift) {
        return {{"id", id}, {"gold", gold}, {"state", state}, {"gift", std::move(gift)}};
    }
};

TEST_F(ContinuousRechargeTest, OpensOnlyFromTheReplyAndMarksADayFromNeedGoldUp) {
    ASSERT_TRUE(ActivityEntries::enter(centre, 85, "t"));
    ASSERT_NE(lastSent("openRunningPay"), -1);
    EXPECT_EQ(sent.back().data, (Json{{"type", 85}}));
    EXPECT_EQ(window<ContinuousRecharge>(ContinuousRecharge::kName), nullptr) << "no view before the reply";
    answer("openRunningPay", streak(0, {100, 99, 250, 0}));
    auto w = window<ContinuousRecharge>(ContinuousRecharge::kName);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textNamed(w, "text_title"), text("activitydes_18002"));
    auto rows = w->days();
    ASSERT_EQ(rows->getItemCount(), 4u);
    struct Case {
        size_t row;
        bool mark;
        float bar;
    };
    // Gold equal to the need already counts, 99 of 100 misses the mark by one, and 250 of 100 is
    // held at a full bar instead of 250 percent.
    for (const Case& c : {Case{0, true, 100}, Case{1, false, 99}, Case{2, true, 100}, Case{3, false, 0}}) {
        SCOPED_TRACE(c.row);
        auto row = rows->getItem(static_cast<long>(c.row));
        EXPECT_EQ(row->seekNodeByName("icon_get")->isVisible(), c.mark);
        EXPECT_FLOAT_EQ(percent(row, "bar_day"), c.bar);
    }
    EXPECT_FALSE(button(w, "btn_get")->isEnabled()) << "state 0 cannot be claimed";
}

TEST_F(ContinuousRechargeTest, ANeedOfNoGoldFillsEveryBarWithoutDividing) {
    // With a need of 0 the share would be 0 / 0 for the first day and 5 / 0 for the second; both
    // bars are expected full. Id 29 also takes another title than id 85 above.
    auto w = ContinuousRecharge::create(29, streak(1, {0, 5}, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textNamed(w, "text_title"), text("activitydes_18"));
    for (long i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(percent(w->days()->getItem(i), "bar_day"), 100);
}

TEST_F(ContinuousRechargeTest, AClaimToastsTheGiftAndGreysTheButtonOnlyOnStateOne) {
    ContinuousRecharge::show(centre, 29);
    answer("openRunningPay", streak(1, {100, 100, 100}));
    auto w = window<ContinuousRecharge>(ContinuousRecharge::kName);
    ASSERT_TRUE(button(w, "btn_get")->isEnabled());
    w->claim();
    EXPECT_EQ(sent.back().data, (Json{{"type", 29}}));
    // State 0 is a refusal: the button stays enabled and nothing is toasted, so the second claim
    // below can go out.
    answer("getRunningPayGift", Json{{"state", 0}});
    EXPECT_TRUE(button(w, "btn_get")->isEnabled()) << "another state changes nothing";
    EXPECT_TRUE(toasts().empty());
    w->claim();
    answer("getRunningPayGift", Json{{"state", 1}});
    EXPECT_FALSE(button(w, "btn_get")->isEnabled());
    ASSERT_EQ(toasts().size(), 1u);
    // The claim reply carries just a state, so the name in the toast comes from gift 102 of the
    // opening record, with a fixed count of one.
    EXPECT_EQ(toasts()[0], text("exchange_get_reward") + text("Item_Name_102") + "x1");
}

TEST_F(ContinuousRechargeTest, RechargeRemovesTheCentreThenOpensTheRechargeWindow) {
    ContinuousRecharge::show(centre, 29);
    answer("openRunningPay", streak(0, {}));
    window<ContinuousRecharge>(ContinuousRecharge::kName)->recharge();
    EXPECT_EQ(centre->getParent(), nullptr);
    EXPECT_NE(rechargeWindow(), nullptr);
}

// Follows the target through two claims: tier 7 is claimed already, so it starts at 8, moves to 9,
// and then is empty because tier 10 has state 0.
TEST_F(ContinuousRechargeTest, TheDailyTargetIsTheFirstClaimableTierAndMovesOnAfterEachClaim) {
    ASSERT_TRUE(ActivityEntries::enter(centre, 95, "t"));
    const Json gift =
        Json::array({{{"type", 4}, {"baseId", 0}, {"num", 20}}, {{"type", 1}, {"baseId", 102}, {"num", 2}}});
    answer("openDailyPay", Json{{"gold", 500},
                                {"gifts", Json::array({tier(7, 60, 2, gift), tier(8, 300, 1, gift),
                                                       tier(9, 500, 1, gift), tier(10, 1000, 0, gift)})}});
    auto w = window<DailyRechargeReward>(DailyRechargeReward::kName);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textNamed(w, "text_title"), text("activitydes_95"));
    EXPECT_EQ(w->maxGold(), 1000);
    // The bar runs against the gold of the largest tier: 500 of 1000 is 50 percent.
    EXPECT_FLOAT_EQ(percent(w, "bar_gold"), 50);
    EXPECT_EQ(textNamed(w->tiers()->getItem(0), "text_state"), text("already_attach")) << "a claimed tier stays listed";
    ASSERT_TRUE(w->target());
    EXPECT_EQ(w->target()->id, 8);
    w->claim();
    EXPECT_EQ(sent.back().data, (Json{{"id", 8}, {"type", 95}}));
    answer("getDailyPayGift", Json{{"state", 1}});
    ASSERT_EQ(toasts().size(), 1u);
    // The reply names no gifts, so they are read from the claimed tier. Kind 4 appears here as
    // gold, and the parts are joined with spaces.
    EXPECT_EQ(toasts()[0], text("exchange_get_reward") + " " + text("gold") + "x20 " + text("Item_Name_102") + "x2");
    // After the granted reply tier 8 no longer qualifies, and the next one in state 1 takes its
    // place while the button stays enabled.
    ASSERT_TRUE(w->target());
    EXPECT_EQ(w->target()->id, 9);
    EXPECT_TRUE(button(w, "btn_get")->isEnabled());
    w->claim();
    answer("getDailyPayGift", Json{{"state", 1}});
    // What remains is tier 10 in state 0, so there is no target and the button goes grey.
    EXPECT_FALSE(w->target());
    EXPECT_FALSE(button(w, "btn_get")->isEnabled());
}

TEST_F(ContinuousRechargeTest, TheDailyBarWithoutTiersStaysEmpty) {
    // Without tiers there is no largest amount to divide by. The bar is then 0 despite 300 gold,
    // the opposite of the full bar that ContinuousRecharge shows for a need of 0.
    auto w = DailyRechargeReward::create(41, Json{{"gold", 300}, {"gifts", Json::array()}});
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(percent(w, "bar_gold"), 0);
    EXPECT_FALSE(button(w, "btn_get")->isEnabled());
    EXPECT_EQ(textNamed(w, "text_title"), text("activitydes_29"));
}

}  // namespace

namespace {

TEST_F(ContinuousRechargeTest, ClosingSlidesDownAndReloadsTheCentreList) {
    auto w = DailyRechargeReward::create(41, Json{{"gold", 0}, {"gifts", Json::array()}});
    // Attached by hand, so that the null parent checked below proves a removal.
    centre->addChild(w);
    w->close();
    // The window leaves its parent through an animation, so time has to pass before the removal
    // and the reload can be seen.
    director().advance(0.5f);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 1);
}

}  // namespace
