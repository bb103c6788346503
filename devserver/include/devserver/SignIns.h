#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's sign-ins and welfare gifts, kept in each role's body
// (member "signIns"), by day of the sign-in clock (seconds / 86400):
//   SignAction openSign -> {signInfoVO: {signStates [{day, state, gifts}],
//       totalGift [{state, gifts}] for 7, 15, 30 signed days, totalSign,
//       nowDays, mendSign}}: the cycle started on the role's first open;
//       today's day is 1 (signable) unless signed, earlier days not signed
//       are missed (0) and counted in mendSign;
//   sign {day} -> {state 1, totalDay, signStates, totalGift} today's day
//       signed and its gifts credited; {state 2, ...} while days are missed;
//       {state 0} for another day or one signed already;
//   mendSign -> {state 1, mendDays, totalDay, signStates, totalGift}: the
//       missed days signed and credited for ceil(8 x n^1.5) gold; {state 0}
//       with nothing missed or too little gold;
//   reset -> a whole signInfoVO of a new cycle starting today;
//   getGift {day 7, 15 or 30} -> {state 1, totalDay, totalGift} once enough
//       days are signed, credited once; {state 0} otherwise;
//   SevenDaysAction open7daysGift -> {gifts [{day, state, gifts}]}: one day a
//       calendar day, in order; get7daysGift {day} -> {state 1, combat, gold,
//       pre, preLv, openSign} (openSign 2 once the seventh is taken, and the
//       role's signOr7day becomes 2), {state 0} for a day not claimable;
//   GiftAction checkTimeOverTimeGift {id} -> the current timeGiftVO with the
//       seconds left; getTimeGift {id} -> {state 1, timeGiftVO: the next gift
//       (id 0 after the last)} once its time is up, credited; {state 0} else;
//   getNewGift -> {state 1, combatGiftVOs: tomorrow's gift} while the role
//       holds newGiftVOs (its items, giftType 1, go to the bag), which then
//       goes; {state 0} without one.
// Gold, resources, prestige, exp and energy go to the record (announced with
// notifyUpdateMainData), items to the bag; the hints' have7dayGift and
// haveSignGift follow. Codes: -2 no role on the link, 3 a body that is not an object.
namespace devserver {

// Seconds on the sign-in clock; unset: the wall clock (UTC).
using SignClock = std::function<int64_t()>;

// Seconds each gift of the online chain takes, by id (1 to 4).
inline constexpr int64_t kTimeGiftSeconds[4] = {120, 300, 600, 1200};

std::map<std::pair<std::string, std::string>, TcpHandler> signInHandlers(World& world, SignClock clock = {});

}  // namespace devserver
