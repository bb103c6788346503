/*
 * Collects the gold packs and converts stored prices and discounts to display numbers.
 */
#include "app/data/gRecharge.h"

#include <cmath>

namespace gRecharge {

std::vector<const Row*> goldPacks() {
    std::vector<const Row*> out;
    for (int id = kFirstPack; id <= kLastPack; ++id) {
        if (const Row* row = get(id)) out.push_back(row);
    }
    return out;
}

int priceShown(const Row& row) { return row.rmb / 100; }

// Rounded, because 0.29 * 100 falls just below 29 in floating point and truncation would show 28.
int discountLabel(const Row& row) { return static_cast<int>(std::lround(row.discount * 100)); }

}  // namespace gRecharge
