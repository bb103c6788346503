#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The novice guide's progress: PlayerAction recordGuide {guide} stores the
// step (1 to 32, or 99 for finished) in the role's player record; a role
// finished for good (999 and above) keeps its value. Reply {}.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> guideHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installGuideHandlers(DevServer& server);

}  // namespace devserver
