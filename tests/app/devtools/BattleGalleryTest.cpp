/*
 * Tests the scene that replays stored battle reports over and over. The fixture registers the
 * scene on its own app object, and the tests then enter it with a report name and move the clock.
 * A running replay is found as a child of the current scene, so an empty result means that no
 * battle is being shown.
 */
#include "app/devtools/BattleGallery.h"

#include <gtest/gtest.h>

#include "app/AppBase.h"
#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/support/UiKitFixture.h"
#include "engine/Text.h"

namespace {

class BattleGalleryTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        BattleGallery::registerScene(base);
    }
    void TearDown() override {
        // The battle flag and the loaded tables are global. They are reset here because a test may
        // end in the middle of a replay and would hand them on to the next one.
        IS_BATTLING = false;
        clearGameTables();
        UiKitFixture::TearDown();
    }
    std::shared_ptr<BattleScene> battle() {
        auto running = director().getRunningScene();
        return running ? std::dynamic_pointer_cast<BattleScene>(running->getChildByName(BattleScene::kName)) : nullptr;
    }
    AppBase base;
};

TEST_F(BattleGalleryTest, OnlyPlainNamesOfFixtureReportsAreFound) {
    EXPECT_NE(BattleGallery::reportPath("full"), "");
    EXPECT_NE(BattleGallery::reportPath("no_rounds"), "");
    // A report is asked for by its bare name. Anything with a directory or the file ending gives
    // an empty path, even where it would lead to a real report.
    for (const char* name : {"", "nothing_here", "../battle/full", "battle/full", "full.json", "/etc/passwd"}) {
        EXPECT_EQ(BattleGallery::reportPath(name), "") << name;
    }
}

TEST_F(BattleGalleryTest, TheReportIsReplayedAgainEachTimeItEnds) {
    base.enterScene(BattleGallery::kSceneName, engine::Json::array({"no_rounds"}));
    frame();
    advance(0.2);
    auto first = battle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->battleData().atkName, "Scouts");
    // Without rounds the replay ends 2.1 s after its building; the next starts a second later.
    advance(2.1);
    EXPECT_EQ(battle(), nullptr);
    advance(1.1);
    auto second = battle();
    ASSERT_NE(second, nullptr);
    // The first scene object is still held here, so a new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(second, first);
}

TEST_F(BattleGalleryTest, AnUnknownReportIsNamedOnTheEmptyScene) {
    base.enterScene(BattleGallery::kSceneName, engine::Json::array({"no_such_report"}));
    frame();
    advance(1);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_EQ(textNamed(director().getRunningScene(), "gallery_title"), "No battle report \"no_such_report\"");
    EXPECT_TRUE(logContains("no_such_report"));
}

}  // namespace
