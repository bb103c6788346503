#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/ArmyGroups.h"

// The races of the activity centre, decided from the army groups and the
// roles' gatherings:
//   ActivityGuildLvAction openActivityGuildLv -> {startTime, endTime,
//       getStartTime, getEndTime, state, activityGuildLvRankInfo?,
//       guildLvRankInfos [{rank, guildName, count (members), lv}]}: the level
//       race has ended; the army groups that stood when it ended (the seeded
//       ones) placed by their army-group ranking, the top ten listed;
//   getGuildLvRankReward -> {gold, state, rank, job}: a member of a top-ten
//       army group, once: the leader's or the members' rewards of the rank
//       (gold to the record, items to the bag);
//   ActivityGuildFBAction openActivityGuildFB / getGuildFBRankReward: the same
//       for the dungeon race, placed by the missions beaten when it ended
//       (count); ranks 1 to 3 give each of the five resources (5, 3 and 1
//       million) -> {crystal, fe, oil, lead, titan, state, rank, job};
//   ActivityGatherAction openActivityGather {type 20 or 89} -> the periods,
//       the five rankings with the asker's own entry (top 30 ranked) and the
//       asker's target records [{resType, gather, target1..4}];
//       getGatherTargetReward {resType 1-5, target 1-4, type} -> the record
//       after the claim of a reached target: its units to the role's troops
//       (pushed with notifyRefTroops).
// States: 1 claimable, 2 claimed, 3 not entitled (outside an army group or
// the ranking). Refusals: kNotMet (nothing to claim), kInvalid (malformed).
namespace devserver {

// The amounts a role starts the gathering race with, by resource kind 1 to 5.
inline constexpr int64_t kGatherStart[5] = {25000000, 4500000, 0, 130000000, 999};
// The final rank of the seeded army group in the dungeon race.
inline constexpr int64_t kSeedFbRank = 2;

std::map<std::pair<std::string, std::string>, ArmyGroupRaceMethod> armyGroupRaceMethods(World& world);
std::map<std::pair<std::string, std::string>, TcpHandler> gatherRaceHandlers(World& world);
// Adds what a march brought home to the role's gathering in the race.
void noteGathered(World& world, int64_t playerId, int64_t resType, int64_t amount);

}  // namespace devserver
