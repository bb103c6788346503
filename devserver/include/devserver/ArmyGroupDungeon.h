#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/ArmyGroups.h"

// The army-group dungeon and log, answered for members only (through the
// army groups' seat, under their lock):
//   GuildAction openGuildFb (null or {}) -> {nowCharId, atkCount, atkCountMax,
//       guildFBVOs [{charId, winCount}], guildFBMissionVOs [{getCount}]};
//   GuildAction openFbInfo {charId} -> [fbMissionVO] of the chapter's five
//       missions: unlock, hp/hpMax (shared by the army group), boxState (0
//       unbeaten, 1 ready, 2 opened by the asker), the two battle items with
//       the asker's bag counts, troopsInfoVOs shrinking with the hit points;
//   GuildAction getBoxReward {charId, missionId} -> {templatId, count, contr}:
//       a beaten, unopened box; the fifth costs kBoxCost[chapter] contribution;
//   GuildWarAction guildFbFight {cid, mid, avoid, support, t}: a reachable,
//       unbeaten mission within the day's kDungeonAttacks; each item flag 1
//       takes one of its item from the bag (none left: refused). The battle is
//       the formation editor's (Fights.h); the damage dealt to the defenders
//       comes off the mission's hit points, half as much again with the
//       support item; the avoid item gives back the units lost. A mission
//       beaten writes a log row of type 8;
//   GuildAction openGuildInfo {nowPage, type} -> {data, hasNext}: type 1 the
//       army group's log (newest first, kLogPage rows a page, seeded with a
//       row of each type 1 to 8), type 2 the territory-war log (types 9 to 14).
// Refusals: kNotMet (not a member, locked, beaten, no attacks or items left,
// too little contribution), kInvalid (malformed).
namespace devserver {

inline constexpr int64_t kDungeonAttacks = 5;
inline constexpr int64_t kLogPage = 10;
// The battle items: the first (`avoid`) and the second (`support`).
inline constexpr int64_t kAvoidItem = 19;
inline constexpr int64_t kSupportItem = 17;
inline constexpr int64_t kBoxCost[6] = {0, 2, 6, 15, 20, 30};

// The full hit points of a mission.
int64_t dungeonHpMax(int chapter, int mission);

std::map<std::pair<std::string, std::string>, ArmyGroupMethod> armyGroupDungeonMethods(World& world);

}  // namespace devserver
