#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's three wheel events, each kept per role and activity (made
// on first use, with one free draw):
//   MilitarySupplyAction open {atype 1|59}     {gifts: 10 slots {id, baseId, type 1 item|2 unit, num},
//       beginTime, endTime (ms), free, normalCost 50, tenCost 450}
//   MilitarySupplyAction draw {atype, type 1|2} {free, gold, ids: slot numbers (1 or 10)}
//   EveryDayRouletteAction open {aType 70|71}  the day's figures, gifts (12 rewardVO), the ranking
//   EveryDayRouletteAction draw {aType, type 1|2} {freeCount, gold, rewards: [{id: slot, supplies}],
//       dayGoldCost, dayDrawTimes, daySupplies, dayRewardState}
//   EveryDayRouletteAction getDayReward / getRankReward {aType} {state, gift}
//   ActivityRouletteAction openActivityRoulette {type 36|96}  prices, supplies, the ranking
//   ActivityRouletteAction buyRoulette {ten 0|1, type} {freeCount, gold, supplies, rouletteEndVOs}
//   ActivityRouletteAction getRouletteRankReward {type} {state, templateId1, count1, templateId2, count2}
// The roulette's ranking reward stays 0 (nothing to claim yet) while its
// draws run, as the dev event never ends.
// A single draw uses the free draw while one is left, else costs the single
// price; a ten draw always costs the ten price. Prizes go to the bag (items),
// the parts store (parts) or the troops (units); gold and supplies follow.
// Codes: 3 an unknown activity or type, 12 short of gold, 21 a reward not
// claimable, -2 no role on the link.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> wheelHandlers(World& world);
void installWheelHandlers(DevServer& server);

}  // namespace devserver
