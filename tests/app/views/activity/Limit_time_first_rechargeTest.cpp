/*
 * Covers two recharge rebate views, one returning gold and one returning gold and crystal,
 * together with the rounding they rely on. Each view asks for its data on opening, and the reply's
 * factors become percentages and a worked example while its state sets the buttons. A claim
 * updates the player's balance and empties the amounts on show. Both views ask again when a
 * recharge window opened from them closes.
 */
#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/activity/Limit_time_first_recharge.h"
#include "app/views/activity/RechargeEventFixture.h"

namespace {

using Json = engine::Json;

class Limit_time_first_rechargeTest : public RechargeEventFixture {};

TEST_F(Limit_time_first_rechargeTest, WholePercentagesRoundUpOnlyPastFloatNoise) {
    struct Case {
        double x;
        long long whole;
    };
    // In doubles 0.55 * 100 lands just above 55, and a plain ceiling would make it 56. Real
    // fractions still round up: 960 * 0.07 is 67.2 and gives 68, and 35.1 gives 36.
    for (const Case& c : {Case{0.35 * 100, 35}, Case{0.55 * 100, 55}, Case{960 * 0.07, 68}, Case{0.351 * 100, 36},
                          Case{0, 0}, Case{1.0 * 100, 100}}) {
        EXPECT_EQ(RechargeEvent::ceilWhole(c.x), c.whole) << c.x;
    }
}

TEST_F(Limit_time_first_rechargeTest, TheStateDecidesBothButtonsAndTheFactorFeedsTheRule) {
    struct Case {
        int64_t state;
        bool recharge, glow, get;
    };
    // State 0 offers the glowing recharge button, state 1 the claim, and state 2 neither.
    for (const Case& c : {Case{0, true, true, false}, Case{1, false, false, true}, Case{2, false, false, false}}) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(ActivityEntries::enter(centre, 66, "p1～p2"));
        auto w = window<Limit_time_first_recharge>(Limit_time_first_recharge::kName);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(sent.back().data, (Json{{"aType", 66}}));
        answer("open", Json{{"coe", 0.35}, {"returnNum", 70}, {"state", c.state}});
        auto recharge = button(w->page().root, "btn_recharge");
        EXPECT_EQ(recharge->isVisible(), c.recharge);
        EXPECT_EQ(lit(recharge), c.glow);
        EXPECT_EQ(button(w->page().root, "btn_get")->isEnabled(), c.get);
        EXPECT_EQ(textNamed(w->page().root, "num_info"), "35%");
        // The factor 0.35 is used twice, as "35%" in the heading and as the bare number 35 in the
        // rule.
        EXPECT_EQ(textNamed(w->page().root, "text_rule"), StringRes::format("firstpayrabate001", 35));
        EXPECT_EQ(textNamed(w->page().root, "text_time"), "p1～p2");
        // Removed so that the lookup by name in the next round finds the new view.
        w->removeFromParent();
    }
}

TEST_F(Limit_time_first_rechargeTest, AClaimSetsTheGoldEmptiesTheWaitingGoldAndFollowsTheReplysState) {
    // Creates the view directly instead of through the centre's entry, so the id 65 comes from the
    // argument.
    auto w = Limit_time_first_recharge::create("t", 65);
    centre->addChild(w);
    answer("open", Json{{"coe", 0.55}, {"returnNum", 264}, {"state", 1}});
    EXPECT_EQ(textNamed(w->page().root, "num_info"), "55%");
    w->claim();
    EXPECT_EQ(sent.back().data, (Json{{"aType", 65}}));
    answer("get", Json{{"state", 2}, {"gold", 1264}, {"returnNum", 264}});
    // This reply's gold is the new balance and is stored as it stands, not added.
    EXPECT_EQ(pd()->basic().gold, 1264);
    // The waiting gold drops to 0 although the reply repeats the 264 just paid; that figure is
    // used for the toast.
    EXPECT_EQ(textNamed(w->page().root, "text_return"), "0");
    EXPECT_FALSE(button(w->page().root, "btn_get")->isEnabled());
    ASSERT_FALSE(toasts().empty());
    // The activity table may have no row for this id, and the expected toast then simply lacks the
    // name.
    const gActivity::Row* act = gActivity::find(65);
    EXPECT_EQ(toasts().back(), text("exchange_get_reward") + (act ? act->name : "") + "264" + text("gold"));
}

TEST_F(Limit_time_first_rechargeTest, TheRebateShowsTheWorkedExampleAndAddsWhatTheClaimPaid) {
    ASSERT_TRUE(ActivityEntries::enter(centre, 72, "t"));
    auto w = window<Rewarding_Experience>(Rewarding_Experience::kName);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sent.back().data, (Json{{"aType", 72}}));
    answer("open",
           Json{{"goldCoe", 0.5}, {"crystalCoe", 2}, {"returnGold", 150}, {"returnCrystal", 600}, {"state", 1}});
    const auto root = w->page().root;
    EXPECT_EQ(textNamed(root, "num_info_01"), "50%");
    EXPECT_EQ(textNamed(root, "num_info_02"), "*2");
    EXPECT_EQ(textNamed(root, "text_content_info"), StringRes::format("harvest001", 50, "2"));
    // The example assumes 960 gold: at 0.5 it returns 480 gold, and at 2 it returns 1920 crystal.
    EXPECT_EQ(textNamed(root, "text_rule"), StringRes::format("harvest002", 960, 480, "1920"));
    // The recharged sum is worked back from the rebate: 150 gold at 0.5 is 300, which agrees with
    // 600 crystal at 2.
    EXPECT_EQ(textNamed(root, "text_recharged"), "300");
    EXPECT_TRUE(button(root, "btn_get")->isEnabled());
    w->claim();
    answer("get", Json{{"state", 0}, {"getGold", 150}, {"getCrystal", 600}});
    // Here the reply gives the amounts paid, so they are added: 1000 and 150 make 1150. The other
    // view's claim reply carries a total instead.
    EXPECT_EQ(pd()->basic().gold, 1150);
    EXPECT_EQ(pd()->basic().crystal, 600);
    EXPECT_EQ(textNamed(root, "text_gold"), "0");
    EXPECT_EQ(textNamed(root, "text_crystal"), "0");
    EXPECT_FALSE(button(root, "btn_get")->isEnabled());
    EXPECT_EQ(toasts().back(), text("exchange_get_reward") + text("gold") + ":150  " + text("crystal") + ":600");
}

TEST_F(Limit_time_first_rechargeTest, ARoundedUpExampleAndAZeroCrystalFactorDoNotDivide) {
    auto w = Rewarding_Experience::create("t", 73);
    centre->addChild(w);
    // A crystal factor of 0 with 9 crystal waiting would expose a division by that factor. The
    // gold example is 67.2 rounded up to 68, while 0.07 must show as 7% and not 8%.
    answer("open", Json{{"goldCoe", 0.07}, {"crystalCoe", 0}, {"returnGold", 0}, {"returnCrystal", 9}, {"state", 0}});
    EXPECT_EQ(textNamed(w->page().root, "num_info_01"), "7%");
    EXPECT_EQ(textNamed(w->page().root, "text_rule"), StringRes::format("harvest002", 960, 68, "0"));
    EXPECT_EQ(textNamed(w->page().root, "text_recharged"), "0");
    EXPECT_FALSE(button(w->page().root, "btn_get")->isEnabled());
}

TEST_F(Limit_time_first_rechargeTest, RechargingFromEitherViewAsksAgainOnceTheRechargeWindowCloses) {
    for (int64_t id : {67, 73}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ActivityEntries::enter(centre, id, "t"));
        answer("open", Json{{"state", 0}});
        const size_t before = countSent("open");
        // The view just entered is the centre's last child. It is picked this way because the
        // first round's view is not removed before the second begins.
        auto b = button(centre->getChildren().back(), "btn_recharge");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->isTouchEnabled());
        tap(b);
        advance(0.5);  // the recharge window's slide ends

        auto recharge = rechargeWindow();
        ASSERT_NE(recharge, nullptr);
        // Closing the recharge window must cause exactly one new request, carrying the id of the
        // view that opened it.
        recharge->removeFromParent();
        EXPECT_EQ(countSent("open"), before + 1);
        EXPECT_EQ(sent.back().data, (Json{{"aType", id}}));
    }
}

}  // namespace
