#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's arena: one ladder per world of 160 computer opponents
// (ids from 900001, ranked in id order) and the roles that asked for it, each
// joining at the bottom on its first request. Per role it keeps the
// challenges of the day (5 free, more bought), the cooldown after a
// challenge, the win streak, the rank at the last settlement and the log of
// fights with their reports. A new day (the clock's seconds / 86400 changes)
// gives the 5 free challenges again and takes the rank as the previous rank;
// the settlement is at 21:00 of the clock's day.
//   ArenaAction openArena {} -> {fightCount, ticket, buyTimes, fightRemain,
//       nextReward, steak, oldRank, defiers: [{id, rank, name, lv, reward}]
//       (six places above the role's, the role, one below; ranks 1 to 8 near
//       the top), records: [{id, state, type, tarPlayerName, rankChange,
//       result, recordTime}] newest first, defTroops: the line-up stored by
//       setTroop as [{baseId, num, position, commander}]};
//   fight {tarId}: one of the role's last defiers, not itself; codes 21 with
//       no challenge left or a cooldown running, 3 an unknown target. The
//       role's arena line-up (its home units when it has none) fights the
//       opponent's (a computer opponent's camp grows toward the top);
//       a win over a better rank swaps the two places. -> the FightReply
//       {res, type 4, info, troops, drops, exp, pre}; both sides get a
//       record; the cooldown becomes 300 s.
//   speedUp {} -> {state 1, remainGold} for ceil(cooldown / 60) gold ({state 0}
//       without a cooldown); code 12 short of gold.
//   buyTicket {} -> {ticket, remainGold} for 50 + 25 x bought gold; code 12.
//   getRank {} -> {rank: top 100 [{rownum, name, lv, num}], lastLuckRank:
//       [{rank, gold, name}], thisLuckRank: [{rank, gold}], nextCashUp}.
//   delRecord {id} -> {}: an unknown id changes nothing.
//   getArenaRecordInfo {id, pid, type} -> the report card {id, type 98 (the
//       role challenged) or 99, atkName, defName, result, rankChange,
//       recordTime, haveReplay 1}; replayRecord {id, pid, type} -> {res, type
//       4}; addPubRecord {id, pid} -> {}; code 3 for an unknown record.
// (setTroop is answered with the fights, Fights.h.) Codes: -2 no role on the link.
namespace devserver {

// Seconds on the arena's clock; unset: the wall clock (UTC). Tests pass one they move.
using ArenaClock = std::function<int64_t()>;

inline constexpr int64_t kArenaBots = 160;
inline constexpr int64_t kArenaFreeTickets = 5;
inline constexpr int64_t kArenaCooldown = 300;

std::map<std::pair<std::string, std::string>, TcpHandler> arenaHandlers(World& world, ArenaClock clock = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installArenaHandlers(DevServer& server, ArenaClock clock = {});
// The role's place on the world's ladder (joining it when new).
int64_t arenaRank(World& world, int64_t playerId);

}  // namespace devserver
