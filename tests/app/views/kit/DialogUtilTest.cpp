/*
 * Drives the gold prompts and the card backdrop tap through the real dialogs: a test sets the
 * player's gold, calls a helper with a counting callback, reads the question on screen, and taps a
 * button. The callback count shows whether the action ran before, after or without the answer. The
 * price is compared with the gold owned first, then the useGoldConfirm switch decides whether a
 * speed-up asks, so the player record must be set before the helper is called.
 */
#include "app/views/kit/DialogUtil.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/scenes/WorldScene.h"
#include "app/support/UiKitFixture.h"
#include "app/util/MyAudio.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Layout.h"
#include "engine/UserDefault.h"

namespace {

class DialogUtilTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The name matters: the recharge test expects "WorldScene" in the log as the scene the
        // recharge window was shown on.
        city = engine::Scene::create();
        city->setName("WorldScene");
        gWorldScene = city;
    }
    void TearDown() override {
        // The global must let go of the scene before the base fixture tears the engine down.
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }
    std::shared_ptr<engine::Scene> city;
};

TEST_F(DialogUtilTest, SpeedUpCostsOneGoldPerStartedMinute) {
    struct Case {
        double seconds;
        long long price;
    };
    // Each started minute costs one gold: 60 s is 1, 61 s starts a second minute and is 2, 59.5 s
    // is still 1. Zero and negative times cost nothing.
    for (const auto& c :
         {Case{1, 1}, Case{60, 1}, Case{61, 2}, Case{600, 10}, Case{59.5, 1}, Case{0, 0}, Case{-3, 0}}) {
        EXPECT_EQ(DialogUtil::getSpendByTime(c.seconds), c.price) << c.seconds;
    }
    setPlayerRecord({{"gold", 1000}});
    for (const auto& c : {Case{60, 1}, Case{61, 2}}) {
        int runs = 0;
        DialogUtil::speedUp(c.seconds, [&] { ++runs; });
        EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"),
                  "是否花费" + std::to_string(c.price) + "金币？");
        EXPECT_EQ(runs, 0);
        tapDialogAt("panel_mask/panel_bg/btn_confirm");
        // One tap runs the callback exactly once and closes the prompt, so the next case starts
        // with no dialog open.
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(PromptView::currentPage(), nullptr);
    }
}

TEST_F(DialogUtilTest, EveryGoldHelperOffersRechargeWhenThePriceIsAboveTheGoldOwned) {
    using Helper = std::function<void(DialogUtil::Fn)>;
    const std::pair<const char*, Helper> helpers[] = {
        {"speedUp 600 s", [](auto fn) { DialogUtil::speedUp(600, fn); }},
        {"LvupNow", [](auto fn) { DialogUtil::LvupNow(10, fn); }},
        {"buy", [](auto fn) { DialogUtil::buy(10, "坦克", fn); }},
        {"buyWithTitle", [](auto fn) { DialogUtil::buyWithTitle(10, "重置？", fn); }},
        {"buy2", [](auto fn) { DialogUtil::buy2(10, fn); }},
    };
    // Nine gold against a price of 10 leaves every helper one short; 600 s also comes to 10, so
    // all five must show the same text. The switch is off here, which proves that it does not skip
    // the shortage question.
    setPlayerRecord({{"gold", 9}, {"useGoldConfirm", 0}});
    for (const auto& [name, helper] : helpers) {
        SCOPED_TRACE(name);
        int runs = 0;
        clearLog();
        helper([&] { ++runs; });
        EXPECT_EQ(dialogTextAt("Text_content"), "需要10金币，当前拥有9金币，还差1金币。是否前往充值？");
        EXPECT_EQ(dialogTextAt("Text_title"), "");
        tapDialogAt("Button_ok");
        EXPECT_TRUE(logContains("Recharge: show on \"WorldScene\""));
        // Going to recharge must not run the action, since nothing has been paid.
        EXPECT_EQ(runs, 0);
        advance(0.3);  // the recharge window's pop-in blocks touches meanwhile
    }
}

TEST_F(DialogUtilTest, TheSwitchSkipsSpeedUpQuestionsButNeverPurchaseQuestions) {
    // With the switch at 0, 300 s (5 gold) and a level-up at 50 are both affordable, so both
    // callbacks run at once without a dialog.
    setPlayerRecord({{"gold", 100}, {"useGoldConfirm", 0}});
    int runs = 0;
    DialogUtil::speedUp(300, [&] { ++runs; });
    DialogUtil::LvupNow(50, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // A price equal to the gold owned is affordable: 100 against 100 gets the purchase question,
    // not the recharge one.
    DialogUtil::buy(100, "坦克", [&] { ++runs; });
    EXPECT_EQ(dialogTextAt("Text_title"), "提示");
    EXPECT_EQ(dialogTextAt("Text_content"), "是否花费100金币购买1个坦克？");
    EXPECT_EQ(runs, 2);
    tapDialogAt("Button_ok");
    EXPECT_EQ(runs, 3);

    DialogUtil::buyWithTitle(20, "重置冷却？", [&] { ++runs; });
    EXPECT_EQ(dialogTextAt("Text_content"), "重置冷却？");
    tapDialogAt("Button_cancel");
    EXPECT_EQ(runs, 3);

    // With the switch on (or absent) the speed-up asks.
    setPlayerRecord({{"gold", 100}});
    DialogUtil::speedUp(300, [&] { ++runs; });
    EXPECT_EQ(runs, 3);
    EXPECT_NE(PromptView::currentPage(), nullptr);
}

TEST_F(DialogUtilTest, AnySwitchValueOtherThanOneSkipsTheSpeedUpQuestion) {
    for (int value : {2, -1}) {
        SCOPED_TRACE(value);
        setPlayerRecord({{"gold", 100}, {"useGoldConfirm", value}});
        int runs = 0;
        DialogUtil::speedUp(300, [&] { ++runs; });
        DialogUtil::LvupNow(50, [&] { ++runs; });
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(PromptView::currentPage(), nullptr);
        // A purchase still asks.
        DialogUtil::buy(10, "坦克", [&] { ++runs; });
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(dialogTextAt("Text_content"), "是否花费10金币购买1个坦克？");
        // The purchase prompt is left unanswered, so it is removed by hand; otherwise the next
        // round would find a current page where it expects none.
        PromptView::destroyLast();
    }
}

TEST_F(DialogUtilTest, Buy2SpendsWithoutAskingAndCancelAsksWhateverTheGold) {
    setPlayerRecord({{"gold", 100}});
    int runs = 0;
    DialogUtil::buy2(100, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // Cancelling a queue costs nothing, so it asks its question even with no gold and never turns
    // to recharge.
    setPlayerRecord({{"gold", 0}});
    DialogUtil::cancel([&] { ++runs; });
    EXPECT_EQ(dialogTextAt("Text_content"), "确定取消当前队列吗？");
    tapDialogAt("Button_ok");
    EXPECT_EQ(runs, 2);
}

TEST_F(DialogUtilTest, ACardBackdropTakesATapOnlyUnderTwentyUnitsOfTravel) {
    // The button sound is counted below, so the effect switch is turned on first.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    auto card = engine::Node::create();
    auto backdrop = engine::Layout::create();
    backdrop->setName("SwallowLayer");
    backdrop->setContentSize({640, 1136});
    card->addChild(backdrop);
    scene()->addChild(card, 10);
    int taps = 0;
    DialogUtil::addClickEvent2(card, [&] { ++taps; });

    auto& touch = director().getTouchDispatcher();
    // The taps value is the running total after the touch, not the result of that touch alone.
    struct Case {
        engine::Vec2 end;
        int taps;
    };
    // From (300, 500): 19 units count, 20 do not, in any direction.
    const Case cases[] = {{{319, 500}, 1}, {{300, 519}, 2}, {{320, 500}, 2}, {{300, 520}, 2},
                          {{312, 484}, 2}, {{311, 489}, 3}, {{300, 500}, 4}};
    int id = 1;
    // Travel is the straight-line distance from start to end: (312, 484) is 12 and 16 away,
    // exactly 20, and does not count, while (311, 489) is 11 and 11 away, about 15.6, and does.
    for (const auto& c : cases) {
        touch.touchBegan(id, {300, 500});
        touch.touchMoved(id, {(300 + c.end.x) / 2, (500 + c.end.y) / 2});
        touch.touchEnded(id, c.end);
        ++id;
        EXPECT_EQ(taps, c.taps) << c.end.x << "," << c.end.y;
    }
    // The sound goes with the tap: seven touches, of which the four that counted played it.
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 4);
    // A touch that leaves the node before it ends does nothing.
    backdrop->setContentSize({320, 1136});
    touch.touchBegan(9, {300, 500});
    touch.touchMoved(9, {330, 500});
    touch.touchEnded(9, {330, 500});
    EXPECT_EQ(taps, 4);
}

}  // namespace
