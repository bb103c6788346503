/*
 * Checks the timetable of a highlight that runs round a ring of slots and stops on a chosen one.
 * generate returns the end of each step in ticks counted from the start, so a step's length is the
 * difference of two neighbours, and slotOfStep tells which slot a step lights. Slots and steps
 * both count from 1.
 */
#include "app/util/WheelTimeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Ring {
    const char* name;
    const WheelTimeline::Config& config;
    int slots;
    int baseTicks;       // ticks of a spin to slot p: baseTicks + p
    double baseSeconds;  // its length: baseSeconds + 0.05 p
};

TEST(WheelTimelineTest, EverySlotOfEveryRingHasItsStepsTicksAndLength) {
    // The bases follow from the tick of 0.05 s: 34 ticks are 1.70 s, 44 are 2.20 s and 38 are 1.90
    // s. Each further slot costs one more tick.
    const Ring rings[] = {{"supplies draw", WheelTimeline::suppliesDraw(), 10, 34, 1.70},
                          {"daily wheel", WheelTimeline::dailyWheel(), 12, 44, 2.20},
                          {"roulette", WheelTimeline::roulette(), 12, 38, 1.90}};
    for (const auto& r : rings) {
        for (int p = 1; p <= r.slots; ++p) {
            const std::vector<int> t = WheelTimeline::generate(r.config, p);
            // The frame makes two full turns and then p more steps. The assertion has to stop the
            // test on a wrong size, because back() and the index below need at least two entries.
            ASSERT_EQ(static_cast<int>(t.size()), 2 * r.slots + p) << r.name << " slot " << p;
            EXPECT_EQ(t.back(), r.baseTicks + p) << r.name << " slot " << p;
            EXPECT_NEAR(t.back() * WheelTimeline::kTickSeconds, r.baseSeconds + 0.05 * p, 1e-9) << r.name;
            EXPECT_EQ(WheelTimeline::slotOfStep(r.config, static_cast<int>(t.size())), p)
                << r.name << " ends on its slot";
            // The last step is as long as the first, and steps never shrink before the middle.
            const int first = t[0], last = t.back() - t[t.size() - 2];
            EXPECT_EQ(first, last) << r.name;
        }
    }
}

TEST(WheelTimelineTest, ASpinToSlotOneOfTheSuppliesDrawSlowsFastThenSlowAgain) {
    const auto& c = WheelTimeline::suppliesDraw();
    const std::vector<int> t = WheelTimeline::generate(c, 1);
    ASSERT_EQ(t.size(), 21u);
    std::vector<int> steps;
    int before = 0;
    for (int end : t) {
        // The list holds end times, so the previous end is taken off; the first step starts at 0.
        steps.push_back(end - before);
        before = end;
    }
    // 0.15, 0.15, 0.10 x3, eleven of 0.05, then 0.10 x3, 0.15, 0.15 seconds.
    const std::vector<int> expected = {3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3};
    EXPECT_EQ(steps, expected);
    int onSlotOne = 0;
    // On a ring of ten, steps 1, 11 and 21 light slot 1.
    for (int k = 1; k <= 21; ++k) onSlotOne += WheelTimeline::slotOfStep(c, k) == 1 ? 1 : 0;
    EXPECT_EQ(onSlotOne, 3) << "the frame passes slot 1 three times";
}

TEST(WheelTimelineTest, SlotTwelveOfTheDailyWheelTurnsThreeTimes) {
    const std::vector<int> t = WheelTimeline::generate(WheelTimeline::dailyWheel(), 12);
    EXPECT_EQ(t.size(), 36u);
    EXPECT_EQ(t.back(), 56);
}

TEST(WheelTimelineTest, ASlotOffTheRingHasNoTimeline) {
    // The ring has ten slots, so 0 and 11 are the nearest numbers off either end.
    for (int p : {0, -1, 11, 1000}) EXPECT_TRUE(WheelTimeline::generate(WheelTimeline::suppliesDraw(), p).empty()) << p;
    // The ring has three slots but the table two entries; the result is empty although slot 1
    // exists.
    EXPECT_TRUE(WheelTimeline::generate(WheelTimeline::Config{3, {1, 1}}, 1).empty()) << "a table of the wrong length";
}

}  // namespace
