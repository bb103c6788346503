/*
 * Checks the dialogs shown when a queue is full: what they offer, what it costs, and what is sent
 * or opened. The fixture installs the test scene as gWorldScene and loads the VIP table; a test
 * then sets a player record where it matters, builds a dialog and reads its node texts back. Taps
 * are followed by simulated time, because the dialog pops out before the outcome can be seen.
 * Panel 1 deals with the running job or the marches, panel 2 with a VIP recharge or a queue
 * purchase. Server replies are played by calling the callbacks of the recorded requests.
 */
#include "app/views/Field/ManyDialogInfo.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/gVIP.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/prompt/PromptView.h"
#include "engine/LayoutLoader.h"

using Strings = std::vector<std::string>;

// The queue dialogs on a main city scene, with the shipped VIP table.
class ManyDialogInfoTest : public UiKitFixture {
protected:
    // The base fixture is set up before scene() is asked for, and the dialogs then take
    // gWorldScene as their parent. The table load is asserted, so a failure is reported here and
    // not later as odd VIP levels.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(gVIP::load());
        gWorldScene = scene();
    }
    // Undoes SetUp in reverse, so no global still refers to the scene once the base fixture tears
    // down.
    void TearDown() override {
        gWorldScene.reset();
        gVIP::clear();
        UiKitFixture::TearDown();
    }

    // Builds the dialog for a full queue with a running job. field names the queue column, and
    // freeGold is the price up to which finishing is free. The callback only counts, so a test can
    // tell a speed-up that ran from one still waiting for a confirmation.
    engine::NodePtr queueFull(double needTime, std::string_view field, long long freeGold) {
        return ManyDialogInfo::more_produce_queues(needTime, field, freeGold, [this] { ++speedUps; });
    }
    // A missing node is reported as a failure of its own, so an expectation that something is
    // hidden cannot pass just because the path is wrong.
    static bool shown(const engine::NodePtr& dialog, const std::string& path) {
        auto n = dialog->findByPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n && n->isVisible();
    }
    // Taps a button of the dialog and lets the pop-out (0.2 s) run out.
    void tapAndPop(const engine::NodePtr& dialog, const std::string& path) {
        tap(dialog->findByPath(path));
        advance(0.3);
    }
    // Returns copies in sending order, so a request picked out here stays usable while sent grows
    // with the next tap.
    std::vector<Connect::Request> sentOf(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent)
            if (r.method == method) out.push_back(r);
        return out;
    }
    // Reads the messages now on the notification node, in child order; other kinds of node there
    // are skipped by type name.
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    // The path starts at the open prompt page, so a prompt has to be up when this is called.
    std::string promptText(const std::string& path) { return textAt(PromptView::currentPage(), path); }

    // Speed-ups run through queueFull's callback. googletest builds a new fixture for each test,
    // so this starts at 0, but a test that loops over cases has to reset it itself.
    int speedUps = 0;
};

// missingNames gives back the paths it cannot find, so the comparison with an empty list prints
// the absent ones on failure. The paths include the parent because both panels have a text_desc
// and a text_need.
TEST_F(ManyDialogInfoTest, TheLayoutHasEveryNodeTheDialogsUse) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  ManyDialogInfo::kMoreQueuesLayout,
                  {"panel_mask", "panel_mask/panel_bg", "panel_bg/btn_close", "panel_desc_bg_1/text_desc",
                   "panel_desc_bg_1/text_need", "panel_desc_bg_1/icon_coin", "panel_desc_bg_1/num_coin",
                   "panel_desc_bg_1/btn_go", "panel_desc_bg_2/text_desc", "panel_desc_bg_2/text_VIP",
                   "panel_desc_bg_2/text_need", "panel_desc_bg_2/btn_charge"}),
              Strings{});
}

// From VIP 1 on two levels share an index. The list fits 6 - (lv + 1) / 2 in whole numbers: VIP 3
// and VIP 4 both give 4, and VIP 10 gives 1. The purchase offer of the second panel rests on this
// pairing.
TEST_F(ManyDialogInfoTest, TheIndexOfEachLevelIsItsBuilderTier) {
    const std::vector<int> index = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1};  // VIP 0..10
    for (int lv = 0; lv <= 10; ++lv) EXPECT_EQ(ManyDialogInfo::getIndex(lv), index[lv]) << "VIP " << lv;
    // A level below 0 gets the index of VIP 0.
    EXPECT_EQ(ManyDialogInfo::getIndex(-3), 6);
}

// The answer is the lowest higher level whose column is larger, which can skip a level: for
// buildQueue VIP 1 is offered 3, since VIP 2 brings no more. The steps lie on the odd levels for
// the two queue columns and on the even ones for troopsNum, where VIP 0 and VIP 1 are both offered
// 2.
TEST_F(ManyDialogInfoTest, TheOfferedLevelIsTheFirstWithMoreOfTheColumn) {
    // Stands for an empty optional so that the expected levels fit a plain int; it cannot be
    // mistaken for an offer, as those start at 1.
    constexpr int none = -1;
    struct Case {
        gVIP::Limit column;
        std::vector<int> offered;  // for VIP 0..10
    };
    const Case cases[] = {
        {gVIP::Limit::buildQueue, {1, 3, 3, 5, 5, 7, 7, 9, 9, none, none}},
        {gVIP::Limit::queueNum, {1, 3, 3, 5, 5, 7, 7, 9, 9, none, none}},
        {gVIP::Limit::troopsNum, {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, none}},
    };
    for (const auto& c : cases) {
        for (int lv = 0; lv <= 10; ++lv) {
            EXPECT_EQ(ManyDialogInfo::getNeedVipLevel(c.column, lv).value_or(none), c.offered[lv])
                << "column " << static_cast<int>(c.column) << ", VIP " << lv;
        }
    }
    // A level past the ones looped over is no error; there is just nothing left to offer.
    EXPECT_EQ(ManyDialogInfo::getNeedVipLevel(gVIP::Limit::buildQueue, 11), std::nullopt);
}

// The price is the number of started minutes, and the allowance is a threshold, not a discount. 61
// s is 2 started minutes, above the allowance of 1, so the full 2 is charged. 60 s is 1 minute,
// within the allowance, so 0 is shown and no confirmation is asked. 0 s costs nothing even with an
// allowance of 0.
TEST_F(ManyDialogInfoTest, TheFinishPriceIsOneGoldAStartedMinuteAndFreeWithinTheAllowance) {
    struct Case {
        double needTime;
        long long freeGold;
        const char* shownPrice;
        const char* question;  // the gold confirmation; null: the speed-up runs at once
    };
    const Case cases[] = {
        {61, 1, "2", "是否花费2金币？"},
        {60, 1, "0", nullptr},
        {1, 0, "1", "是否花费1金币？"},
        {0, 0, "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.needTime << " s, allowance " << c.freeGold);
        // 50 gold covers each price in the table, which keeps the recharge offer out of the way;
        // with useGoldConfirm at 1 a paid finish asks first.
        setPlayerRecord({{"gold", 50}, {"useGoldConfirm", 1}});
        speedUps = 0;
        auto dialog = queueFull(c.needTime, "queueNum", c.freeGold);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParent(), scene().get());
        EXPECT_EQ(dialog->getLocalZOrder(), 10);
        EXPECT_EQ(textAt(dialog, "panel_desc_bg_1/num_coin"), c.shownPrice);
        EXPECT_EQ(textAt(dialog, "panel_desc_bg_1/text_desc"), StringRes::text("vip_upgrade_notice"));
        EXPECT_EQ(textAt(dialog, "panel_desc_bg_1/btn_go"), StringRes::text("speedup"));

        tap(dialog->findByPath("panel_desc_bg_1/btn_go"));
        // The tap only starts the animation, so the dialog keeps its parent until the 0.2 s have
        // run; the outcome is read after that.
        EXPECT_NE(dialog->getParent(), nullptr);  // popping out
        advance(0.3);
        EXPECT_EQ(dialog->getParent(), nullptr);
        if (!c.question) {
            EXPECT_EQ(speedUps, 1);
            EXPECT_EQ(PromptView::currentPage(), nullptr);
            continue;
        }
        // The dialog is gone by now, but a paid finish still waits for the confirm button of the
        // prompt.
        EXPECT_EQ(speedUps, 0);
        EXPECT_EQ(promptText("panel_mask/panel_bg/text_remind_content"), c.question);
        tap(PromptView::currentPage()->findByPath("panel_mask/panel_bg/btn_confirm"));
        EXPECT_EQ(speedUps, 1);
    }
}

// 120 s costs 2 gold against 1 owned, so 1 is lacking. The recharge question takes the place of
// the usual confirmation although useGoldConfirm is set, and the callback is not run.
TEST_F(ManyDialogInfoTest, AFinishAboveTheGoldOwnedOffersTheRechargeAndNeverSpeedsUp) {
    setPlayerRecord({{"gold", 1}, {"useGoldConfirm", 1}});
    auto dialog = queueFull(120, "buildQueue", 0);
    tapAndPop(dialog, "panel_desc_bg_1/btn_go");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(promptText("Text_content"), "需要2金币，当前拥有1金币，还差1金币。是否前往充值？");
    EXPECT_EQ(speedUps, 0);
}

// The empty callback is what marks a job that cannot be finished from here: 300 s alone would give
// a price of 5. The price nodes are hidden together with the button, while the second panel keeps
// its own button.
TEST_F(ManyDialogInfoTest, WithoutAKnownRunningJobThereIsNothingToFinish) {
    setPlayerRecord({{"vipLv", 1}});
    auto dialog = ManyDialogInfo::more_produce_queues(300, "buildQueue", 0, {});
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"btn_go", "text_need", "icon_coin", "num_coin"})
        EXPECT_FALSE(shown(dialog, std::string("panel_desc_bg_1/") + name)) << name;
    EXPECT_TRUE(shown(dialog, "panel_desc_bg_2/btn_charge"));
}

// For buildQueue the rows fit a comparison of the getIndex tiers of vipLv and buyBuild. VIP 4 with
// buyBuild 1 is tier 4 against 5, so a purchase is offered. With buyBuild 3 both are tier 4, so
// the next step is a recharge, or the maximum text when no higher level has more. queueNum has no
// purchase: VIP 3 with buyBuild 0 goes straight to the recharge.
TEST_F(ManyDialogInfoTest, TheSecondPanelFollowsTheVipTierAndTheLevelsWithMoreQueues) {
    const std::string buy = StringRes::format("buy_build", 100);
    const std::string max = StringRes::text("buy_que_max");
    // missing is the experience still lacking for the level in to. VIP 5 starts at 7200, so 1000
    // owned leaves 6200; at VIP 0 with 10 owned, 40 are lacking for VIP 1.
    auto recharge = [](int vip, int missing, int to) {
        return StringRes::format("vip_upgrade_needgold", vip, missing, to);
    };
    struct Case {
        // buyBuild holds the VIP level at which a queue was bought, not a number of queues.
        int vipLv, buyBuild, vipExp;
        const char* field;
        std::string desc;
        const char* vipLabel;  // null: hidden
        const char* button;    // null: hidden
        bool caption;          // text_need shown
    };
    const Case cases[] = {
        {0, 0, 10, "buildQueue", recharge(0, 40, 1), "VIP1", "充值", true},
        {3, 0, 1000, "buildQueue", buy, nullptr, "购买", false},
        {3, 3, 1000, "buildQueue", recharge(3, 7200 - 1000, 5), "VIP5", "充值", true},
        {4, 1, 3000, "buildQueue", buy, nullptr, "购买", false},
        {4, 3, 3000, "buildQueue", recharge(4, 7200 - 3000, 5), "VIP5", "充值", true},
        {10, 9, 800000, "buildQueue", max, nullptr, nullptr, false},
        {10, 0, 800000, "buildQueue", buy, nullptr, "购买", false},
        {3, 0, 1000, "queueNum", recharge(3, 7200 - 1000, 5), "VIP5", "充值", true},
        {9, 0, 500000, "queueNum", max, nullptr, nullptr, false},
        {10, 0, 800000, "queueNum", max, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "VIP " << c.vipLv << ", bought at " << c.buyBuild << ", " << c.field);
        // With no gold at all the purchase is still offered: the panel follows the tiers, and the
        // price is checked on the tap.
        setPlayerRecord({{"vipLv", c.vipLv}, {"buyBuild", c.buyBuild}, {"vipExp", c.vipExp}, {"gold", 0}});
        auto dialog = queueFull(30, c.field, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_desc"), c.desc);
        EXPECT_EQ(shown(dialog, "panel_desc_bg_2/text_VIP"), c.vipLabel != nullptr);
        if (c.vipLabel) {
            EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_VIP"), c.vipLabel);
        }
        EXPECT_EQ(shown(dialog, "panel_desc_bg_2/btn_charge"), c.button != nullptr);
        if (c.button) {
            EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/btn_charge"), c.button);
        }
        EXPECT_EQ(shown(dialog, "panel_desc_bg_2/text_need"), c.caption);
        // Taken off the scene so that it does not lie under the dialog of the next row.
        dialog->removeFromParent();
    }
}

// Both ways out remove the dialog after the pop-out, and neither runs the speed-up. The probe
// expects that the open dialog keeps touches from what lies below it.
TEST_F(ManyDialogInfoTest, RechargeAndClosePopOutThenClose) {
    setPlayerRecord({{"vipLv", 0}, {"vipExp", 10}});
    auto dialog = queueFull(30, "buildQueue", 0);
    EXPECT_FALSE(probeTapGetsThrough());
    tap(dialog->findByPath("panel_desc_bg_2/btn_charge"));
    EXPECT_NE(dialog->getParent(), nullptr);
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(logContains("Recharge: show on"));
    advance(0.3);  // the recharge window's pop-in blocks touches meanwhile

    dialog = queueFull(30, "buildQueue", 0);
    tapAndPop(dialog, "btn_close");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(speedUps, 0);
}

// One gold short of the price of 100. Unlike after the finish button, the dialog stays on the
// scene behind the recharge question, and no purchase request goes out.
TEST_F(ManyDialogInfoTest, BuyingABuildQueueNeedsAHundredGold) {
    setPlayerRecord({{"vipLv", 3}, {"buyBuild", 0}, {"gold", 99}});
    auto dialog = queueFull(30, "buildQueue", 0);
    tapAndPop(dialog, "panel_desc_bg_2/btn_charge");
    EXPECT_EQ(promptText("Text_content"), "需要100金币，当前拥有99金币，还差1金币。是否前往充值？");
    EXPECT_EQ(dialog->getParent(), scene().get());
    EXPECT_TRUE(sentOf("buyBuildCount").empty());
}

// The order of a purchase: the tap starts the animation, the request goes out after it, and the
// dialog waits for the reply before it closes. A failure leaves gold and dialog as they were and
// allows another try. While a request is unanswered, a further tap sends nothing.
TEST_F(ManyDialogInfoTest, ABoughtQueueIsSentAfterThePopOutAndTheReplyClosesWithAToast) {
    setPlayerRecord({{"vipLv", 3}, {"buyBuild", 0}, {"gold", 150}});
    auto dialog = queueFull(30, "buildQueue", 0);
    tap(dialog->findByPath("panel_desc_bg_2/btn_charge"));
    EXPECT_TRUE(sentOf("buyBuildCount").empty());
    advance(0.3);
    auto buys = sentOf("buyBuildCount");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].action, "PlayerAction");
    EXPECT_TRUE(buys[0].data.is_null());
    EXPECT_FALSE(buys[0].isShowUI);
    EXPECT_EQ(dialog->getParent(), scene().get());  // until the reply
    EXPECT_EQ(PromptView::currentPage(), nullptr);  // no confirmation asked

    // Refused (not enough gold on the server, say): nothing changes, it can be tried again.
    ASSERT_TRUE(buys[0].onFail);
    buys[0].onFail(12);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 150);
    EXPECT_EQ(dialog->getParent(), scene().get());
    EXPECT_TRUE(toasts().empty());

    tapAndPop(dialog, "panel_desc_bg_2/btn_charge");
    // Fetched anew because the earlier list was a copy; index 1 is the second try.
    buys = sentOf("buyBuildCount");
    ASSERT_EQ(buys.size(), 2u);
    tapAndPop(dialog, "panel_desc_bg_2/btn_charge");  // one purchase out at a time
    EXPECT_EQ(sentOf("buyBuildCount").size(), 2u);

    // The reply carries new totals, not differences: gold goes from 150 to 50, and buyBuild
    // becomes 3, the VIP level of the player.
    buys[1].callback({{"gold", 50}, {"buyBuild", 3}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 50);
    EXPECT_EQ(PlayerData::getInstanse()->basic().buyBuild, 3);
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(toasts(), Strings{StringRes::text("prompt_buycreatNum")});
}

// Without gWorldScene both factories still return a node, just one without a parent, so callers
// get a dialog and not null.
TEST_F(ManyDialogInfoTest, WithoutTheCityTheDialogIsBuiltAndNotShown) {
    gWorldScene.reset();
    auto dialog = queueFull(30, "buildQueue", 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    auto march = ManyDialogInfo::create_more_produce_queues();
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->getParent(), nullptr);
}

// The shortfall for VIP 4 is 3000 - 1500 = 1500. This dialog has no job to finish, so the price
// nodes are hidden, while btn_go stays as the way to the marches.
TEST_F(ManyDialogInfoTest, TheMarchDialogOffersTheNextLevelWithMoreTroopsAndNoPrice) {
    // VIP 3 has 4 march troops; VIP 4, from 3000 experience, is the first with more.
    setPlayerRecord({{"vipLv", 3}, {"vipExp", 1500}});
    auto dialog = ManyDialogInfo::create_more_produce_queues();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene().get());
    for (const char* name : {"text_need", "icon_coin", "num_coin"})
        EXPECT_FALSE(shown(dialog, std::string("panel_desc_bg_1/") + name)) << name;
    EXPECT_TRUE(shown(dialog, "panel_desc_bg_1/btn_go"));
    EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_desc"), StringRes::format("vip_upgrade_needgold", 3, 1500, 4));
    EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_VIP"), "VIP4");
    EXPECT_TRUE(shown(dialog, "panel_desc_bg_2/text_need"));
    EXPECT_FALSE(probeTapGetsThrough());

    tapAndPop(dialog, "panel_desc_bg_2/btn_charge");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(logContains("Recharge: show on"));
}

// At VIP 10 getNeedVipLevel has nothing left to offer for the troops, so the second panel shows a
// notice and hides the recharge nodes. The first panel works as at lower levels.
TEST_F(ManyDialogInfoTest, AtVipTenTheMarchDialogSaysSoAndStillLeadsToTheMarches) {
    setPlayerRecord({{"vipLv", 10}, {"vipExp", 900000}});
    auto dialog = ManyDialogInfo::create_more_produce_queues();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_desc"), StringRes::text("build_notice1"));
    for (const char* name : {"btn_charge", "text_VIP", "text_need"})
        EXPECT_FALSE(shown(dialog, std::string("panel_desc_bg_2/") + name)) << name;

    tapAndPop(dialog, "panel_desc_bg_1/btn_go");
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The troops window asks for the troops before it opens on the marches.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().action, "TroopAction");
    EXPECT_EQ(sent.back().method, "getTroopInfo");
}
