/*
 * Turns the server's JSON battle into a typed Report. readReport fills the header values, then the
 * air support, both sides and the rounds, while small helpers open arrays, check numbers and build
 * the inner records. Entries are dropped one at a time, so a broken aim costs neither its shot nor
 * its round. Nothing is remembered between calls. The remaining functions pick the report or the
 * troop stock out of a fight reply and reckon how long one shot takes on screen.
 */
#include "app/unit/BattleReport.h"

#include <algorithm>
#include <limits>

#include "app/BattleCfg.h"
#include "app/data/Tank.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace Battle {

namespace {

using JsonRecord::field;
using JsonRecord::getInt;
using JsonRecord::getText;

bool validSide(int64_t side) { return side == kBottom || side == kTop; }
bool validSlot(int64_t index) { return index >= 1 && index <= kSlots; }

// A small whole number of the report (a side, a slot, a kind): outside int it reads as 0.
int small(const Json& obj, const char* key) {
    // The range test comes before the cast because a bare cast could wrap: 4294967297 would become
    // 1, a valid side and slot, whereas 0 fails both validSide and validSlot.
    const int64_t v = getInt(obj, key);
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : 0;
}

// Lets callers loop without testing the field first: whatever is no array gives the shared empty
// one, which is static so that the returned reference outlives the call.
const Json& list(const Json& obj, const char* key) {
    static const Json none = Json::array();
    const Json& v = field(obj, key);
    return v.is_array() ? v : none;
}

std::vector<SkillBuff> readBuffs(const Json& obj) {
    std::vector<SkillBuff> out;
    for (const Json& b : list(obj, "skillBuffs")) {
        if (!b.is_object()) continue;
        out.push_back(SkillBuff{getInt(b, "skillId"), small(b, "type"), getInt(b, "effect"), getInt(b, "remain")});
    }
    return out;
}

// Shots pass sideRead as true. Air strikes pass false, so their aimType is kept as read and only
// the slot decides whether the aim counts.
std::optional<Aim> readAim(const Json& a, bool sideRead) {
    if (!a.is_object()) return std::nullopt;
    Aim aim;
    aim.aimType = small(a, "aimType");
    aim.index = small(a, "index");
    if ((sideRead && !validSide(aim.aimType)) || !validSlot(aim.index)) return std::nullopt;
    aim.hurt = getInt(a, "hurt");
    aim.type = small(a, "type");
    aim.restrain = small(a, "restrain");
    aim.remain = std::max<int64_t>(0, getInt(a, "remain"));
    aim.skillBuffs = readBuffs(a);
    return aim;
}

std::vector<Slot> readSide(const Json& report, const char* key) {
    std::vector<Slot> out;
    // One flag more than there are slots, so slots 1 to 6 index it directly.
    std::vector<bool> taken(kSlots + 1, false);
    for (const Json& s : list(report, key)) {
        Slot slot;
        slot.baseId = getInt(s, "baseId");
        slot.index = small(s, "index");
        slot.num = std::max<int64_t>(0, getInt(s, "num"));
        slot.commander = getInt(s, "commander");
        slot.qua = small(s, "qua");
        const bool known = slot.baseId > 0 && slot.baseId <= std::numeric_limits<int>::max() &&
                           Tank::get(static_cast<int>(slot.baseId)) != nullptr;
        // Must come before the lookup in taken: a slot such as 9 would index past the flags.
        if (!s.is_object() || !validSlot(slot.index) || !known) {
            engine::logf("Battle: a {} stack of unit {} on slot {} is left out", key, slot.baseId, slot.index);
            continue;
        }
        // The first stack on a slot wins, so each side holds at most one stack per slot.
        if (taken[static_cast<size_t>(slot.index)]) {
            engine::logf("Battle: a second {} stack on slot {} is left out", key, slot.index);
            continue;
        }
        taken[static_cast<size_t>(slot.index)] = true;
        out.push_back(slot);
    }
    return out;
}

std::vector<Round> readRounds(const Json& report) {
    std::vector<Round> out;
    size_t dropped = 0;
    for (const Json& r : list(report, "rounds")) {
        Round round;
        round.round = getInt(r, "round");
        for (const Json& s : list(r, "atkInfos")) {
            Shot shot;
            shot.type = small(s, "type");
            shot.index = small(s, "index");
            if (!s.is_object() || !validSide(shot.type) || !validSlot(shot.index)) {
                // A dropped shot counts once; its aims are neither read nor counted.
                ++dropped;
                continue;
            }
            for (const Json& a : list(s, "aims")) {
                if (auto aim = readAim(a, true)) {
                    shot.aims.push_back(std::move(*aim));
                } else {
                    ++dropped;
                }
            }
            shot.skillBuffs = readBuffs(s);
            round.atkInfos.push_back(std::move(shot));
        }
        // A round that lost all its shots is still added, so the later rounds keep their
        // positions.
        out.push_back(std::move(round));
    }
    if (dropped) engine::logf("Battle: {} shots or aims outside the sides and slots are left out", dropped);
    return out;
}

}  // namespace

Report readReport(const Json& data) {
    Report r;
    if (!data.is_object()) {
        engine::log("Battle: the report is not an object; an empty battle is replayed");
        return r;
    }
    r.atkName = getText(data, "atkName");
    r.defName = getText(data, "defName");
    r.atkLv = getInt(data, "atkLv");
    r.defLv = getInt(data, "defLv");
    r.atkSpeed = getInt(data, "atkSpeed");
    r.defSpeed = getInt(data, "defSpeed");
    r.maxRound = getInt(data, "maxRound");
    r.result = JsonRecord::getBool(data, "result");
    r.repair = JsonRecord::getBool(data, "repair");
    r.score = getInt(data, "score");
    r.isGuide = JsonRecord::getBool(data, "isGuide");
    // Stays empty when there is no value to read, and pveStart tests for that before comparing.
    r.type = JsonRecord::toIntIfAny(field(data, "type"));
    if (const Json& air = field(data, "gfbSkill"); air.is_object()) {
        AirSupport s;
        s.type = small(air, "type");
        for (const Json& wave : list(air, "eff")) {
            std::vector<Aim> strikes;
            if (wave.is_array()) {
                for (const Json& a : wave) {
                    if (auto aim = readAim(a, false)) strikes.push_back(std::move(*aim));
                }
            }
            // A wave without a usable strike still adds an empty list, so later waves keep their
            // place in eff.
            s.eff.push_back(std::move(strikes));
        }
        r.gfbSkill = std::move(s);
    }
    r.atker = readSide(data, "atker");
    r.defer = readSide(data, "defer");
    r.rounds = readRounds(data);
    return r;
}

// The result is data itself or a part of it, so data must outlive the returned reference.
const Json& reportOf(const Json& data) {
    const Json& res = field(data, "res");
    return res.is_object() ? res : data;
}

// Gives baseId and num pairs as sent. Unlike readSide it checks no catalogue, clamps no count and
// merges no repeated ids.
std::vector<std::pair<int64_t, int64_t>> troopsOf(const Json& data) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const Json& t : list(data, "troops")) {
        if (t.is_object()) out.emplace_back(getInt(t, "baseId"), getInt(t, "num"));
    }
    return out;
}

// Each aim adds two fire intervals and a burn adds its time once. With an interval of 0.1, 3 aims
// add 0.6 seconds to the two fixed times.
double shotSeconds(int aims, int shooterKind, bool burnFirst) {
    using namespace BattleCfg;
    const double p = fireInterval(shooterKind);
    return B_TIME_HITTOFIRE + B_TIME_FIRETOHIT + (burnFirst ? B_ONFIRE_TIME : 0.0) + 2.0 * aims * p;
}

}  // namespace Battle
