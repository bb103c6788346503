#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's story campaign, from the role's state: the progress charId
// and missionId and the chapter totals `stars` of the player record, the
// stars of every stage under "pveStars" ({"chapter": [16 counts]}; a chapter
// without them is read from its total, three stars a stage from the first),
// the taken chests under "pveChests" ({"chapter": [3 flags]}) and the buffs
// held under "pveBuffs" ([{id, type}], one a kind).
//
//   PveAction openPve                  the seven buffs {id, type} (id 0: none of the kind)
//   PveAction openMission {charId}     {starsVOs: 16 x {charId, count}, pveRewardVO: {reward1..3}}
//                                      (0 not earned, 1 claimable, 2 taken); an unopened chapter is refused
//   PveAction getCharReward {charId, rewardId}
//                                      a claimable chest: {state 1, playerInfoVO}, its items in the
//                                      bag or its buff held, then the push notifyPVEBuff when a buff
//                                      changed; any other chest: {state 0}
namespace devserver {

// A stage fight's energy.
inline constexpr int64_t kStageEnergy = 1;

std::map<std::pair<std::string, std::string>, TcpHandler> campaignHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installCampaignHandlers(DevServer& server);

// Whether the role may fight stage mid of chapter cid: 0, or the refusal
// code (the stage is not open yet, or the energy is short).
int32_t stageFightRefusal(World& world, int64_t playerId, int64_t cid, int64_t mid);
// After a stage fight: the energy spent and, on a win (score 1 to 3), the
// stage's best stars, the chapter total and the progress past the stage
// reached. The role's new player record.
Json recordStageFight(World& world, int64_t playerId, int64_t cid, int64_t mid, int64_t score);

// The program's --push for `name` notifyPVEBuff: a list of {id, type}
// becomes the buffs of every role with a game link and is pushed to those
// links; a body that is no list is logged and nothing happens. False, doing
// nothing, for another name.
bool pushPveBuffToAll(DevServer& server, std::string_view name, const Json& buffs);

}  // namespace devserver
