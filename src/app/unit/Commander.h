#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"

// The rules the player information window shows before it asks the server:
// the commander level's troops and chance, the skill the automatic level-up
// would raise, and the builder list's order and row states. The server
// decides every outcome; these only choose what to show and offer.
namespace Commander {

// Troops a commander level gives: 0 at level 0 (or below), else ceil(n^1.35) + 2.
long long troopsOfLevel(long long level);
// Troops a level-up from `oldLevel` to `newLevel` adds.
long long troopsGained(long long oldLevel, long long newLevel);
// The success chance in per cent of the step after level `level`: 100 up to
// level 5, 3 points less a level after it, never below 4; the bonus fraction
// is added after that clamp, so it may pass 100.
double levelUpChance(long long level, double bonus);
// The chance as text: at most 14 significant digits, no trailing zeros, "%".
std::string chanceText(double percent);

// The skill the automatic level-up raises and the level it reaches.
struct MinSkill {
    int64_t id = 0;
    int64_t lv = 0;         // its level now
    int64_t upgradeLv = 0;  // the level the medals reach
};
// The lowest-level skill (the lower id on ties); none when there is no
// record, or its next level costs more medals than owned or passes the
// player's level. Each level n costs n medals.
std::optional<MinSkill> getMinSkill(const BasicData& b);
// Whether a skill at that level may be raised one level now.
bool canRaiseSkill(const BasicData& b, int64_t skillLv);

// One row of the builder list: the list's own copy of a building.
struct BuilderEntry {
    int64_t buildType = 0;
    int64_t buildLv = 0;
    double time = 0;
    int64_t dbId = 0;
    double allTime = 0;
    int64_t templateId = 0;
    int64_t blockId = 0;  // 0 for a base building
    int Type = 1;         // 1 base, 2 outskirts
    long long sortScore = 0;
    bool send = false;  // its delayed rebuild has been scheduled
};
// Every built base building that has levels, then every built outskirts
// building, running upgrades first, then by score, highest first.
std::vector<BuilderEntry> builderEntries(const PlayerState& s);

// What an idle row offers, first match wins.
enum class IdleState {
    Top,    // at the cap or no next level
    Level,  // the command centre is too low
    Short,  // resources short
    Ready,
};
IdleState idleState(const PlayerState& s, const BuilderEntry& entry);

}  // namespace Commander
