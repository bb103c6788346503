#pragma once

#include <cstdint>
#include <string>

#include "app/data/BuildingId.h"
#include "app/unit/PlayerState.h"
#include "engine/Types.h"

// The building rules of the core: whether a building can be entered or go up a
// level, how long one unit or one device takes, a building's name, and the one
// way a finished upgrade is taken in. Every rule reads the current player state
// and the building tables. The screens' half of the namespace (the windows a
// building opens) is views/buildings/Buildings.h.
namespace Buildings {

inline constexpr int kCanUpgrade = 1;
inline constexpr int kRequirementNotMet = 2;
inline constexpr int kHighestLevel = 3;

// Ids of the catalogue; 14 to 18 open no window through enter (the outskirts
// page opens the resource buildings, the base map the basement).
inline constexpr int kFirstBuilding = BuildingId::kFirst;
inline constexpr int kLastBaseWindow = BuildingId::kLastBase;
inline constexpr int kLastBuilding = BuildingId::kLast;
// Player level (not command-centre level) below which army-group screens stay shut.
inline constexpr int64_t kArmyGroupPlayerLevel = 3;

// True when the record exists and the building may be built, is built or
// is being built (canBuild, buildLv above 0, or time above 0).
bool isCanEnter(const BaseBuildVO* record);

// 3 at the highest level (the player record's build limit is set and
// reached, or the cost table has no next level); 2 when a requirement of
// the next level is not met (for a building other than the command centre,
// a command centre below the next level; or more iron ore, oil or lead than
// the player holds); 1 otherwise. Reads the player state; changes nothing.
int CheckUpgrade(int64_t buildingId, int64_t currentLevel);

// The level of a main-base building in the player state; 0 when the
// player has none of that kind.
int64_t baseBuildLv(int64_t templateId);

// Seconds of one device made at a building level: the table time divided
// by 1 + 0.05 per level, rounded up.
int64_t getNeedTime(int64_t buildLv, double needTime);
// Seconds of one unit made in a tank factory (2, 3: the unit's needTime
// and the bonus tankAdd) or refitted in the refit workshop (11: reformTime
// and reformAdd): the time divided by 1 + 0.05 per level + the bonus,
// rounded up. 0 for another building or a unit the catalogue lacks.
int64_t getTankNeedTime(int64_t buildLv, int64_t unitId, int64_t templateId);

// The building's name in the current language; empty (logged) for an id the
// catalogue lacks.
std::string buildingName(int64_t templateId);

// A finished upgrade of a base building or a plot, whichever way it finished
// (its timer's buildlvUpTimeOver, a speed-up, an upgrade at once, the build
// queue dialog's finish): the records take the reply's level, caps, gold and
// the resources it carries; a finished command centre reloads the base (while
// the city runs); the level-up toast names the building. The building is the
// reply's templateId unless the caller names it. The novice guide hears of it
// from the request layer, as of every code-1 reply.
void finishBuild(const engine::Json& reply, int64_t templateId = 0);

}  // namespace Buildings
