#pragma once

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

}  // namespace devserver
