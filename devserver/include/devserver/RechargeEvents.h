#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's recharge-tied events, from what each role has recharged
// (member "rechargeEvents" of its body: gold by day, the total, and what has
// been claimed). A test payment records its gold through noteRecharge.
//   RunningPayAction openRunningPay {type 29|85} -> {startTime, endTime, gift,
//       needGold, days [{day 1..3, gold}], state}: the three days from the day
//       first asked; need 100 (29) or 300 (85) gold a day; state 1 while all
//       three reach it and the gift (item 102 or 146) is not taken, 2 once taken;
//       getRunningPayGift {type} -> {state 1} the gift to the bag, else {state 0};
//   DailyPayAction openDailyPay {type 41|95} -> {startTime, endTime, gold
//       (today), gifts [{id, gold, state, gift}]}; getDailyPayGift {id, type}
//       -> {state 1} credited once a day per tier, {state 0} otherwise;
//   VipMobilizationAction open -> {startTime, endTime, dailyGold, totalGold,
//       dailyRewards, totalRewards}; getGift {id} -> {} credited, code 21 when
//       the tier is not claimable (daily tiers once a day, total tiers once);
//   ActivityGrowupPlanAction openGrowupPlan -> {growupPlan, growupPlanVOs [{lv,
//       gold, state}]}; buyGrowupPlan -> {gold, growupPlanVOs}: 488 gold from
//       VIP 2 (code 15 below, 12 short of gold, 21 bought already);
//       getGrowupPlanReward {lv} -> {gold}: the row's gold once the plan is
//       bought and the level reached (code 21 otherwise);
//   InvestmentPlanAction open {aType 74|75} -> {investGold, investInfos,
//       activityType (74: 0 investing, 75: 1 rebates), rebates [{day, rebateGold,
//       state}]}; getRebate {aType, day} -> {state, gold}: 1 paid;
//   ActivityGuildPayAction openActtivityGuildPay -> {startTime, endTime,
//       guildPayVOs [{id, templateId, count}]}: a recharge earns the box of the
//       largest amount it reaches; getActivityGuildPayReward {id} -> {guildPayVOs}
//       with the boxes to the bag, code 21 for a row with none;
//   ActivityFirstPayAction open {aType 65..69} -> {coe, returnNum, state}: the
//       first recharge returned by the factor, rounded up; get {aType} -> {state,
//       gold, returnNum};
//   ActivityReturnFullyLoadedAction open {aType 72|73} -> {goldCoe, crystalCoe,
//       returnGold, returnCrystal, state}; get {aType} -> {state, getGold,
//       getCrystal}: what was recharged since the last claim.
// Codes: -2 no role on the link, 3 an activity id of none of these events.
namespace devserver {

// Seconds on the events' clock; unset: the wall clock (UTC).
using RechargeClock = std::function<int64_t()>;

std::map<std::pair<std::string, std::string>, TcpHandler> rechargeEventHandlers(World& world, RechargeClock clock = {});

// Records `gold` recharged on `day` (days since 1970, UTC) in a role body.
void noteRecharge(Json& body, int64_t gold, int64_t day);

}  // namespace devserver
