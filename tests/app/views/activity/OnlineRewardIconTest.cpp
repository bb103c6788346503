// The online gift's top-bar button and pop-up on recorded requests, driven by
// the virtual clock: the countdown in the shared record, one expiry check per
// expiry (again after 30 s without an answer), the glow and the claim chain.
#include "app/views/activity/OnlineRewardIcon.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/OnlineReward.h"
#include "app/views/activity/TopbarUtils.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

class OnlineRewardIconTest : public ActivityFixture {
protected:
    // The button is built here with a text_time child, since the icon works on an existing button
    // and writes its countdown there. The top-bar list is static, so it is cleared before and
    // after each test to keep one test's button out of the next.
    void SetUp() override {
        ActivityFixture::SetUp();
        TopbarUtils::clear();
        button = engine::Button::create();
        button->setContentSize({80, 80});
        button->setPosition({148, 962});
        auto time = engine::Text::create();
        time->setName("text_time");
        button->addChild(time);
        scene()->addChild(button);
    }
    // The icon goes first, while the scene and player record it works on are still there.
    void TearDown() override {
        icon.reset();
        TopbarUtils::clear();
        ActivityFixture::TearDown();
    }
    // The gift has to be in the record before the icon is created: a gift with no time left sends
    // its expiry check within this call, before any clock step.
    void start(const Json& gift) {
        pd()->timeGiftVO = gift;
        icon = OnlineRewardIcon::create(button);
        TopbarUtils::addIcon(button);
    }
    std::string shownTime() { return textNamed(button, "text_time"); }
    bool glowing() { return button->getChildByName(OnlineRewardIcon::kEffect) != nullptr; }
    // An unclaimed gift holding two units of tank 1 and 50 gold, so the pop-up lists two rows.
    static Json gift(int64_t id, double time) {
        return {{"id", id},
                {"time", time},
                {"canAttach", false},
                {"gold", 50},
                {"timeGiftTankVOs", {{{"tankId", 1}, {"tankCount", 2}}}},
                {"timeGiftItemsVOs", Json::array()}};
    }
    std::shared_ptr<engine::Button> button;
    std::shared_ptr<OnlineRewardIcon> icon;
};

TEST_F(OnlineRewardIconTest, ACountdownOf65SecondsSendsOneCheckWithoutTheWaitLayerAndAgainAfter30Seconds) {
    start(gift(3, 65));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(shownTime(), "1m5s");
    // 65 - 64.8 leaves 0.2 s, so no check is due yet; the tolerance of 0.05 allows for the clock's
    // steps.
    advance(64.8);
    EXPECT_EQ(countSent("checkTimeOverTimeGift"), 0u);
    EXPECT_NEAR(pd()->timeGiftVO["time"].get<double>(), 0.2, 0.05) << "the count runs in the shared record";
    // Now 65.2 s have passed: the label stops at zero, not below, and the single check carries the
    // gift's id without the wait layer.
    advance(0.4);
    EXPECT_EQ(shownTime(), "0m0s");
    ASSERT_EQ(countSent("checkTimeOverTimeGift"), 1u);
    EXPECT_EQ(sent.back().data, (Json{{"id", 3}}));
    EXPECT_FALSE(sent.back().isShowUI);
    // The check went out about 0.2 s before this step, so it is some 29.2 s old here and about
    // 30.7 s old after the next step, which crosses the 30 s limit.
    advance(29.0);
    EXPECT_EQ(countSent("checkTimeOverTimeGift"), 1u) << "none while one is pending";
    advance(1.5);
    EXPECT_EQ(countSent("checkTimeOverTimeGift"), 2u) << "retried once more than 30 s have passed";
    EXPECT_FALSE(glowing());
}

TEST_F(OnlineRewardIconTest, TheCheckReplyEitherMakesTheGiftClaimableOrCountsAgain) {
    struct Case {
        double replyTime;
        bool claimable;
    };
    for (const Case& c : {Case{0, true}, Case{20, false}}) {
        SCOPED_TRACE(c.replyTime);
        sent.clear();
        // With zero seconds left the check is sent at once, with no need to advance the clock.
        start(gift(3, 0));
        ASSERT_EQ(countSent("checkTimeOverTimeGift"), 1u);
        // A reply with time 0 confirms the expiry and sets canAttach in the shared record; a reply
        // with 20 s left starts a new countdown from 20.
        answer("checkTimeOverTimeGift", gift(3, c.replyTime));
        EXPECT_EQ(pd()->timeGiftVO["canAttach"], c.claimable);
        EXPECT_EQ(glowing(), c.claimable);
        // 19.8 s is just short of the new count and 20.2 s just past it. Only the gift that is
        // still counting sends a second check; the claimable one has nothing left to ask.
        advance(19.8);
        EXPECT_EQ(countSent("checkTimeOverTimeGift"), 1u);
        advance(0.4);
        EXPECT_EQ(countSent("checkTimeOverTimeGift"), c.claimable ? 1u : 2u)
            << "asks again at the end of the new count";
        if (c.claimable) {
            OnlineReward::show(scene());
            auto get = engine::nodeCast<engine::Button>(
                scene()->getChildByName(OnlineReward::kName)->seekNodeByName("btn_get"));
            ASSERT_NE(get, nullptr);
            EXPECT_EQ(get->getTitleText(), StringRes::text("attach"));
            scene()->getChildByName(OnlineReward::kName)->removeFromParent();
        }
        // Dropped before the next round, because assigning a new icon in start() would destroy the
        // old one only after the new one had been created.
        icon.reset();
    }
}

TEST_F(OnlineRewardIconTest, ClaimingTheLastGiftToastsItsRewardsClosesThePopupAndHidesTheButton) {
    Json g = gift(4, 0);
    start(g);
    // The record still says canAttach false; it is the reply's time of 0 that makes the gift
    // claimable, so the tap below opens a pop-up that can claim.
    answer("checkTimeOverTimeGift", g);
    tap(button);
    auto popup = scene()->getChildByName(OnlineReward::kName);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), OnlineReward::kZOrder);
    auto rows = engine::nodeCast<engine::ListView>(popup->seekNodeByName("list_gift"));
    ASSERT_EQ(rows->getItemCount(), 2u);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_count"), "x2") << "units first";
    EXPECT_EQ(textNamed(rows->getItem(1), "text_count"), "x50");
    advance(0.5);
    tap(popup->seekNodeByName("btn_get"));
    ASSERT_GE(lastSent("getTimeGift"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"id", 4}}));
    EXPECT_TRUE(sent.back().isShowUI);
    // State 1 grants the claim, and a next gift with id 0 means there is none left, so the button
    // hides.
    answer("getTimeGift", {{"state", 1}, {"timeGiftVO", {{"id", 0}, {"time", 0}}}});
    const std::string unit = StringRes::text(Tank::get(1)->name);
    ASSERT_FALSE(toasts().empty());
    // Each reward adds its name, "x", its count and a space, so the text ends in a space after
    // "x50".
    EXPECT_EQ(toasts().back(), StringRes::format("exchange_success", unit + "x2 " + StringRes::text("coin") + "x50 "));
    EXPECT_FALSE(button->isVisible()) << "hidden at once";
    advance(1.0);
    EXPECT_EQ(scene()->getChildByName(OnlineReward::kName), nullptr);
}

TEST_F(OnlineRewardIconTest, AFailedClaimKeepsThePopupOpenAndBeforeTheTimeTheButtonOnlyCloses) {
    Json g = gift(4, 0);
    start(g);
    answer("checkTimeOverTimeGift", g);
    OnlineReward::show(scene());
    advance(0.5);
    auto popup = scene()->getChildByName(OnlineReward::kName);
    tap(popup->seekNodeByName("btn_get"));
    // State 0 refuses the claim: the pop-up stays and the record remains claimable, so the player
    // can try again.
    answer("getTimeGift", {{"state", 0}});
    advance(1.0);
    EXPECT_NE(scene()->getChildByName(OnlineReward::kName), nullptr);
    EXPECT_EQ(pd()->timeGiftVO["canAttach"], true);

    // The record is swapped under the open pop-up for a gift with 100 s to go. Waiting 0.2 s
    // covers at least one of its 0.1 s refreshes, after which the claim title gives way to a plain
    // OK.
    pd()->timeGiftVO = gift(5, 100);
    advance(0.2);
    auto get = engine::nodeCast<engine::Button>(popup->seekNodeByName("btn_get"));
    EXPECT_EQ(get->getTitleText(), StringRes::text("ok")) << "the pop-up follows the record every 0.1 s";
    sent.clear();
    tap(get);
    // lastSent gives -1 when no such request was recorded, so the tap closed the pop-up without
    // claiming.
    EXPECT_EQ(lastSent("getTimeGift"), -1);
    advance(1.0);
    EXPECT_EQ(scene()->getChildByName(OnlineReward::kName), nullptr);
}

TEST_F(OnlineRewardIconTest, WithoutAGiftTheButtonStaysHiddenAndNothingIsSent) {
    // A null record and a gift with id 0 both count as no gift. The 40 s wait is longer than the
    // 30 s retry limit, so a late check would show up too.
    for (const Json& none : {Json(), Json{{"id", 0}, {"time", 0}}}) {
        sent.clear();
        start(none);
        advance(40);
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(countSent("checkTimeOverTimeGift"), 0u);
        icon.reset();
    }
}

}  // namespace
