#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/World.h"

// The devserver's answers to what the main city asks on entering and on
// switching pages, all from the role's stored body:
//   InterfaceAction loadInterface            the body without the keys below
//   InterfaceAction changeOutskirtsInterface {outskirtsBlockVOs}
//   PlayerAction    getNotice                {noticeVOs}
//   WorldAction     intoWorld {x, y}         {worldInfoVOs, taskWorldVO, count}
// (InterfaceAction getGametips, the badge record, is answered in Gametips.h.)
// (InterfaceAction getShortcutInfo, and the shortcut record of the default
// loadInterface, come from the jobs: Shortcuts.h.)
// A link without a role gets -2; intoWorld gets 3 without a whole-number x and
// y, or with a centre so far off the map that no cell would be listed.
namespace devserver {

// Keys of a role's body that other requests answer from and loadInterface leaves
// out: "getGametipsVO", "noticeVOs", "taskWorldVO" and "transferItems" (the
// relocation items, intoWorld's count).
const std::vector<std::string>& offInterfaceKeys();
Json loadInterfaceReply(const Json& body);

// How far from the centre cell the world reply reaches, in cells on each axis.
constexpr int kWorldReach = 2;
constexpr int kWorldSize = 400;  // server coordinates run 0..399

// The intoWorld reply for a role and a centre given as the client sends it, in
// map-cell numbering (server coordinates + 1): one record for every cell on the
// map within kWorldReach of the centre. Roles' bases stand at their x and y;
// the other cells are empty land, resource points, rebel camps and bases of
// strangers, the same for a cell at every call.
Json intoWorldReply(const World& world, int64_t playerId, int64_t mapX, int64_t mapY);

std::map<std::pair<std::string, std::string>, TcpHandler> cityHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installCityHandlers(DevServer& server);

}  // namespace devserver
