#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the client's settlement requests and a few
// player-record requests: WarCollegeAction openWorldTroopCommander (the
// generals, the role's recruitCommanderVOs or none) and PlayerAction rename
// (state 1 with the cards left; state 0 when the name is taken, empty, or no
// card is held). The building requests are in Construction.h, the unit
// production (with refWarUnits) in Factory.h.
namespace devserver {

std::map<std::pair<std::string, std::string>, TcpHandler> settlementHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installSettlementHandlers(DevServer& server);

}  // namespace devserver
