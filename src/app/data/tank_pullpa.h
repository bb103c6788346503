#pragma once

#include <array>
#include <cstdint>

// The prize tables of the tank slot machine, one per activity (2, 23 to 28,
// 79 to 84), compiled in: the price of a pull and three prize tiers. Tier t
// (1..3) names, per reel symbol p (1..4), the unit won when comCounts[t]
// reels show p, and how many.
namespace tank_pullpa {

struct Table {
    int activity = 0;
    std::array<std::array<int, 4>, 3> ids{};
    std::array<int, 3> counts{};
    std::array<int, 3> comCounts{3, 2, 1};
    int gold = 0;
    // The text keys of the tier headings.
    static constexpr std::array<const char*, 3> descripts{"tank_lottery_ranking1", "tank_lottery_ranking2",
                                                          "tank_lottery_ranking3"};
};

// The table of an activity; null for any other id.
const Table* find(int64_t activity);
// The activity ids that have a table, in increasing order.
const std::array<int, 13>& activities();

}  // namespace tank_pullpa
