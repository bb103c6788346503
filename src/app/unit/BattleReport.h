#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

// A battle as the server sends it, read into typed records. The server
// decides the battle; the client replays these records as they are.
//
// Reading never throws: a field of the wrong type takes its default. A stack
// whose unit has no row in Tank, or whose slot is outside 1 to 6, is left out
// of its side with one log line; so is a shot or an aim whose side or slot is
// outside the report's numbering. Everything else is kept.
namespace Battle {

using Json = engine::Json;

inline constexpr int kSlots = 6;
// Sides: 1 bottom (the attacker's), 2 top (the defender's).
inline constexpr int kBottom = 1;
inline constexpr int kTop = 2;

// One effect of a unit skill, shown (type 1) or ended (type 0).
struct SkillBuff {
    int64_t skillId = 0;
    int type = 0;
    int64_t effect = 0;  // the icon's number; the damage of a burn
    int64_t remain = 0;  // a burn: units left after it
};

// One bullet of a shot and what it does to one slot of the other side.
struct Aim {
    int aimType = 0;  // side of the target
    int index = 0;    // slot of the target
    int64_t hurt = 0;
    int type = 0;      // 0 hit, 1 critical, 2 miss, 3 the slot was empty
    int restrain = 0;  // 0 none, 1 counter, 2 reverse counter
    int64_t remain = 0;
    std::vector<SkillBuff> skillBuffs;
};

// One stack firing once.
struct Shot {
    int type = 0;   // side of the shooter
    int index = 0;  // slot of the shooter
    std::vector<Aim> aims;
    std::vector<SkillBuff> skillBuffs;
};

struct Round {
    int64_t round = 0;
    std::vector<Shot> atkInfos;
};

// One stack on one slot of a side.
struct Slot {
    int64_t baseId = 0;
    int index = 0;
    int64_t num = 0;
    int64_t commander = 0;
    int qua = 0;
};

// Air support for the attacker: waves of strikes on the top side.
struct AirSupport {
    int type = 0;  // 1 jets; anything else flies nothing
    std::vector<std::vector<Aim>> eff;
};

struct Report {
    std::string atkName, defName;
    int64_t atkLv = 0, defLv = 0;
    int64_t atkSpeed = 0, defSpeed = 0;  // 0 shows 1000
    int64_t maxRound = 0;
    bool result = false;
    bool repair = false;
    int64_t score = 0;
    bool isGuide = false;
    std::optional<int64_t> type;
    std::optional<AirSupport> gfbSkill;
    std::vector<Slot> atker;
    std::vector<Slot> defer;
    std::vector<Round> rounds;

    // The speed a header shows.
    static int64_t shownSpeed(int64_t speed) { return speed > 0 ? speed : 1000; }
    // Campaign and supply line start with the PVE sound, every other kind with the PVP one.
    bool pveStart() const { return type && (*type == 1 || *type == 2); }
};

// A report from its JSON (a bare report, or the `res` of a fight reply).
Report readReport(const Json& report);
// The report a replay plays from what it was built from: `res` when present.
const Json& reportOf(const Json& data);
// The fight reply's unit stock after the battle; empty when it has none.
std::vector<std::pair<int64_t, int64_t>> troopsOf(const Json& data);

// The replay's timing, from the battle constants: the seconds from the start
// of one `batting` to the next for a shot of n aims by a shooter of that kind,
// with a burn shown before it fires or not.
double shotSeconds(int aims, int shooterKind, bool burnFirst);

}  // namespace Battle
