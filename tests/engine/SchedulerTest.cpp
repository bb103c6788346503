/*
 * Pins down when scheduled callbacks run, using a virtual clock that the tests move in frames of
 * 1/30 s. Timers are either global or owned by a node; a node's timers also depend on whether it
 * is on the running scene and still alive. The tests cover the frame a timer first runs in, its
 * beat over many frames, the time passed to it, and changes made while an update is under way.
 * Callbacks capture locals by reference, so a timer must not run after the locals it uses are
 * gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Touch.h"
#include "support/EngineFixture.h"
#include "support/InputBackend.h"

using namespace engine;

namespace {

class SchedulerTest : public EngineFixture {
protected:
    Scheduler& scheduler() { return director().getScheduler(); }
    double now() const { return Clock::instance().now(); }
};

}  // namespace

TEST_F(EngineFixture, OneShotNeverRunsInTheFrameThatScheduledIt) {
    int runs = 0;
    auto& d = Director::getInstance();
    // Scheduled from inside a frame's timer callback.
    d.getScheduler().scheduleGlobalOnce(
        [&](float) { d.getScheduler().scheduleGlobalOnce([&](float) { ++runs; }, 0.01f); }, 0);
    // The inner delay of 0.01 s is shorter than this 0.033 s frame, so elapsed time alone would
    // let it run here.
    d.advance(1.0 / 30);  // the outer runs, schedules the inner
    EXPECT_EQ(runs, 0);
    d.advance(1.0 / 30);
    EXPECT_EQ(runs, 1);
}

// A one-shot of 0.01 s asked for in frame 1 from each place a frame runs
// code: before the timers (a touch handler), among them, after them (an
// action's callback). It runs in frame 2, never in frame 1; global or a node's.
TEST_F(SchedulerTest, OneShotRunsInTheFrameAfterTheOneThatScheduledIt) {
    enum class From { Touch, Timer, Action };
    struct Case {
        const char* name;
        From from;
        bool onNode;
    };
    const std::vector<Case> cases = {
        {"touch handler", From::Touch, false}, {"touch handler, node", From::Touch, true},
        {"timer", From::Timer, false},         {"timer, node", From::Timer, true},
        {"action", From::Action, false},       {"action, node", From::Action, true},
    };
    auto backend = std::make_shared<InputBackend>();
    director().setBackend(backend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = Node::create();
        node->setContentSize({10, 10});
        scene()->addChild(node);
        uint64_t scheduledIn = 0, ranIn = 0;
        auto ask = [&] {
            // Adding 1 keeps the number above 0 even in the first frame, so 0 can mean "has not
            // happened". Both records add the same 1, which leaves their difference true.
            scheduledIn = director().getFrameCount() + 1;
            auto fn = [&](float) { ranIn = director().getFrameCount() + 1; };
            if (c.onNode) {
                node->scheduleOnce(fn, 0.01f);
            } else {
                scheduler().scheduleGlobalOnce(fn, 0.01f);
            }
        };
        switch (c.from) {
            case From::Touch: {
                auto l = std::make_shared<TouchListener>();
                l->onBegan = [&](Touch&) {
                    ask();
                    return true;
                };
                node->setTouchListener(l);
                // The touch is sent while the frame polls its input, which puts the handler before
                // that frame's timers.
                backend->onPoll = [](Director& d) { d.getTouchDispatcher().touchBegan(1, {5, 5}); };
                break;
            }
            case From::Timer:
                // With a delay of 0 this runs among the timers of the next frame, and asks for the
                // one-shot from there.
                scheduler().scheduleGlobalOnce([&](float) { ask(); }, 0);
                break;
            case From::Action:
                node->runAction(CallFunc::create(ask));
                break;
        }
        frame();
        // Checked first, because a request that was never made would also leave `ranIn` at 0 and
        // let the next check pass.
        ASSERT_NE(scheduledIn, 0u);
        EXPECT_EQ(ranIn, 0u);
        frame();
        EXPECT_EQ(ranIn, scheduledIn + 1);
        // Touch 1 was begun but never ended; cancelling it lets the next case begin a touch with
        // the same id.
        director().getTouchDispatcher().cancelAll();
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, RepeatingTimersKeepTheirBeat) {
    struct Case {
        float interval;
        double seconds;
        int runs;
    };
    // The beat need not fit whole frames: 0.25 s is 7.5 frames, so runs land on frames 8, 15, 23,
    // 30 and so on, which makes 8 in 2 s. An interval of 1.5 s does not come due within 1 s.
    const std::vector<Case> cases = {
        {0, 1, 30},  // every frame
        {1.0f / 30, 1, 30}, {0.1f, 1, 10}, {0.25f, 2, 8}, {0.8f, 4, 5}, {1.5f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval);
        std::vector<double> at;
        double start = now();
        auto id = scheduler().scheduleGlobal([&](float) { at.push_back(now() - start); }, c.interval);
        advance(c.seconds);
        // The callback writes to `at` and reads `start`, which end with this pass of the loop, so
        // the timer has to go before the next advance.
        scheduler().unschedule(id);
        ASSERT_EQ(static_cast<int>(at.size()), c.runs);
        // The k-th run lands in the first frame at or after k intervals: no drift.
        for (size_t k = 0; k < at.size(); ++k) {
            // `k` counts from 0, so run k is due after k + 1 intervals. No timer can run more
            // often than once a frame, hence the lower limit of 1/30.
            double due = std::max(static_cast<double>(c.interval), 1.0 / 30) * static_cast<double>(k + 1);
            if (c.interval == 0) due = (k + 1) / 30.0;
            // The 1e-6 absorbs rounding in the summed frame times; the upper bound allows a run to
            // be late by less than one frame.
            EXPECT_GE(at[k] + 1e-6, due) << k;
            EXPECT_LT(at[k], due + 1.0 / 30 - 1e-6) << k;
        }
    }
}

TEST_F(SchedulerTest, CallbacksGetTheTimeSinceTheirLastRun) {
    std::vector<float> dts;
    scheduler().scheduleGlobal([&](float dt) { dts.push_back(dt); }, 0.1f);
    advance(0.3);
    ASSERT_EQ(dts.size(), 3u);
    // The callback gets the three frames since its last run added up, 0.1 s, and not the 1/30 s of
    // the current frame.
    for (float dt : dts) EXPECT_NEAR(dt, 0.1, 1e-5);
}

TEST_F(SchedulerTest, TimesDelayAndPause) {
    Scheduler::Options thrice;
    thrice.interval = 0.1f;
    thrice.times = 3;
    int n = 0;
    auto id = scheduler().schedule([&](float) { ++n; }, thrice);
    // One second has room for ten runs at 0.1 s; the entry removes itself after the third.
    advance(1);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(scheduler().isScheduled(id));

    Scheduler::Options delayed;
    delayed.interval = 1;
    delayed.delay = 0.5f;
    std::vector<double> at;
    double start = now();
    id = scheduler().schedule([&](float) { at.push_back(now() - start); }, delayed);
    // The delay stands in for the first interval instead of adding to it: runs come at 0.5, 1.5
    // and 2.5 s, so 2.6 s holds three.
    advance(2.6);
    scheduler().unschedule(id);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.5, 1e-6);
    EXPECT_NEAR(at[1], 1.5, 1e-6);
    EXPECT_NEAR(at[2], 2.5, 1e-6);

    int p = 0;
    id = scheduler().scheduleGlobal([&](float) { ++p; }, 0, true);
    advance(1);
    EXPECT_EQ(p, 0);
    scheduler().setPaused(id, false);
    advance(1);
    // The paused second is not made up: 30 runs for the 30 frames since the timer was resumed.
    EXPECT_EQ(p, 30);
}

TEST_F(SchedulerTest, LongFrameRunsATimerOnceWithoutBacklog) {
    int n = 0;
    float got = 0;
    scheduler().scheduleGlobal(
        [&](float dt) {
            ++n;
            got = dt;
        },
        0.1f);
    // A single frame of a whole second spans ten intervals, yet gives one run that receives all
    // the time.
    director().mainLoop(1.0);
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(got, 1.0, 1e-6);
    // The phase restarts: the next run is a whole interval on, not at once.
    advance(2.0 / 30);
    EXPECT_EQ(n, 1);
    // The third frame after the long one completes 0.1 s.
    advance(1.0 / 30);
    EXPECT_EQ(n, 2);
}

TEST_F(SchedulerTest, KeysReplaceAndUnschedulePerNode) {
    auto a = Node::create(), b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    std::string calls;
    a->schedule([&](float) { calls += '1'; }, 0, "tick");
    a->schedule([&](float) { calls += 'A'; }, 0, "tick");  // replaces the first
    // The same key on another node is a separate entry, so it neither replaces a's timer nor goes
    // away with it.
    b->schedule([&](float) { calls += 'B'; }, 0, "tick");
    frame();
    EXPECT_EQ(calls, "AB");
    EXPECT_TRUE(scheduler().isScheduled("tick", a.get()));
    a->unschedule("tick");
    EXPECT_FALSE(scheduler().isScheduled("tick", a.get()));
    EXPECT_TRUE(scheduler().isScheduled("tick", b.get()));
    frame();
    EXPECT_EQ(calls, "ABB");
}

// Changes made by a callback take effect at once: an entry unscheduled
// later in the same frame does not run; one unscheduling itself runs once.
TEST_F(SchedulerTest, UnschedulingDuringTheUpdate) {
    std::string calls;
    Scheduler::Id later = 0, self = 0;
    scheduler().scheduleGlobal(
        [&](float) {
            calls += 'a';
            scheduler().unschedule(later);
        },
        0);
    // The first callback reads `later` by reference, so it sees the id assigned here, before any
    // frame has run.
    later = scheduler().scheduleGlobal([&](float) { calls += 'b'; }, 0);
    self = scheduler().scheduleGlobal(
        [&](float) {
            calls += 'c';
            scheduler().unschedule(self);
        },
        0);
    advance(0.1);
    // Three frames: "ac" in the first, where b is dropped before its turn and c removes itself,
    // then "a" in each of the other two.
    EXPECT_EQ(calls, "acaa");
}

TEST_F(SchedulerTest, NodeTimersWaitWhileTheNodeIsOffTheScene) {
    auto node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.1f);
    advance(1);
    EXPECT_EQ(runs, 0);  // never added yet
    scene()->addChild(node);
    advance(0.5);
    // Five runs for the 0.5 s on the scene; the second spent waiting is not caught up.
    EXPECT_EQ(runs, 5);
    // Passing false detaches the node but keeps its timers, which is why they go on after it is
    // added again.
    node->removeFromParent(false);
    advance(2);
    EXPECT_EQ(runs, 5);
    scene()->addChild(node);
    advance(0.5);
    EXPECT_EQ(runs, 10);
    // Off the scene with the whole running scene replaced: still waiting.
    node->removeFromParent(false);
    director().replaceScene(Scene::create());
    advance(1);
    EXPECT_EQ(runs, 10);
    director().getRunningScene()->addChild(node);
    advance(0.1);
    EXPECT_EQ(runs, 11);
}

TEST_F(SchedulerTest, TimersOfADeadNodeGoWithIt) {
    auto node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0, "beat");
    // The node has no parent, so this drops the one reference the test holds.
    node.reset();
    auto fresh = Node::create();  // often at the freed address
    // The new node may sit at the old address with the same key asked for, so a match by bare
    // address would find the dead node's timer.
    EXPECT_FALSE(scheduler().isScheduled("beat", fresh.get()));
    frame();
    EXPECT_EQ(runs, 0);
    // The entry is gone from the scheduler, not merely skipped on each update.
    EXPECT_EQ(scheduler().entryCount(), 0u);
}

TEST_F(SchedulerTest, ThrowingCallbackIsReportedAndTheOthersRun) {
    std::vector<std::string> where;
    setErrorHandler([&](std::string_view w, std::string_view, const std::string&) { where.emplace_back(w); });
    int other = 0;
    // Scheduled before the counter, so the throw comes first and the counter shows that the update
    // went on past it.
    scheduler().scheduleGlobalOnce([](float) { throw std::runtime_error("bad"); }, 0);
    scheduler().scheduleGlobal([&](float) { ++other; }, 0);
    advance(0.1);
    EXPECT_EQ(where, (std::vector<std::string>{"scheduler"}));
    // Three frames, including the one with the throw.
    EXPECT_EQ(other, 3);
}
