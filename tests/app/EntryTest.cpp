/*
 * Tests the error handler's log layout, the way errors thrown in timers reach it, and the fixed
 * configuration values. The fixture installs the handler after the engine is set up and takes it
 * out before the engine goes down, so a throw inside a scheduled callback is logged while the
 * frame loop carries on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Entry.h"
#include "app/config.h"
#include "engine/Guard.h"
#include "support/EngineFixture.h"

namespace {

class EntryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Entry::installErrorHandler();
    }
    void TearDown() override {
        // The handler is global to the engine, so an empty one is set to keep it from reaching
        // later tests.
        engine::setErrorHandler({});
        EngineFixture::TearDown();
    }
};

TEST_F(EntryTest, TheHandlerLogsDashesMessageEmptyLineStackDashes) {
    clearLog();
    Entry::errorHandler("scheduler", "boom", "  frame one\n  frame two\n");
    const std::string dashes(40, '-');
    // The line break ending the stack text adds no empty line before the closing dashes.
    std::vector<std::string> want = {dashes, "ERROR: boom (in scheduler)", "", "  frame one", "  frame two", dashes};
    EXPECT_EQ(logLines(), want);
}

TEST_F(EntryTest, AThrowingTimerIsLoggedWithItsStackAndTheLoopGoesOn) {
    int throws = 0, ticks = 0;
    auto& s = director().getScheduler();
    s.scheduleGlobal(
        [&](float) {
            ++throws;
            throw std::runtime_error("timer failed");
        },
        0.1f);
    s.scheduleGlobal([&](float) { ++ticks; }, 0);
    clearLog();
    advance(1.0);
    // A 0.1 s timer has about ten calls in one second; the bound of 9 leaves room for rounding.
    EXPECT_GE(throws, 9);
    EXPECT_GE(ticks, 29);
    const std::string dashes(40, '-');
    // Each error: dashes, the message, an empty line, at least one stack line, dashes.
    const auto& lines = logLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], dashes);
    EXPECT_EQ(lines[1], "ERROR: timer failed (in scheduler)");
    EXPECT_EQ(lines[2], "");
    EXPECT_NE(lines[3], dashes);
    int errors = 0;
    // Searching back from position 0 matches only at the start of a line, and each match adds 1.
    for (const auto& l : lines) errors += l.rfind("ERROR: timer failed", 0) == 0;
    EXPECT_EQ(errors, throws);
    EXPECT_EQ(lines.back(), dashes);
}

TEST(ConfigTest, TheFixedConfiguration) {
    EXPECT_EQ(config::DEBUG, 0);
    EXPECT_FALSE(config::DEBUG_FPS);
    EXPECT_FALSE(config::DEBUG_MEM);
    EXPECT_FALSE(config::LOAD_DEPRECATED_API);
    EXPECT_TRUE(config::LOAD_SHORTCODES_API);
    EXPECT_EQ(config::CONFIG_SCREEN_ORIENTATION, "portrait");
    EXPECT_EQ(config::CONFIG_SCREEN_WIDTH, 640);
    EXPECT_EQ(config::CONFIG_SCREEN_HEIGHT, 1136);
    EXPECT_EQ(config::CONFIG_SCREEN_AUTOSCALE, "FILL_ALL");
}

TEST_F(EntryTest, ApplyingTheConfigurationSetsTheDesignSize) {
    // Starts from another size, so the check cannot pass on a value left from before.
    director().setDesignResolution({100, 100});
    config::apply();
    EXPECT_EQ(director().getVisibleSize(), engine::Size(640, 1136));
}

}  // namespace
