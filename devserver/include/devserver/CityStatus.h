#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the city's status dialogs, from the role's body:
// BuffAction resetDeBuffTime ends the production stop (getGametipsVO's
// deBuffId and deBuffTime) for one gold a started minute of its time left,
// taken from the role's gold. The stand-in does not run the stop's clock: the
// time left is the stored deBuffTime.
namespace devserver {

// The handlers by (action, method).
std::map<std::pair<std::string, std::string>, TcpHandler> cityStatusHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installCityStatusHandlers(DevServer& server);

}  // namespace devserver
