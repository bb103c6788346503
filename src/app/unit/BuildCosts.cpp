/*
 * Reckons what finishing a building at once costs in gold. getGoldNeedForBuild looks up the next
 * level's cost row, prices its build time through getBuildingUpTime and adds the gold for missing
 * resources from getSpendByRes. Player data is only read, and without an instance the bonus is 0
 * and a default stock is used.
 */
#include "app/unit/BuildCosts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "engine/Log.h"

namespace {

// The clamp keeps the value inside long long, because casting a larger double is undefined.
// Infinity and NaN give 0.
long long ceilWhole(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<long long>(std::ceil(std::clamp(v, -9.0e18, 9.0e18)));
}

}  // namespace

long long Common::getBuildingUpTime(long long level, long long templateId) {
    double buildAdd = 0;
    if (PlayerData::hasInstance() && PlayerData::getInstanse()->PlayerAddition) {
        buildAdd = PlayerData::getInstanse()->PlayerAddition->buildAdd;
    }
    // Both numbers are narrowed to int below, so an id outside 1 to 999 or a level outside int
    // skips the table and ends like a missing row.
    const bool inRange = templateId > 0 && templateId < 1000 && level >= std::numeric_limits<int>::min() &&
                         level <= std::numeric_limits<int>::max();
    const auto seconds = inRange
                             ? gBuilding::upgradeTime(static_cast<int>(level), static_cast<int>(templateId), buildAdd)
                             : std::nullopt;
    if (!seconds) {
        engine::logf("Common: building {} has no row in the building table", templateId);
        return 0;
    }
    return *seconds;
}

long long Common::getSpendByRes(double fe, double oil, double lead, double titanium, double crystal) {
    const BasicData b = PlayerData::hasInstance() ? PlayerData::getInstanse()->basic() : BasicData{};
    long long gold = 0;
    auto add = [&gold](double need, double have, double per) {
        // Each resource is rounded up on its own: needing 50000 iron with 5000 in stock is 45000 /
        // 20000 = 2.25, so 3 gold, and lacking 1 iron and 1 oil costs 2 gold, not 1.
        if (need > 0 && need > have) gold += ceilWhole((need - have) / per);
    };
    add(fe, static_cast<double>(b.ferrum), 20000);
    add(oil, static_cast<double>(b.oil), 20000);
    add(lead, static_cast<double>(b.lead), 20000);
    add(titanium, static_cast<double>(b.titanium), 4000);
    add(crystal, static_cast<double>(b.crystal), 4000);
    return gold;
}

long long Common::getGoldNeedForBuild(long long templateId, long long buildLv) {
    // Cost and time both belong to the level being built, not to the current one.
    const long long L = buildLv + 1;
    const auto* cost = templateId > 0 && templateId < 1000 && L > 0 && L < 100000
                           ? gBuilding_Consumption::get(static_cast<int>(templateId), static_cast<int>(L))
                           : nullptr;
    if (!cost) {
        engine::logf("Common: building {} has no cost row for level {}", templateId, L);
        return 0;
    }
    return Common::getSpendByTime(static_cast<double>(getBuildingUpTime(L, templateId))) +
           getSpendByRes(cost->fe, cost->oil, cost->lead, 0, 0);
}
