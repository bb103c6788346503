#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's supply line: a ladder of 19 stages that a role may each
// attack once a day. Stage n opens at player level 8 + 3 (n - 1). The state
// is kept per role (made on first use): each stage's best stars and whether
// it was taken today, and the resets bought today; a new day (the clock's
// day number changes) makes every stage attackable again and refills the
// resets.
//   SupplyAction getSupplyInfo {} and reset {} -> {missions: [{missionId,
//       unlock, state, star}] in stage order, reset: resets left today,
//       cost: gold price of the next reset}; `state` 0 = may be attacked now,
//       1 = taken today.
//   reset: makes every stage attackable again for `cost` gold. A role has
//       1 + vipLv / 3 resets a day; the n-th of the day costs 50 x 2^(n - 1).
//       Codes 14 none left, 12 not enough gold.
//   cleanOut {mid}: sweeps an open stage with state 0 once won with three
//       stars, for 1 energy, without a battle -> {energy, state: 1, exp, pre,
//       drops: [{baseId: a parts id, num}]}. Codes 15 below VIP 4, 21 a stage
//       that is locked, taken today or not three-starred, 13 no energy, 3 no
//       such stage.
// The role's badge record (`supplyTips` of its getGametipsVO) follows the
// count of attackable stages after every answer. Codes: -2 no role on the link.
namespace devserver {

inline constexpr int kSupplyStages = 19;

// Today's day number; unset: days since the epoch (UTC). Tests pass one they move.
using SupplyDay = std::function<int64_t()>;

std::map<std::pair<std::string, std::string>, TcpHandler> supplyHandlers(World& world, SupplyDay day = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installSupplyHandlers(DevServer& server, SupplyDay day = {});

// The stage's camp for WarAction supplyMissionFight ("unit:count:slot,..."),
// and the experience and prestige its win (or sweep) gives.
std::string supplyCamp(int64_t missionId);
int64_t supplyExp(int64_t missionId);
int64_t supplyPrestige(int64_t missionId);

// 0 when the role may fight stage `missionId` now; else the refusal code
// (3 no such stage, 21 locked or taken today).
int32_t supplyFightRefusal(World& world, int64_t playerId, int64_t missionId);
// A fought stage: its best stars are kept, and a won one (score above 0) is
// taken for today.
void recordSupplyFight(World& world, int64_t playerId, int64_t missionId, int64_t score);

}  // namespace devserver
