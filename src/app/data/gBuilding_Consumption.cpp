/*
 * Reads level limits from the cost rows themselves: a level exists when its row does, and the
 * maximum is where the next row is missing.
 */
#include "app/data/gBuilding_Consumption.h"

#include <limits>

namespace gBuilding_Consumption {

std::string key(int buildingId, int level) { return TableFile::pairKey(buildingId, level); }

const Row* nextLevelCost(int buildingId, int currentLevel) {
    // Adding 1 to the largest int would overflow.
    if (currentLevel == std::numeric_limits<int>::max()) return nullptr;
    return get(buildingId, currentLevel + 1);
}

int highestLevel(int buildingId) {
    int level = 0;
    while (level < std::numeric_limits<int>::max() && get(buildingId, level + 1)) ++level;
    // Rows for levels 1, 2 and 4 give 2.
    return level;
}

bool isAtMaximum(int buildingId, int level, std::optional<int> buildLimit) {
    // A reached limit decides even when a row for the next level exists.
    if (buildLimit && level >= *buildLimit) return true;
    return nextLevelCost(buildingId, level) == nullptr;
}

}  // namespace gBuilding_Consumption
