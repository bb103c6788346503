/*
 * Checks what the producing buildings yield at each level and what the first construction costs.
 * Fixed sample rows are compared value by value, while the rows in between and beyond are held to
 * rules about gaps, growth and equal columns. The highest level comes from the building
 * consumption table, so the two tables must be extended together. Patched tables then show how
 * gaps and bad cells are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/data/Build.h"
#include "app/data/TablesFixture.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gDataResourse.h"

namespace {

using OutskirtsTablesTest = TablesFixture;

// The order matters: entry c here belongs to out[c] in the rows below, so a new id must be added
// at the same place in both.
const int kIds[] = {1, 10, 14, 15, 16, 17};

// Rows of the output table as the game fixes them, in the column order of kIds.
struct OutputRow {
    int level;
    long long out[6];
};
const OutputRow kOutputs[] = {
    {0, {0, 0, 0, 0, 0, 0}},
    {1, {300, 60, 240, 180, 120, 60}},
    {2, {600, 220, 860, 650, 430, 220}},
    {3, {900, 450, 1810, 1360, 910, 450}},
    {7, {2100, 2150, 8610, 6460, 4310, 2150}},
    {10, {3000, 4150, 16600, 12450, 8300, 4150}},
    {13, {3900, 6730, 26910, 20180, 13460, 6730}},
    {18, {5400, 12240, 48970, 36730, 24490, 12240}},
};

TEST_F(OutskirtsTablesTest, OutputRowsOfTheFixedLevels) {
    for (const auto& row : kOutputs) {
        SCOPED_TRACE(row.level);
        // output returns an optional; a missing cell compares unequal to the number and fails,
        // even where 0 is expected.
        for (int c = 0; c < 6; ++c) EXPECT_EQ(gDataResourse::output(row.level, kIds[c]), row.out[c]) << kIds[c];
    }
}

TEST_F(OutskirtsTablesTest, EveryLevelOfTheProducingBuildingsHasARowThatKeepsTheTablesRules) {
    // The table runs without a gap up to the highest level any producing
    // building can reach.
    int top = 0;
    // The largest level of the six buildings decides how far the output table must reach.
    for (int id : kIds) top = std::max(top, gBuilding_Consumption::highestLevel(id));
    ASSERT_EQ(top, 30);
    EXPECT_EQ(gDataResourse::highestLevel(), top);
    for (int lv = 0; lv <= top; ++lv) {
        SCOPED_TRACE(lv);
        ASSERT_NE(gDataResourse::get(lv), nullptr);
        EXPECT_EQ(gDataResourse::output(lv, 1), 300LL * lv);
        // Buildings 10 and 17 must yield the same at every level, for example 4150 at level 10.
        EXPECT_EQ(gDataResourse::output(lv, 10), gDataResourse::output(lv, 17));
        for (int id : kIds) {
            auto now = gDataResourse::output(lv, id);
            ASSERT_TRUE(now) << id;
            if (lv > 0) {
                // The row below was already checked in the previous round, so it can be
                // dereferenced. Level 0 has no row below it.
                EXPECT_GT(*now, *gDataResourse::output(lv - 1, id)) << id;
            }
            // Beyond the fixed rows (from the join at 18 on) the growth goes
            // on smoothly: each step at least the one before it and less
            // than a tenth above it.
            if (lv > 18 && id != 1) {
                long long step = *now - *gDataResourse::output(lv - 1, id);
                long long before = *gDataResourse::output(lv - 1, id) - *gDataResourse::output(lv - 2, id);
                EXPECT_GE(step, before) << id;
                // Multiplying both sides keeps the tenth exact in whole numbers: after a step of
                // 1000 the next must stay below 1100.
                EXPECT_LT(step * 10, before * 11) << id;
            }
        }
    }
    EXPECT_EQ(gDataResourse::get(top + 1), nullptr);
}

TEST_F(OutskirtsTablesTest, NoOutputForAMissingLevelOrBuilding) {
    EXPECT_EQ(gDataResourse::output(-1, 14), std::nullopt);
    // Level 31 is the first past the top of 30.
    EXPECT_EQ(gDataResourse::output(31, 14), std::nullopt);
    // Level 1 exists, so the empty result here is due to the building id alone.
    for (int id : {0, 2, 9, 11, 13, 18}) EXPECT_EQ(gDataResourse::output(1, id), std::nullopt) << id;
}

TEST_F(OutskirtsTablesTest, APatchedTableWithAGapOrAMissingColumn) {
    // Row 2 is left out on purpose, and row 1 has a number stored as text and several columns
    // missing.
    patchTable("dataResourse.json", R"({"0": {"1": 0, "10": 0, "14": 0, "15": 0, "16": 0, "17": 0},
        "1": {"1": 300, "14": "240"}, "3": {"1": 900, "10": 450, "14": 1810, "15": 1360, "16": 910, "17": 450}})");
    ASSERT_TRUE(gDataResourse::load());
    // The highest level is counted without gaps from 0, so it stops at 1 although row 3 is loaded
    // and can still be read.
    EXPECT_EQ(gDataResourse::highestLevel(), 1);
    EXPECT_EQ(gDataResourse::output(1, 1), 300);
    EXPECT_EQ(gDataResourse::output(1, 10), std::nullopt);  // missing
    EXPECT_EQ(gDataResourse::output(1, 14), std::nullopt);  // mistyped
    EXPECT_EQ(gDataResourse::output(3, 17), 450);

    patchTable("dataResourse.json", R"({"1": {"1": 300}})");
    ASSERT_TRUE(gDataResourse::load());
    // Without a row 0 the count cannot start, and -1 stands for no level at all.
    EXPECT_EQ(gDataResourse::highestLevel(), -1);
}

TEST_F(OutskirtsTablesTest, FirstConstructionCostsOneOfEachAndTakesOneSecond) {
    ASSERT_EQ(Build::rows().size(), 4u);
    for (int id = 14; id <= 17; ++id) {
        SCOPED_TRACE(id);
        const Build::Row* row = Build::get(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(row->type, id);
        EXPECT_EQ(row->ferrum, 1);
        EXPECT_EQ(row->oil, 1);
        EXPECT_EQ(row->lead, 1);
        // Comparing for exact equality works because 1.0 has an exact binary form.
        EXPECT_EQ(row->time, 1.0);
    }
    // The ids just outside 14 to 17 have no row and give null.
    EXPECT_EQ(Build::get(13), nullptr);
    EXPECT_EQ(Build::get(18), nullptr);
}

}  // namespace
