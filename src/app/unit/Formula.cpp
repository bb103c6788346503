/*
 * Computes combat scores from the unit table, the player's bonuses and an optional general record.
 * The unit scores all go through one function, power, and differ only in where the bonuses and the
 * general come from. The player state and the generals cache are read and never changed, so a
 * score holds only until either changes.
 */
#include "app/unit/Formula.h"

#include <cmath>

#include "app/data/Tank.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace {

const Formula::Bonuses& playerBonuses() {
    // Static, because a reference to it is returned. With this empty list power finds no bonus
    // entry for a unit kind and gives 0.
    static const Formula::Bonuses none;
    // Only read: the formulas never create the player state.
    if (!PlayerData::hasInstance()) return none;
    return PlayerData::getInstanse()->warUnitAddAttrs;
}

// The general's bonus in percent as a fraction.
double pct(const engine::Json* g, const char* key) { return g ? JsonRecord::getNumber(*g, key) / 100.0 : 0.0; }

double power(long long unitId, const engine::Json* g, const Formula::Bonuses& bonuses) {
    // The range test comes before the cast, so an id too large for int cannot turn into another
    // unit's row.
    const Tank::Row* u = unitId > 0 && unitId <= 1000000000 ? Tank::get(static_cast<int>(unitId)) : nullptr;
    if (!u) {
        engine::logf("Formula: unit {} has no row in the unit table", unitId);
        return 0;
    }
    if (u->type < 1 || static_cast<size_t>(u->type) > bonuses.size()) {
        engine::logf("Formula: unit kind {} of unit {} has no bonus entry", u->type, unitId);
        return 0;
    }
    // Unit kinds count from 1 and the bonus list from 0.
    const WarUnitAddAttrVO& b = bonuses[static_cast<size_t>(u->type - 1)];
    const double hit = u->hit + b.addHit + pct(g, "hit");
    const double armor = u->armor + b.addArmor + pct(g, "armor");
    const double crit = u->crit + b.addCrit + pct(g, "crit");
    const double critAtk = u->critAtk + b.addCritAtk;
    const double pierce = u->pierce + b.addPierce + pct(g, "pierce");
    const double atk = (u->atk + u->atk * b.addAtk) * 10;
    // Example: atk 100, crit 0.5, critAtk 1, pierce 0.2 and hit 0.1 give 150 x 1.2 x 1.1 = 198.
    // Defence below is built the same way, with dodge and tenacity in the places of crit and
    // critAtk.
    const double attack = (atk + atk * crit * critAtk) * (1 + pierce) * (1 + hit);
    const double hp = u->hp + u->hp * b.addHp;
    const double dodge = u->dodge + b.addDodge + pct(g, "dodge");
    const double tenacity = u->tenacity + b.addTenacity;
    const double def = u->def + b.addDef + pct(g, "def");
    const double defence = (hp + hp * dodge * (1 + tenacity)) * (1 + def) * (1 + armor);
    return (defence + attack) / 3;
}

}  // namespace

double Formula::getFight(long long unitId) { return power(unitId, nullptr, playerBonuses()); }

double Formula::getFight(long long unitId, const Bonuses& bonuses) { return power(unitId, nullptr, bonuses); }

long long Formula::getRoleFight(const Json& general) {
    using JsonRecord::getNumber;
    const double attrs = getNumber(general, "hit") + getNumber(general, "dodge") + getNumber(general, "crit") +
                         getNumber(general, "armor") + getNumber(general, "pierce") + getNumber(general, "def");
    double levels = 0;
    if (const Json& skills = JsonRecord::field(general, "commanderSkillVOs"); skills.is_array()) {
        for (const auto& s : skills) levels += getNumber(s, "lv");
    }
    // Attributes summing to 12.35 with 4 skill levels give 123.5 + 140 = 263.5, rounded up to 264.
    const double v = std::ceil(attrs * 10 + levels * 35);
    // Casting a double that long long cannot hold is undefined, so such a value, infinity or NaN
    // gives 0.
    return std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<long long>(v) : 0;
}

double Formula::getFightAddRole(long long unitId, std::optional<long long> generalId) {
    // A null general adds 0 to each attribute, which makes the result that of getFight.
    const Json* g = generalId ? GeneralData::get(*generalId) : nullptr;
    return power(unitId, g, playerBonuses());
}

double Formula::getFightAddRole(long long unitId, const Json* general, const Bonuses& bonuses) {
    return power(unitId, general, bonuses);
}
