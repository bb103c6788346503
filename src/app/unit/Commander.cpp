/*
 * Works out the figures and choices of the player information window from the state passed in,
 * without changing it. The commander formulas share power, which bounds the level. builderEntries
 * copies buildings into rows, scores them and sorts them, and idleState then judges one such row
 * against the current resources and command centre.
 */
#include "app/unit/Commander.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerDataBuild.h"

namespace Commander {

namespace {

// Levels far past any table: the formulas stay finite.
constexpr long long kLevelCeiling = 1000000;

double power(long long level) { return std::pow(static_cast<double>(std::clamp(level, 0LL, kLevelCeiling)), 1.35); }

// A higher score sorts first, so lower levels lead, then higher templateId, then higher dbId, as
// long as both ids stay below 100. Template 3, dbId 5, level 2 scores 30000 + 500 - 2000000 =
// -1969500.
long long scoreOf(const BuilderEntry& e) {
    long long score = e.templateId * 10000 + e.dbId * 100 - e.buildLv * 1000000;
    if (e.time > 0) score += 100000000;
    return score;
}

int asInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

long long troopsOfLevel(long long level) {
    if (level <= 0) return 0;
    return static_cast<long long>(std::ceil(power(level) + 2));
}

// Subtracts the already rounded old total, so the gain matches the difference of the two totals
// for a new level of 1 or more: from 1 to 2 it is ceil(4.55 - 3) = 2, the same as 5 - 3.
long long troopsGained(long long oldLevel, long long newLevel) {
    return static_cast<long long>(std::ceil(power(newLevel) + 2 - static_cast<double>(troopsOfLevel(oldLevel))));
}

double levelUpChance(long long level, double bonus) {
    // Bounded on both sides so that l - 5 cannot overflow.
    const long long l = std::clamp(level, -kLevelCeiling, kLevelCeiling);
    // Level 6 gives 97 and level 37 gives 4, where the floor takes over.
    double c = (1 - static_cast<double>(l - 5) * 0.03) * 100;
    if (c >= 100) c = 100;
    if (c < 4) c = 4;
    return c + bonus * 100;
}

std::string chanceText(double percent) {
    char buf[48];
    // Fourteen digits hide binary rounding error: 63.99999999999999 prints as 64.
    std::snprintf(buf, sizeof buf, "%.14g", percent);
    return std::string(buf) + "%";
}

std::optional<MinSkill> getMinSkill(const BasicData& b) {
    if (b.skillVOs.empty()) return std::nullopt;
    const SkillVO* low = nullptr;
    for (const SkillVO& s : b.skillVOs) {
        if (!low || s.lv < low->lv || (s.lv == low->lv && s.id < low->id)) low = &s;
    }
    const int64_t n = low->lv + 1;
    // Passing this test means the loop below runs at least once, so upgradeLv is above the current
    // level.
    if (n > b.medal || n > b.lv) return std::nullopt;
    int64_t m = b.medal;
    int64_t k = n;
    // Spends k medals for each level k. From level 2 with 12 medals and player level 10 it pays 3
    // + 4 + 5 and reaches 5; at player level 4 it stops at 4.
    while (k <= m && k <= b.lv) {
        m -= k;
        ++k;
    }
    return MinSkill{low->id, low->lv, k - 1};
}

bool canRaiseSkill(const BasicData& b, int64_t skillLv) {
    const int64_t n = skillLv + 1;
    return n <= b.medal && n <= b.lv;
}

std::vector<BuilderEntry> builderEntries(const PlayerState& s) {
    std::vector<BuilderEntry> out;
    for (const BaseBuildVO& b : s.baseBuild) {
        if (b.buildLv < 1) continue;
        const gBuilding::Row* row =
            b.templateId > 0 && b.templateId <= INT_MAX ? gBuilding::get(asInt(b.templateId)) : nullptr;
        if (!row || row->lv < 1) continue;
        // The values follow the field order of BuilderEntry, so a field added there must be
        // matched here and in the outskirts loop.
        out.push_back({b.buildType, b.buildLv, b.time, b.dbId, b.allTime, b.templateId, 0, 1, 0, false});
    }
    for (const OutsideBlockVO& p : s.outSideBuild) {
        if (p.buildLv < 1) continue;
        out.push_back({p.buildType, p.buildLv, p.time, p.dbId, p.allTime, p.templateId, p.blockId, 2, 0, false});
    }
    for (BuilderEntry& e : out) e.sortScore = scoreOf(e);
    std::sort(out.begin(), out.end(), [](const BuilderEntry& a, const BuilderEntry& b) {
        const bool ra = a.time > 0;
        const bool rb = b.time > 0;
        // Running rows are compared first because at level 100 the score's bonus for them is fully
        // cancelled.
        if (ra != rb) return ra;
        return a.sortScore > b.sortScore;
    });
    return out;
}

IdleState idleState(const PlayerState& s, const BuilderEntry& entry) {
    const BasicData b = s.basic();
    const long long next = entry.buildLv + 1;
    const gBuilding_Consumption::Row* cost =
        gBuilding_Consumption::get(asInt(entry.templateId), asInt(std::min<long long>(next, INT_MAX)));
    // The order of the tests matters: the cap comes first, and the null check here guards the cost
    // reads below.
    if ((b.buildLimit && entry.buildLv >= *b.buildLimit) || !cost) return IdleState::Top;
    if (entry.templateId != BuildingId::CommandCentre && next > PlayerDataBuild::getBaseBuildLv(s, BuildingId::CommandCentre)) {
        return IdleState::Level;
    }
    if (cost->fe > b.ferrum || cost->oil > b.oil || cost->lead > b.lead) return IdleState::Short;
    return IdleState::Ready;
}

}  // namespace Commander
