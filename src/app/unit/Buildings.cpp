/*
 * Applies the building rules to the current player state: whether an upgrade is possible, how long
 * production takes, and how a finished upgrade is taken in. The time functions share speedFactor,
 * which turns level and bonus into a divisor, and wholeSecondsUp, which rounds the quotient. Only
 * finishBuild changes anything: it updates the player records before it reloads the base and shows
 * the toast.
 */
#include "app/unit/Buildings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"

namespace Buildings {

namespace {

constexpr double kPerLevel = 0.05;

// Seconds rounded up; a quotient that is whole but for rounding error stays whole.
int64_t wholeSecondsUp(double seconds) {
    // NaN, infinite, zero and negative times all become 0 before the cast to a whole number.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
    // The small subtraction absorbs rounding error: 60.0000000001 gives 60, not 61, while 60.1
    // still gives 61.
    return static_cast<int64_t>(std::ceil(std::min(seconds, kMax) - 1e-9));
}

// 1 + 0.05 per level + the bonus; 1 (logged) for a level or bonus that would
// make it nonsense.
double speedFactor(int64_t buildLv, double bonus) {
    // Level 10 with a bonus of 0.5 gives 1 + 0.5 + 0.5 = 2, so a table time of 100 seconds becomes
    // 50.
    const double factor = 1 + kPerLevel * static_cast<double>(buildLv) + bonus;
    // Callers divide by the result, so a zero or negative factor must not get out.
    if (buildLv < 0 || !std::isfinite(factor) || factor <= 0) {
        engine::logf("Buildings: level {} with bonus {} gives no time factor; the table time is used", buildLv, bonus);
        return 1;
    }
    return factor;
}

}  // namespace

bool isCanEnter(const BaseBuildVO* record) {
    return record && (record->canBuild || record->buildLv > 0 || record->time > 0);
}

int64_t baseBuildLv(int64_t templateId) {
    for (const auto& b : PlayerData::getInstanse()->baseBuild) {
        if (b.templateId == templateId) return b.buildLv;
    }
    return 0;
}

int CheckUpgrade(int64_t buildingId, int64_t currentLevel) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // Ids and levels that do not fit int count as the highest level. The level must stay below the
    // int maximum so that the next level fits too.
    if (buildingId < 0 || buildingId > kMax || currentLevel < 0 || currentLevel >= kMax) return kHighestLevel;
    const BasicData basic = PlayerData::getInstanse()->basic();
    std::optional<int> limit;
    // Without a build limit the optional stays empty, which differs from a limit of 0.
    if (basic.buildLimit) limit = static_cast<int>(std::clamp<int64_t>(*basic.buildLimit, 0, kMax));
    const int id = static_cast<int>(buildingId), level = static_cast<int>(currentLevel);
    if (gBuilding_Consumption::isAtMaximum(id, level, limit)) return kHighestLevel;
    const auto* cost = gBuilding_Consumption::nextLevelCost(id, level);
    if (!cost) return kHighestLevel;
    // A building at level 4 needs a command centre of level 5. The command centre is exempt, since
    // its own level is below its next one and it could never rise.
    if (buildingId != BuildingId::CommandCentre && baseBuildLv(BuildingId::CommandCentre) < currentLevel + 1) {
        return kRequirementNotMet;
    }
    // Holding exactly the cost is enough.
    if (cost->fe > basic.ferrum || cost->oil > basic.oil || cost->lead > basic.lead) return kRequirementNotMet;
    return kCanUpgrade;
}

int64_t getNeedTime(int64_t buildLv, double needTime) { return wholeSecondsUp(needTime / speedFactor(buildLv, 0)); }

// The building is checked before the unit, so another building returns 0 without a log line.
// Factory or workshop then picks both the table time and the bonus; without a PlayerAddition the
// bonus is 0.
int64_t getTankNeedTime(int64_t buildLv, int64_t unitId, int64_t templateId) {
    const bool factory = templateId == BuildingId::TankFactory || templateId == BuildingId::SecondTankFactory;
    if (!factory && templateId != BuildingId::RefitWorkshop) return 0;
    const Tank::Row* unit =
        unitId > 0 && unitId <= std::numeric_limits<int>::max() ? Tank::get(static_cast<int>(unitId)) : nullptr;
    if (!unit) {
        engine::logf("Buildings: unit {} is not in the catalogue; no production time", unitId);
        return 0;
    }
    const auto& addition = PlayerData::getInstanse()->PlayerAddition;
    const double bonus = addition ? (factory ? addition->tankAdd : addition->reformAdd) : 0.0;
    const double seconds = factory ? unit->needTime : unit->reformTime;
    return wholeSecondsUp(seconds / speedFactor(buildLv, bonus));
}

std::string buildingName(int64_t templateId) {
    // The range test also makes the cast to int lossless.
    const gBuilding::Row* row = templateId >= kFirstBuilding && templateId <= kLastBuilding
                                    ? gBuilding::get(static_cast<int>(templateId))
                                    : nullptr;
    if (!row) {
        engine::logf("Buildings: building {} has no row in the building table", templateId);
        return {};
    }
    return StringRes::text(row->name);
}

void finishBuild(const engine::Json& reply, int64_t templateId) {
    // The id chosen here only steers the reload and the name in the toast; the record updates work
    // from the reply itself.
    const int64_t id = templateId > 0 ? templateId : JsonRecord::getInt(reply, "templateId");
    if (PlayerData::hasInstance()) {
        auto pd = PlayerData::getInstanse();
        // The resources first (an upgrade at once pays with them), then the finish itself.
        PlayerDataBuild::BuildFresh(*pd, reply);
        PlayerDataBuild::BuildTimeOverFresh(*pd, reply);
    }
    auto city = ScreenHooks::city();
    // The reload follows the record updates so that the base is rebuilt from the new level, and it
    // is skipped when no city scene exists.
    if (id == BuildingId::CommandCentre && city->scene()) city->reloadBase();
    ScreenHooks::dialogs()->toast(StringRes::format("levelup_info", buildingName(id), JsonRecord::getInt(reply, "lv")));
}

}  // namespace Buildings
