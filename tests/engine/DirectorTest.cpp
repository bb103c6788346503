/*
 * Drives the director one frame at a time on a virtual clock and checks what changes within a
 * frame and what waits for its end. The tests put code into a frame through the backend's poll and
 * draw steps, through timers and through actions, then read the state once the frame is over.
 * Scene changes stay pending until the next frame, and nodes removed during a frame are held until
 * it ends. The remaining tests cover the clock, the notification node, errors in the draw step,
 * application events and the reset of the director.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "support/EngineFixture.h"
#include "support/InputBackend.h"

using namespace engine;

namespace {

// An input backend that also runs a function as each frame's draw step.
class DrawingBackend : public InputBackend {
public:
    std::function<void(Director&)> onRender;
    void render(Director& d) override {
        if (onRender) onRender(d);
    }
};

class DirectorTest : public EngineFixture {
protected:
    // Created on the first call and kept, so a test that sets onPoll and onRender through separate
    // calls reaches one and the same backend. A test that never calls this runs on whatever
    // backend the fixture set up.
    std::shared_ptr<DrawingBackend> backend() {
        if (!backend_) {
            backend_ = std::make_shared<DrawingBackend>();
            director().setBackend(backend_);
        }
        return backend_;
    }

private:
    std::shared_ptr<DrawingBackend> backend_;
};

}  // namespace

// However the change is asked for, the frame that asks goes on with the old
// scene; the next frame runs the new one, entered once, the old one gone.
TEST_F(DirectorTest, ReplacedSceneBecomesTheRunningOneOnTheNextFrame) {
    enum class From { BetweenFrames, Input, Timer, Action };
    struct Case {
        const char* name;
        From from;
    };
    const std::vector<Case> cases = {
        {"between frames", From::BetweenFrames},
        {"input", From::Input},
        {"timer", From::Timer},
        {"action", From::Action},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = director();
        // The cases share one director: the scene entered in one pass is the running scene that
        // the next pass replaces.
        auto old = d.getRunningScene();
        auto next = Scene::create();
        int enters = 0, oldExits = 0, oldTimer = 0;
        next->addNodeEventListener([&](NodeEvent e) { enters += e == NodeEvent::Enter; });
        old->addNodeEventListener([&](NodeEvent e) { oldExits += e == NodeEvent::Exit; });
        // An interval of 0 fires once per frame, which makes oldTimer a count of the frames the
        // old scene has run.
        old->schedule([&](float) { ++oldTimer; }, 0);
        frame();
        ASSERT_EQ(oldTimer, 1);

        // Who runs in the asking frame after the request, and which scene it sees.
        std::shared_ptr<Scene> seenLaterInFrame;
        // The same request is made from each place. Right after it the old scene must still be
        // running, with the new one merely pending.
        auto ask = [&] {
            d.replaceScene(next);
            EXPECT_EQ(d.getRunningScene(), old);
            EXPECT_EQ(d.getPendingScene(), next);
        };
        // The draw step comes after input, timers and actions, so it shows which scene the rest of
        // the frame sees after the request.
        backend()->onRender = [&](Director& dd) { seenLaterInFrame = dd.getRunningScene(); };
        switch (c.from) {
            case From::BetweenFrames:
                ask();
                break;
            case From::Input:
                backend()->onPoll = [&](Director&) { ask(); };
                break;
            case From::Timer:
                // A global timer belongs to no node, so it is the scheduler that asks here and not
                // the old scene.
                d.getScheduler().scheduleGlobalOnce([&](float) { ask(); }, 0);
                break;
            case From::Action:
                old->runAction(CallFunc::create(ask));
                break;
        }
        if (c.from != From::BetweenFrames) {
            frame();  // the asking frame
            EXPECT_EQ(seenLaterInFrame, old);
            EXPECT_EQ(d.getRunningScene(), old);
            // One tick from the frame before the request and one from the asking frame: the old
            // scene's timers are not cut off midway.
            EXPECT_EQ(oldTimer, 2);
        }
        frame();
        EXPECT_EQ(seenLaterInFrame, next);
        EXPECT_EQ(d.getRunningScene(), next);
        EXPECT_NE(d.getRunningScene(), old);
        EXPECT_EQ(d.getPendingScene(), nullptr);
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(oldExits, 1);
        EXPECT_FALSE(old->isRunning());
        EXPECT_TRUE(next->isRunning());
        // The count is taken after the switch, and half a second, 15 frames at 1/30, must add
        // nothing to it. The local pointer still holds the old scene, so its timer stops through
        // cleanup and not through destruction.
        int timerBefore = oldTimer;
        advance(0.5);
        EXPECT_EQ(oldTimer, timerBefore);  // cleaned up with its scene
        // The handler writes to a local of this pass, so it is removed before that local goes out
        // of scope.
        backend()->onRender = nullptr;
    }
}

// The second request overwrites the pending scene. The first is dropped without an Enter event, so
// code that relies on Enter never runs for it.
TEST_F(DirectorTest, OnlyTheLastOfSeveralReplacementsIsEntered) {
    auto a = Scene::create(), b = Scene::create();
    int aEnters = 0;
    a->addNodeEventListener([&](NodeEvent e) { aEnters += e == NodeEvent::Enter; });
    director().replaceScene(a);
    director().replaceScene(b);
    frame();
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(aEnters, 0);
}

TEST_F(DirectorTest, TheFirstSceneRunsAtOnce) {
    // The reset leaves the director without a running scene, the one state in which replaceScene
    // acts immediately.
    Director::resetInstance();
    auto s = Scene::create();
    director().replaceScene(s);  // nothing running yet: no wait
    EXPECT_EQ(director().getRunningScene(), s);
    EXPECT_TRUE(s->isRunning());
}

TEST_F(DirectorTest, NotificationNodeOutlivesSceneChangesAndIsCleanedWhenReplaced) {
    auto note = Node::create();
    int runs = 0;
    director().setNotificationNode(note);
    EXPECT_TRUE(note->isRunning());
    note->schedule([&](float) { ++runs; }, 0);
    director().replaceScene(Scene::create());
    advance(1);
    // One second is 30 frames at 1/30 and the timer fires in each, including the frame that
    // switches scenes.
    EXPECT_EQ(runs, 30);
    EXPECT_TRUE(note->isRunning());
    auto other = Node::create();
    director().setNotificationNode(other);
    EXPECT_FALSE(note->isRunning());
    // The test still holds the old node, so a count that stays at 30 shows its timer was stopped
    // when it was replaced, not that the node died.
    advance(1);
    EXPECT_EQ(runs, 30);
    EXPECT_EQ(director().getNotificationNode(), other);
}

TEST_F(DirectorTest, AdvanceRunsWholeFramesAndMovesTheVirtualClock) {
    struct Case {
        double interval;
        double seconds;
        int frames;
    };
    // A part of a frame counts as a whole one: 0.05 s at 1/30 is 1.5 intervals and runs 2 frames,
    // 0.01 s runs 1. Exact multiples must not gain a frame through rounding, so 1.0 s gives 30 and
    // not 31. Zero and negative times run none.
    const std::vector<Case> cases = {
        {1.0 / 30, 1.0, 30}, {1.0 / 30, 0.5, 15}, {1.0 / 30, 0.01, 1}, {1.0 / 30, 1.0 / 30, 1},
        {1.0 / 30, 0.0, 0},  {1.0 / 30, -1, 0},   {1.0 / 60, 1.0, 60}, {1.0 / 30, 0.05, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.seconds);
        director().setAnimationInterval(c.interval);
        double before = Clock::instance().now();
        uint64_t framesBefore = director().getFrameCount();
        EXPECT_EQ(director().advance(c.seconds), c.frames);
        EXPECT_EQ(director().getFrameCount() - framesBefore, static_cast<uint64_t>(c.frames));
        // The clock moves by the frames run, not by the seconds asked for: 0.05 s at 1/30 moves it
        // about 0.0667 s.
        EXPECT_NEAR(Clock::instance().now() - before, c.frames * c.interval, 1e-9);
    }
}

TEST_F(DirectorTest, VirtualClockMovesOnlyWithFramesAndKeepsItsDate) {
    auto& clock = Clock::instance();
    ASSERT_TRUE(clock.isVirtual());
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(clock.epochSeconds(), 1767225600.0);
    // A negative step is ignored, so the virtual time cannot run backwards.
    clock.advance(-5);
    EXPECT_EQ(clock.now(), 0);
    advance(2);
    EXPECT_NEAR(clock.now(), 2, 1e-9);
    // The expected value is built from the clock's own reading and not from a flat 2, since adding
    // up 60 frame intervals may leave a tiny rounding error that the cut to whole milliseconds
    // could expose.
    EXPECT_EQ(clock.epochMillis(), static_cast<int64_t>((1767225600.0 + clock.now()) * 1000));
    // Setting the date shifts the epoch time alone. The running time stays at 2, and both go on
    // together from there.
    clock.setEpochSeconds(1000);
    EXPECT_NEAR(clock.now(), 2, 1e-9);
    EXPECT_NEAR(clock.epochSeconds(), 1000, 1e-9);
    advance(1);
    EXPECT_NEAR(clock.epochSeconds(), 1001, 1e-9);
}

// A node removed during a frame lives until the frame ends, so code further
// down the frame may still use it; removed between frames it goes at once.
TEST_F(DirectorTest, NodeRemovedInAFrameIsReleasedWhenTheFrameEnds) {
    auto node = Node::create();
    scene()->addChild(node);
    std::weak_ptr<Node> weak = node;
    bool aliveAtRender = false;
    backend()->onPoll = [&](Director&) {
        // The locked pointer is gone when the handler returns, so what keeps the node alive up to
        // the draw step is the director.
        if (auto n = weak.lock()) n->removeFromParent();
    };
    backend()->onRender = [&](Director&) { aliveAtRender = !weak.expired(); };
    // From here the scene holds the only strong reference; with the test's own pointer left, the
    // node could not expire.
    node.reset();
    frame();
    EXPECT_TRUE(aliveAtRender);
    EXPECT_TRUE(weak.expired());

    auto other = Node::create();
    scene()->addChild(other);
    std::weak_ptr<Node> weakOther = other;
    other.reset();
    // The temporary from lock() keeps the node alive during its own removal and is released at the
    // end of the statement.
    weakOther.lock()->removeFromParent();
    EXPECT_TRUE(weakOther.expired());
}

namespace {
// A node whose destructor removes another node: it runs while the director
// empties its release pool at the end of a frame.
class DetachOnDestroy : public Node {
public:
    static std::shared_ptr<DetachOnDestroy> create(NodePtr other) {
        auto n = std::shared_ptr<DetachOnDestroy>(new DetachOnDestroy());
        n->other_ = std::move(other);
        return n;
    }
    ~DetachOnDestroy() override {
        // The removal happens while other_ is still a strong reference; the member itself is
        // released only after this body has run.
        if (other_) other_->removeFromParent();
    }

private:
    NodePtr other_;
};
}  // namespace

// Each of the 64 dying nodes asks for another removal while the pool is being emptied, so the pool
// has to cope with entries arriving meanwhile. Both halves must be gone after a single frame.
TEST_F(DirectorTest, NodeFreedAtFrameEndMayRemoveOthersFromItsDestructor) {
    std::vector<std::weak_ptr<Node>> others;
    for (int i = 0; i < 64; ++i) {
        auto other = Node::create();
        scene()->addChild(other);
        others.push_back(other);
        auto n = DetachOnDestroy::create(other);
        scene()->addChild(n);
        n->runAction(RemoveSelf::create());
    }
    frame();  // the removed nodes die as the frame ends and remove the others
    for (const auto& w : others) EXPECT_TRUE(w.expired());
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(DirectorTest, ErrorWhileDrawingIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> where;
    setErrorHandler([&](std::string_view w, std::string_view, const std::string&) { where.emplace_back(w); });
    backend()->onRender = [](Director&) { throw std::runtime_error("no texture"); };
    frame();
    frame();
    // The handler is told the step that failed, once per frame. A frame whose drawing throws still
    // counts as a frame.
    EXPECT_EQ(where, (std::vector<std::string>{"render", "render"}));
    EXPECT_EQ(director().getFrameCount(), 2u);
}

TEST_F(DirectorTest, AppEventsAndEnd) {
    std::vector<std::string> seen;
    for (const char* name : {"key_back", "app_enter_foreground", "App_Enter_Background"}) {
        director().getEvents().addEventListener(name, [&](const Event& e) { seen.push_back(e.name); });
    }
    director().dispatchBackKey();
    director().dispatchForeground(true);
    director().dispatchForeground(false);
    EXPECT_EQ(seen, (std::vector<std::string>{kEventKeyBack, kEventEnterForeground, kEventEnterBackground}));
    EXPECT_FALSE(director().isEnding());
    director().end();
    EXPECT_TRUE(director().isEnding());
}

TEST_F(DirectorTest, ResetDropsScenesTimersActionsAndListeners) {
    auto node = Node::create();
    scene()->addChild(node);
    int exits = 0;
    // The listener proves that a reset takes the running scene through its normal exit, once,
    // instead of just dropping it.
    scene()->addNodeEventListener([&](NodeEvent e) { exits += e == NodeEvent::Exit; });
    node->runAction(MoveBy::create(1, {1, 1}));
    // Neither this timer nor the listener below hangs on a node, so the scene's exit alone would
    // not remove them.
    director().getScheduler().scheduleGlobal([](float) {}, 0);
    director().getEvents().addEventListener("x", [](const Event&) {});
    Director::resetInstance();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(node->isRunning());
    // Taken after the reset, so the checks read the director that later callers get.
    auto& d = director();
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getScheduler().entryCount(), 0u);
    EXPECT_EQ(d.getActionManager().actionCount(), 0u);
    EXPECT_EQ(d.getEvents().listenerCount(), 0u);
}
