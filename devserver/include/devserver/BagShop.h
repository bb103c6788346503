#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's bag, shop and lucky draw: a small bag per role (made on
// first use), the prices of the client's store table, the chests' contents
// and the draw's prize table.
//   PlayerAction getPlayerItemsByResourse {type}  the entries of that resource's packs
//   BagAction openBag                        the entries held [{id, templateId, count}]
//   BagAction resetItemsNewCount {type}      that category's new-item counter to 0 (3 outside 1-4)
//   BagAction useBagItems {id, count}        {state, id, templateId, count, getBagItemsVOs}: a
//       resource pack adds to the record, a chest's contents go to the bag (counted new and
//       pushed with notifyItesmCount), the units or the parts; state 0 for an item that is
//       not usable, the relocation item, or more than held
//   BagAction userTrans {id}                 {state, x, y, id, count}: the base to random empty land
//   ShopAction openShop                      {ids}: every item with a price
//   ShopAction buyShopItems {id}             {state, gold, id (entry), templateId, count}: state 0
//       without a price or with less gold than it
//   DrawAction getCostItemNum                {baseId: 56, count}
//   DrawAction buyCostItems {id: 56, num}    {state, gold, count}: lukymoney gold a coin (3 for
//       another id or num outside 1-999; state 0 short of gold)
//   DrawAction draw {index 1-9, type 0|1}    {id: the row won, count}: a free draw of the badge
//       counters first, else lottery1 or lottery2 coins (10 short); 21 below the page's level
namespace devserver {

// The handlers by (action, method), sharing one bag.
std::map<std::pair<std::string, std::string>, TcpHandler> bagShopHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installBagShopHandlers(DevServer& server);

// A role's count of an item (templateId) in the bag of `world`'s handlers.
int64_t bagCount(World& world, int64_t playerId, int64_t templateId);
// Adds each delta (negative: takes) to the item's count; false, and nothing
// changed, when a count would fall below 0.
bool changeBag(World& world, int64_t playerId, const std::map<int64_t, int64_t>& deltas);
// A role's bag entries ({id, templateId, count}), in bag order.
Json bagEntries(World& world, int64_t playerId);
// Told of every use that succeeded (role, item, count used), after the bag
// changed; one listener a world, replacing the one before (the buffs set it).
using ItemUseListener = std::function<void(int64_t playerId, int64_t templateId, int64_t count)>;
void setItemUseListener(World& world, ItemUseListener listener);

}  // namespace devserver
