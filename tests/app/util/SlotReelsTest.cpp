/*
 * Checks the arithmetic of a three-reel slot machine: how many steps a reel turns for a value, how
 * long each step lasts, and which symbol it rests on. A stop text is read into three values, a
 * reel number and a value make a run, and the run gives the step times and the final symbol. Pair
 * marking and the reward grid text are checked on their own. The tests set up no shared state, so
 * they can run in any order.
 */
#include "app/util/SlotReels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SlotReelsTest, StepCountsAndTimesOfEachReel) {
    struct Case {
        int reel, value, steps;
        double last, whole;
    };
    // A run has 40, 100 or 80 steps for reel 1, 2 or 3, plus the value. Reel 1 with value 1 has
    // 41: 30 plain steps of 0.2 s make 6 s, the last eleven take 0.2 x (1 + 2 + ... + 11) = 13.2
    // s, together 19.2 s. The plain step is 0.1 s on reel 2 and 0.12 s on reel 3.
    const Case cases[] = {
        {1, 1, 41, 2.2, 19.2},
        {1, 4, 44, 2.2, 19.8},
        {2, 1, 101, 1.1, 15.6},
        {2, 4, 104, 1.1, 15.9},
        {3, 1, 81, 1.32, 16.32},
        {3, 4, 84, 1.32, 16.68},
        // A larger value only adds plain steps.
        {2, 9, 109, 1.1, 16.4},
    };
    for (const auto& c : cases) {
        const auto run = SlotReels::runOf(c.reel, c.value);
        EXPECT_EQ(run.steps, c.steps) << c.reel << "/" << c.value;
        EXPECT_NEAR(SlotReels::stepSeconds(run, run.steps), c.last, 1e-9) << c.reel << "/" << c.value;
        EXPECT_NEAR(SlotReels::runSeconds(run), c.whole, 1e-9) << c.reel << "/" << c.value;
    }
    const auto r1 = SlotReels::runOf(1, 1);
    EXPECT_NEAR(SlotReels::stepSeconds(r1, 1), 0.2, 1e-12);
    EXPECT_NEAR(SlotReels::stepSeconds(r1, 30), 0.2, 1e-12) << "eleven steps before the end: still plain";
    EXPECT_NEAR(SlotReels::stepSeconds(r1, 31), 0.2, 1e-12) << "the first of the last eleven lasts b x 1";
    EXPECT_NEAR(SlotReels::stepSeconds(r1, 32), 0.4, 1e-12);
    // Steps count from 1, and this run has 41; a number on either side of that range lasts 0
    // seconds.
    EXPECT_EQ(SlotReels::stepSeconds(r1, 0), 0);
    EXPECT_EQ(SlotReels::stepSeconds(r1, 42), 0);
}

// The fixed step counts 40, 100 and 80 are multiples of 4, so the value alone decides the symbol
// at rest: reel 3 with value 2 turns 82 steps, and 82 = 4 x 20 + 2.
TEST(SlotReelsTest, SymbolsRepeatEveryFourValues) {
    struct Case {
        int64_t value;
        int symbol;
    };
    // The wrap must also hold below 1, where a plain % would go negative: 0 lies one before 1 and
    // gives 4, -1 gives 3.
    const Case cases[] = {{1, 1}, {2, 2}, {4, 4}, {5, 1}, {8, 4}, {0, 4}, {-1, 3}, {-4, 4}};
    for (const auto& c : cases) EXPECT_EQ(SlotReels::symbolOf(c.value), c.symbol) << c.value;
    // At rest on s: cell 3 (payline) s, cell 2 the next, cell 1 the one after, cell 4 the one before.
    EXPECT_EQ(SlotReels::cellSymbol(1, 1), 3);
    EXPECT_EQ(SlotReels::cellSymbol(1, 2), 2);
    EXPECT_EQ(SlotReels::cellSymbol(1, 3), 1);
    EXPECT_EQ(SlotReels::cellSymbol(1, 4), 4);
    EXPECT_EQ(SlotReels::cellSymbol(4, 2), 1);
    // Each run ends on the symbol of its value.
    for (int reel = 1; reel <= 3; ++reel)
        for (int v = 1; v <= 4; ++v)
            EXPECT_EQ(SlotReels::symbolAfterStep(SlotReels::runOf(reel, v).steps), v) << reel << "/" << v;
}

TEST(SlotReelsTest, StopsAreThreeNumbersGivingPositiveStepCounts) {
    struct Case {
        const char* text;
        bool ok;
        SlotReels::Values values;
    };
    // Each number is lowered by 4 to get its value, so 5 gives 1. A run needs 1 to 10000 steps:
    // -35 becomes -39 and leaves reel 1 with 40 - 39 = 1 step. The smallest 64-bit number has to
    // be refused too, since taking 4 from it would overflow.
    const Case cases[] = {
        {"5,8,7", true, {1, 4, 3}},
        {" 6, 6 ,6", true, {2, 2, 2}},
        {"5,6", false, {}},
        {"5,6,7,8", false, {}},
        {"", false, {}},
        {"5,,7", false, {}},
        {"5,x,7", false, {}},
        {"5.5,6,7", false, {}},
        {"-36,6,7", false, {}} /* reel 1: 40 + (-40) = 0 steps */,
        {"-35,6,7", true, {-39, 2, 3}},
        {"5,-96,7", false, {}},
        {"99999999999999999999,6,7", false, {}},
        {"5,6,20000", false, {}},
        {"5,6,9924", true, {1, 2, 9920}} /* reel 3: 80 + 9920 = 10000 steps, the cap */,
        {"5,6,9925", false, {}},
        {"-9223372036854775808,6,7", false, {}},
        {"9223372036854775807,6,7", false, {}},
    };
    for (const auto& c : cases) {
        const auto got = SlotReels::readStops(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*got, c.values) << c.text;
        }
    }
}

TEST(SlotReelsTest, MatchingReelsAreMarkedOnce) {
    struct Case {
        SlotReels::Values v;
        std::array<bool, 3> marks;
    };
    // Two equal reels are enough and need not be neighbours: 4, 1, 4 marks the outer two.
    const Case cases[] = {{{1, 1, 3}, {true, true, false}},
                          {{2, 2, 2}, {true, true, true}},
                          {{1, 2, 3}, {false, false, false}},
                          {{4, 1, 4}, {true, false, true}},
                          {{3, 2, 2}, {false, true, true}}};
    for (const auto& c : cases) EXPECT_EQ(SlotReels::matches(c.v), c.marks);
}

TEST(SlotReelsTest, GridRowsKeepIdCountAndRangeAndDropTheChance) {
    const auto rows = SlotReels::gridRows("240:10:3~5:1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["rewardId"], 240);
    EXPECT_EQ(rows[0]["rewardCount"], 10);
    EXPECT_EQ(rows[0]["supplies"], "3~5");
    EXPECT_FALSE(rows[0].contains("chance"));
    // The comma at the end adds no empty row.
    const auto many = SlotReels::gridRows("137:1:24~40:0.1,138:1:24~40:0.1,");
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many[1]["rewardId"], 138);
    EXPECT_EQ(many[1]["supplies"], "24~40");
    EXPECT_TRUE(SlotReels::gridRows("").empty());
    EXPECT_TRUE(SlotReels::gridRows(",,,").empty());
}

}  // namespace
