#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's three animated paid draws, kept per role and activity
// (made on first use, with one free draw each):
//   GoldTankAction open {}          {startTime, endTime, drawCost 40, cDrawCost 360, freeTimes,
//       tanks: [{id 1|2, templateId 20|24, nowPiece, maxPiece 30}]}
//   GoldTankAction draw {type 1|2}  {freeTimes, gold, tanks, rewards: [{rewardType 1 item|15 piece, baseId, num}]}
//   GoldTankAction install {id}     {state 1, id (position), nowPiece, templateId, num 1}
//   ActivityTankLabaAction openLaba {type: 2, 23..28, 79..84} {startTime, endTime, freeCount}
//   ActivityTankLabaAction pullLaba {type, ten 0|1} {gold, tankIds "5,6,7", labaEnds: [{rewardTankId,
//   rewardTankCount}]} ActivityPartsAction openActivityParts {type 31|90} {costGold 20, freeCount, state, getStartTime,
//       getEndTime, activityPartsVO, activityPartsVOs}
//   ActivityPartsAction buyActivityParts {ten 0|1, type} {gold, freeCount, supplies, partsEndVO}
//   ActivityPartsAction getActivityPartsRankReward {type} {state 1, type1, templateId1, count1, type2, ...}
// A single draw (or any pull while a free one is left) is free; otherwise the
// price is taken from the role's gold. The stops, prizes and supplies are
// rolled here; prizes go to the troops (units), the bag (items) or the parts
// store (parts). Codes: 3 an unknown activity or type, 12 short of gold, 21
// nothing to assemble or claim, -2 no role on the link.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> slotEventHandlers(World& world);

}  // namespace devserver
