#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's territory war: 20 territories of 9 strongpoints each, made
// the same at every start (territories 1 and 3 held by the fixture army group
// 301, 2 and 5 by a rival, the rest free), per role an attack cooldown and
// the buff shop's waits, per army group a war log.
//   GuildwarAction openGuildwar -> {count, speedUp, gold, keepcost,
//       territoryVOs, territoryRankVO, territoryRankVOs}
//   openTerritory {terrId} -> {terrId, guildId, guildName, tempGuildId,
//       occupy, armark, atkCD, restAtkCDcost, buff1..3, strongpointVOs}
//   canatkStrongpoint {terrId, sId} -> {state: 1 may attack, 0 not (cooling
//       down or no army group)}
//   resetGuildWarAtkCd {} -> {state 1, gold, restAtkCDcost}; code 12 short of gold
//   spyStrongpoint {terrId, sId} -> {crystal, warRecordInfoVO (type 8, x, y)};
//       code 4 short of crystal
//   openBuffShop -> {buffShopVOs}; buyBuff {terrId, buffId} -> {gold,
//       buffShopVOs}; code 12 short of gold, 21 the buff still waiting
//   GuildAction openGuildInfo {nowPage, type 2} -> {data, hasNext}, 10 a page
// Codes: 3 an unknown territory, strongpoint or buff; -2 no role on the link.
namespace devserver {

inline constexpr int kTerritories = 20;
inline constexpr int64_t kAttackCooldown = 120;     // seconds after a strongpoint fight
inline constexpr int64_t kResetCooldownPrice = 20;  // gold
inline constexpr int64_t kBuffWait = 3600;          // seconds after a buff is bought

// Seconds on the war's clock; unset: the steady clock. Tests pass one they move.
using TerritoryClock = std::function<int64_t()>;

std::map<std::pair<std::string, std::string>, TcpHandler> territoryHandlers(World& world, TerritoryClock clock = {});
void installTerritoryHandlers(DevServer& server, TerritoryClock clock = {});

// A strongpoint fight of the role: the cooldown starts, and a won fight makes
// the role the strongpoint's holder (logged for its army group).
void recordStrongpointFight(World& world, int64_t playerId, int64_t terrId, int64_t sId, bool won);

}  // namespace devserver
