#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's ranking and claim events of the activity centre, from the
// state each role's body keeps under "rankEvents" (made on first use):
//   RankActivityAction openCombatRank / getCombatRankGift: the closed
//       combat-power race; the role ranks 4th and may claim band 4-10 once
//       (500 gold, credited; the reply's gold is the role's after the claim);
//   ActivityEliteAction openActivityElite {type 33|34} / getEliteReward
//       {type, id} / getEliteRankReward {type}: merit thresholds, claimable
//       while the role's merit reaches them and once each; the rank reward of
//       33 may be claimed once, 34 still runs;
//   ActivityPrepareforwarAction openActivityPrepareforwar /
//       getActivityPrepareforwarRankReward: the army groups' ranking; the
//       rank reward (items to the bag) once;
//   HoldBattleFieldAction open / getGift: seven days, day 3 claimable once;
//   ExploreTreasureAction open / piece: three pieces; a full set combines
//       into one Deluxe Chest (to the bag) and the pieces are spent.
// A claim that is not allowed answers code 3 and changes nothing; an id or
// type that is not an event's answers code 3.
namespace devserver {

inline constexpr int64_t kCombatBandGold = 500;
inline constexpr int64_t kTreasureItem = 60;

std::map<std::pair<std::string, std::string>, TcpHandler> rankEventHandlers(World& world);

}  // namespace devserver
