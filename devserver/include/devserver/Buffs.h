#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's buffs: BuffAction openBuff lists the ten kinds of buff with
// the seconds left on each, its bonus (`effect`) and the role's bag entries of
// the items that grant it (`buffItemsVOs`). Using one of those items through
// BagAction useBagItems (BagShop) starts its buff or lengthens it: the plain
// boosts and item 1 (all five boosts) by a day, the senior boosts by seven,
// the attack, damage and march cards by 8 hours or a day, the shields by 8
// hours, a day or three. The territory-war buff (10) is in force (time -1,
// effect 0.05) while the role belongs to an army group. A role's running
// boosts start from its record's `resourseBuffVOs`.
//
// PlayerAction getPlayerInfo is answered here too: the record with its
// `resourceItemsVOs` (the bag entries of the warehouse's items) and
// `resourseBuffVOs` (the running boosts 1 to 5) brought up to date first.
namespace devserver {

// Seconds on the buffs' clock; the server's steady clock when none is given.
using BuffClock = std::function<double()>;

// The handlers by (action, method), sharing one record of buff end times.
std::map<std::pair<std::string, std::string>, TcpHandler> buffHandlers(World& world, BuffClock clock = {});

}  // namespace devserver
