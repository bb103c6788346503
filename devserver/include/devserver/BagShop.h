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

}  // namespace devserver
