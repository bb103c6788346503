#include "app/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

TEST(RandomTable, DrawsDistinctNumbersAndIsRepeatableWithASeed) {
    RandomTable a(42), b(42);
    for (int round = 0; round < 20; ++round) {
        auto drawn = a.randomTable(20, 9);
        EXPECT_EQ(drawn, b.randomTable(20, 9));
        ASSERT_EQ(drawn.size(), 9u);
        auto sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        EXPECT_GE(sorted.front(), 1);
        EXPECT_LE(sorted.back(), 20);
    }
    // m = n: a permutation of 1..m.
    auto all = a.randomTable(9, 9);
    std::sort(all.begin(), all.end());
    std::vector<int> want(9);
    std::iota(want.begin(), want.end(), 1);
    EXPECT_EQ(all, want);
    // More asked than there are: all of them, never a read past the list.
    EXPECT_EQ(a.randomTable(3, 5).size(), 3u);
    EXPECT_TRUE(a.randomTable(0, 5).empty());
}

}  // namespace
