#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's bag and shop: a small bag per role (made on first use), the
// resource items offered by the client's more-resources cards, and their
// prices. Answers PlayerAction getPlayerItemsByResourse, BagAction
// useBagItems and ShopAction buyShopItems; a use adds the item's resource to
// the role's record, a purchase takes its price from the role's gold.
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
