// The shake action: offsets within its strengths, back exactly where it
// started, the same motion on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ShakeTest : public EngineFixture {
protected:
    NodePtr addNode(const Vec2& at) {
        auto n = Node::create();
        n->setPosition(at);
        scene()->addChild(n);
        return n;
    }
    // Positions after each frame, for `count` frames (30 a second).
    std::vector<Vec2> trace(const NodePtr& n, int count) {
        std::vector<Vec2> out;
        for (int i = 0; i < count; ++i) {
            frame();
            out.push_back(n->getPosition());
        }
        return out;
    }
};

TEST_F(ShakeTest, StaysWithinItsStrengthsAndEndsExactlyWhereItStarted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float duration, strengthX, strengthY;
        Vec2 start;
        float reachX, reachY;  // the strengths the offsets must stay within
        int frames;            // frames at 30 a second until it ends
    } cases[] = {
        {"a critical hit's ground shake", 0.75f, 8, 8, {100.3f, 200.7f}, 8, 8, 23},
        {"sideways only", 0.5f, 20, 0, {-5.1f, 7.9f}, 20, 0, 15},
        {"negative strengths count as their size", 1.0f, -3, -6, {0, 0}, 3, 6, 30},
        {"a strength that is not a number does not move", 0.4f, nan, 5, {12.25f, -3.5f}, 0, 5, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = addNode(c.start);
        n->runAction(Shake::create(c.duration, c.strengthX, c.strengthY));
        auto seen = trace(n, c.frames - 1);
        float farX = 0, farY = 0;
        int moved = 0;
        for (const Vec2& p : seen) {
            float dx = std::fabs(p.x - c.start.x), dy = std::fabs(p.y - c.start.y);
            EXPECT_LE(dx, c.reachX + 1e-4f);
            EXPECT_LE(dy, c.reachY + 1e-4f);
            farX = std::max(farX, dx);
            farY = std::max(farY, dy);
            moved += !(p == c.start);
        }
        // It really shakes: off its place nearly every frame, using much of its reach.
        EXPECT_GE(moved, static_cast<int>(seen.size()) - 1);
        if (c.reachX > 0) {
            EXPECT_GT(farX, c.reachX / 2);
        }
        if (c.reachY > 0) {
            EXPECT_GT(farY, c.reachY / 2);
        }
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        frame();
        EXPECT_EQ(n->getPosition(), c.start) << "not back exactly";
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        frame();
        EXPECT_EQ(n->getPosition(), c.start);
    }
}

TEST_F(ShakeTest, EveryRunAndEveryCloneMovesTheSameWay) {
    auto shake = Shake::create(0.5f, 8, 8);
    auto a = addNode({100, 100});
    auto b = addNode({-40, 300});
    a->runAction(shake);
    b->runAction(shake->clone());
    std::vector<Vec2> first, beside;
    for (int i = 0; i < 14; ++i) {
        frame();
        first.push_back(a->getPosition() - Vec2(100, 100));
        beside.push_back(b->getPosition() - Vec2(-40, 300));
    }
    frame();
    ASSERT_EQ(a->getPosition(), Vec2(100, 100));
    // The same action run again, from the same place: the same positions.
    a->runAction(shake);
    auto rerun = trace(a, 14);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(beside[i].x, first[i].x, 1e-4);
        EXPECT_NEAR(beside[i].y, first[i].y, 1e-4);
        EXPECT_EQ(rerun[i], first[i] + Vec2(100, 100));
        // Not one jolt held: the offset changes every frame.
        if (i > 0) {
            EXPECT_FALSE(first[i] == first[i - 1]);
        }
    }
}

TEST_F(ShakeTest, MovesByOthersAndOverlappingShakesAreKept) {
    // A ground that drifts while it shakes ends where the drift took it.
    auto drifting = addNode({10, 20});
    drifting->runAction(MoveBy::create(0.5f, {30, -15}));
    drifting->runAction(Shake::create(0.75f, 8, 8));
    // Two critical hits in a row: the second shake starts while the first runs.
    auto twice = addNode({50, 60});
    twice->runAction(Shake::create(0.75f, 8, 8));
    trace(twice, 6);
    twice->runAction(Shake::create(0.75f, 8, 8));
    for (const Vec2& p : trace(twice, 10)) {
        EXPECT_LE(std::fabs(p.x - 50), 16.001f);
        EXPECT_LE(std::fabs(p.y - 60), 16.001f);
    }
    trace(twice, 20);
    EXPECT_EQ(drifting->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(drifting->getPosition().x, 40, 1e-3);
    EXPECT_NEAR(drifting->getPosition().y, 5, 1e-3);
    EXPECT_EQ(twice->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(twice->getPosition().x, 50, 1e-3);
    EXPECT_NEAR(twice->getPosition().y, 60, 1e-3);
}

}  // namespace
