// The arena window against the devserver: the first load with the wait
// layer, the ranking asked once per window, the push of a new record, a
// challenge replayed and reloaded silently, and the session clean-up.
#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/combat/MilitaryChallengeView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/combat/MilitaryRankingView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "engine/Button.h"

namespace {

// Runs the arena window through its server round trips inside an entered city. openAndLoad opens
// the window and pumps until the first record is drawn; the tests then push records, switch tabs
// or fight, and count the requests the server received. The window is held both by the scene and
// by the fixture's own pointer, so a test can still read its tabs after it has closed. Static
// state of the window and the log, and the battling flag, outlive a test, so they are reset on
// both sides of it or before the next one.
class ArenaFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        IS_BATTLING = false;
        MilitaryExerciseView::resetForTests();
        CombatLogView::resetShown();
        city = enter();
        // Requests made by entering the city must be finished first: openAndLoad counts wait
        // layers, and a leftover one would pass for the arena's own. The loop below then closes
        // the prompts that entering brought up.
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
    }
    // The window leaves the scene before the city is released, and the game tables go last because
    // views may still read them while they are taken down.
    void TearDown() override {
        if (auto w = MilitaryExerciseView::current()) w->removeFromParent();
        MilitaryExerciseView::resetForTests();
        city.reset();
        IS_BATTLING = false;
        clearGameTables();
        CityFixture::TearDown();
    }
    // Opened; true once the first record is drawn.
    bool openAndLoad() {
        MilitaryExerciseView::open(city);
        window = MilitaryExerciseView::current();
        if (!window) return false;
        // Sampled before any pumping, because the layer is gone again by the time the wait below
        // succeeds.
        shownWait = waitLayers() > 0;
        // Both conditions are needed: a total above 0 shows that the record has arrived, and no
        // wait layer shows that the load has ended.
        return pumpUntil([this] { return window->challenge()->total() > 0 && waitLayers() == 0; }, 300);
    }
    std::shared_ptr<engine::Button> saveButton() {
        return window->editor()->layout().find<engine::Button>("Button_right");
    }
    // Closing takes time, so this pumps until the window has left its parent; the fixture's
    // pointer keeps the object itself alive.
    void closeWindow() {
        window->close();
        pumpUntil([this] { return window->getParent() == nullptr; }, 300);
    }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<MilitaryExerciseView> window;
    bool shownWait = false;
};

TEST_F(ArenaFlowTest, TheOpenWaitsThePushUpdatesTheChallengeTabOnlyAndTheRankingIsAskedOncePerWindow) {
    ASSERT_TRUE(openAndLoad());
    EXPECT_TRUE(shownWait) << "the first load shows the wait layer";
    EXPECT_EQ(window->challenge()->total(), 5);
    EXPECT_TRUE(MilitaryExerciseView::ui()->challenge->isVisible());
    EXPECT_FALSE(MilitaryExerciseView::ui()->rank->isVisible());
    EXPECT_FALSE(window->editor()->isVisible());
    EXPECT_EQ(window->editor()->type, TroopsSetView::kArena);
    EXPECT_EQ(saveButton()->getTitleText(), StringRes::text("save_set"));

    // A marker title: a redraw of the defence tab would put the save_set text back, so finding the
    // marker later proves that no redraw took place.
    saveButton()->setTitleText("drawn before");
    // Total is the challenges fought plus those left, here 2 + 1 = 3 instead of the 5 of the first
    // load. The empty opponent list must also hide row 0.
    server().push(MilitaryExerciseView::kPush, {{"fightCount", 2}, {"ticket", 1}, {"defiers", Json::array()}});
    ASSERT_TRUE(pumpUntil([this] { return window->challenge()->total() == 3; }, 300));
    EXPECT_EQ(window->challenge()->fought(), 2);
    EXPECT_FALSE(MilitaryChallengeView::ui()->rows[0]->isVisible());
    EXPECT_EQ(saveButton()->getTitleText(), "drawn before") << "the defence tab is not redrawn by a push";

    // The ranking is chosen twice with the challenge tab in between, so a request made on each
    // choice would be counted as two below.
    for (int tab :
         {MilitaryExerciseView::kRankingTab, MilitaryExerciseView::kChallengeTab, MilitaryExerciseView::kRankingTab}) {
        window->setTabSelect(tab);
    }
    // The last of the hundred rows is checked, so the whole list has been filled before the
    // requests are counted.
    ASSERT_TRUE(pumpUntil([] { return MilitaryRankingView::ui()->top[99]->isVisible(); }, 300));
    EXPECT_EQ(server().countRequests("ArenaAction", "getRank"), 1u);
    closeWindow();

    // No window: the push changes nothing.
    server().push(MilitaryExerciseView::kPush, {{"fightCount", 4}, {"ticket", 0}});
    // The condition is never true, so this spends its whole allowance and gives the push time to
    // arrive.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(MilitaryExerciseView::current(), nullptr);

    // A new window asks for the ranking again. The server's count runs on through the test, hence
    // 2 and not 1.
    ASSERT_TRUE(openAndLoad());
    window->setTabSelect(MilitaryExerciseView::kRankingTab);
    ASSERT_TRUE(pumpUntil([this] { return server().countRequests("ArenaAction", "getRank") == 2; }, 300));
}

TEST_F(ArenaFlowTest, AChallengeIsReplayedAndReloadsWithoutTheWaitLayerOrARedrawOfTheDefence) {
    // Patched before the window opens, because the line-up reaches the editor with the first load.
    server().world().patchInterface(
        10001, {{"arenaTroops", Json::array({{{"baseId", 1}, {"num", 300}, {"position", 1}, {"commander", 0}}})}});
    ASSERT_TRUE(openAndLoad());
    ASSERT_EQ(window->editor()->getTroopsMsg().size(), 1u) << "the saved line-up is loaded";
    saveButton()->setTitleText("drawn before");

    // The computer opponent at rank 155, the first on offer.
    window->challenge()->attack(900155);
    auto result = replayResult();
    ASSERT_NE(result, nullptr) << "the fight is replayed";
    EXPECT_EQ(server().countRequests("ArenaAction", "openArena"), 1u) << "no reload while the replay runs";
    // Lets the replay play on for a while before its result is closed; closing it is what sets off
    // the second openArena.
    pumpUntil([] { return false; }, 30 * 5);
    tap(result->layout().root->seekNodeByName("btn_close"));
    ASSERT_TRUE(pumpUntil([this] { return server().countRequests("ArenaAction", "openArena") == 2; }, 300));
    EXPECT_EQ(waitLayers(), 0) << "the reload goes without the wait layer";
    ASSERT_TRUE(pumpUntil([this] { return window->challenge()->fought() == 1; }, 300));
    EXPECT_EQ(saveButton()->getTitleText(), "drawn before");
    EXPECT_EQ(window->challenge()->records()->size(), 1u);
    EXPECT_GT(window->challenge()->cooldown(), 0);
    // The fight started a cooldown, and while it runs the attack buttons stay disabled even though
    // challenges are left.
    EXPECT_FALSE(engine::nodeCast<engine::Button>(MilitaryChallengeView::ui()->rows[0]->seekNodeByName("Button_attack"))
                     ->isEnabled());
}

TEST_F(ArenaFlowTest, ANewSessionDestroysTheOpenWindowAndItsPushFindsNone) {
    MilitaryExerciseView::load();
    ASSERT_TRUE(openAndLoad());
    // current() is cleared at once, while the node stays in the scene until its closing movement
    // ends, so the two are checked separately.
    RegisterCleanUp::handle(true);
    EXPECT_EQ(MilitaryExerciseView::current(), nullptr);
    ASSERT_TRUE(pumpUntil([this] { return window->getParent() == nullptr; }, 300)) << "it slides out and goes";
    server().push(MilitaryExerciseView::kPush, {{"fightCount", 4}, {"ticket", 0}});
    pumpUntil([] { return false; }, 30);
    // The total of the old window is read through the fixture's pointer. Had the push reached it,
    // the total would be 4 + 0 = 4.
    EXPECT_EQ(window->challenge()->total(), 5) << "the push of the new session finds no window";
}

}  // namespace
