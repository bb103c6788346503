/*
 * Checks what NoviceGuide::start makes of the guide value in the player record: 0 and 1 play the
 * opening film, 5 resumes at that step, 999 runs the end hooks, and without a record nothing
 * starts. A test writes the record, starts the guide on the fixture's scene and reads back the
 * film node, the state, the step and the hook count. The guide's state and IS_BATTLING are shared
 * by the whole process, so both are reset before and after each test. The last test reaches the
 * guide from the end of the first battle instead.
 */
#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/scenes/BattleScene.h"
#include "app/support/UiKitFixture.h"
#include "app/util/NodeTranslator.h"
#include "app/views/guide/FirstBattleCfg.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/login/FilmAnimationView.h"

namespace {

class NoviceGuideStartTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        IS_BATTLING = false;
        NoviceGuide::reset();
        // The hook captures the fixture, so it is valid only as long as this test object lives.
        NoviceGuide::addGuideEndHook("test", [this] { ++endHooks; });
    }
    void TearDown() override {
        NoviceGuide::reset();
        IS_BATTLING = false;
        UiKitFixture::TearDown();
    }
    bool filmShown() { return scene()->getChildByName(FilmAnimationView::kName) != nullptr; }
    int endHooks = 0;
};

TEST_F(NoviceGuideStartTest, ANewPlayerGetsTheOpeningFilm) {
    for (int saved : {0, 1}) {
        SCOPED_TRACE(saved);
        // Clears the first pass's guide and film; otherwise the second start would meet a running
        // guide, and the old film node would satisfy the check.
        NoviceGuide::clearState();
        scene()->removeChildByName(FilmAnimationView::kName);
        setPlayerRecord({{"guide", saved}});
        EXPECT_FALSE(NoviceGuide::getState().has_value());
        NoviceGuide::start(scene());
        EXPECT_TRUE(filmShown());
        EXPECT_EQ(NoviceGuide::getState(), std::optional<bool>(true));
        EXPECT_EQ(NoviceGuide::currentStep(), NoviceGuide::kFilmStep);
        EXPECT_EQ(endHooks, 0);
    }
}

TEST_F(NoviceGuideStartTest, AFinishedGuideRunsTheEndHooksAndNoFilm) {
    setPlayerRecord({{"guide", 999}});
    NoviceGuide::start(scene());
    EXPECT_EQ(endHooks, 1);
    EXPECT_FALSE(filmShown());
    // An absent state and a false one both pass here.
    EXPECT_FALSE(NoviceGuide::getState().value_or(false));
}

TEST_F(NoviceGuideStartTest, ALaterStepRunsWithoutTheFilm) {
    setPlayerRecord({{"guide", 5}});
    NoviceGuide::start(scene());
    EXPECT_FALSE(filmShown());
    EXPECT_EQ(NoviceGuide::getState(), std::optional<bool>(true));
    EXPECT_EQ(NoviceGuide::currentStep(), 5);
    EXPECT_TRUE(logContains("step 5"));
}

TEST_F(NoviceGuideStartTest, ARunningGuideIsNotStartedTwice) {
    setPlayerRecord({{"guide", 0}});
    NoviceGuide::start(scene());
    // With the first film gone, a film found later could only come from the second start.
    scene()->removeChildByName(FilmAnimationView::kName);
    NoviceGuide::start(scene());
    EXPECT_FALSE(filmShown());
    EXPECT_EQ(endHooks, 0);
}

TEST_F(NoviceGuideStartTest, WithoutAPlayerRecordNothingStarts) {
    NoviceGuide::start(scene());
    EXPECT_FALSE(filmShown());
    EXPECT_FALSE(NoviceGuide::getState().has_value());
    EXPECT_EQ(endHooks, 0);
}

TEST_F(NoviceGuideStartTest, ASkippedFirstBattleClosesWithoutTheClosingCaption) {
    auto battle = BattleScene::create(engine::Json::parse(FirstBattleCfg::get()));
    battle->pushScene();
    battle->gameOver(true);
    EXPECT_EQ(scene()->getChildByName(BattleScene::kName), nullptr);
    EXPECT_EQ(battle->getChildByName("FirstBattleView"), nullptr);
    EXPECT_FALSE(IS_BATTLING);
    // One blocking view covers the scene until kBattleEndBlock has passed; only then is the step
    // after the film checked.
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    advance(NoviceGuide::kBattleEndBlock + 0.1);
    EXPECT_EQ(NoviceGuide::currentStep(), NoviceGuide::kFilmStep + 1);
}

}  // namespace
