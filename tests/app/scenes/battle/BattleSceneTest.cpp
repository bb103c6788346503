#include <gtest/gtest.h>

#include <cmath>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/battle/BattleReplayHarness.h"
#include "app/unit/PlayerData.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextureCache.h"

namespace {

using engine::Vec2;

constexpr const char* kLayout = "res/csd/public/BattleLayer.csb";

void expectNear(const Vec2& got, const Vec2& want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

class BattleSceneTest : public BattleReplayHarness {
protected:
    std::string text(const char* name) {
        auto t = battle->content().find<engine::Text>(name);
        return t ? t->getString() : "<none>";
    }
    std::shared_ptr<engine::Button> button(const char* name) { return battle->content().find<engine::Button>(name); }
    // The children of a ground node at a z-order near a point.
    static std::vector<engine::NodePtr> near(const engine::NodePtr& ground, int z, const Vec2& at, float tolerance) {
        std::vector<engine::NodePtr> out;
        for (const auto& c : ground->getChildren()) {
            const Vec2 d = c->getPosition() - at;
            if (c->getLocalZOrder() == z && std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance) out.push_back(c);
        }
        return out;
    }
};

// --- the layout ---

TEST_F(BattleSceneTest, TheLayoutHasEveryNodeTheReplayAndItsUnitsUse) {
    std::vector<std::string> names = {"text_leftName",
                                      "text_leftLv",
                                      "text_leftSpeed",
                                      "text_rightName",
                                      "text_rightLv",
                                      "text_rightSpeed",
                                      "text_round",
                                      "btn_hero",
                                      "btn_skip",
                                      "icon_V_Copy_0",
                                      "icon_S_Copy_0",
                                      "icon_numBg",
                                      "icon_numBg/text_num",
                                      "listview_buffs",
                                      "panel_general/Image_star_bg",
                                      "panel_general/panel_outline",
                                      "panel_general/icon_avatar"};
    for (int i = 1; i <= 6; ++i) {
        names.push_back("ta" + std::to_string(i));
        names.push_back("tb" + std::to_string(i));
        names.push_back("Image_star_bg/panel_star_" + std::to_string(i <= 5 ? i : 5));
    }
    EXPECT_EQ(engine::LayoutLoader::missingNames(kLayout, names), std::vector<std::string>{});

    auto layout = engine::LayoutLoader::load(kLayout);
    // The intro's letters fly in frames 0 to 60.
    EXPECT_GE(layout.timeline->getDuration(), 60);
    // Star panel k holds k stars.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(layout.find("panel_star_" + std::to_string(k))->getChildrenCount(), static_cast<size_t>(k)) << k;
    }
}

TEST_F(BattleSceneTest, SlotMarkersStandInTwoRowsOfThreeAlongTheSlopeOnTheirHalf) {
    auto layout = engine::LayoutLoader::load(kLayout);
    for (const char* side : {"ta", "tb"}) {
        SCOPED_TRACE(side);
        std::vector<Vec2> p;
        std::vector<int> tags;
        for (int i = 1; i <= 6; ++i) {
            auto m = layout.find(side + std::to_string(i));
            ASSERT_NE(m, nullptr);
            p.push_back(m->getPosition());
            tags.push_back(m->getTag());
            // The attacker below the middle of the 1136 px screen, the defender above it.
            if (std::string(side) == "ta") {
                EXPECT_LT(p.back().y, 568);
            } else {
                EXPECT_GT(p.back().y, 568);
            }
        }
        for (int row : {0, 3}) {
            for (int j = 1; j <= 2; ++j) {
                const Vec2 d = p[static_cast<size_t>(row + j)] - p[static_cast<size_t>(row)];
                EXPECT_NEAR(d.y * 2, d.x, 1) << "slot " << row + j + 1 << " is off the 2:1 slope";
            }
        }
        // Drawing order: a unit higher on the screen stands farther away, beneath.
        for (size_t a = 0; a < 6; ++a) {
            for (size_t b = 0; b < 6; ++b) {
                if (p[a].y > p[b].y) {
                    EXPECT_LT(tags[a], tags[b]) << a + 1 << " over " << b + 1;
                }
            }
        }
    }
}

// --- building ---

TEST_F(BattleSceneTest, TheHeaderShowsBothSidesWithLevelsAndSpeeds) {
    struct Case {
        const char* report;
        const char* left;
        const char* leftLv;  // empty: hidden
        const char* leftSpeed;
        const char* right;
        const char* rightLv;
        const char* rightSpeed;
        const char* counter;
    };
    const Case cases[] = {
        // A level of 0 hides its text; a speed of 0 shows 1000.
        {"full", "Iron Wolves", "27", "1260", "Red Sand Raiders", "", "1000", "1/15"},
        // A speed absent shows 1000 too.
        {"no_rounds", "Scouts", "5", "1000", "Outpost", "3", "900", "1/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        play(report(c.report));
        EXPECT_EQ(text("text_leftName"), c.left);
        EXPECT_EQ(text("text_rightName"), c.right);
        EXPECT_EQ(text("text_leftSpeed"), c.leftSpeed);
        EXPECT_EQ(text("text_rightSpeed"), c.rightSpeed);
        EXPECT_EQ(text("text_round"), c.counter);
        for (auto [name, lv] : {std::pair{"text_leftLv", c.leftLv}, std::pair{"text_rightLv", c.rightLv}}) {
            auto t = battle->content().find<engine::Text>(name);
            EXPECT_EQ(t->isVisible(), *lv != '\0') << name;
            if (*lv) {
                EXPECT_EQ(t->getString(), StringRes::format("LV2", std::stoi(lv))) << name;
            }
        }
        battle->popScene();
    }
}

TEST_F(BattleSceneTest, StacksDriveFromOffTheirMarkersIntoThemOverOnePointOneSeconds) {
    play(report("full"));
    ASSERT_EQ(battle->units().size(), 12u);
    struct Start {
        std::shared_ptr<Unit> unit;
        Vec2 marker;
    };
    std::vector<Start> starts;
    for (const auto& [key, unit] : battle->units()) {
        const bool top = unit->isTop();
        const int index = unit->data().slot.index;
        const Vec2 marker = battle->markerPosition(top, index);
        auto m = battle->content().find((top ? "tb" : "ta") + std::to_string(index));
        EXPECT_FALSE(m->isVisible()) << key;
        // 500 px right and 250 px up of the marker on the top side, left and down on the bottom.
        expectNear(unit->getPosition(), marker + (top ? Vec2(500, 250) : Vec2(-500, -250)), 0.01f, key);
        EXPECT_EQ(unit->getParent(), (top ? battle->topBg() : battle->bottomBg()).get()) << key;
        EXPECT_EQ(unit->getLocalZOrder(), 100 + m->getTag()) << key;
        starts.push_back({unit, marker});
    }
    runTo(0.1);
    for (const auto& s : starts)
        expectNear(s.unit->getPosition(), s.unit->isTop() ? s.marker + Vec2(500, 250) : s.marker - Vec2(500, 250), 1,
                   s.unit->key());
    runTo(0.65);
    for (const auto& s : starts) {
        const Vec2 half = s.unit->isTop() ? Vec2(250, 125) : Vec2(-250, -125);
        expectNear(s.unit->getPosition(), s.marker + half, 16, s.unit->key() + " halfway");
    }
    runTo(1.2 + kFrame);
    for (const auto& s : starts) expectNear(s.unit->getPosition(), s.marker, 1, s.unit->key() + " in its slot");

    // Markers of slots without a stack stay.
    battle->popScene();
    play(report("no_rounds"));
    for (const char* m : {"ta2", "ta3", "ta5", "ta6", "tb1", "tb3", "tb4", "tb5"}) {
        EXPECT_TRUE(battle->content().find(m)->isVisible()) << m;
    }
    for (const char* m : {"ta1", "ta4", "tb2", "tb6"}) EXPECT_FALSE(battle->content().find(m)->isVisible()) << m;
}

TEST_F(BattleSceneTest, TheGroundsLieInTheirOrderWithTheBottomOneClippedByTheMask) {
    play(report("full"));
    EXPECT_EQ(battle->topBg()->getLocalZOrder(), -200);
    auto clip = std::dynamic_pointer_cast<engine::ClippingNode>(battle->bottomBg()->getParentPtr());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getLocalZOrder(), -100);
    EXPECT_EQ(clip->getAlphaThreshold(), 0);
    auto mask = std::dynamic_pointer_cast<engine::Sprite>(clip->getStencil());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getTextureName(), "res/pic/battle/panel/panel_battle_mask.png");
    EXPECT_EQ(mask->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(battle->content().root->getLocalZOrder(), 0);

    const int pair = battle->groundPair();
    const std::string topImage = pair == 0 ? "res/pic/battle/map/map01/map2.png" : "res/pic/battle/map/map02/map2.png";
    const std::string bottomImage =
        pair == 0 ? "res/pic/battle/map/map01/map1.png" : "res/pic/battle/map/map02/map1.png";
    struct Copy {
        std::shared_ptr<engine::Sprite> image;
        std::string file;
        Vec2 anchor, position;
    };
    const Copy copies[] = {
        {battle->topMaps()[0], topImage, {1, 0.72f}, {640, 1136}},
        {battle->topMaps()[1], topImage, {1, 0.72f}, {-275, 678}},
        {battle->bottomMaps()[0], bottomImage, {0, 0.3f}, {0, 0}},
        {battle->bottomMaps()[1], bottomImage, {0, 0.3f}, {915, 458}},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.image->getTextureName(), c.file);
        expectNear(c.image->getAnchorPoint(), c.anchor, 1e-4f, "anchor");
        expectNear(c.image->getPosition(), c.position, 1e-3f, "position");
        // Along the slope 2:1, anticlockwise (the engine turns clockwise).
        EXPECT_NEAR(c.image->getRotation(), -26.565, 0.01);
    }
}

TEST_F(BattleSceneTest, TheGroundsScrollAlongTheSlopeAndWrapWithTheExcess) {
    battle = BattleScene::create(report("no_rounds"));
    auto pos = [](const std::shared_ptr<engine::Sprite>& s) { return s->getPosition(); };
    // One second in frames: the top ground up and right by (100, 50), the bottom one down and left.
    for (int i = 0; i < 30; ++i) battle->scrollGrounds(1.0f / 30);
    expectNear(pos(battle->topMaps()[0]), {740, 1186}, 0.01f, "top leader");
    expectNear(pos(battle->topMaps()[1]), {740 - 915, 1186 - 458}, 0.01f, "top follower");
    expectNear(pos(battle->bottomMaps()[0]), {-100, -50}, 0.01f, "bottom leader");
    expectNear(pos(battle->bottomMaps()[1]), {815, 408}, 0.01f, "bottom follower");

    // A frame above 2 s (back from the background) counts as 1/30 s.
    battle->scrollGrounds(5);
    expectNear(pos(battle->topMaps()[0]), {740 + 100.0f / 30, 1186 + 50.0f / 30}, 0.01f, "long frame");

    // Past 640 + 916 the top leader wraps by the excess e and the other copy leads.
    battle = BattleScene::create(report("no_rounds"));
    for (int i = 0; i < 9; ++i) battle->scrollGrounds(1);
    expectNear(pos(battle->topMaps()[0]), {1540, 1586}, 0.01f, "before the wrap");
    battle->scrollGrounds(1);  // 1640: e = 84
    expectNear(pos(battle->topMaps()[0]), {-275 + 84, 678 + 42}, 0.01f, "wrapped");
    expectNear(pos(battle->topMaps()[1]), {640 + 84, 1136 + 42}, 0.01f, "now leading");
    battle->scrollGrounds(1);
    expectNear(pos(battle->topMaps()[1]), {824, 1228}, 0.01f, "the new leader moves");
    expectNear(pos(battle->topMaps()[0]), {824 - 915, 1228 - 458}, 0.01f, "the old one follows");
    // Below -916 the bottom leader wraps the same way: -1000 is e = 84.
    expectNear(pos(battle->bottomMaps()[0]), {915 - 84 - 100, 458 - 42 - 50}, 0.01f, "bottom wrapped, then moved");
    expectNear(pos(battle->bottomMaps()[1]), {-184, -92}, 0.01f, "bottom now leading");
}

TEST_F(BattleSceneTest, TheIntroComesAfterATenthOfASecondWithItsSoundAndLetters) {
    struct Case {
        const char* name;
        Json type;  // null: none
        const char* sound;
    };
    const Case cases[] = {
        {"no type", nullptr, "res/sound/bldg_PK.mp3"}, {"campaign", 1, "res/sound/Fight_VS.mp3"},
        {"supply line", 2, "res/sound/Fight_VS.mp3"},  {"arena", 4, "res/sound/bldg_PK.mp3"},
        {"world", 5, "res/sound/bldg_PK.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json r = report("no_rounds");
        r.erase("type");
        if (!c.type.is_null()) r["type"] = c.type;
        play(r);
        auto v = battle->content().find("icon_V_Copy_0");
        auto s = battle->content().find("icon_S_Copy_0");
        EXPECT_FALSE(v->isVisible());
        EXPECT_FALSE(s->isVisible());
        runTo(0.1 - kFrame);
        EXPECT_TRUE(of("sound").empty());
        runTo(0.1 + kFrame);
        EXPECT_EQ(details("sound"), std::vector<std::string>{c.sound});
        EXPECT_TRUE(v->isVisible());
        EXPECT_TRUE(s->isVisible());
        battle->popScene();
    }
}

TEST_F(BattleSceneTest, TexturesNoLongerInUseArePurgedWhenBuiltAndWhenItLeaves) {
    auto& cache = engine::TextureCache::getInstance();
    const std::string unused = "pic/common/btn/buy_use/btn_negative.png";
    ASSERT_NE(cache.addImage(unused), nullptr);
    play(report("no_rounds"));
    EXPECT_FALSE(cache.isCached(unused));
    ASSERT_NE(cache.addImage(unused), nullptr);
    battle->popScene();
    EXPECT_FALSE(cache.isCached(unused));
}

// --- pushing and popping ---

TEST_F(BattleSceneTest, PushingShowsTheLayerAsBattleAndPoppingRunsTheCallbackOnce) {
    int closed = 0;
    play(report("full"), [&] { ++closed; });
    EXPECT_EQ(scene()->getChildByName("Battle"), battle);
    EXPECT_EQ(battle->getLocalZOrder(), 502);
    EXPECT_TRUE(IS_BATTLING);
    // A scene without the city's pages has nothing hidden.
    EXPECT_TRUE(probe->isVisible());
    EXPECT_FALSE(probeTapGetsThrough());

    EXPECT_EQ(battle->popScene(), scene());
    EXPECT_EQ(scene()->getChildByName("Battle"), nullptr);
    EXPECT_FALSE(IS_BATTLING);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(details("pop"), std::vector<std::string>{""});
    battle->popScene();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(battle->units().empty());
}

TEST_F(BattleSceneTest, LeavingWithItsSceneClearsTheBattleFlagWithoutTheCallback) {
    int closed = 0;
    play(report("full"), [&] { ++closed; });
    battle->removeFromParent();
    EXPECT_FALSE(IS_BATTLING);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(battle->units().empty());
}

TEST_F(BattleSceneTest, PoppedMidShotNothingMoreRunsOrSounds) {
    play(report("full"));
    // The first shot's first bullet is on its way to its target.
    runTo(2.7);
    ASSERT_TRUE(first("skip", "").has_value());
    battle->popScene();
    events.clear();
    const auto calls = engine::Audio::getInstance().recordedCalls().size();
    advance(10);
    EXPECT_TRUE(events.empty()) << events.front().kind << " " << events.front().detail;
    EXPECT_EQ(engine::Audio::getInstance().recordedCalls().size(), calls);
}

TEST_F(BattleSceneTest, AFightReplyReplacesTheUnitStockOnlyWithANonEmptyList) {
    struct Case {
        const char* name;
        Json data;
        std::vector<std::pair<int64_t, int64_t>> stock;
    };
    const Case cases[] = {
        {"troops",
         reply(report("no_rounds"), Json::array({{{"baseId", 3}, {"num", 40}}, {{"baseId", 9}, {"num", 2}}})),
         {{3, 40}, {9, 2}}},
        {"empty troops", reply(report("no_rounds")), {{1, 10}}},
        {"bare report", report("no_rounds"), {{1, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pd = PlayerData::getInstanse();
        pd->tanks.clear();
        pd->tanks.push_back(TankVO{1, 10});
        battle = BattleScene::create(c.data);
        std::vector<std::pair<int64_t, int64_t>> stock;
        for (const auto& t : pd->tanks) stock.emplace_back(t.baseId, t.num);
        EXPECT_EQ(stock, c.stock);
    }
}

// --- the round loop ---

TEST_F(BattleSceneTest, ShotsFollowTheLoopTimings) {
    play(report("full"));
    struct Due {
        const char* kind;
        const char* detail;
        double at;
        int frames;  // the first firing tick comes a frame after its step
    };
    const Due dues[] = {
        // The loop starts with the intro: the counter at once, the first shot 0.8 + 0.8 later.
        {"counter", "1/15", 0.1, 1},
        {"fire", "btm1 1", 1.7, 2},
        {"fire", "btm1 2", 2.05, 2},
        // Its two hits 2 x 0.35 + 0.15 after the firing starts, 0.35 apart, each landing 0.5 later.
        {"skip", "", 2.55, 1},
        {"hit", "top1 0 20", 3.05, 2},
        {"hit", "top2 1 14", 3.4, 2},
        // A tank shot of 2 aims: the next shot 2.35 s later; a rocket shot of 6 aims: 2.75 s later,
        // its rockets 0.15 s apart.
        {"fire", "btm4 1", 4.05, 2},
        {"fire", "btm4 6", 4.8, 2},
        {"fire", "top1 1", 6.8, 2},
        // 1.65 + 1.65 + 1.55 + 1.65 s later the round ends; the next one begins 0.8 s on.
        {"counter", "2/15", 12.5, 1},
        // A burn before firing holds the first bullet back by 0.5 s and the shot by as much.
        {"fire", "top2 1", 14.6, 2},
        {"fire", "btm6 1", 16.25, 2},
        // A shot with no aims (its shooter destroyed) takes 0.95 s.
        {"counter", "3/15", 22.55, 1},
        // After the last round, 2 s to the end.
        {"end", "natural", 32.65, 1},
        {"pop", "", 32.65, 1},
    };
    runTo(34);
    for (const auto& d : dues) expectAt(first(d.kind, d.detail), d.at, std::string(d.kind) + " " + d.detail, d.frames);
    EXPECT_EQ(details("counter"), (std::vector<std::string>{"1/15", "2/15", "3/15"}));
    EXPECT_EQ(text("text_round"), "3/15");
}

TEST_F(BattleSceneTest, AReportWithoutRoundsEndsTwoSecondsAfterItsStartShowingRoundOne) {
    int closed = 0;
    play(report("no_rounds"), [&] { ++closed; });
    runTo(2.1 - kFrame);
    EXPECT_TRUE(onScene());
    runTo(2.1 + kFrame);
    expectAt(first("end", "natural"), 2.1, "end");
    EXPECT_FALSE(onScene());
    EXPECT_EQ(text("text_round"), "1/10");
    EXPECT_TRUE(of("counter").empty());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IS_BATTLING);
}

TEST_F(BattleSceneTest, AirSupportHoldsTheLoopBackOnePointFourSecondsWhateverItFlies) {
    const Json strike = {{"index", 1}, {"hurt", 10}, {"type", 0}, {"restrain", 0}, {"remain", 20}};
    struct Case {
        const char* name;
        Json gfbSkill;
        bool isGuide;
    };
    const Case cases[] = {
        {"jets", {{"type", 1}, {"eff", Json::array({Json::array({strike})})}}, false},
        {"no jets", {{"type", 2}, {"eff", Json::array()}}, false},
        // With air support the scripted battle starts by itself and keeps its generals button.
        {"guide with jets", {{"type", 1}, {"eff", Json::array()}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json r = report("full");
        r["gfbSkill"] = c.gfbSkill;
        r["isGuide"] = c.isGuide;
        play(r);
        runTo(3.2);
        expectAt(first("counter", "1/15"), 1.5, "counter");
        expectAt(first("fire", "btm1 1"), 3.1, "first shot", 2);
        EXPECT_TRUE(button("btn_hero")->isEnabled());
        battle->popScene();
    }
}

// --- ground hits and destroyed stacks ---

TEST_F(BattleSceneTest, ADestroyedStackLeavesTheFieldAndLaterAimsAtItsSlotHitTheGround) {
    struct Case {
        const char* slot;
        bool isTop;
        int index;
        double destroyed;  // its last hit lands
        double step;       // the hit step aimed at the empty slot
        Vec2 v;            // the shooter's bullet vector on the slot's side
        const char* hitAudio;
    };
    const Case cases[] = {
        // Killed by the sixth rocket of the second shot; hit by the tank on slot 6 in round 2.
        {"top6", true, 6, 6.35, 17.1, {-2200, -420}, "res/sound/Hit_Tank.mp3"},
        // Killed at the start of round 2; the third of four rockets from top slot 4 aims at it.
        {"btm3", false, 3, 15.6, 19.65, {1500, 1350}, "res/sound/Hit_huo_jian_pao.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        play(report("full"));
        runTo(c.destroyed - kFrame);
        EXPECT_EQ(battle->units().count(c.slot), 1u);
        runTo(c.destroyed + 2 * kFrame);
        EXPECT_EQ(battle->units().count(c.slot), 0u);
        EXPECT_TRUE(first("death", c.slot).has_value());

        ASSERT_TRUE(runUntil([&] { return first("ground", c.slot).has_value(); }, 20));
        expectAt(first("ground", c.slot), c.step, "ground hit");
        const auto& ground = c.isTop ? battle->topBg() : battle->bottomBg();
        const Vec2 marker = battle->markerPosition(c.isTop, c.index);
        // The bullet starts at the marker plus v, points along -v and flies to the marker.
        auto bullets = near(ground, 90, marker + c.v, 1);
        ASSERT_EQ(bullets.size(), 1u);
        EXPECT_NEAR(bullets[0]->getRotation(), std::atan2(c.v.y, -c.v.x) * 180 / 3.14159265, 0.01);

        const double arrival = *first("ground", c.slot) + 0.5;
        runTo(arrival + kFrame);
        EXPECT_TRUE(near(ground, 90, marker + c.v, 1).empty());
        EXPECT_EQ(near(ground, 90, marker, 8).size(), 1u) << "crater";
        EXPECT_EQ(near(ground, 200, marker, 8).size(), 1u) << "death effect";
        // The shooter's hit sound, then the destruction sound.
        std::vector<std::string> sounds;
        for (const auto& e : of("sound")) {
            if (e.t >= arrival - 1e-6 && e.t <= arrival + kFrame + 1e-6) sounds.push_back(e.detail);
        }
        EXPECT_EQ(sounds, (std::vector<std::string>{c.hitAudio, "res/sound/Tank_Dead.mp3"}));

        // Both drift with their ground; the death effect goes with its 3 s animation, the crater after 8 s.
        const Vec2 drift = c.isTop ? Vec2(100, 50) : Vec2(-100, -50);
        runTo(arrival + 3.2);
        EXPECT_EQ(near(ground, 90, marker + drift * 3.2f, 8).size(), 1u) << "crater drifting";
        EXPECT_TRUE(near(ground, 200, marker + drift * 3.2f, 12).empty()) << "death effect gone";
        runTo(arrival + 8.1);
        EXPECT_TRUE(near(ground, 90, marker + drift * 8, 12).empty()) << "crater gone";
        battle->popScene();
    }
}

TEST_F(BattleSceneTest, TheGeneralsButtonTogglesTheHeadsOfTheStacksOnTheField) {
    play(report("full"));
    auto heads = [&] {
        std::vector<std::string> shown;
        for (const auto& [key, unit] : battle->units()) {
            if (unit->header() && unit->header()->isVisible()) shown.push_back(key);
        }
        return shown;
    };
    auto top1 = battle->units().at("top1");
    runTo(1.3);
    EXPECT_TRUE(heads().empty());
    tap(button("btn_hero"));
    EXPECT_TRUE(battle->showCommanders());
    EXPECT_EQ(heads(), (std::vector<std::string>{"btm1", "btm2", "btm5", "top1"}));
    EXPECT_EQ(details("sound").back(), "res/sound/Button.mp3");
    tap(button("btn_hero"));
    EXPECT_TRUE(heads().empty());
    EXPECT_FALSE(top1->header()->isVisible());

    // Destroyed in round 3: its head is not shown again.
    runTo(26);
    ASSERT_EQ(battle->units().count("top1"), 0u);
    tap(button("btn_hero"));
    EXPECT_EQ(heads(), (std::vector<std::string>{"btm1", "btm2", "btm5"}));
    EXPECT_FALSE(top1->header()->isVisible());
}

TEST_F(BattleSceneTest, AReportWithUnknownUnitsOrSlotsReplaysTheRest) {
    int closed = 0;
    play(report("unknown_units"), [&] { ++closed; });
    std::vector<std::string> keys;
    for (const auto& [key, unit] : battle->units()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"btm1", "top1", "top4"}));
    EXPECT_TRUE(logContains("left out"));

    ASSERT_TRUE(runUntil([&] { return closed == 1; }, 40));
    EXPECT_EQ(details("end"), std::vector<std::string>{"natural"});
    // A shot from a slot without a stack fires nothing and still takes its 2 x 2 x 0.35 + 0.95 s.
    expectAt(first("fire", "btm1 1"), 1.7 + 2.35, "the second shot", 2);
    for (const auto& f : details("fire")) {
        EXPECT_NE(f.rfind("btm2", 0), 0u) << f;
        EXPECT_NE(f.rfind("top3", 0), 0u) << f;
    }
    // Aims at slots left empty are ground hits; the stacks fall as the report says.
    EXPECT_EQ(details("ground"), (std::vector<std::string>{"top3", "btm2"}));
    EXPECT_EQ(details("death"), (std::vector<std::string>{"top1", "btm1"}));
    EXPECT_FALSE(IS_BATTLING);
}

TEST_F(BattleSceneTest, TwoRunsOfOneReportShowTheSameThingsAtTheSameTimes) {
    auto run = [&] {
        int closed = 0;
        play(report("full"), [&] { ++closed; });
        EXPECT_TRUE(runUntil([&] { return closed == 1; }, 40));
        std::vector<std::tuple<long long, std::string, std::string>> out;
        for (const auto& e : events) out.emplace_back(std::llround(e.t / kFrame), e.kind, e.detail);
        return std::pair{out, battle->groundPair()};
    };
    const auto a = run();
    const auto b = run();
    EXPECT_GT(a.first.size(), 100u);
    EXPECT_EQ(a, b);
}

// --- the end ---

TEST_F(BattleSceneTest, TheSkipButtonAppearsAtTheFirstHitStepAndEndsABareReportOnce) {
    int closed = 0;
    play(report("full"), [&] { ++closed; });
    auto skip = button("btn_skip");
    runTo(2.5);
    EXPECT_FALSE(skip->isVisible());
    runTo(2.55 + kFrame);
    EXPECT_TRUE(skip->isVisible());
    tap(skip);
    EXPECT_EQ(details("end"), std::vector<std::string>{"skip"});
    EXPECT_EQ(details("sound").back(), "res/sound/Button.mp3");
    EXPECT_FALSE(onScene());
    EXPECT_EQ(closed, 1);
    // A second skip, or the loop's own end, changes nothing.
    battle->gameOver(true);
    battle->gameOver(false);
    advance(40);
    EXPECT_EQ(details("end"), std::vector<std::string>{"skip"});
    EXPECT_EQ(details("pop").size(), 1u);
    EXPECT_EQ(closed, 1);
}

TEST_F(BattleSceneTest, AFightReplyEndsWithTheResultPanelAndMovesARunningGuideOn) {
    struct Case {
        const char* name;
        Json guide;  // the saved guide step; null: no guide runs
        std::optional<int> stepAfter;
    };
    const Case cases[] = {{"no guide", nullptr, std::nullopt}, {"guide at step 5", 5, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoviceGuide::reset();
        if (!c.guide.is_null()) {
            setPlayerRecord({{"guide", c.guide}});
            NoviceGuide::start(scene());
        }
        clearLog();
        int closed = 0;
        play(reply(report("full")), [&] { ++closed; });
        runTo(3);
        tap(button("btn_skip"));
        EXPECT_TRUE(battle->isStop());
        // The result panel stands on the replay until it is closed.
        auto panel = battle->getChildByName("BattleResult");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(onScene());
        EXPECT_EQ(NoviceGuide::curId(), c.stepAfter);
        advance(0.6);  // past the half second a guide step blocks
        tap(engine::LayoutLoader::lookup(panel, "btn_close"));
        EXPECT_FALSE(onScene());
        EXPECT_EQ(closed, 1);
        // A replay reply holding its report under `res` ends the same way.
        clearLog();
        play(Json{{"res", report("no_rounds")}});
        runTo(2.2);
        EXPECT_TRUE(battle->getChildByName("BattleResult"));
        EXPECT_TRUE(onScene());
    }
}

TEST_F(BattleSceneTest, TheScriptedFirstBattleWaitsForTheGuideAndHandsItsEndOver) {
    play(report("guide"));
    advance(10);
    EXPECT_TRUE(of("counter").empty());
    EXPECT_TRUE(of("fire").empty());
    EXPECT_FALSE(button("btn_hero")->isEnabled());
    EXPECT_FALSE(button("btn_skip")->isVisible());

    const double started = now();
    battle->playUnitsAction();
    battle->playUnitsAction();
    expectAt(first("counter", "1/2"), started, "counter", 0);
    runTo(started + 2.2);
    expectAt(first("fire", "btm1 1"), started + 1.6, "first shot", 2);
    EXPECT_TRUE(button("btn_skip")->isVisible());

    // Its natural end: the guide's closing caption on the layer, which stays until it is tapped.
    runTo(started + 8.45 + kFrame);
    EXPECT_EQ(details("end"), std::vector<std::string>{"natural"});
    EXPECT_FALSE(button("btn_skip")->isVisible());
    auto caption = battle->getChildByName("FirstBattleView");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(onScene());
    EXPECT_TRUE(IS_BATTLING);
    auto captionView = std::dynamic_pointer_cast<FirstBattleView>(caption);
    tap(captionView->content().find("panel_bg"));
    EXPECT_FALSE(onScene());
    EXPECT_FALSE(IS_BATTLING);

    // Skipped: handed over at once, without the caption.
    play(report("guide"));
    battle->playUnitsAction();
    runTo(now() + 2.2);
    tap(button("btn_skip"));
    EXPECT_EQ(details("end"), std::vector<std::string>{"skip"});
    EXPECT_FALSE(onScene());
    EXPECT_EQ(battle->getChildByName("FirstBattleView"), nullptr);
}

// --- over the main city ---

class BattleOverCityTest : public CityFixture {
protected:
    void TearDown() override {
        IS_BATTLING = false;
        CityFixture::TearDown();
    }
};

TEST_F(BattleOverCityTest, TheCityHidesItsPagesWhileTheReplayIsShown) {
    auto city = enter();
    advance(0.5);
    ASSERT_TRUE(city->topUI().root->isVisible());
    auto text = engine::FileUtils::readFile(TANK_FIXTURES_DIR "/battle/no_rounds.json");
    ASSERT_TRUE(text);
    int closed = 0;
    auto battle = BattleScene::create(Json::parse(*text));
    battle->pushScene([&] { ++closed; });
    EXPECT_TRUE(city->isPauseUpdate);
    EXPECT_FALSE(city->topUI().root->isVisible());
    advance(2.2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(city->isPauseUpdate);
    EXPECT_TRUE(city->topUI().root->isVisible());
}

}  // namespace
