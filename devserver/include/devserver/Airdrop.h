#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's air drop, from the player state it keeps. The drop waiting
// for a role is the `airborneId` of its badge record ("getGametipsVO" of its
// body; 0 for none) and what it holds is the body's "airdrop" record:
// {"templateId": -1, "gold": n} for gold, {"templateId": item, "count": n} for
// items; a waiting drop without a record holds kDefaultGold gold.
//
// PlayerAction getAirborneRes {resId}: for the waiting drop, state 1 with
// `templateId` -1, `gold` and `allGold` (the role's gold after it) or with the
// item's `templateId` and `count` (put in the bag, BagShop.h); the drop is then
// gone (`airborneId` 0). Any other id: state 2. A link without a role gets -2,
// a `resId` that is not a whole number 3.
namespace devserver {

inline constexpr int64_t kDefaultGold = 100;

// What a drop holds.
struct AirdropContents {
    int64_t templateId = -1;  // -1 gold, else an item id
    int64_t amount = kDefaultGold;
};

// The handlers by (action, method).
std::map<std::pair<std::string, std::string>, TcpHandler> airdropHandlers(World& world);

// Sets the drop of the link's role (an id above 0 with what it holds; 0 or
// below: no drop) and pushes notifyAirborneRes {airborneResId} to the link.
// False, and nothing done, when the link has no role.
bool pushAirdrop(DevServer& server, int connection, int64_t resId, AirdropContents contents = {});

}  // namespace devserver
