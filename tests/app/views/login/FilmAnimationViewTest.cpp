#include "app/views/login/FilmAnimationView.h"

#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/BattleScene.h"
#include "app/support/UiKitFixture.h"
#include "app/util/NodeTranslator.h"
#include "app/views/guide/FirstBattleCfg.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using engine::Json;

class BattleFixture : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        IS_BATTLING = false;
        NoviceGuide::reset();
    }
    void TearDown() override {
        NoviceGuide::reset();
        IS_BATTLING = false;
        UiKitFixture::TearDown();
    }
    std::shared_ptr<BattleScene> battle() {
        return std::dynamic_pointer_cast<BattleScene>(scene()->getChildByName(BattleScene::kName));
    }
    std::shared_ptr<FirstBattleView> caption(const engine::NodePtr& parent) {
        return parent ? std::dynamic_pointer_cast<FirstBattleView>(parent->getChildByName("FirstBattleView")) : nullptr;
    }
    std::string captionText(const std::shared_ptr<FirstBattleView>& c) {
        auto t = c ? c->content().find<engine::Text>("Text_content") : nullptr;
        return t ? t->getString() : std::string("<none>");
    }
    void tapCaption(const std::shared_ptr<FirstBattleView>& c) { tap(c->content().find("panel_touch")); }
    engine::NodePtr film() { return scene()->getChildByName(FilmAnimationView::kName); }
    // Advances until the predicate holds, in frames, at most the seconds given.
    template <typename Pred>
    bool advanceUntil(Pred pred, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 30) && !pred(); ++i) frame();
        return pred();
    }
};

class FilmAnimationViewTest : public BattleFixture {};

TEST_F(FilmAnimationViewTest, LayoutsHaveWhatTheCodeUses) {
    EXPECT_TRUE(engine::LayoutLoader::load(FilmAnimationView::kLayout).timeline->getDuration() > 0);
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(FirstBattleView::kLayout, {"panel_touch", "Text_content", "Image_portrait"}),
        std::vector<std::string>{});
    std::vector<std::string> battleNames = {"Text_atkName", "Text_defName", "Text_round", "Button_general"};
    for (const char* side : {"atk_", "def_"}) {
        for (int i = 1; i <= BattleScene::kSlots; ++i) {
            const std::string slot = side + std::to_string(i);
            battleNames.insert(battleNames.end(), {slot, slot + "/Text_name", slot + "/Text_num"});
        }
    }
    EXPECT_EQ(engine::LayoutLoader::missingNames(BattleScene::kLayout, battleNames), std::vector<std::string>{});
}

TEST_F(FilmAnimationViewTest, AtTheLastFrameTheFilmGivesWayToTheWaitingFirstBattle) {
    FilmAnimationView::open(scene());
    ASSERT_NE(film(), nullptr);
    advance(2.0);
    EXPECT_NE(film(), nullptr);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_FALSE(IS_BATTLING);

    ASSERT_TRUE(advanceUntil([&] { return film() == nullptr; }, 10.0));
    auto b = battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getLocalZOrder(), BattleScene::kZOrder);
    EXPECT_TRUE(IS_BATTLING);
    EXPECT_TRUE(b->isGuide());
    EXPECT_FALSE(probe->isVisible());
    EXPECT_EQ(captionText(caption(b)), StringRes::text("first_battle_start"));
    auto names = b->content();
    EXPECT_EQ(names.find<engine::Text>("Text_atkName")->getString(), StringRes::text("myarmy"));
    EXPECT_EQ(names.find<engine::Text>("Text_defName")->getString(), StringRes::text("mysteriousgroup"));
    EXPECT_FALSE(names.find<engine::Button>("Button_general")->isEnabled());

    // Not before the caption is tapped away.
    advance(10.0);
    EXPECT_FALSE(b->isStarted());
    EXPECT_EQ(b->playedRounds(), 0);
}

TEST_F(FilmAnimationViewTest, TappingTheCaptionRunsTheRoundsAndTheEndGoesToTheGuide) {
    FilmAnimationView::open(scene());
    ASSERT_TRUE(advanceUntil([&] { return battle() != nullptr; }, 10.0));
    auto b = battle();
    tapCaption(caption(b));
    EXPECT_EQ(caption(b), nullptr);
    EXPECT_TRUE(b->isStarted());

    advance(BattleScene::kRoundSeconds + 0.05);
    EXPECT_EQ(b->playedRounds(), 1);
    ASSERT_TRUE(advanceUntil([&] { return b->isOver(); }, 10.0));
    EXPECT_EQ(b->playedRounds(), b->roundCount());
    for (const auto& slot : b->slots(2)) EXPECT_EQ(slot.num, 0);
    EXPECT_FALSE(logContains("not found"));

    // The guide's closing caption on the battle; its tap closes the battle.
    auto end = caption(b);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(captionText(end), StringRes::text("first_battle_end"));
    EXPECT_TRUE(IS_BATTLING);
    tapCaption(end);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_FALSE(IS_BATTLING);
    EXPECT_TRUE(probe->isVisible());
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
    advance(NoviceGuide::kBattleEndBlock + 0.1);
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 0u);
    EXPECT_EQ(NoviceGuide::currentStep(), NoviceGuide::kFilmStep + 1);
}

TEST_F(FilmAnimationViewTest, TheFirstBattleReportNamesItsSides) {
    auto report = Json::parse(FirstBattleCfg::get());
    EXPECT_TRUE(report.value("isGuide", false));
    EXPECT_EQ(report.value("atkName", ""), StringRes::text("myarmy"));
    EXPECT_EQ(report.value("defName", ""), StringRes::text("mysteriousgroup"));
    EXPECT_FALSE(report["rounds"].empty());
}

class BattleSceneTest : public BattleFixture {
protected:
    static Json bareReport() {
        return Json{
            {"atkName", "A"},
            {"defName", "B"},
            {"maxRound", 5},
            {"atker", Json::array({{{"baseId", 1}, {"index", 1}, {"num", 10}}})},
            {"defer", Json::array({{{"baseId", 2}, {"index", 3}, {"num", 4}}})},
            {"rounds",
             Json::array(
                 {{{"round", 1},
                   {"atkInfos",
                    Json::array(
                        {{{"type", 1},
                          {"index", 1},
                          {"aims",
                           Json::array(
                               {{{"aimType", 2}, {"index", 3}, {"hurt", 50}, {"remain", 0}, {"type", 0}}})}}})}}})}};
    }
};

TEST_F(BattleSceneTest, AnOrdinaryReportPlaysByItselfAndPopsWithItsCallback) {
    int closed = 0;
    auto b = BattleScene::create(bareReport());
    b->pushScene([&] { ++closed; });
    EXPECT_EQ(battle(), b);
    EXPECT_TRUE(IS_BATTLING);
    EXPECT_FALSE(probe->isVisible());
    ASSERT_TRUE(advanceUntil([&] { return battle() == nullptr; }, 5.0));
    EXPECT_EQ(b->playedRounds(), 1);
    EXPECT_EQ(b->slots(2)[2].num, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IS_BATTLING);
    EXPECT_TRUE(probe->isVisible());
    b->popScene();
    EXPECT_EQ(closed, 1);
}

TEST_F(BattleSceneTest, AFightReplyReplaysTheReportInRes) {
    auto b = BattleScene::create(Json{{"type", 4}, {"res", bareReport()}});
    EXPECT_EQ(b->report().value("atkName", ""), "A");
    EXPECT_EQ(b->roundCount(), 1);
    EXPECT_TRUE(b->slots(1)[0].present);
}

TEST_F(BattleSceneTest, MalformedReportsAreReadWithChecks) {
    const Json reports[] = {
        Json("not a report"),
        Json::array(),
        Json{{"atker", "x"}, {"rounds", 7}},
        Json{{"atker", Json::array({{{"index", 0}, {"num", 5}}, {{"index", 7}}, 3, {{"index", 2}, {"num", -9}}})},
             {"defer", Json::array({{{"index", "1"}}})},
             {"rounds",
              Json::array(
                  {"r",
                   {{"atkInfos",
                     Json::array({{{"aims", Json::array({{{"aimType", 3}, {"index", 1}},
                                                         {{"aimType", 2}, {"index", 99}},
                                                         {{"aimType", 1}, {"index", 2}, {"remain", 1}}})}}})}}})}},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.dump());
        int closed = 0;
        auto b = BattleScene::create(r);
        b->pushScene([&] { ++closed; });
        ASSERT_TRUE(advanceUntil([&] { return closed == 1; }, 10.0));
        EXPECT_FALSE(IS_BATTLING);
    }
    EXPECT_TRUE(logContains("BattleScene"));
}

TEST_F(BattleSceneTest, LeavingWithItsSceneClearsTheBattleFlag) {
    int closed = 0;
    auto b = BattleScene::create(bareReport());
    b->pushScene([&] { ++closed; });
    b->removeFromParent();
    EXPECT_FALSE(IS_BATTLING);
    EXPECT_TRUE(probe->isVisible());
    EXPECT_EQ(closed, 0);
}

}  // namespace
