/*
 * Drives the beginner's guide through its chain of steps, from the saved value to the end. A step
 * is a row of NoviceGuideCfg: completing its action and message pair ends it, sends recordGuide
 * where the row calls for it and leads to the next row, whose overlay is laid half a second later.
 * While no guide runs, completed pairs go to the listener instead, which the tests collect in
 * heard. NoviceGuide, ViewManager and IS_BATTLING are shared state, so the fixture resets them on
 * both sides of each test. Time moves only through advance, so the delays are checked by stepping
 * just short of them and then past them.
 */
#include "app/views/guide/NoviceGuide.h"

#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/data/NoviceGuideCfg.h"
#include "app/scenes/BattleScene.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/FirstBattleCfg.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuideView.h"
#include "app/views/login/FilmAnimationView.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/ViewManager.h"

namespace {

using engine::Json;

class NoviceGuideTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        IS_BATTLING = false;
        ViewManager::reset();
        NoviceGuide::reset();
        NoviceGuide::registerGuideEnd("test", [this] { ++ends; });
        // Joins a pair with a dot, so heard holds entries such as "TankFactoryAction.produce".
        NoviceGuide::setCompleteListener([this](const std::string& a, const std::string& m) {
            heard.push_back(a + "." + m);
        });
    }
    void TearDown() override {
        NoviceGuide::reset();
        ViewManager::reset();
        IS_BATTLING = false;
        UiKitFixture::TearDown();
    }
    // The record has to be in place first, because start takes the step from it.
    void startAt(int saved) {
        setPlayerRecord({{"guide", saved}});
        NoviceGuide::start(scene());
    }
    // The values sent with recordGuide, in order.
    std::vector<int> recorded() const {
        // Picks the recordGuide requests out of everything sent. A request that lacks the value
        // shows up as -1 and so breaks the comparison in the test.
        std::vector<int> out;
        for (const auto& r : sent) {
            if (r.action == "PlayerAction" && r.method == "recordGuide") {
                EXPECT_FALSE(r.isShowUI) << "recorded without the wait layer";
                out.push_back(r.data.value("guide", -1));
            }
        }
        return out;
    }
    bool filmShown() { return scene()->getChildByName(FilmAnimationView::kName) != nullptr; }
    // The overlay object can outlive a step while hidden, so being on the scene is not enough; its
    // root has to be visible too.
    bool overlayShown() {
        auto v = NoviceGuideView::current();
        return v && v->getParent() && v->content().root && v->content().root->isVisible();
    }
    // Ends the current step with its own pair.
    void finishStep() {
        // With no current step the lookup falls back to id 0. A failed assertion leaves only this
        // helper, and the calling test goes on.
        const auto* row = NoviceGuideCfg::get(NoviceGuide::curId().value_or(0));
        ASSERT_NE(row, nullptr);
        NoviceGuide::complete(row->actionName, row->msgname);
    }
    int ends = 0;
    std::vector<std::string> heard;
};

TEST_F(NoviceGuideTest, TheSavedValueDecidesHowTheGuideStarts) {
    // Saved 0 and 1 both begin at step 1 with the film, and 3 resumes at step 3. A saved 99 keeps
    // 99 as the id with a false state, while 999 and 1200 leave both absent; each of these three
    // runs the end hook once.
    struct Case {
        int saved;
        bool film;
        std::optional<bool> state;
        std::optional<int> step;
        int ends;
    };
    const Case cases[] = {
        {0, true, true, 1, 0},    {1, true, true, 1, 0},   {3, false, true, 3, 0},
        {99, false, false, 99, 1}, {999, false, std::nullopt, std::nullopt, 1}, {1200, false, std::nullopt, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // Gives every case a fresh guide, one hook and a count from zero, so the expected number
        // of ends is the case's own.
        NoviceGuide::reset();
        ends = 0;
        NoviceGuide::registerGuideEnd("test", [this] { ++ends; });
        scene()->removeChildByName(FilmAnimationView::kName);
        sent.clear();
        startAt(c.saved);
        EXPECT_EQ(filmShown(), c.film);
        // Goes past the half second after which a resumed step is laid, so that a late change
        // would be seen as well.
        advance(0.6);
        EXPECT_EQ(NoviceGuide::getState(), c.state);
        EXPECT_EQ(NoviceGuide::curId(), c.step);
        EXPECT_EQ(ends, c.ends);
        EXPECT_TRUE(recorded().empty()) << "starting records nothing";
    }
}

TEST_F(NoviceGuideTest, AResumedStepIsLaidHalfASecondAfterTheStart) {
    startAt(3);
    EXPECT_FALSE(overlayShown());
    // Touches are already blocked while the overlay is still to come.
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    // The two advances stop at 0.45 s and 0.55 s, on either side of the half second.
    advance(0.45);
    EXPECT_FALSE(overlayShown());
    advance(0.1);
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(NoviceGuideView::current()->getLocalZOrder(), 300);
}

TEST_F(NoviceGuideTest, AStartWhileTheGuideRunsDoesNothing) {
    startAt(0);
    scene()->removeChildByName(FilmAnimationView::kName);
    NoviceGuide::start(scene());
    EXPECT_FALSE(filmShown());
    EXPECT_EQ(ends, 0);
}

TEST_F(NoviceGuideTest, StepsOneToEightRecordTheirResumePoints) {
    startAt(1);
    scene()->removeChildByName(FilmAnimationView::kName);
    NoviceGuide::handle();  // as the end of the first battle does
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        // Lets the step's overlay come up before the step is completed.
        advance(0.6);
        ASSERT_EQ(NoviceGuide::curId(), std::optional<int>(step));
        finishStep();
        advance(2.6);  // past step 2's block
    }
    // Eight steps send seven records, so one of them sends nothing. The values are resume points
    // rather than step numbers: step 2 records 3, and the last five records are all 6, so a player
    // who leaves during that stretch comes back at step 6.
    EXPECT_EQ(recorded(), (std::vector<int>{1, 3, 6, 6, 6, 6, 6}));
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(9));
}

TEST_F(NoviceGuideTest, StepTwoClosesTheFactoryAndBlocksBeforeStepThree) {
    startAt(2);
    advance(0.6);
    auto window = PanelTabLayer::create(scene(), {"Factory", std::nullopt});
    scene()->addChild(window);
    // The record goes out at once, but the step itself changes only after the two-second block.
    NoviceGuide::complete("BuildAction", "buildinglvup");
    EXPECT_EQ(recorded(), std::vector<int>{3});
    EXPECT_FALSE(overlayShown());
    // Its close event came while step 2 was current and ended nothing.
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(2));
    advance(1.0);
    EXPECT_EQ(window->getParent(), nullptr) << "the window closed";
    // This makes 1.9 s since the completion: the window has closed, yet step 2 is still current
    // and touches are still blocked.
    advance(0.9);
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(2));
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    advance(0.2);  // 2 s: step 3 is current, its overlay waits half a second
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(3));
    EXPECT_FALSE(overlayShown());
    // At 2.65 s both the two-second block and the half second before the overlay are over.
    advance(0.55);
    EXPECT_TRUE(overlayShown());
}

TEST_F(NoviceGuideTest, OnlyTheExactPairEndsAStep) {
    startAt(2);
    advance(0.6);
    // Tries a wrong case in the action, a wrong case in the message, a right action with another
    // message, and the pair the overlay reports for a touch in its frame.
    for (auto [a, m] : {std::pair{"buildAction", "buildinglvup"}, {"BuildAction", "Buildinglvup"},
                        {"BuildAction", "buildingOutskirtsBuild"}, {"0", "0"}}) {
        NoviceGuide::complete(a, m);
    }
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(2));
    EXPECT_TRUE(recorded().empty());
    EXPECT_TRUE(heard.empty()) << "a running guide keeps its events";
}

TEST_F(NoviceGuideTest, SkippingRecordsNinetyNineOnceAndEndsTheGuide) {
    startAt(5);
    advance(0.6);
    ASSERT_TRUE(overlayShown());
    NoviceGuide::endGuide();
    EXPECT_EQ(recorded(), std::vector<int>{99});
    EXPECT_EQ(NoviceGuide::getState(), std::optional<bool>(false));
    EXPECT_EQ(NoviceGuideView::current(), nullptr);
    EXPECT_EQ(ends, 1);
    // Now the events go to the assistant, without the object.
    NoviceGuide::complete("InterfaceAction", "changeOutskirtsInterface", scene());
    EXPECT_EQ(heard, std::vector<std::string>{"InterfaceAction.changeOutskirtsInterface"});
}

TEST_F(NoviceGuideTest, TheLastStepRecordsTheEndAndEndingThroughTheChainSendsNoSkip) {
    startAt(32);
    advance(0.6);
    EXPECT_TRUE(NoviceGuide::isEndId());
    finishStep();
    // Had ending through the chain also counted as a skip, a second 99 would be in the list by
    // now.
    advance(0.6);
    EXPECT_EQ(recorded(), std::vector<int>{99}) << "the row's own record, not a skip";
    EXPECT_EQ(NoviceGuide::getState(), std::optional<bool>(false));
    EXPECT_EQ(ends, 1);
}

TEST_F(NoviceGuideTest, AResultPanelBringsARunningGuideToStepEleven) {
    // Before any start the call must not create a current step.
    NoviceGuide::reStartNext();
    EXPECT_FALSE(NoviceGuide::curId().has_value());
    startAt(9);
    advance(0.6);
    // Jumps from step 9 straight to 11, without step 10 being completed.
    NoviceGuide::reStartNext();
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(11));
    advance(0.6);
    EXPECT_TRUE(overlayShown());
}

TEST_F(NoviceGuideTest, TheSessionsCleanUpMakesTheStateAbsent) {
    startAt(4);
    NoviceGuide::clearState();
    EXPECT_FALSE(NoviceGuide::getState().has_value());
    // An absent state counts as not running, just as a false one does, so the pair reaches the
    // listener.
    NoviceGuide::complete("TankFactoryAction", "produce");
    EXPECT_EQ(heard, std::vector<std::string>{"TankFactoryAction.produce"});
}

TEST_F(NoviceGuideTest, ASkippedFirstBattleLaysStepOneAfterTheBlocks) {
    startAt(0);
    scene()->removeChildByName(FilmAnimationView::kName);
    auto battle = BattleScene::create(Json::parse(FirstBattleCfg::get()));
    battle->pushScene();
    battle->gameOver(true);
    EXPECT_EQ(scene()->getChildByName(BattleScene::kName), nullptr);
    EXPECT_FALSE(IS_BATTLING);
    // The overlay is still missing at 0.05 s after the battle and is up at 0.55 s.
    advance(0.05);
    EXPECT_FALSE(overlayShown());
    advance(0.5);
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(1));
}

TEST_F(NoviceGuideTest, TheLittleChatButtonStaysHiddenWhileTheGuideRuns) {
    // A global that outlives the test; it is released at the end so that it does not keep this
    // scene alive.
    gWorldScene = scene();
    ChatServer::showLittle(scene());
    auto button = scene()->getChildByName("chatShowTopBtn");
    ASSERT_NE(button, nullptr);
    startAt(4);
    // Asks for the button to be shown, and the running guide overrules it; the same request
    // succeeds once the guide has ended.
    ChatServer::setLittleVisible(true);
    EXPECT_FALSE(button->isVisible());
    NoviceGuide::endGuide();
    ChatServer::setLittleVisible(true);
    EXPECT_TRUE(button->isVisible());
    gWorldScene.reset();
}

// Guards the table itself: a next that names no row would break the chain, and a step with an
// empty name has no proper pair to end it.
TEST_F(NoviceGuideTest, EveryNextNamesARowOrTheEnd) {
    const auto& rows = NoviceGuideCfg::rows();
    ASSERT_EQ(rows.size(), 32u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(r.next == 99 || NoviceGuideCfg::get(r.next)) << r.next;
        EXPECT_FALSE(r.actionName.empty());
        EXPECT_FALSE(r.msgname.empty());
    }
    // The last row leads to 99 and also saves 99, which is the single record the last-step test
    // expects.
    EXPECT_EQ(NoviceGuideCfg::get(32)->next, 99);
    EXPECT_EQ(NoviceGuideCfg::get(32)->savePos, 99);
}

}  // namespace
