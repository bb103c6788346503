/*
 * Steps the node transitions frame by frame and checks their timing, their end state and the
 * invisible blockers that swallow touches while some of them run. Each test starts a transition,
 * advances a counted number of 1/30 s frames, then probes with a tap or counts the blockers in the
 * scene. Many checks come in pairs, one frame before the end and one frame later, so a change of
 * duration by a single frame shows up. Other tests remove a node or replace the scene midway to
 * see that blockers and callbacks go with it.
 */
#include "app/views/kit/NodeTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "app/support/UiKitFixture.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

using NodeTranslator::interceptViewCount;

class NodeTranslatorTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        window = engine::Node::create();
        window->setName("window");
        // A height other than 0 shows that slides return the window to its own place and not to
        // the origin.
        window->setPosition(0, 100);
        scene()->addChild(window, 10);
    }
    // Frames of 1/30 s until `seconds` have passed (the first at or after them).
    static int framesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 30 - 1e-6)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    engine::NodePtr window;
};

TEST_F(NodeTranslatorTest, EachBlockingTransitionSwallowsTapsForExactlyItsTime) {
    // The start function gets the node to animate; showInterceptView ignores it, as it blocks the
    // scene without moving anything.
    struct Case {
        const char* name;
        double seconds;
        std::function<void(const engine::NodePtr&)> start;
    };
    const std::vector<Case> cases = {
        {"transZoomOut", 0.25, [](auto& n) { NodeTranslator::transZoomOut(n); }},
        {"transZoomIn", 0.2, [](auto& n) { NodeTranslator::transZoomIn(n); }},
        {"transUp", 0.3, [](auto& n) { NodeTranslator::transUp(n); }},
        {"transDown", 0.3, [](auto& n) { NodeTranslator::transDown(n); }},
        {"btnEffect", 0.22, [](auto& n) { NodeTranslator::btnEffect(n); }},
        {"changeColor", 0.4, [](auto& n) { NodeTranslator::changeColor(n); }},
        {"showInterceptView", 1.5, [](auto&) { NodeTranslator::showInterceptView(1.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A blocker left over from the previous case would make the checks below pass for the
        // wrong reason.
        ASSERT_TRUE(probeTapGetsThrough());
        c.start(window);
        EXPECT_EQ(interceptViewCount(scene()), 1u);
        EXPECT_FALSE(probeTapGetsThrough());
        // The frame count is rounded up: 0.25 s is 7.5 frames, so 8. Taps are still swallowed
        // after 7 frames and get through after the eighth.
        frames(framesFor(c.seconds) - 1);
        EXPECT_FALSE(probeTapGetsThrough());
        frame();
        EXPECT_TRUE(probeTapGetsThrough());
        EXPECT_EQ(interceptViewCount(scene()), 0u);
        // One more second lets anything still running on the shared window finish before the next
        // case.
        frames(30);
    }
}

TEST_F(NodeTranslatorTest, TheLeavesTransitionsNeverBlock) {
    auto other = engine::Node::create();
    scene()->addChild(other);
    NodeTranslator::transMove(window, {0, 0}, {100, 100});
    NodeTranslator::transMoveBy(window, 0.5f, {10, 0}, [] {});
    NodeTranslator::transAlphaOnce(window, false);
    NodeTranslator::transAlpha(window);
    NodeTranslator::transColorLoop(other);
    NodeTranslator::transUpAndDown(other, 0);
    NodeTranslator::bigchangeColor(other);
    // Ninety frames are 3 s, longer than the 2.4 s of the long flash. Probing before every frame
    // also catches a blocker that stands only briefly.
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(probeTapGetsThrough()) << "frame " << i;
        frame();
    }
    EXPECT_EQ(interceptViewCount(scene()), 0u);
}

TEST_F(NodeTranslatorTest, OverlappingBlockersKeepTouchesBlockedUntilTheLaterEnds) {
    NodeTranslator::transZoomIn(window);  // 0.2 s
    NodeTranslator::transUp(window);      // 0.3 s
    // Each transition adds its own blocker; they are not merged, so the end of the shorter one
    // cannot free touches for the longer.
    EXPECT_EQ(interceptViewCount(scene()), 2u);
    // After 6 frames the 0.2 s blocker is gone and the 0.3 s one still stands; 3 more frames bring
    // the total to 9 and release it.
    frames(framesFor(0.2));
    EXPECT_EQ(interceptViewCount(scene()), 1u);
    EXPECT_FALSE(probeTapGetsThrough());
    frames(framesFor(0.3) - framesFor(0.2));
    EXPECT_TRUE(probeTapGetsThrough());

    // A later, longer one started while the first stands.
    NodeTranslator::showInterceptView(0.3f);
    frames(framesFor(0.2));
    // It starts at frame 6 and takes 7 frames, so it ends at frame 13, while the first blocker
    // ends at frame 9. The checks below fall on frames 9, 12 and 13.
    NodeTranslator::btnEffect(window);  // ends 0.2 + 0.22 s after the start
    frames(framesFor(0.3) - framesFor(0.2));
    EXPECT_FALSE(probeTapGetsThrough());
    frames(framesFor(0.22) - (framesFor(0.3) - framesFor(0.2)) - 1);
    EXPECT_FALSE(probeTapGetsThrough());
    frame();
    EXPECT_TRUE(probeTapGetsThrough());
}

TEST_F(NodeTranslatorTest, ADialogPoppingOutSwallowsATapOnAnotherButton) {
    int taps = 0;
    auto button = engine::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize({100, 100});
    button->setPosition(50, 50);
    button->addClickEventListener([&](engine::Widget*) { ++taps; });
    // The button is far above the window in drawing order, at 950 against 10, so the blocker has
    // to sit higher still to take the tap.
    scene()->addChild(button, 950);
    bool closed = false;
    NodeTranslator::transZoomIn(window, [&] { closed = true; });
    tap(button);
    EXPECT_EQ(taps, 0);
    frames(framesFor(0.2));
    EXPECT_TRUE(closed);
    // The pop-out ends at 0.8 scale and does not restore it, so a window that is to be shown again
    // needs its scale set back.
    EXPECT_FLOAT_EQ(window->getScale(), 0.8f);
    tap(button);
    EXPECT_EQ(taps, 1);
}

TEST_F(NodeTranslatorTest, SlidesMoveByTheVisibleHeightAndSlidingOutLeavesTheWindowBelow) {
    bool in = false, out = false;
    NodeTranslator::transUp(window, [&] { in = true; });
    // The window is moved down by the visible height at once, before any frame runs: 100 - 1136 =
    // -1036.
    EXPECT_FLOAT_EQ(window->getPositionY(), 100 - 1136);
    frames(framesFor(0.3));
    EXPECT_TRUE(in);
    EXPECT_FLOAT_EQ(window->getPositionY(), 100);
    NodeTranslator::transDown(window, [&] { out = true; });
    // Ten frames beyond the end show that the window stays down and does not spring back.
    frames(framesFor(0.3) + 10);
    EXPECT_TRUE(out);
    EXPECT_FLOAT_EQ(window->getPositionY(), 100 - 1136);
    // Sliding out does not remove the window; whoever started it has to do that, for example in
    // the callback.
    EXPECT_NE(window->getParent(), nullptr);
}

TEST_F(NodeTranslatorTest, ADeferredSlideRunsOnceAndHoldsItsBlockerUntilItEnds) {
    int first = 0, second = 0;
    NodeTranslator::transUpBefore(window);
    // Preparing puts the window below the screen and blocks touches, then waits for transUpBegin.
    // Five seconds without it change nothing.
    EXPECT_FLOAT_EQ(window->getPositionY(), 100 - 1136);
    frames(framesFor(5));
    EXPECT_FALSE(probeTapGetsThrough());
    EXPECT_EQ(interceptViewCount(scene()), 1u);

    NodeTranslator::transUpBegin(window, [&] { ++first; });
    NodeTranslator::transUpBegin(window, [&] { ++second; });  // a second reply handler
    // The waiting blocker stays while the slide adds its own, so there is no gap between them;
    // both are gone when the slide ends. The second begin adds none.
    EXPECT_EQ(interceptViewCount(scene()), 2u);
    frames(framesFor(0.3) - 1);
    EXPECT_FALSE(probeTapGetsThrough());
    frame();
    EXPECT_TRUE(probeTapGetsThrough());
    EXPECT_EQ(interceptViewCount(scene()), 0u);
    EXPECT_FLOAT_EQ(window->getPositionY(), 100);
    frames(30);
    EXPECT_EQ(first, 1);
    // The first begin uses up the preparation, so the later one is ignored and its callback
    // dropped, not queued.
    EXPECT_EQ(second, 0);
    EXPECT_FLOAT_EQ(window->getPositionY(), 100);
}

TEST_F(NodeTranslatorTest, BeginDoesNothingToAWindowThatWasNotPrepared) {
    bool called = false;
    // An ordinary slide leaves no preparation behind, so begin finds nothing to do: no movement,
    // no blocker and no callback. Callers must not rely on that callback for work that has to
    // happen.
    NodeTranslator::transUp(window);
    frames(framesFor(0.3));
    NodeTranslator::transUpBegin(window, [&] { called = true; });
    frames(30);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(window->getPositionY(), 100);
    EXPECT_TRUE(probeTapGetsThrough());
}

TEST_F(NodeTranslatorTest, TheDeferredBlockerNeverOutlivesItsWindow) {
    // The reply never comes and the window is closed (or its scene replaced).
    NodeTranslator::transUpBefore(window);
    EXPECT_FALSE(probeTapGetsThrough());
    // Taking the window out of the tree releases the blocker immediately; no frame passes before
    // the checks.
    window->removeFromParent();
    EXPECT_EQ(interceptViewCount(scene()), 0u);
    EXPECT_TRUE(probeTapGetsThrough());

    // The reply never comes and the window stays: the wait is bounded.
    auto stuck = engine::Node::create();
    scene()->addChild(stuck);
    NodeTranslator::transUpBefore(stuck);
    // The limit is 12 s, or 360 frames: still blocked after 359, free after one more. Without it,
    // a lost reply would leave the screen dead for good.
    frames(framesFor(NodeTranslator::kDeferredSlideMaxWait) - 1);
    EXPECT_FALSE(probeTapGetsThrough());
    frame();
    EXPECT_TRUE(probeTapGetsThrough());
    EXPECT_TRUE(logContains("waited 12 s for its data"));
    // A late reply still slides the window in.
    bool called = false;
    // Running out of time gives up the blocker only. The preparation stays, so the window still
    // slides back to its own height, here 0, and calls back.
    NodeTranslator::transUpBegin(stuck, [&] { called = true; });
    frames(framesFor(0.3));
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(stuck->getPositionY(), 0);
}

TEST_F(NodeTranslatorTest, PreparingTwiceLeavesNoBlockerBehind) {
    NodeTranslator::transUpBefore(window);
    NodeTranslator::transUpBefore(window);
    // The second call must not leave the first blocker without an owner, since begin and its slide
    // would then clear just one of the two.
    EXPECT_EQ(interceptViewCount(scene()), 1u);
    NodeTranslator::transUpBegin(window);
    frames(framesFor(0.3));
    EXPECT_EQ(interceptViewCount(scene()), 0u);
    EXPECT_TRUE(probeTapGetsThrough());
}

TEST_F(NodeTranslatorTest, ADelayedCallNeverRunsInTheCallingFrameAndRunsOnce) {
    int outside = 0, inside = 0, other = 0;
    // The delay is shorter than a frame, so both calls are due on the very next one. Two separate
    // calls must both run, neither replacing the other.
    NodeTranslator::deltaDo(0.01f, [&] { ++outside; });
    NodeTranslator::deltaDo(0.01f, [&] { ++other; });
    EXPECT_EQ(outside, 0);
    uint64_t askedIn = 0, ranIn = 0;
    // The third call is made from inside the scheduler's own update, where a delay of 0.01 s could
    // already seem to have passed. It must still wait for a later frame, which the two frame
    // numbers confirm.
    director().getScheduler().scheduleGlobalOnce(
        [&](float) {
            askedIn = director().getFrameCount();
            NodeTranslator::deltaDo(0.01f, [&] {
                ++inside;
                ranIn = director().getFrameCount();
            });
        },
        0);
    frame();
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(inside, 0);
    frames(5);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(inside, 1);
    EXPECT_GT(ranIn, askedIn);
    NodeTranslator::deltaDo(0.5f, {});  // no callback: nothing to run
    frames(20);
}

TEST_F(NodeTranslatorTest, ADelayedCallForAScreenThatHasGoneDoesNothing) {
    int ran = 0;
    NodeTranslator::deltaDo(
        0.1f, [&] { ++ran; }, window);
    window->removeFromParent();
    // Dropping the fixture's reference as well lets the node itself go, so the delayed call must
    // not keep it alive or touch it.
    window.reset();
    frames(10);
    EXPECT_EQ(ran, 0);
    auto kept = engine::Node::create();
    scene()->addChild(kept);
    NodeTranslator::deltaDo(
        0.1f, [&] { ++ran; }, kept);
    frames(10);
    EXPECT_EQ(ran, 1);
}

TEST_F(NodeTranslatorTest, AFlashDimsThenEndsWhiteEvenOnATintedNode) {
    auto sprite = engine::Node::create();
    // The red tint shows that the flash ends at white and does not bring the node's earlier colour
    // back.
    sprite->setColor({255, 0, 0});
    scene()->addChild(sprite);
    bool done = false;
    NodeTranslator::changeColor(sprite, [&] { done = true; });
    frames(6);  // the middle of the cycle: the flash colour
    EXPECT_NEAR(sprite->getColor().g, 50, 1);
    // Frames 6 + 5 make 11 of the 12 that one 0.4 s cycle takes, so the callback is not due until
    // the next.
    frames(5);
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(sprite->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(NodeTranslatorTest, TheLongFlashLastsSixCyclesWithoutBlocking) {
    bool done = false;
    NodeTranslator::bigchangeColor(window, [&] { done = true; });
    // Six cycles of 0.4 s (12 frames), 2.4 s in all.
    frames(6 * 12 - 1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(probeTapGetsThrough());
    frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(window->getColor(), (engine::Color3B{255, 255, 255}));
}

TEST_F(NodeTranslatorTest, AFlashWhoseNodeIsGoneStopsWithoutItsCallback) {
    auto sprite = engine::Node::create();
    scene()->addChild(sprite);
    // Taken before the flash starts, so an equal count at the end proves that no scheduler entry
    // was left behind.
    size_t entries = director().getScheduler().entryCount();
    bool done = false;
    NodeTranslator::bigchangeColor(sprite, [&] { done = true; });
    frames(3);
    sprite->removeFromParent();
    sprite.reset();
    // A hundred frames are well past the 72 the flash would have needed, so the callback has been
    // dropped and not just delayed.
    frames(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(director().getScheduler().entryCount(), entries);
}

TEST_F(NodeTranslatorTest, TheGuideArrowBobsThirtyUnitsAlongItsAngle) {
    NodeTranslator::transUpAndDown(window, 0);
    // Twelve frames take the arrow out by 30 units and the next twelve bring it back to where it
    // started.
    frames(12);
    EXPECT_NEAR(window->getPositionY(), 130, 0.01);
    EXPECT_NEAR(window->getPositionX(), 0, 0.01);
    frames(12);
    EXPECT_NEAR(window->getPositionY(), 100, 0.01);
    auto right = engine::Node::create();
    scene()->addChild(right);
    // Angle 0 points up and a quarter turn points right, so the angle grows clockwise from the
    // upward direction.
    NodeTranslator::transUpAndDown(right, std::numbers::pi_v<float> / 2);
    frames(12);
    EXPECT_NEAR(right->getPositionX(), 30, 0.01);
    EXPECT_NEAR(right->getPositionY(), 0, 0.01);
}

TEST_F(NodeTranslatorTest, TheColourLoopCanBeStoppedWhereItStands) {
    engine::Action* loop = NodeTranslator::transColorLoop(window);
    ASSERT_NE(loop, nullptr);
    frames(15);  // at the far tint
    auto c = window->getColor();
    EXPECT_EQ(c, (engine::Color3B{247, 102, 12}));
    // The returned action is the handle for stopping the loop. Stopping leaves the tint as it is,
    // so a caller that wants the plain colour back has to set it.
    window->stopAction(loop);
    frames(15);
    EXPECT_EQ(window->getColor(), c);
}

TEST_F(NodeTranslatorTest, ABlockerGoesWithItsSceneAndItsCallbackNeverRuns) {
    bool ran = false;
    NodeTranslator::showInterceptView(0.5f, [&] { ran = true; });
    // Replacing the scene takes the blocker along. The 30 frames below cover its 0.5 s twice, so a
    // callback that had survived would have run by then.
    director().replaceScene(engine::Scene::create());
    frames(30);
    EXPECT_FALSE(ran);
    EXPECT_EQ(interceptViewCount(director().getRunningScene()), 0u);
}

TEST_F(NodeTranslatorTest, APopInEndsAtFullSizeAndCallsBack) {
    bool done = false;
    NodeTranslator::transZoomOut(window, [&] { done = true; });
    // The pop-in first grows past full size: 0.15 s is 4.5 frames, rounded up to 5, where the
    // scale is still close to its 1.1 peak. Three more frames reach the end at 8.
    frames(framesFor(0.15));
    EXPECT_NEAR(window->getScale(), 1.1f, 0.02f);
    frames(framesFor(0.25) - framesFor(0.15));
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
}

}  // namespace
