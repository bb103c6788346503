/*
 * Checks the territory table and the guild war buff table against known rows, reading them through
 * the tables fixture. It compares sizes, neighbour lists, paths and text keys, then asks for ids
 * just outside the range to see that a miss is answered without a row.
 */
#include "app/data/gTerritory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/data/TablesFixture.h"
#include "app/data/gGuildwarbuffshop.h"

namespace {

using gTerritoryTest = TablesFixture;

TEST_F(gTerritoryTest, TwentyTerritoriesWithSymmetricNeighbours) {
    ASSERT_EQ(gTerritory::rows().size(), 20u);
    EXPECT_EQ(gTerritory::neighbours(1), (std::vector<int>{3, 4, 9}));
    EXPECT_EQ(gTerritory::neighbours(20), (std::vector<int>{4, 6, 12, 16}));
    for (int a = 1; a <= 20; ++a)
        for (int b : gTerritory::neighbours(a)) {
            // A border must be listed from both sides: 1 names 3, 4 and 9, so each of those lists
            // has to hold 1.
            const auto back = gTerritory::neighbours(b);
            EXPECT_NE(std::find(back.begin(), back.end(), a), back.end()) << a << "-" << b;
        }
    EXPECT_EQ(gTerritory::get(7)->t_map, "res/pic/operation_center/territories_war/panel/panel_territories_smallmap_1.jpg");
    EXPECT_EQ(gTerritory::get(12)->name, "territoryname_12");
    EXPECT_EQ(gTerritory::find(0), nullptr);
    EXPECT_EQ(gTerritory::find(21), nullptr);
    EXPECT_EQ(gTerritory::find(int64_t{1} << 40), nullptr);
    EXPECT_TRUE(gTerritory::neighbours(99).empty());
    EXPECT_EQ(gTerritory::nameText(99), "");
}

TEST_F(gTerritoryTest, ThreeBuffsWithTextsAndIcons) {
    ASSERT_EQ(gGuildwarbuffshop::rows().size(), 3u);
    EXPECT_EQ(gGuildwarbuffshop::get(1)->icon, "res/pic/operation_center/territories_war/icon/icon_gain_attack.png");
    EXPECT_EQ(gGuildwarbuffshop::get(3)->nameKey, "buffname_3");
    EXPECT_FALSE(gGuildwarbuffshop::get(2)->name.empty());
    // The name must be the looked-up text. If the lookup had failed and fallen back to the key,
    // the check above for a non-empty name would still pass.
    EXPECT_NE(gGuildwarbuffshop::get(2)->name, "buffname_2");
    EXPECT_EQ(gGuildwarbuffshop::find(4), nullptr);
}

}  // namespace
