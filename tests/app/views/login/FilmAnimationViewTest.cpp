/*
 * Plays the opening film through to the guide's first battle and checks what stands on the scene
 * at each stage. The tests step time by hand and look nodes up on the scene, so a null lookup
 * means that the stage is not showing. The path runs from film to battle, where a caption holds
 * the rounds back until it is tapped, and from the closing caption to the first guide step. The
 * battle flag and the guide are global state, which the fixture clears on both sides of each test.
 */
#include "app/views/login/FilmAnimationView.h"

#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/FirstBattleCfg.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/guide/NoviceGuideView.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Shared ground for tests that reach a battle. The battle flag, the guide and the game tables
// outlive a test body, so a test that stops halfway would otherwise leave them set for the next
// one.
class BattleFixture : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        IS_BATTLING = false;
        NoviceGuide::reset();
        // A failed assertion here keeps the test body from running, so the tests may take the
        // tables as loaded.
        ASSERT_TRUE(loadGameTables());
    }
    // The base fixture goes down last, as it came up first.
    void TearDown() override {
        NoviceGuide::reset();
        IS_BATTLING = false;
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Gives null both when no such child is on the scene and when the child has another type. The
    // tests read null as "no battle now".
    std::shared_ptr<BattleScene> battle() {
        return std::dynamic_pointer_cast<BattleScene>(scene()->getChildByName(BattleScene::kName));
    }
    // Takes a null parent, so the result of battle() can be passed in unchecked.
    std::shared_ptr<FirstBattleView> caption(const engine::NodePtr& parent) {
        return parent ? std::dynamic_pointer_cast<FirstBattleView>(parent->getChildByName("FirstBattleView")) : nullptr;
    }
    std::string captionText(const std::shared_ptr<FirstBattleView>& c) {
        auto t = c ? c->content().find<engine::Text>("text_desc") : nullptr;
        return t ? t->getString() : std::string("<none>");
    }
    // Needs a caption that exists, as the pointer is used unchecked.
    void tapCaption(const std::shared_ptr<FirstBattleView>& c) { tap(c->content().find("panel_bg")); }
    engine::NodePtr film() { return scene()->getChildByName(FilmAnimationView::kName); }
    // Advances until the predicate holds, in frames, at most the seconds given.
    template <typename Pred>
    bool advanceUntil(Pred pred, double maxSeconds) {
        // Counts 30 frames to the second, so 10.0 allows at most 300. The predicate is tested
        // before each frame, so one that already holds costs no time, and once more below, so a
        // change in the very last frame still counts.
        for (int i = 0; i < static_cast<int>(maxSeconds * 30) && !pred(); ++i) frame();
        return pred();
    }
};

class FilmAnimationViewTest : public BattleFixture {};

TEST_F(FilmAnimationViewTest, LayoutsHaveWhatTheCodeUses) {
    EXPECT_TRUE(engine::LayoutLoader::load(FilmAnimationView::kLayout).timeline->getDuration() > 0);
    EXPECT_EQ(engine::LayoutLoader::missingNames(FirstBattleView::kLayout,
                                                 {"panel_bg", "panel_title_bg", "text_desc", "panel_girl", "Panel_ok"}),
              std::vector<std::string>{});
}

// The film shows a battlefield and tanks, not boxes, and its lines stand on a
// dark band with an outline, so the second one reads over the sky and the flash.
TEST_F(FilmAnimationViewTest, ItsTanksRollOverABattlefieldBelowOutlinedLines) {
    auto view = FilmAnimationView::open(scene());
    const auto& c = view->content();
    for (const char* name : {"image_ground", "node_tank_1", "node_tank_2"}) {
        auto image = c.find<engine::ImageView>(name);
        ASSERT_NE(image, nullptr) << name;
        // Having a texture name is not enough, since the name could point to a file that is not
        // there.
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(image->getTextureName())) << name;
    }
    // The ground reaches from the bottom to the horizon, halfway up the design.
    auto ground = c.find("image_ground");
    EXPECT_EQ(ground->convertToWorldSpace({0, 0}), engine::Vec2(0, 0));
    EXPECT_GE(ground->getContentSize().height, 568);
    auto tank = c.find("node_tank_1");
    // Read before any time passes, as the later check measures the way rolled from here.
    const float startX = tank->getPositionX();

    advance(2.0);  // the second line is in
    EXPECT_GT(tank->getPositionX(), startX + 100);
    auto band = c.find("panel_caption");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getOpacity(), 255);
    for (const char* name : {"Text_line_1", "Text_line_2", "Text_line_3"}) {
        auto line = c.find<engine::Text>(name);
        ASSERT_NE(line, nullptr) << name;
        EXPECT_TRUE(line->getEffects().outline) << name;
        EXPECT_GE(line->getEffects().outlineSize, 2) << name;
        const float y = line->convertToWorldSpace({0, 0}).y;
        EXPECT_GT(y, band->convertToWorldSpace({0, 0}).y) << name << " is on the band";
        // With the check above, this puts the whole height of the line inside the band. Both sides
        // are turned into world coordinates, so it does not matter which parent each node hangs
        // on.
        EXPECT_LT(y + line->getContentSize().height, band->convertToWorldSpace({0, band->getContentSize().height}).y)
            << name << " is on the band";
    }
    EXPECT_EQ(c.find<engine::Text>("Text_line_2")->getOpacity(), 255);
}

TEST_F(FilmAnimationViewTest, AtTheLastFrameTheFilmGivesWayToTheWaitingFirstBattle) {
    FilmAnimationView::open(scene());
    ASSERT_NE(film(), nullptr);
    // Two seconds in, the film must still be running, with neither the battle nor its flag set
    // early.
    advance(2.0);
    EXPECT_NE(film(), nullptr);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_FALSE(IS_BATTLING);

    // The wait ends on the film's removal, and the battle is looked up with no further frame. The
    // scene must therefore hold the battle by the time that frame ends.
    ASSERT_TRUE(advanceUntil([&] { return film() == nullptr; }, 10.0));
    auto b = battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getLocalZOrder(), BattleScene::kZOrder);
    EXPECT_TRUE(IS_BATTLING);
    EXPECT_TRUE(b->isGuide());
    EXPECT_EQ(captionText(caption(b)), StringRes::text("first_battle_start"));
    auto names = b->content();
    EXPECT_EQ(names.find<engine::Text>("text_leftName")->getString(), StringRes::text("myarmy"));
    EXPECT_EQ(names.find<engine::Text>("text_rightName")->getString(), StringRes::text("mysteriousgroup"));
    EXPECT_EQ(b->units().size(), 12u);

    // Not before the caption is tapped away; its generals button stays off.
    advance(10.0);
    EXPECT_FALSE(b->isLoopStarted());
    EXPECT_EQ(b->curRound(), 0);
    EXPECT_FALSE(names.find<engine::Button>("btn_hero")->isEnabled());
}

TEST_F(FilmAnimationViewTest, TappingTheCaptionRunsTheRoundsAndTheEndGoesToTheGuide) {
    // With the guide at 0, start() leads to the first battle by itself, so the film is not opened
    // by hand here.
    setPlayerRecord({{"guide", 0}});
    NoviceGuide::start(scene());
    ASSERT_TRUE(advanceUntil([&] { return battle() != nullptr; }, 10.0));
    auto b = battle();
    // No frame passes between the tap and the checks below, so the tap itself must remove the
    // caption and start round 1.
    tapCaption(caption(b));
    EXPECT_EQ(caption(b), nullptr);
    EXPECT_TRUE(b->isLoopStarted());
    EXPECT_EQ(b->curRound(), 1);

    // One round of three shots, lost: the enemy keeps its six stacks, the
    // player two.
    ASSERT_TRUE(advanceUntil([&] { return b->isGameOver(); }, 90.0));
    int enemy = 0, own = 0;
    // isTop() marks the enemy's units. Of the twelve at the start, 6 + 2 = 8 are left, so the four
    // lost are all the player's.
    for (const auto& [key, unit] : b->units()) ++(unit->isTop() ? enemy : own);
    EXPECT_EQ(enemy, 6);
    EXPECT_EQ(own, 2);

    // The guide's closing caption on the battle; its tap closes the battle.
    auto end = caption(b);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(captionText(end), StringRes::text("first_battle_end"));
    EXPECT_TRUE(IS_BATTLING);
    tapCaption(end);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_FALSE(IS_BATTLING);
    // One intercept view covers the gap between the closed battle and the guide's overlay, and it
    // must be gone once the overlay is up.
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    // 0.01 s, then the half second before step 1's overlay.
    advance(0.05);
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(1));
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    advance(0.5);
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 0u);
    EXPECT_NE(NoviceGuideView::current(), nullptr);
}

TEST_F(FilmAnimationViewTest, TheFirstBattleReportNamesItsSides) {
    auto report = Json::parse(FirstBattleCfg::get());
    EXPECT_TRUE(report.value("isGuide", false));
    EXPECT_EQ(report.value("atkName", ""), StringRes::text("myarmy"));
    EXPECT_EQ(report.value("defName", ""), StringRes::text("mysteriousgroup"));
    EXPECT_EQ(report["atkLv"], 1);
    EXPECT_EQ(report["defLv"], 15);
    EXPECT_EQ(report["maxRound"], 40);
    // The player is the attacking side here, so a false result is the player's defeat.
    EXPECT_EQ(report["result"], false);
    ASSERT_EQ(report["rounds"].size(), 1u);
    EXPECT_EQ(report["rounds"][0]["atkInfos"].size(), 3u);
}

}  // namespace
