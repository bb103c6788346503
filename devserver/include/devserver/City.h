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
// (InterfaceAction getGametips, the badge record, is answered in Gametips.h.)
// (InterfaceAction getShortcutInfo, and the shortcut record of the default
// loadInterface, come from the jobs: Shortcuts.h.)
// (WorldAction intoWorld, the world map, is answered in WorldMap.h.)
// A link without a role gets -2.
namespace devserver {

// Keys of a role's body that other requests answer from and loadInterface leaves
// out: "getGametipsVO", "noticeVOs", "taskWorldVO" and "transferItems" (the
// relocation items, intoWorld's count).
const std::vector<std::string>& offInterfaceKeys();
Json loadInterfaceReply(const Json& body);

std::map<std::pair<std::string, std::string>, TcpHandler> cityHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installCityHandlers(DevServer& server);

}  // namespace devserver
