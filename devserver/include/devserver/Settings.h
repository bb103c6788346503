#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the game settings kept on the server:
//   PlayerAction setAutoDef {autoDef} -> {autoDef}: stored in the role's
//       player record (basicData.autoDef), 1 on and 0 off; any other value
//       is refused with code 3, as is a missing one. Code -2: no role on the link.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> settingsHandlers(World& world);

}  // namespace devserver
