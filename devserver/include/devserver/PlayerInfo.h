#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's commander window: energy purchases, the command level,
// the commander skills, ennoblement, the merit ranking and the war store,
// all answered from the role's player record (playerInfoVO).
//   PlayerAction buyEnergy -> {energy, gold, energyTime, buyEnergyCost}: 5
//       energy for buyEnergyCost gold; each purchase raises the next price by
//       10. Code 12 gold short.
//   PlayerAction upCommandLv {id, type: 1 a book, 2 a book bought for 28 gold}
//       -> {state, commandLv, commandArmyCount, gold, commandBook, combat}.
//       The step succeeds while the chance it shows is at least 50 %; below
//       that every second attempt fails. Codes 21 next level above the
//       player's, 10 no book, 12 gold short.
//   SkillAction upLvSkill / autoUpLvSkill {skillId} -> {medal, lv}: level n
//       costs n medals and passes no player level; resetSkill -> {medal,
//       gold}: every skill back to 0 and its medals returned, for 28 gold.
//       Codes 3 no such skill, 21 no level can be bought, 12 gold short.
//   PlayerAction upPrestige {type: 1 to 4} -> {pre, preLv, preMax, crystal,
//       gold, upPreCount}: once a day (upPreCount); a full bar raises the
//       level and the next bar is 100 x the level. Codes 21 done today, 4
//       crystal short, 12 gold short, 3 no such purchase.
//   RankAction getRank {type} -> {ranks: [{name, lv, num}]}: type 4 every
//       role by merit (allWarCon), highest first; other types an empty list.
//   PlayerAction openWarShop {} -> {warcon, common, gem}: offers {tankId,
//       count, lastcount, allcount, buycount}; units 13 to 24 ordinary, 25 to
//       28 rare. The merit to spend is the record's `warcon` (allWarCon while
//       it has none).
//   PlayerAction exchagneWarShopItems {tankId} -> {state: 1, combat}: the
//       units join the role's troops. Codes 3 no such offer, 21 sold out, no
//       exchange left or rank too low, 4 merit short.
// Code -2: no role on the link.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> playerInfoHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installPlayerInfoHandlers(DevServer& server);

}  // namespace devserver
