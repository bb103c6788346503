#include <gtest/gtest.h>

#include "engine/Director.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST_F(EngineFixture, OneShotNeverRunsInTheFrameThatScheduledIt) {
    int runs = 0;
    auto& d = Director::getInstance();
    // Scheduled from inside a frame's timer callback.
    d.getScheduler().scheduleGlobalOnce([&](float) {
        d.getScheduler().scheduleGlobalOnce([&](float) { ++runs; }, 0.01f);
    }, 0);
    d.advance(1.0 / 30);  // the outer runs, schedules the inner
    EXPECT_EQ(runs, 0);
    d.advance(1.0 / 30);
    EXPECT_EQ(runs, 1);
}
