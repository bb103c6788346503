/*
 * Answers what a VIP level grants, which level would grant more and how far the next one is.
 * Everything reads the loaded table; a level without a row gives an absent value or a neutral
 * default.
 */
#include "app/data/gVIP.h"

#include <algorithm>

namespace gVIP {

namespace {

int valueOf(const Row& row, Limit limit) {
    switch (limit) {
        case Limit::troopsNum:
            return row.troopsNum;
        case Limit::queueNum:
            return row.queueNum;
        case Limit::buildQueue:
            return row.buildQueue;
    }
    return 0;
}

}  // namespace

std::optional<int> levelLifting(Limit limit, int vipLv) {
    const Row* current = get(vipLv);
    if (!current) return std::nullopt;
    const int have = valueOf(*current, limit);
    // Searches from level 1 upwards, so the lowest level with a higher value wins.
    for (int level = 1; level <= kMaxLevel; ++level) {
        const Row* row = get(level);
        if (row && valueOf(*row, limit) > have) return level;
    }
    return std::nullopt;
}

std::optional<int> expToReach(int level, int vipExp) {
    const Row* row = get(level);
    if (!row) return std::nullopt;
    // Subtracts in long long to avoid int overflow; the result is negative once the experience
    // exceeds the level's total.
    return TableFile::saturated(static_cast<long long>(row->exp) - vipExp);
}

int researchLimit(int vipLv) {
    const Row* row = get(vipLv);
    return TableFile::saturated((row ? row->queueNum : 0) + 1LL);
}

double strengthBonus(int vipLv) {
    const Row* row = get(vipLv);
    return row ? row->strengthScale : 0;
}

Progress progress(int vipLv, int vipExp) {
    Progress p;
    // Checking the maximum first also keeps `vipLv + 1` from overflowing.
    const Row* next = vipLv >= kMaxLevel ? nullptr : get(vipLv + 1);
    if (!next) {
        // Level 10, or a level the table does not know the next of.
        p.atMax = true;
        p.percent = 100;
        return p;
    }
    const Row* here = get(vipLv);
    const long long from = here ? here->exp : 0;
    p.nextLevel = vipLv + 1;
    p.expNeeded = TableFile::saturated(static_cast<long long>(next->exp) - vipExp);
    const long long span = next->exp - from;
    // With levels at 100 and 300, an experience of 150 fills 25 per cent. A span of 0 or less
    // counts as full, which avoids dividing by zero.
    p.percent = span > 0 ? std::clamp(double(vipExp - from) / double(span) * 100, 0.0, 100.0) : 100;
    return p;
}

}  // namespace gVIP
