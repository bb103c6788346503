#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/battle/BattleReplayHarness.h"
#include "app/scenes/battle/BattleSkill.h"
#include "app/views/battle/BattleUtils.h"
#include "engine/Armature.h"

namespace {

using engine::Vec2;

constexpr const char* kJetHitSound = "res/sound/Tank_Dead.mp3";
constexpr int kJetZ = 200;
constexpr int kCraterZ = 90;
// A jet covers (800, 400) px in its one-second flight: about 27 px a frame.
constexpr float kJetFrameReach = 28;

struct Strike {
    const char* slot;
    double t;
};

class BattleSkillTest : public BattleReplayHarness {
protected:
    Vec2 marker(int slot) const { return battle->markerPosition(true, slot); }
    // The children of the top ground at a z-order within the tolerance of a point.
    std::vector<engine::NodePtr> near(int z, const Vec2& at, float tolerance) const {
        std::vector<engine::NodePtr> out;
        for (const auto& c : battle->topBg()->getChildren()) {
            const Vec2 d = c->getPosition() - at;
            if (c->getLocalZOrder() == z && std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance) out.push_back(c);
        }
        return out;
    }
    size_t countAtZ(int z) const {
        size_t n = 0;
        for (const auto& c : battle->topBg()->getChildren()) n += c->getLocalZOrder() == z ? 1 : 0;
        return n;
    }
    // The explosions played on a crater.
    static size_t blasts(const engine::NodePtr& crater) {
        size_t n = 0;
        for (const auto& c : crater->getChildren()) {
            if (auto arm = engine::nodeCast<engine::Armature>(c); arm && arm->getName() == "tankdie") ++n;
        }
        return n;
    }
    void expectStrikes(const std::vector<Strike>& want) {
        const auto got = of("jet");
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].detail, want[i].slot) << i;
            expectAt(got[i].t, want[i].t, std::string("strike on ") + want[i].slot, 2);
        }
    }
    static Json withSupport(const Json& gfbSkill) {
        Json r = report("air_support");
        r["gfbSkill"] = gfbSkill;
        return r;
    }
    static Json strikeAt(int slot) {
        return {{"aimType", 2}, {"index", slot}, {"hurt", 10}, {"type", 0}, {"restrain", 0}, {"remain", 5}};
    }
};

// --- the waves' timing ---

TEST_F(BattleSkillTest, WavesStrikeFromOnePointEightSecondsEveryFourTenthsBesideTheRounds) {
    // Five waves, the second empty: 1.8, (2.2 nothing), 2.6, 3.0, 3.4.
    play(report("air_support"));
    runTo(4.0);
    expectStrikes({{"top1", 1.8}, {"top4", 1.8}, {"top2", 2.6}, {"top2", 3.0}, {"top3", 3.4}, {"top1", 3.4}});

    // The waves do not hold the round loop back.
    expectAt(first("counter", "1/15"), 1.5, "counter");
    const auto fired = first("fire", "btm1 1");
    expectAt(fired, 3.1, "first shot", 2);
    EXPECT_GT(of("jet").back().t, *fired);

    // Every strike, on a stack or on the ground, sounds the jet hit.
    for (const auto& strike : of("jet")) {
        const auto sounds = of("sound");
        const bool heard = std::any_of(sounds.begin(), sounds.end(), [&](const Event& s) {
            return s.detail == kJetHitSound && std::abs(s.t - strike.t) < 1e-9;
        });
        EXPECT_TRUE(heard) << strike.detail << " at " << strike.t;
    }
}

TEST_F(BattleSkillTest, AJetCrossesItsSlotFromBelowLeftToAboveRightInOneSecond) {
    play(report("air_support"));
    runTo(1.2 + kFrame);
    // Wave 1: one jet per record, over slots 1 and 4.
    EXPECT_EQ(countAtZ(kJetZ), 2u);
    for (int slot : {1, 4}) {
        EXPECT_EQ(near(kJetZ, marker(slot) + Vec2(-400, -200), kJetFrameReach).size(), 1u) << slot;
    }
    runTo(1.7 + kFrame);
    for (int slot : {1, 4}) EXPECT_EQ(near(kJetZ, marker(slot), kJetFrameReach).size(), 1u) << slot;
    runTo(2.2 + 2 * kFrame);
    // Wave 1 has landed and gone; wave 3 (left at 2.0) is the only one in the air.
    EXPECT_EQ(countAtZ(kJetZ), 1u);
    EXPECT_EQ(near(kJetZ, marker(2) + Vec2(-200, -100), 2 * kJetFrameReach).size(), 1u);
}

TEST_F(BattleSkillTest, SupportThatFliesNothingOrOnlyPartlyStillStartsTheLoopOnTime) {
    struct Case {
        const char* name;
        Json gfbSkill;
        std::vector<Strike> strikes;
    };
    const Case cases[] = {
        {"another type", {{"type", 2}, {"eff", Json::array({Json::array({strikeAt(1)})})}}, {}},
        {"no waves", {{"type", 1}, {"eff", Json::array()}}, {}},
        {"no list of waves", {{"type", 1}}, {}},
        // The empty wave still takes its 0.4 s.
        {"empty first wave",
         {{"type", 1}, {"eff", Json::array({Json::array(), Json::array({strikeAt(3)})})}},
         {{"top3", 2.2}}},
        {"slots out of range",
         {{"type", 1}, {"eff", Json::array({Json::array({strikeAt(0), strikeAt(7), strikeAt(3)})})}},
         {{"top3", 1.8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(withSupport(c.gfbSkill));
        runTo(1.2 + kFrame);
        EXPECT_EQ(countAtZ(kJetZ), c.strikes.empty() || c.strikes[0].t > 2 ? 0u : 1u);
        runTo(3.2);
        expectStrikes(c.strikes);
        expectAt(first("counter", "1/15"), 1.5, "counter");
        expectAt(first("fire", "btm1 1"), 3.1, "first shot", 2);
        battle->popScene();
    }
}

// --- the strikes ---

TEST_F(BattleSkillTest, StrikesOnStacksHitThemAndAStackStruckToZeroLeavesTheField) {
    play(report("air_support"));
    runTo(1.8 + 2 * kFrame);
    EXPECT_EQ(battle->units().at("top1")->shownNum(), 20);
    runTo(2.6 + 2 * kFrame);
    expectAt(first("death", "top2"), 2.6, "top2 destroyed", 2);
    EXPECT_EQ(battle->units().count("top2"), 0u);
    runTo(5.0);

    // Hit steps as for a bullet: aim type and remain, numbers, criticals.
    EXPECT_EQ(details("hit"),
              (std::vector<std::string>{"top1 0 20", "top2 1 0", "top3 0 20", "top1 1 15", "top1 0 12"}));
    EXPECT_EQ(details("number"),
              (std::vector<std::string>{"top1 -40", "top2 -300", "top3 -60", "top1 -30", "top1 -20"}));
    // The fourth wave and the round's first aim find slot 2 empty.
    EXPECT_EQ(details("ground"), std::vector<std::string>{"top2"});
    EXPECT_EQ(battle->units().at("top1")->shownNum(), 12);
}

TEST_F(BattleSkillTest, AStrikeOnAnEmptySlotLeavesACraterThatDriftsWithTheGroundForEightSeconds) {
    // A fight reply keeps the layer up past the rounds, under its result panel.
    play(reply(report("air_support")));
    // Never filled: a crater with its explosion on the slot marker.
    runTo(1.8 + kFrame);
    auto crater = near(kCraterZ, marker(4), 4);
    ASSERT_EQ(crater.size(), 1u);
    EXPECT_EQ(blasts(crater[0]), 1u);
    // The explosion (24 frames at 30 a second) goes with its end; the crater stays.
    runTo(1.8 + 0.8 + 2 * kFrame);
    EXPECT_EQ(blasts(crater[0]), 0u);
    EXPECT_NE(crater[0]->getParent(), nullptr);
    // Destroyed by the wave before: the same.
    runTo(3.0 + kFrame);
    auto wreckSlot = near(kCraterZ, marker(2), 4);
    ASSERT_EQ(wreckSlot.size(), 1u);
    EXPECT_EQ(blasts(wreckSlot[0]), 1u);

    // Up and right at (100, 50) px a second.
    runTo(1.8 + 4);
    EXPECT_EQ(near(kCraterZ, marker(4) + Vec2(400, 200), 6).size(), 1u);
    runTo(1.8 + 8 - 2 * kFrame);
    EXPECT_EQ(near(kCraterZ, marker(4) + Vec2(800, 400), 12).size(), 1u);
    runTo(3.0 + 8 + 2 * kFrame);
    EXPECT_TRUE(near(kCraterZ, marker(4) + Vec2(800, 400), 12).empty());
    EXPECT_TRUE(near(kCraterZ, marker(2) + Vec2(800, 400), 12).empty());
}

// --- the layer's end ---

TEST_F(BattleSkillTest, RemovingTheLayerEndsTheWavesButSkippingAFightReplyDoesNot) {
    struct Case {
        const char* name;
        bool fromReply;
        std::vector<Strike> strikes;
    };
    const Case cases[] = {
        // Wave 3 is in the air at 2.1: its strike goes with the layer.
        {"bare report removed", false, {{"top1", 1.8}, {"top4", 1.8}}},
        {"fight reply skipped",
         true,
         {{"top1", 1.8}, {"top4", 1.8}, {"top2", 2.6}, {"top2", 3.0}, {"top3", 3.4}, {"top1", 3.4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.fromReply ? reply(report("air_support")) : report("air_support"));
        runTo(2.1);
        battle->gameOver(true);
        EXPECT_EQ(onScene(), c.fromReply);
        runTo(4.0);
        expectStrikes(c.strikes);
        battle->popScene();
    }
}

TEST_F(BattleSkillTest, JetSupportFliesTheWavesAtOnce) {
    Json r = report("air_support");
    r["gfbSkill"]["type"] = 2;  // the replay itself flies nothing
    play(r);
    runTo(0.5);
    BattleSkill::jetSupport(battle);
    runTo(2.0);
    expectStrikes({{"top1", 1.1}, {"top4", 1.1}, {"top2", 1.9}});
}

// --- the arena's result ---

class BattleUtilsTest : public BattleReplayHarness {
protected:
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    std::shared_ptr<BattleScene> shownBattle() {
        return std::dynamic_pointer_cast<BattleScene>(scene()->getChildByName(BattleScene::kName));
    }
    static Json arenaReply() { return {{"type", 4}, {"drops", Json::array()}}; }
};

TEST_F(BattleUtilsTest, WithoutAReportThePanelAndToastShowAndTheCallbackRunsAtOnce) {
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    int called = 0;
    BattleUtils::showResult(parent, arenaReply(), [&] { ++called; });

    EXPECT_EQ(called, 1);
    // The callback does not wait for the panel to close.
    EXPECT_NE(parent->getChildByName("BattleResult"), nullptr);
    const auto text = StringRes::get("battle_success");
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{*text});
    EXPECT_EQ(shownBattle(), nullptr);
    EXPECT_FALSE(IS_BATTLING);

    // No callback is fine.
    BattleUtils::showResult(parent, arenaReply());
    EXPECT_EQ(toasts().size(), 2u);
}

TEST_F(BattleUtilsTest, WithAReportTheFightIsReplayedAndTheCallbackWaitsForTheLayerToPop) {
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    int called = 0;
    Json data = reply(report("full"));
    data["type"] = 4;
    BattleUtils::showResult(parent, data, [&] { ++called; });

    auto layer = shownBattle();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(IS_BATTLING);
    EXPECT_EQ(parent->getChildByName("BattleResult"), nullptr);
    EXPECT_TRUE(toasts().empty());
    advance(5);
    EXPECT_EQ(called, 0);
    layer->popScene();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(shownBattle(), nullptr);
}

}  // namespace
