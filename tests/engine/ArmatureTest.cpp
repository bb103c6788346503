/*
 * Checks when an Armature moves through an animation, reports its events and completes. The
 * fixture's callbacks append to two vectors, and the timing tests step the director with advance
 * or frame and then compare what was collected. The director runs at 30 frames a second while an
 * animation has its own rate, so expected counts come from converting one to the other. Time
 * reaches an armature only while it is in the scene.
 */
#include <gtest/gtest.h>

#include "engine/Armature.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// "attack": 30 frames at 60 fps (0.5 s), an event at frame 15 and one at the end.
std::shared_ptr<ArmatureData> tankData() {
    auto d = std::make_shared<ArmatureData>("tank");
    d->addAnimation({"attack", 30, 60, {{15, "fire"}, {30, "done"}}});
    // 10 frames at 10 a second make a pass of 1 s.
    d->addAnimation({"idle", 10, 10, {{0, "start"}}});
    return d;
}

class ArmatureTest : public EngineFixture {
protected:
    // The callbacks write to the fixture's vectors. Pass false to keep the armature out of the
    // scene, where it gets no time until the test adds it.
    std::shared_ptr<Armature> armature(bool inScene = true) {
        auto a = Armature::create(tankData());
        a->setCompletionCallback([this](Armature&, const std::string& anim) {
            completions.push_back({anim, director().getFrameCount()});
        });
        a->setFrameEventCallback([this](Armature&, const std::string& ev, const std::string&, int frame) {
            events.push_back({ev, frame});
        });
        if (inScene) scene()->addChild(a);
        return a;
    }
    std::vector<std::pair<std::string, uint64_t>> completions;
    std::vector<std::pair<std::string, int>> events;
};

}  // namespace

TEST_F(ArmatureTest, PlayOnceCompletesAtTheEndAndStops) {
    auto a = armature();
    ASSERT_TRUE(a->play("attack", false));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->getCurrentAnimation(), "attack");
    // 0.5 s at 30 frames a second: the 15th frame ends it.
    advance(14.0 / 30);
    // 14 / 30 is about 0.467 s, one step short of the 0.5 s pass.
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(a->isPlaying());
    frame();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, "attack");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->getCurrentAnimation(), "attack");
    advance(2);
    EXPECT_EQ(completions.size(), 1u);
    // Events in order, the end event before the completion.
    ASSERT_EQ(events.size(), 2u);
    // One director step covers two animation frames, so frame 15 (0.25 s, or 7.5 steps) falls
    // between two steps; the event still carries its own frame number.
    EXPECT_EQ(events[0], (std::pair<std::string, int>{"fire", 15}));
    EXPECT_EQ(events[1], (std::pair<std::string, int>{"done", 30}));
}

TEST_F(ArmatureTest, LoopCompletesAtEveryLoopEnd) {
    auto a = armature();
    ASSERT_TRUE(a->play("attack", true));
    advance(2.0);  // four passes of 0.5 s
    ASSERT_EQ(completions.size(), 4u);
    EXPECT_TRUE(a->isPlaying());
    // One pass every 15 frames of the director.
    for (size_t i = 1; i < completions.size(); ++i) {
        EXPECT_EQ(completions[i].second - completions[i - 1].second, 15u);
    }
    int fires = 0;
    for (auto& e : events) fires += e.first == "fire";
    EXPECT_EQ(fires, 4);
    a->stop();
    advance(1);
    EXPECT_EQ(completions.size(), 4u);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(ArmatureTest, WaitsOutsideTheSceneAndStopsWithCleanup) {
    auto a = armature(false);
    ASSERT_TRUE(a->play("attack", false));
    advance(1);
    EXPECT_TRUE(completions.empty());
    scene()->addChild(a);
    // The second spent outside the scene did not count, so the full 0.5 s is needed from here.
    advance(0.5);
    EXPECT_EQ(completions.size(), 1u);

    ASSERT_TRUE(a->play("idle", true));
    a->removeFromParent();
    EXPECT_FALSE(a->isPlaying());
    scene()->addChild(a);
    // Adding it back does not resume playback: 3 s would otherwise have held three passes of
    // "idle".
    advance(3);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(ArmatureTest, UnknownAnimationIsLoggedAndKeepsWhatPlays) {
    auto a = armature();
    ASSERT_TRUE(a->play("idle", true));
    EXPECT_FALSE(a->play("jump", false));
    EXPECT_TRUE(logContains("Armature \"tank\": no animation named \"jump\""));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->getCurrentAnimation(), "idle");
}

TEST_F(ArmatureTest, MissingDataIsLoggedAndPlaysNothing) {
    auto a = Armature::create(std::string("nowhere"));
    EXPECT_TRUE(logContains("no armature data named \"nowhere\""));
    scene()->addChild(a);
    EXPECT_FALSE(a->play("attack", false));
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(ArmatureTest, DataManagerCreatesByName) {
    ArmatureDataManager::getInstance().add(tankData());
    auto a = Armature::create(std::string("tank"));
    EXPECT_TRUE(a->hasAnimation("attack"));
    ArmatureDataManager::getInstance().remove("tank");
    EXPECT_EQ(ArmatureDataManager::getInstance().find("tank"), nullptr);
}

TEST_F(ArmatureTest, CompletionMayStartAnotherAnimation) {
    auto a = armature();
    // This replaces the fixture's callback, so it has to record the completion itself.
    a->setCompletionCallback([&](Armature& arm, const std::string& anim) {
        completions.push_back({anim, director().getFrameCount()});
        // play is called while the old pass is still being closed, so the state it sets must not
        // be overwritten once the callback returns.
        if (anim == "attack") arm.play("idle", true);
    });
    ASSERT_TRUE(a->play("attack", false));
    advance(0.5);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->getCurrentAnimation(), "idle");
    advance(1.0);  // idle lasts 1 s
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[1].first, "idle");
}

TEST_F(ArmatureTest, SpeedScaleShortensThePass) {
    auto a = armature();
    a->setSpeedScale(2);
    ASSERT_TRUE(a->play("attack", false));
    // 0.5 s at double speed takes 0.25 s.
    advance(0.25);
    EXPECT_EQ(completions.size(), 1u);
}
