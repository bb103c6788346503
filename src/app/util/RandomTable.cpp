/*
 * Draws without repeats by removing each picked number from a list of those still left. The
 * generator moves on with each draw, so repeated calls on one object continue a single sequence.
 */
#include "app/util/RandomTable.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Log.h"

RandomTable::RandomTable() : rng_(static_cast<uint64_t>(engine::Clock::instance().epochSeconds())) {}

RandomTable::RandomTable(uint64_t seed) : rng_(seed) {}

std::vector<int> RandomTable::randomTable(int m, int n) {
    std::vector<int> out;
    if (m < 1 || n < 1) return out;
    if (n > m) {
        engine::logf("RandomTable: {} numbers asked of {}; drawing {}", n, m, m);
        n = m;
    }
    std::vector<int> left(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) left[static_cast<size_t>(i)] = i + 1;
    out.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // With n cut to m, left is never empty here, so size() - 1 cannot wrap. From {1, 2, 3},
        // index 1 draws 2 and leaves {1, 3}.
        std::uniform_int_distribution<size_t> pick(0, left.size() - 1);
        const size_t at = pick(rng_);
        out.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}
