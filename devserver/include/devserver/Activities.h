#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's activity centre, from the state it keeps in each role's
// body (member "activityCentre": the activities opened, the hand-outs taken
// by day, the gift codes and kinds redeemed, the reward centre's records):
//   ActivityAction openActivityList -> {openActivityTypes: [{type, startTime,
//       endTime, activityState}]}: the running activities; the first list a
//       role asks for marks every one of them new (state 1) in the role's
//       hints (getGametipsVO.activityStateVOs);
//   openOneActivity {id} -> {}: the activity's hint entry becomes 2 (seen);
//       an id not running changes nothing;
//   DailyActivityAction openDailyActivity -> {activityVOs: [{type, startTime,
//       endTime, activityState, state}]}: the energy hand-outs 101 (all day)
//       and 102 (18:00 to 20:00 on the clock, UTC), state 1 while it can be
//       taken (open and not yet taken that day);
//   getFreeEnergy {type} -> {state 1, rewardCount 50, energy} on a hand-out
//       that can be taken (energy added to the record); {state 0,
//       rewardCount 0, energy} otherwise; code 3 for a type that is no hand-out;
//   openTaskWorld -> {state}: 1 from player level 3 on;
//   ExchangeAction exchange {code} -> {code, gifts}: 1 redeemed (the gifts
//       credited: gold and resources to the record), -1 no such code, -2
//       expired, -3 used already (by anyone), -4 another channel's, -5 a gift
//       of the same kind taken already; a code is compared as typed;
//   RewardAction getRewardList -> {list: [{id, createTime, gifts}]};
//       getReward {id} -> {state 1, gifts} credited, {state 0} for an id not
//       held; getAllReward -> {state 1} when anything was held, {state 0}.
//       Each change sets the hints' haveRewardGift (1 while records remain);
//   GiftAction getCombatGift -> {state 1} and the role's combatGiftVOs
//       emptied (its items, giftType 1, go to the bag); {state 0} without a gift.
// A role whose hints say a reward waits (haveRewardGift 1) before this state
// exists starts with one record: 300 gold and 20000 iron ore of the arena.
// Codes: -2 no role on the link, 3 a body that is not an object.
namespace devserver {

// Seconds on the activity clock; unset: the wall clock (UTC).
using ActivityClock = std::function<int64_t()>;

inline constexpr int64_t kEnergyHandOut = 50;
inline constexpr const char* kRewardPush = "RefreshMilitaryExercise";
// The gift codes: valid, expired, used by someone already, another channel's,
// and a second code of the valid one's kind.
inline constexpr const char* kCodeValid = "TANKGIFT2024";
inline constexpr const char* kCodeSameKind = "TANKGIFT2025";
inline constexpr const char* kCodeExpired = "SPRING2019";
inline constexpr const char* kCodeUsed = "USEDGIFT";
inline constexpr const char* kCodeOtherChannel = "CHANNEL77";

std::map<std::pair<std::string, std::string>, TcpHandler> activityHandlers(World& world, ActivityClock clock = {});

// Adds a record of gifts ({type, baseId, num}) to the role's reward centre and
// sets its hints' haveRewardGift; false when the role has no body. Gives the
// hints record after the change in `tips` when asked.
bool handReward(World& world, int64_t playerId, const Json& gifts, const std::string& createTime,
                Json* tips = nullptr);

}  // namespace devserver
