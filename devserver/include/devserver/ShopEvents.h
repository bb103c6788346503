#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's event shops and study events, deciding from the role's
// record (gold) and a per-world record of each role's purchases, free counts,
// vouchers and rankings. Gold changes here only; the replies carry it.
//   ActivityRedpacketAction openActivityRedpacket {type 22, 60, 91..94}
//       {templateId, tankId, tankcount, itemsType30s, price, dgold, discountprice}
//   buyActivityRedpacket {type}        {gold, price, dgold, discountprice}: the pack's
//       contents to the bag and the troops; the vouchers are spent (12 short of gold)
//   getActivityRedpacket {redpacketId} {state 1, dgold}: once per packet and role, else state 0
//   ActivityDiscountAction openActivityDiscount {type 11..18} {beginTime, endTime, discountVOs}
//   buyActivityDiscount {type, templateId} {gold, buyCount} (21 at the limit, 12 short of gold)
//   ActivityPartsGiftAction openActivityPartsGift {templateId, costGold, cryBuyCount}
//   buyPartsCry  {gold, templateId, and the count as cryBuyCount after an odd purchase and
//       cryBuyCoun after an even one} (21 after three, 12 short of gold)
//   ActivityWarCommanderAction openWarCommander {type 61..64, 97..99, 200}
//       {commanderId, start, cost, tencost, freeCount, warCommanderRecodVOs}
//   recruit {recruitType 1 free, 2 single, 3 ten; type} {gold, freeCount, start,
//       warCommanderRecodVOs, recruitVOs} (21 a free recruit without a free count)
//   ActivityMilitaryforumAction openActivityMilitaryforum {} the forum's state
//   study {group 1..3, freeCount 0/1, ten 0/1}: free only for course 2 single with a free
//       count (21 otherwise); a ten costs nine times the course price
//   getRankReward {}: {rankRewardGet 1, activityMilitaryforumRankGetVOs} once while rankGet is 1
//   SpringBlessingAction / LuckyTreasureAction open, goldTreasure, taskTreasure: the gold
//       draws (cost rising per draw, 21 with none left, 12 short of gold) and the task draws
// Codes: -2 no role on the link, 3 an unknown event id or argument.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> shopEventHandlers(World& world);
void installShopEventHandlers(DevServer& server);

}  // namespace devserver
