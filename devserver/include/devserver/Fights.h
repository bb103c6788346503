#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the formation editor's requests. An army (`t`
// or `armyStr`, [{p, i, n, ci}]) is read as the troops module reads a
// line-up, and every unit it sends must be in the role's `troops` stock:
//   WorldAction executeWorldTask {x, y, terrainId, state, armyStr} ->
//       {state, x, y}: `state` 1 in the request asks; the answer is 2 (confirm
//       first, nothing changes) when (x, y) is another role's base or when
//       setAttackConfirm is on, else 1 and the march sets out (Marches.h:
//       the body's `worldTroops`); `state` 0 sets out without asking;
//   WorldAction garrisonArmy {x, y, terrainId, armyStr} -> {}: a garrison
//       march sets out likewise;
//   WarAction missionFight {cid, mid, t}: against the stage's defenders
//       (`troops` of the bundle's pve_mission row "cid_mid"); a won stage gives
//       its `exp` and `prestige` rewards;
//   WarAction supplyMissionFight {mid, t}: against the supply stage's camp
//       (Supply.h), only while the stage is open and not taken today (else
//       21); its win gives the stage's exp and prestige and its stars;
//   GuildWarAction guildFbFight {cid, mid, avoid, support, t}: against a fixed camp;
//   all three -> {res, info, troops, drops, exp, pre, type} with `type` 1,
//       2, 3; `info` the updated record, `troops` the stock less the losses;
//       `drops` [{baseId, num}] only for a won stage, rolled by the row's
//       `coeRewards` chances and put into the bag;
//   GuildwarAction atkStrongpoint {terrId, sId, armyStr} -> {hasWarResult 1,
//       warResult, warType 8, warcon} against the fixed camp;
//   ArenaAction setTroop {t?} -> {state: 1}: stored as `arenaTroops`.
// The battle: at most 10 rounds; in each, the living stacks fire by slot,
// attacker then defender, each at the living enemy stack of the lowest slot.
// A shot misses, hits or crits by the shooter's `hit`/`crit` and the target's
// `dodge` (percent, on top of a base of 85 to hit and 10 to crit) from a
// pseudo-random sequence seeded by the request, so the same request gives the
// same battle; the damage is the stack's `atk` times its units (times
// `critAtk` on a crit), the units lost the damage over the unit's `hp`.
// Stars: 3 for a win without lost stacks, one less per lost stack, at least 1;
// 0 for a loss.
// Codes: -2 no role on the link, 3 a malformed request, an empty army or an
// unknown stage, 11 more units than the stock holds.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> fightHandlers(World& world);
void installFightHandlers(DevServer& server);
// When on, every first world attack asks for the confirmation (off at start).
void setAttackConfirm(bool on);

// One battle of two line-ups ([{baseId, num, position, commander}]) by the
// rules above, the same for the same seed: the BattleReport (its `type` the
// battle type) and whether the attacker won.
struct LineUpSide {
    Json lineUp;
    std::string name;
    int64_t lv = 0;
};
std::pair<Json, bool> lineUpBattle(const LineUpSide& attacker, const LineUpSide& defender, uint64_t seed, int type);

}  // namespace devserver
