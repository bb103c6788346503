#include "app/views/buildings/Buildings.h"

#include <limits>

#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerData.h"

int64_t Buildings::baseBuildLv(int64_t templateId) {
    for (const auto& b : PlayerData::getInstanse()->baseBuild) {
        if (b.templateId == templateId) return b.buildLv;
    }
    return 0;
}

int Buildings::CheckUpgrade(int64_t buildingId, int64_t currentLevel) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (buildingId < 0 || buildingId > kMax || currentLevel < 0 || currentLevel >= kMax) return kHighestLevel;
    const BasicData basic = PlayerData::getInstanse()->basic();
    std::optional<int> limit;
    if (basic.buildLimit) limit = static_cast<int>(std::clamp<int64_t>(*basic.buildLimit, 0, kMax));
    const int id = static_cast<int>(buildingId), level = static_cast<int>(currentLevel);
    if (gBuilding_Consumption::isAtMaximum(id, level, limit)) return kHighestLevel;
    const auto* cost = gBuilding_Consumption::nextLevelCost(id, level);
    if (!cost) return kHighestLevel;
    if (buildingId != kCommandCentre && baseBuildLv(kCommandCentre) < currentLevel + 1) return kRequirementNotMet;
    if (cost->fe > basic.ferrum || cost->oil > basic.oil || cost->lead > basic.lead) return kRequirementNotMet;
    return kCanUpgrade;
}
