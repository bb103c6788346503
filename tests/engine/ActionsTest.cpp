/*
 * Runs the engine's actions on real nodes, one simulated frame at a time, and compares node state,
 * callback times and running-action counts with worked-out values. The tables of cases build a new
 * action per row through a factory, run it on a new node and read the node back at chosen frames.
 * Later tests cover what happens around an action: reversing, cloning, restarting, removal of its
 * node in mid-step, callbacks that throw, and empty input. Time moves only when a test calls
 * frame, frames or advance, so an action started between two calls gets its first step in the next
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ActionsTest : public EngineFixture {
protected:
    // Without a parent the node goes straight under the fixture's scene. The tree then holds a
    // reference too, so a test that wants to see the node freed has to drop its own pointer as
    // well.
    NodePtr addNode(const NodePtr& parent = nullptr) {
        auto n = Node::create();
        (parent ? parent : NodePtr(scene()))->addChild(n);
        return n;
    }
    // Counts exact frames, for tests that must look one frame before an end; advance takes seconds
    // instead.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double now() const { return Clock::instance().now(); }
};

// The animated properties of a node, for before / halfway / end tables.
struct Props {
    // The defaults are those of an untouched node. A table row sets just what its action changes,
    // and expectProps then also proves that the action left the other properties alone.
    Vec2 pos;
    float sx = 1, sy = 1, rot = 0;
    // Wider than the byte the node takes, so that expectProps can subtract without wrapping;
    // applyProps narrows it again.
    int opacity = 255;
    Color3B color;
    bool visible = true;
};

Props readProps(const Node& n) {
    return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(),
            n.getOpacity(),  n.getColor(),  n.isVisible()};
}

void applyProps(Node& n, const Props& p) {
    n.setPosition(p.pos);
    n.setScaleX(p.sx);
    n.setScaleY(p.sy);
    n.setRotation(p.rot);
    n.setOpacity(static_cast<uint8_t>(p.opacity));
    n.setColor(p.color);
    n.setVisible(p.visible);
}

// Opacity and colour are whole bytes, so they may be off by one: half of 255 is 127.5, and both
// 127 and 128 pass against a wanted 128. The trace adds the place to any failure, since the same
// checks run for many rows.
void expectProps(const Props& want, const Props& got, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.pos.x, want.pos.x, 1e-3);
    EXPECT_NEAR(got.pos.y, want.pos.y, 1e-3);
    EXPECT_NEAR(got.sx, want.sx, 1e-4);
    EXPECT_NEAR(got.sy, want.sy, 1e-4);
    EXPECT_NEAR(got.rot, want.rot, 1e-3);
    EXPECT_NEAR(got.opacity, want.opacity, 1);
    EXPECT_NEAR(got.color.r, want.color.r, 1);
    EXPECT_NEAR(got.color.g, want.color.g, 1);
    EXPECT_NEAR(got.color.b, want.color.b, 1);
    EXPECT_EQ(got.visible, want.visible);
}

Props at(float x, float y) {
    Props p;
    p.pos = {x, y};
    return p;
}
Props scaled(float sx, float sy) {
    Props p;
    p.sx = sx;
    p.sy = sy;
    return p;
}
Props rotated(float r) {
    Props p;
    p.rot = r;
    return p;
}
Props faded(int o) {
    Props p;
    p.opacity = o;
    return p;
}
Props tinted(uint8_t r, uint8_t g, uint8_t b) {
    Props p;
    p.color = {r, g, b};
    return p;
}

}  // namespace

// Each one-second action, started between frames on the 30 fps clock: its
// state after 15 frames (half way) and after 30 (the end, action gone).
TEST_F(ActionsTest, IntervalActionsPassHalfWayAndEndOnTheirLastFrame) {
    struct Case {
        const char* name;
        Props start;
        std::function<FiniteTimeActionPtr()> make;
        Props half;
        Props end;
    };
    // Two control points, then the end. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so
    // BezierBy has moved by (0 + 37.5 + 12.5, 37.5 + 37.5 + 0) = (50, 75). BezierTo takes the
    // points as absolute, and its start (10, 20) adds an eighth of itself: (51.25, 77.5).
    const BezierConfig arc{{0, 100}, {100, 100}, {100, 0}};
    // RotateTo turns by the smaller angle: 350 to 10 is +20, so it passes 360 half way, yet the
    // end reads 10, not 370. RotateBy does not wrap, and 30 + 360 stays 390. ScaleBy multiplies,
    // so 2 by 3 gives 6. TintBy clamps each channel: 100 + 200 ends at 255, while half way it is
    // still 200. In the Spawn row the half-second fade is already over at the half-way mark.
    const std::vector<Case> cases = {
        {"MoveTo", at(0, 0),
         [] {
             return MoveTo::create(1, {100, 50});
         },
         at(50, 25), at(100, 50)},
        {"MoveBy", at(10, 10),
         [] {
             return MoveBy::create(1, {100, -20});
         },
         at(60, 0), at(110, -10)},
        {"ScaleTo", scaled(1, 1), [] { return ScaleTo::create(1, 3); }, scaled(2, 2), scaled(3, 3)},
        {"ScaleTo xy", scaled(1, 1), [] { return ScaleTo::create(1, 2, 4); }, scaled(1.5f, 2.5f), scaled(2, 4)},
        {"ScaleBy", scaled(2, 2), [] { return ScaleBy::create(1, 3); }, scaled(4, 4), scaled(6, 6)},
        {"RotateTo", rotated(0), [] { return RotateTo::create(1, 90); }, rotated(45), rotated(90)},
        {"RotateTo the short way up", rotated(350), [] { return RotateTo::create(1, 10); }, rotated(360), rotated(10)},
        {"RotateTo the short way down", rotated(10), [] { return RotateTo::create(1, 350); }, rotated(0), rotated(350)},
        {"RotateBy", rotated(30), [] { return RotateBy::create(1, 360); }, rotated(210), rotated(390)},
        {"FadeTo", faded(255), [] { return FadeTo::create(1, 55); }, faded(155), faded(55)},
        {"FadeIn", faded(0), [] { return FadeIn::create(1); }, faded(128), faded(255)},
        {"FadeOut", faded(255), [] { return FadeOut::create(1); }, faded(128), faded(0)},
        {"TintTo", tinted(255, 255, 255), [] { return TintTo::create(1, 55, 155, 255); }, tinted(155, 205, 255),
         tinted(55, 155, 255)},
        {"TintBy clamps", tinted(100, 100, 100), [] { return TintBy::create(1, -100, 50, 200); }, tinted(50, 125, 200),
         tinted(0, 150, 255)},
        {"BezierBy", at(10, 20), [&] { return BezierBy::create(1, arc); }, at(60, 95), at(110, 20)},
        {"BezierTo", at(10, 20), [&] { return BezierTo::create(1, arc); }, at(51.25f, 77.5f), at(100, 0)},
        {"DelayTime", at(5, 5), [] { return DelayTime::create(1); }, at(5, 5), at(5, 5)},
        {"Sequence", at(0, 0),
         [] {
             return Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}));
         },
         at(100, 0), at(100, 100)},
        {"Spawn", at(0, 0),
         [] {
             return Spawn::create(MoveTo::create(1, {100, 0}), FadeTo::create(0.5f, 0));
         },
         [] {
             Props p = at(50, 0);
             p.opacity = 0;
             return p;
         }(),
         [] {
             Props p = at(100, 0);
             p.opacity = 0;
             return p;
         }()},
        {"Repeat", at(0, 0),
         [] {
             return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4);
         },
         at(20, 0), at(40, 0)},
        {"EaseIn", at(0, 0),
         [] {
             return EaseIn::create(MoveTo::create(1, {100, 0}), 2);
         },
         at(25, 0), at(100, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each row keeps the property changes and running actions of one row out of
        // the next.
        auto node = addNode();
        applyProps(*node, c.start);
        node->runAction(c.make());
        frames(15);
        expectProps(c.half, readProps(*node), "half way");
        // 15 + 14 = 29 frames: the action must still be counted here and be gone after the 30th,
        // which pins the end to one frame from both sides.
        frames(14);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended a frame early";
        frame();
        expectProps(c.end, readProps(*node), "end");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// A MoveTo then a CallFunc: the callback sees the node on its end point, in
// the first frame at or after the duration; earlier frames fall short.
TEST_F(ActionsTest, SequenceOfMoveToAndCallFuncEndsInPlaceOnTheRightFrame) {
    // The expected frame is the duration divided by the interval, rounded up, and at least 1: 0.05
    // s at 30 fps is 1.5 frames, so frame 2, and a zero duration still needs one step. 0.1f lies
    // slightly above a tenth of a second, but frame 3 must be enough for it.
    struct Case {
        double interval;
        float duration;
        int frame;  // the frame (1 = the first after runAction) the callback runs in
    };
    const std::vector<Case> cases = {
        {1.0 / 30, 1.0f, 30}, {1.0 / 60, 1.0f, 60}, {1.0 / 30, 0.1f, 3},
        {1.0 / 30, 0.05f, 2}, {1.0 / 30, 0.0f, 1},  {1.0 / 30, 2.5f, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " duration " << c.duration);
        director().setAnimationInterval(c.interval);
        auto node = addNode();
        node->setPosition(7, 9);
        const Vec2 end{300.5f, -200.25f};
        int framesRun = 0;
        int calledAt = 0;
        Vec2 seen;
        // The callback records the position itself, because a check made after the frame could not
        // tell whether the node had arrived before the callback ran.
        node->runAction(Sequence::create(MoveTo::create(c.duration, end), CallFunc::create([&] {
                                             // framesRun goes up only after frame() returns, so
                                             // the frame in progress is one more than it.
                                             calledAt = framesRun + 1;
                                             seen = node->getPosition();
                                         })));
        // Stops one frame short of the expected one; for an expected frame of 1 the body does not
        // run at all.
        for (; framesRun < c.frame - 1; ++framesRun) {
            frame();
            ASSERT_EQ(calledAt, 0);
            ASSERT_FALSE(node->getPosition() == end);
        }
        frame();
        ++framesRun;
        EXPECT_EQ(calledAt, c.frame);
        // The move has to set its end point itself: a start plus a scaled difference could miss
        // 300.5 by a rounding error.
        EXPECT_EQ(seen, end);  // exactly, not within rounding
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// Started inside a frame (by a timer, before actions step; or by another
// action's callback, after), an action still lasts its whole duration.
TEST_F(ActionsTest, ActionStartedInsideAFrameLastsItsWholeDuration) {
    auto node = addNode();
    auto other = addNode();
    double startedAt = -1, endedAt = -1, chainedAt = -1;
    // With no delay the timer fires in the next frame. If the new action were also charged with
    // that frame's time, it would end about 1/30 s early, far outside the 1e-6 allowed below.
    director().getScheduler().scheduleGlobalOnce(
        [&](float) {
            startedAt = now();
            node->runAction(Sequence::create(MoveBy::create(1, {10, 0}), CallFunc::create([&] {
                                                 endedAt = now();
                                                 other->runAction(
                                                     Sequence::create(DelayTime::create(0.5f),
                                                                      CallFunc::create([&] { chainedAt = now(); })));
                                             })));
        },
        0);
    advance(3);
    // startedAt begins at -1, so this also proves that the timer fired.
    ASSERT_GT(startedAt, 0);
    EXPECT_NEAR(endedAt - startedAt, 1.0, 1e-6);
    EXPECT_NEAR(chainedAt - endedAt, 0.5, 1e-6);
}

TEST_F(ActionsTest, InstantsInARowRunInOneStepAndInOrder) {
    auto node = addNode();
    std::string order;
    // Instants take no time, so one frame must run through the whole list, the nested sequence
    // included. The last visibility change is the inner Hide after Show, which is why the node
    // ends hidden.
    node->runAction(Sequence::create(
        CallFunc::create([&] { order += 'a'; }), Place::create({4, 5}), CallFunc::create([&] { order += 'b'; }),
        Hide::create(), Sequence::create(CallFunc::create([&] { order += 'c'; }), Show::create(), Hide::create()),
        CallFunc::create([&] { order += 'd'; })));
    frame();
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(node->getPosition(), Vec2(4, 5));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, NestedSequencesRunEachActionAtItsTime) {
    auto node = addNode();
    std::vector<std::pair<char, double>> calls;
    // The letter is captured by value because the returned action outlives this call; calls is
    // captured by reference and outlives the actions' use in this test.
    auto mark = [&](char c) { return CallFunc::create([&calls, c, this] { calls.emplace_back(c, now()); }); };
    // The times add up through the nesting: a after 0.5 s, b after another 0.5 s of moving, c
    // after the further 1 s delay at 2.0. The Spawn lasts as long as its longer member, 0.2 s, so
    // d comes at 2.1 and e at 2.2.
    node->runAction(Sequence::create(
        Sequence::create(DelayTime::create(0.5f), mark('a')),
        Sequence::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), mark('b')), DelayTime::create(1)), mark('c'),
        Spawn::create(DelayTime::create(0.2f), Sequence::create(DelayTime::create(0.1f), mark('d'))), mark('e')));
    advance(3);
    const std::vector<std::pair<char, double>> want = {{'a', 0.5}, {'b', 1.0}, {'c', 2.0}, {'d', 2.1}, {'e', 2.2}};
    ASSERT_EQ(calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(calls[i].first, want[i].first);
        // Each lands on the first frame at or after its time.
        EXPECT_GE(calls[i].second + 1e-6, want[i].second) << calls[i].first;
        // Less than one frame late. If the time left over at each join were lost, the delay would
        // pile up and the later marks would miss this bound.
        EXPECT_LT(calls[i].second, want[i].second + 1.0 / 30 - 1e-6) << calls[i].first;
    }
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
}

TEST_F(ActionsTest, RepeatRunsItsActionNTimes) {
    auto node = addNode();
    int instant = 0, timed = 0;
    // The three repeats run side by side on one node. Five rounds of an instant fit into a single
    // step, and a count of zero must end without running its action once.
    node->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 5));
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++timed; })), 3));
    node->runAction(Repeat::create(CallFunc::create([&] { ADD_FAILURE() << "ran zero times"; }), 0));
    frame();
    EXPECT_EQ(instant, 5);
    EXPECT_EQ(timed, 0);
    // The clock is now at about 0.233 s: the rounds due at 0.1 and 0.2 are over, the third is not.
    advance(0.2);
    EXPECT_EQ(timed, 2);
    advance(1);
    EXPECT_EQ(timed, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsItsBeatAndNeverEnds) {
    auto node = addNode();
    std::vector<double> beats;
    // The callback comes first in each round, so the first beat falls in the first frame. That
    // frame's time still counts toward the delay, which puts the next beat at 1.0 and not at 1.0 +
    // 1/30.
    node->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { beats.push_back(now()); }), DelayTime::create(1))));
    auto spinner = addNode();
    // 0.7 s a turn does not divide the frame: the time past each end carries over.
    spinner->runAction(RepeatForever::create(RotateBy::create(0.7f, 360)));
    advance(3.5);
    // Beats at 1/30, 1, 2 and 3 seconds; the next would be due at 4.
    ASSERT_EQ(beats.size(), 4u);
    EXPECT_NEAR(beats[0], 1.0 / 30, 1e-6);  // its first frame
    for (size_t i = 1; i < beats.size(); ++i) EXPECT_NEAR(beats[i], static_cast<double>(i), 1e-6);
    // 3.5 / 0.7 is five turns, 1800 degrees: the angle adds up from round to round and is not
    // brought back below 360.
    EXPECT_NEAR(spinner->getRotation(), 3.5 / 0.7 * 360, 0.5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // An endless action has to be stopped from outside; the two seconds after it would otherwise
    // add beats.
    node->stopAllActions();
    advance(2);
    EXPECT_EQ(beats.size(), 4u);
}

TEST_F(ActionsTest, EasesBendProgressAndEndExactly) {
    struct Case {
        const char* name;
        // Takes the plain move and returns it eased, so all rows share the same move from 0 to 100
        // and x reads directly as a percentage.
        std::function<std::shared_ptr<ActionInterval>(std::shared_ptr<ActionInterval>)> wrap;
        float half;  // eased progress at t = 0.5, as a percentage of the move
    };
    using AI = std::shared_ptr<ActionInterval>;
    // The values follow from the usual curves at t = 0.5: 0.5^2 = 0.25 for EaseIn, 0.5^(1/2) =
    // 0.7071 for EaseOut, 1 - cos 45° = 0.2929 for EaseSineIn, 2^-5 = 0.03125 for
    // EaseExponentialIn. Back and elastic may leave the range from 0 to 100, as -8.77 and 108.77
    // show.
    const std::vector<Case> cases = {
        {"linear", [](AI a) { return a; }, 50},
        {"EaseIn", [](AI a) { return EaseIn::create(a, 2); }, 25},
        {"EaseOut", [](AI a) { return EaseOut::create(a, 2); }, 70.7107f},
        {"EaseInOut", [](AI a) { return EaseInOut::create(a, 3); }, 50},
        {"EaseSineIn", [](AI a) { return EaseSineIn::create(a); }, 29.2893f},
        {"EaseSineOut", [](AI a) { return EaseSineOut::create(a); }, 70.7107f},
        {"EaseSineInOut", [](AI a) { return EaseSineInOut::create(a); }, 50},
        {"EaseBackIn", [](AI a) { return EaseBackIn::create(a); }, -8.7698f},
        {"EaseBackOut", [](AI a) { return EaseBackOut::create(a); }, 108.7698f},
        {"EaseExponentialIn", [](AI a) { return EaseExponentialIn::create(a); }, 3.125f},
        {"EaseExponentialOut", [](AI a) { return EaseExponentialOut::create(a); }, 96.875f},
        {"EaseBounceOut", [](AI a) { return EaseBounceOut::create(a); }, 76.5625f},
        {"EaseElasticOut", [](AI a) { return EaseElasticOut::create(a); }, 101.5625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->runAction(c.wrap(MoveTo::create(1, {100, 0})));
        frames(15);
        EXPECT_NEAR(node->getPositionX(), c.half, 0.01);
        frames(15);
        // Compared exactly, because a curve need not reach 1 by itself: the usual exponential-out
        // formula gives 1 - 2^-10 at t = 1, which would leave the node near 99.9.
        EXPECT_EQ(node->getPositionX(), 100.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, EasesOvershootWhereTheyShould) {
    auto back = addNode();
    auto elastic = addNode();
    back->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    elastic->runAction(EaseElasticOut::create(MoveTo::create(1, {100, 0})));
    // The peak is searched over all 30 frames, since a single sample can miss it: half way the
    // elastic move is only at about 101.6, below the 110 it must pass.
    float backMax = 0, elasticMax = 0;
    for (int i = 0; i < 30; ++i) {
        frame();
        backMax = std::max(backMax, back->getPositionX());
        elasticMax = std::max(elasticMax, elastic->getPositionX());
    }
    EXPECT_GT(backMax, 105);
    EXPECT_GT(elasticMax, 110);
    EXPECT_EQ(back->getPositionX(), 100);
    EXPECT_EQ(elastic->getPositionX(), 100);
}

// An action followed by its reverse brings the node back where it began.
TEST_F(ActionsTest, ReverseUndoesTheAction) {
    // Each row has a reverse and lasts at most 0.5 s, so forward and back fit into the 1.1 s that
    // the loop below runs.
    struct Case {
        const char* name;
        std::function<FiniteTimeActionPtr()> make;
    };
    const std::vector<Case> cases = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.5f, {30, -40});
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 4); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 120); }},
        {"TintBy", [] { return TintBy::create(0.5f, -50, 20, -100); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.5f, {{0, 100}, {100, 100}, {100, 0}});
         }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(0.3f, {10, 0}), RotateBy::create(0.2f, 45));
         }},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(0.5f, {10, 0}), ScaleBy::create(0.25f, 2));
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.1f, {5, 5}), 3);
         }},
        {"EaseIn",
         [] {
             return EaseIn::create(MoveBy::create(0.5f, {50, 0}), 3);
         }},
        {"EaseBackOut", [] { return EaseBackOut::create(RotateBy::create(0.5f, 90)); }},
        {"EaseElasticOut",
         [] {
             return EaseElasticOut::create(MoveBy::create(0.5f, {0, 50}));
         }},
        {"EaseBounceOut",
         [] {
             return EaseBounceOut::create(MoveBy::create(0.5f, {0, 50}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        // The start values are away from the neutral ones, so a reverse that went back to scale 1
        // or angle 0 instead of the starting state would show.
        Props start;
        start.pos = {100, 100};
        start.sx = start.sy = 1.5f;
        start.rot = 10;
        // Mid-grey keeps TintBy away from its clamps: 150 - 100 = 50 and 150 + 20 = 170. A clamped
        // channel would lose part of the change and could not come back to 150.
        start.color = {150, 150, 150};
        applyProps(*node, start);
        auto a = c.make();
        // Taken before the action has run, and used next to it in one sequence, so the reverse has
        // to be an object of its own.
        auto r = a->reverse();
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->getDuration(), a->getDuration());
        node->runAction(Sequence::create(a, r));
        advance(1.1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        expectProps(start, readProps(*node), "after the reverse");
    }
}

TEST_F(ActionsTest, ReverseOfAShorterSpawnMemberWaitsForTheLongest) {
    auto node = addNode();
    // Going forward, the short move runs in the first half second and then waits. Played backwards
    // the waiting comes first, so its reverse starts 0.5 s into the reversed Spawn.
    auto spawn = Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(0.5f, {0, 100}));
    node->runAction(Sequence::create(spawn, spawn->reverse()));
    advance(1.2);  // 0.2 s into the reverse: only the long move is back under way
    EXPECT_NEAR(node->getPositionX(), 80, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
    // Now 0.8 s into the reverse. The long move has 20 left of its 100; the short one has run 0.3
    // of its 0.5 s and is down from 100 to 40.
    advance(0.6);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
}

TEST_F(ActionsTest, ReverseKindsAndActionsWithoutOne) {
    using AI = std::shared_ptr<ActionInterval>;
    // One move is wrapped by several eases here. That is harmless because nothing in this test is
    // run; only the kind of the reverse is looked at.
    AI move = MoveBy::create(1, {1, 1});
    // Playing a curve backwards swaps its ends, so an In ease turns into the matching Out ease and
    // the other way round.
    EXPECT_TRUE(std::dynamic_pointer_cast<EaseSineOut>(EaseSineIn::create(move)->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EaseBackIn>(EaseBackOut::create(move)->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EaseExponentialOut>(EaseExponentialIn::create(move)->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EaseBounceIn>(EaseBounceOut::create(move)->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EaseElasticIn>(EaseElasticOut::create(move)->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<Hide>(Show::create()->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<Show>(Hide::create()->reverse()));
    EXPECT_TRUE(std::dynamic_pointer_cast<FadeOut>(FadeIn::create(1)->reverse()));
    EXPECT_TRUE(RepeatForever::create(RotateBy::create(1, 90))->reverse());
    // The "To" actions know only their end.
    EXPECT_FALSE(MoveTo::create(1, {})->reverse());
    EXPECT_FALSE(ScaleTo::create(1, 2)->reverse());
    EXPECT_FALSE(RotateTo::create(1, 2)->reverse());
    // A composite or wrapper has a reverse only if what it holds has one: the single MoveTo here
    // makes the whole sequence irreversible.
    EXPECT_FALSE(Sequence::create(MoveBy::create(1, {}), MoveTo::create(1, {}))->reverse());
    EXPECT_FALSE(EaseIn::create(MoveTo::create(1, {}), 2)->reverse());
    EXPECT_FALSE(RepeatForever::create(TintTo::create(1, 0, 0, 0))->reverse());
}

TEST_F(ActionsTest, CloneRunsOnItsOwnFromTheStart) {
    auto a = addNode();
    auto b = addNode();
    int calls = 0;
    auto seq = Sequence::create(MoveBy::create(1, {100, 0}), CallFunc::create([&] { ++calls; }));
    a->runAction(seq);
    advance(0.5);
    // Copied while the original is half way. The copy must start at zero progress, which the 50
    // against 100 below shows half a second later.
    auto copy = std::dynamic_pointer_cast<Sequence>(seq->clone());
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1);
    EXPECT_EQ(copy->size(), 2u);
    b->runAction(copy);
    advance(0.5);
    EXPECT_NEAR(a->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
    // Both callbacks raise the same counter: the original's has run by now, and the copy's follows
    // half a second later.
    EXPECT_EQ(calls, 1);
    advance(0.5);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionsTest, RunningTheSameActionTwiceIsRefused) {
    auto a = addNode();
    auto b = addNode();
    // An action carries its own target and progress, so one object cannot serve two nodes at once;
    // clone is the way to run it on both.
    auto move = MoveBy::create(1, {100, 0});
    a->runAction(move);
    b->runAction(move);
    EXPECT_TRUE(logContains("already running"));
    // The second start is refused outright, not queued until the first has finished.
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    advance(1);
    EXPECT_NEAR(a->getPositionX(), 100, 1e-3);  // not stepped twice a frame
    b->runAction(move);                         // done: free to run again
    advance(1);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
}

// However the node leaves the scene with clean-up, its actions stop where
// they are: no end state, no later callback.
TEST_F(ActionsTest, ActionOfANodeThatLeavesTheSceneNeverRunsItsEnd) {
    struct Case {
        const char* name;
        // Gets both nodes, since some ways out act on the parent; in those the action must stop
        // even though its node was removed only along with an ancestor.
        std::function<void(const NodePtr& parent, const NodePtr& node)> leave;
    };
    const std::vector<Case> cases = {
        {"removeFromParent", [](const NodePtr&, const NodePtr& n) { n->removeFromParent(); }},
        {"removeChild", [](const NodePtr& p, const NodePtr& n) { p->removeChild(n); }},
        {"parent removed", [](const NodePtr& p, const NodePtr&) { p->removeFromParent(); }},
        {"removeAllChildren", [](const NodePtr& p, const NodePtr&) { p->removeAllChildren(); }},
        {"scene replaced",
         [](const NodePtr&, const NodePtr&) { Director::getInstance().replaceScene(Scene::create()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hung under the scene the director is running, so that replacing that scene also reaches
        // this node.
        auto parent = addNode(Director::getInstance().getRunningScene());
        auto node = addNode(parent);
        bool ended = false;
        node->runAction(Sequence::create(MoveTo::create(1, {100, 0}), CallFunc::create([&] { ended = true; })));
        advance(0.5);
        c.leave(parent, node);
        advance(2);
        EXPECT_FALSE(ended);
        // At 0.5 s the node is near 50 and moves 3.33 a frame. The bound leaves room for two more
        // steps, but not for the end at 100. The local pointer keeps the node alive so that it can
        // still be read.
        EXPECT_LT(node->getPositionX(), 60);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// Without clean-up the action waits off the scene and goes on when back.
TEST_F(ActionsTest, ActionWaitsWhileItsNodeIsOffTheScene) {
    auto node = addNode();
    double endedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] { endedAt = now(); })));
    advance(0.5);
    // Passing false skips the clean-up, so the action stays registered but gets no time while the
    // node is away.
    node->removeFromParent(false);
    advance(2);
    EXPECT_LT(endedAt, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene()->addChild(node);
    advance(1);
    // 0.5 s before leaving, 2 s away and the remaining 0.5 s after the return make 3.0, with one
    // frame of slack.
    EXPECT_NEAR(endedAt, 3.0, 1.0 / 30 + 1e-6);
}

// A RemoveSelf, or a callback removing the node, inside any composite: the
// composite stops at once, nothing after it runs, the node is freed after
// the frame (ASan checks that nothing touches it or its actions later).
TEST_F(ActionsTest, NodeRemovedFromInsideItsOwnActionStopsItSafely) {
    // Builds a composite from the removing action and a counter placed after it. Together with the
    // three removers below, the six rows give 18 combinations.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Action>(FiniteTimeActionPtr remove, FiniteTimeActionPtr after)> make;
    };
    using F = FiniteTimeActionPtr;
    const std::vector<Case> cases = {
        {"Sequence",
         [](F r, F a) {
             return Sequence::create(MoveBy::create(0.1f, {1, 0}), r, a);
         }},
        {"nested Sequence",
         [](F r, F a) {
             // The removal sits two sequences deep: stopping the innermost one is not enough, as
             // the outer ones still have actions of their own to start.
             return Sequence::create(Sequence::create(DelayTime::create(0.1f), Sequence::create(r, a)), a->reverse());
         }},
        // Both members end in the same step; the removal comes first.
        {"Spawn",
         [](F r, F a) {
             return Spawn::create(MoveBy::create(0.2f, {1, 0}), Sequence::create(DelayTime::create(0.1f), r),
                                  Sequence::create(DelayTime::create(0.1f), a));
         }},
        {"Repeat", [](F r, F a) { return Repeat::create(Sequence::create(DelayTime::create(0.1f), r, a), 3); }},
        {"RepeatForever",
         [](F r, F a) { return RepeatForever::create(Sequence::create(DelayTime::create(0.1f), r, a)); }},
        {"Ease",
         [](F r, F a) {
             // Here the removal comes from inside the wrapped sequence, so the stop has to pass
             // through the ease as well.
             return EaseSineInOut::create(Sequence::create(MoveBy::create(0.2f, {1, 0}), r, a));
         }},
    };
    struct Remover {
        const char* name;
        // Gets a weak pointer: an action that owned its node would keep it alive, and the check
        // for a freed node below would then depend on when the action goes.
        std::function<F(std::weak_ptr<Node>)> make;
    };
    const std::vector<Remover> removers = {
        {"RemoveSelf", [](std::weak_ptr<Node>) { return RemoveSelf::create(); }},
        {"CallFunc removing the node",
         [](std::weak_ptr<Node> w) {
             return CallFunc::create([w] {
                 // The locked pointer holds the node until the removal call has returned.
                 if (auto n = w.lock()) n->removeFromParent();
             });
         }},
        {"CallFunc removing the parent",
         [](std::weak_ptr<Node> w) {
             return CallFunc::create([w] {
                 if (auto n = w.lock()) n->getParentPtr()->removeFromParent();
             });
         }},
    };
    for (const auto& c : cases) {
        for (const auto& rm : removers) {
            SCOPED_TRACE(std::string(c.name) + " / " + rm.name);
            auto parent = addNode();
            auto node = addNode(parent);
            std::weak_ptr<Node> weak = node;
            int after = 0;
            node->runAction(c.make(rm.make(weak), CallFunc::create([&] { ++after; })));
            // The test's own references must go before the frames run, or weak could not expire
            // however well the engine lets go.
            node.reset();
            parent.reset();
            // Long enough for all three rounds of the Repeat at 0.1 s each, so a composite that
            // carried on would have raised the counter.
            advance(0.5);
            EXPECT_EQ(after, 0);
            EXPECT_TRUE(weak.expired());
            // Checks the whole manager, not one node: an entry left behind by the freed node would
            // still be counted.
            EXPECT_EQ(director().getActionManager().actionCount(), 0u);
        }
    }
}

TEST_F(ActionsTest, RemoveSelfWithoutCleanupLetsTheSequenceGoOn) {
    auto node = addNode();
    int after = 0;
    // Without clean-up the node only loses its parent. The sequence is not stopped and reaches its
    // next instant in the same frame.
    node->runAction(Sequence::create(RemoveSelf::create(false), CallFunc::create([&] { ++after; })));
    frame();
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(after, 1);
}

// A callback that stops its node's actions and starts the same sequence again:
// the old run must not go on over the new one.
TEST_F(ActionsTest, CallbackRestartingItsOwnSequenceStartsItAfresh) {
    auto node = addNode();
    int firsts = 0, seconds = 0;
    // Declared ahead of its assignment because the callback refers to it. The capture is by
    // reference: a copy taken while the sequence is being built would still be null.
    std::shared_ptr<Sequence> seq;
    seq = Sequence::create(CallFunc::create([&] { ++firsts; }), CallFunc::create([&] {
                               ++seconds;
                               // Restarts on the first pass only; without this condition each run
                               // would start the next one.
                               if (seconds == 1) {
                                   // Stopping has to come first, since an action that is still
                                   // running is refused by runAction.
                                   node->stopAllActions();
                                   node->runAction(seq);
                               }
                           }),
                           MoveBy::create(0.5f, {10, 0}));
    node->runAction(seq);
    advance(2);
    EXPECT_EQ(firsts, 2);
    EXPECT_EQ(seconds, 2);
    // Two runs of the callbacks but a single move of 10: the old run stopped at the restart, and
    // the new one went through to its end.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
}

// A callback that removes another node: that node's actions, later in the
// manager's list, are not stepped any more.
TEST_F(ActionsTest, CallbackRemovingAnotherNodeStopsItsActionsAtOnce) {
    auto first = addNode();
    auto second = addNode();
    bool secondRan = false;
    std::weak_ptr<Node> weakSecond = second;
    // Both sequences fall due in the same frame, and the first node's was added first. Its
    // callback therefore removes the second node just before that node's own callback would run.
    first->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                          if (auto s = weakSecond.lock()) s->removeFromParent();
                                      })));
    second->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { secondRan = true; })));
    // Leaves the scene as the owner, so that the removal can free the node.
    second.reset();
    advance(0.5);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(weakSecond.expired());
}

TEST_F(ActionsTest, ThrowingCallbackIsReportedAndTheSequenceGoesOn) {
    std::vector<std::string> errors;
    setErrorHandler([&](std::string_view where, std::string_view message, const std::string&) {
        // The two views are copied into a string here, as they need not outlive the handler call.
        errors.push_back(std::string(where) + ": " + std::string(message));
    });
    auto node = addNode();
    bool after = false;
    node->runAction(Sequence::create(CallFunc::create([] { throw std::runtime_error("boom"); }),
                                     CallFunc::create([&] { after = true; })));
    frame();
    ASSERT_EQ(errors.size(), 1u);
    // The report names the kind of action, then the text of the exception. The throw costs only
    // that one callback: the next instant still runs in the same frame.
    EXPECT_EQ(errors[0], "CallFunc: boom");
    EXPECT_TRUE(after);
}

namespace {
// An action of the game's own whose step throws.
class ThrowingAction : public Action {
public:
    int steps = 0;
    // Never done by its own account, so it can leave the manager only by being stopped or dropped.
    bool isDone() const override { return false; }
    void step(float) override {
        // Counted before the throw, so that failed steps show as well.
        ++steps;
        throw std::runtime_error("bad step");
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<ThrowingAction>(); }
};
}  // namespace

TEST_F(ActionsTest, ActionWhoseStepThrowsIsDroppedAfterOneReport) {
    int reports = 0;
    setErrorHandler([&](std::string_view, std::string_view, const std::string&) { ++reports; });
    auto node = addNode();
    auto bad = std::make_shared<ThrowingAction>();
    node->runAction(bad);
    advance(1);
    // One second is 30 frames: an action kept after its failure would have been stepped, and
    // reported, 30 times.
    EXPECT_EQ(bad->steps, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsRunOnTheNotificationNodeAcrossSceneChanges) {
    auto note = Node::create();
    // This node hangs on the director and not on a scene, so replacing the scene does not clean up
    // the actions below it.
    director().setNotificationNode(note);
    auto child = Node::create();
    note->addChild(child);
    child->runAction(MoveTo::create(1, {100, 0}));
    advance(0.5);
    director().replaceScene(Scene::create());
    advance(0.5);
    // Half a second before and half a second after the change give the whole move, with no
    // progress lost or restarted.
    EXPECT_EQ(child->getPositionX(), 100);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    auto node = addNode();
    auto move = MoveBy::create(1, {100, 0});
    move->setTag(7);
    auto spin = RotateBy::create(1, 90);
    spin->setTag(8);
    node->runAction(move);
    node->runAction(spin);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // The lookup returns a plain pointer to the very object that was run, not a copy; an unknown
    // tag gives null.
    EXPECT_EQ(node->getActionByTag(7), move.get());
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    advance(1);
    // Stopped before its first step, the move leaves x at exactly 0, while the other action on the
    // same node runs to its end.
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_NEAR(node->getRotation(), 90, 1e-4);
}

// A node dropped while its action waits off the scene: the action goes with
// it, and a new node that happens to get the same address has no actions.
TEST_F(ActionsTest, ActionsOfADeadNodeAreNotCountedForANewOne) {
    auto node = Node::create();
    // The node has not joined a scene, so the action is registered but waits.
    node->runAction(MoveBy::create(1, {1, 0}));
    node.reset();
    auto fresh = Node::create();  // often at the freed address
    EXPECT_EQ(fresh->getNumberOfRunningActions(), 0u);
    // Already zero before a frame has passed: the entry goes with the node and not at the next
    // step. The frame after it then checks that the manager can still step.
    EXPECT_EQ(director().getActionManager().actionCount(), 0u);
    frame();
}

TEST_F(ActionsTest, BadInputIsLoggedNotRun) {
    // Wrappers given nothing return null themselves, so there is no empty wrapper to run.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    auto seq = Sequence::create(MoveBy::create(1, {1, 0}), nullptr, DelayTime::create(1));
    // An empty entry in a list is left out and the rest is kept: two actions of 1 s each make a
    // duration of 2.
    EXPECT_EQ(seq->size(), 2u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 2);
    EXPECT_TRUE(logContains("Sequence: 1 empty action(s) left out"));
    // Negative and NaN durations both become 0, so such an action ends in its first step. NaN
    // needs its own handling, because comparisons such as d < 0 are false for it.
    EXPECT_FLOAT_EQ(MoveBy::create(-3, {})->getDuration(), 0);
    EXPECT_FLOAT_EQ(MoveBy::create(NAN, {})->getDuration(), 0);
    auto node = addNode();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    // A sequence without members is valid: it can be run and is finished after one frame.
    auto empty = Sequence::create();
    node->runAction(empty);
    frame();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
