// The lucky draw's rules: the page states, the coins' price, the free draws
// and the eight prizes shown beside the won one.
#include "app/unit/LuckyDraw.h"

#include <gtest/gtest.h>

#include <set>

#include "app/data/TablesFixture.h"

namespace {

using LuckyDraw::State;

class LuckyDrawTest : public TablesFixture {};

TEST_F(LuckyDrawTest, ThePageStateFollowsLevelFreeDrawsAndCoins) {
    struct Case {
        int type, lv;
        int64_t free, coins;
        State state;
    };
    const Case cases[] = {
        {2, 14, 0, 9, State::Locked},  // senior from level 15
        {2, 14, 3, 0, State::Locked},  // free draws do not open it
        {2, 15, 0, 2, State::Buy},     // 3 coins a senior draw
        {2, 15, 0, 3, State::Pick},
        {1, 1, 0, 0, State::Buy},      // normal from level 1, 1 coin a draw
        {1, 1, 0, 1, State::Pick},
        {1, 1, 1, 5, State::Buy},      // a free draw shows the free-draw button
    };
    // The page opens from the level alone; free draws and coins only matter once it is open.
    for (const auto& c : cases) {
        EXPECT_EQ(LuckyDraw::chooseState(c.type, c.lv, c.free, c.coins), c.state)
            << "type " << c.type << " lv " << c.lv << " free " << c.free << " coins " << c.coins;
    }
}

TEST_F(LuckyDrawTest, TheMissingCoinsCostFifteenGoldEach) {
    // The shortfall is the price less the coins held: a senior draw costs 3, so with 1 coin 2 are
    // missing, and 2 × 15 = 30 gold.
    const std::vector<std::tuple<int, int64_t, int64_t, int64_t>> cases{
        {1, 0, 1, 15}, {2, 1, 2, 30}, {2, 0, 3, 45}};
    for (const auto& [type, coins, shortfall, cost] : cases) {
        const auto p = LuckyDraw::purchase(type, coins);
        EXPECT_EQ(p.shortfall, shortfall);
        EXPECT_EQ(p.cost, cost);
    }
}

TEST_F(LuckyDrawTest, AFreeDrawIsCountedOffAndTheCounterStopsAtZero) {
    PlayerState state;
    state.getGametipsVO = {{"normalDraw", 1}, {"seniorDraw", 0}};
    LuckyDraw::subTipsData(state, 1);
    // The second call finds the counter already at 0 and must leave it there instead of going to
    // -1.
    LuckyDraw::subTipsData(state, 1);
    LuckyDraw::subTipsData(state, 2);
    EXPECT_EQ(state.getGametipsVO["normalDraw"], 0);
    EXPECT_EQ(state.getGametipsVO["seniorDraw"], 0);
    // A player state without any tips record counts as having no free draws.
    EXPECT_EQ(LuckyDraw::freeDraws(PlayerState{}, 2), 0);
}

TEST_F(LuckyDrawTest, TheWonRowIsNeverAmongTheOtherEightInAThousandSeededRuns) {
    // The fixed seed makes a failing run repeatable.
    RandomTable random(20261228);
    // Each draw type owns 21 rows of the table: 1 to 21 for the normal page, 22 to 42 for the
    // senior one.
    const std::pair<int, std::pair<int, int>> pages[] = {{1, {1, 21}}, {2, {22, 42}}};
    for (const auto& [type, range] : pages) {
        for (int run = 0; run < 1000; ++run) {
            // The remainders walk through all 21 rows of the page and all 9 boxes, so the first
            // and last row and box are covered too.
            const int won = range.first + run % 21;
            const int index = 1 + run % 9;
            const auto rows = LuckyDraw::boxRows(random, type, won, index);
            ASSERT_EQ(rows.size(), 9u);
            // Box numbers count from 1, the returned rows from 0, hence the shift by one.
            ASSERT_EQ(rows[static_cast<size_t>(index - 1)], won);
            std::set<int> others;
            for (size_t k = 0; k < rows.size(); ++k) {
                if (k == static_cast<size_t>(index - 1)) continue;
                ASSERT_NE(rows[k], won) << "run " << run;
                ASSERT_GE(rows[k], range.first);
                ASSERT_LE(rows[k], range.second);
                others.insert(rows[k]);
            }
            // A set drops duplicates, so a size of eight proves that no row was shown twice.
            ASSERT_EQ(others.size(), 8u) << "eight different rows";
        }
    }
}

TEST_F(LuckyDrawTest, ARowOfTheOtherPageOrABoxOutsideTheGridShowsNothing) {
    RandomTable random(7);
    // 22 is the first row past the normal page and 21 the last before the senior one; 0 and 43 lie
    // outside both. The last two calls use a valid row with the box just past either end of 1 to
    // 9.
    EXPECT_TRUE(LuckyDraw::boxRows(random, 1, 22, 1).empty());
    EXPECT_TRUE(LuckyDraw::boxRows(random, 2, 21, 1).empty());
    EXPECT_TRUE(LuckyDraw::boxRows(random, 1, 0, 1).empty());
    EXPECT_TRUE(LuckyDraw::boxRows(random, 1, 43, 1).empty());
    EXPECT_TRUE(LuckyDraw::boxRows(random, 1, 5, 10).empty());
    EXPECT_TRUE(LuckyDraw::boxRows(random, 1, 5, 0).empty());
}

}  // namespace
