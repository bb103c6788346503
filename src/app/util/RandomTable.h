#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Distinct random numbers for the lottery view: n of 1..m in the order drawn.
// A module value the view keeps; seeded with the time in whole seconds when
// made, or with a seed of the caller's (tests).
class RandomTable {
public:
    RandomTable();
    explicit RandomTable(uint64_t seed);

    // n distinct whole numbers from 1 to m, each draw uniform over what is
    // left. n is cut to m (and nothing for m or n below 1).
    std::vector<int> randomTable(int m, int n);

private:
    std::mt19937_64 rng_;
};
