#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to every building request of the client, decided
// from the role's stored body and the bundle's building tables (read once,
// on first use): BuildAction buildinglvup, buildinglvupNow,
// buildOverSpeedUpFree and buildOverSpeedUp, cancelBuildLvup,
// removeOutskirtsBuilding, buildingOutskirtsBuild, buildlvUpTimeOver and
// buildingTimeOver, and PlayerAction buyBuildCount. Resources, gold, levels
// and build times change in the stored body as a real server's would, so a
// later loadInterface sees them.
//
// Result codes of a refusal (the prompt table's texts, see ResultCodes.h): -2
// no role on the link, 3 a field missing or not a whole number, 4 resources
// short, 6 every build queue busy, 7 a build already runs, 8 no further level,
// 9 command centre too low, 12 gold short, 15 VIP tier too low, 17 no such
// building or plot, 21 the state does not allow it (no build running, plot
// taken, a building the plot does not allow).
namespace devserver {

using ConstructionLog = std::function<void(std::string_view)>;

// The handlers by (action, method), sharing one record of build end times.
// Table problems go to `log` (unset: standard error).
std::map<std::pair<std::string, std::string>, TcpHandler> constructionHandlers(World& world, ConstructionLog log = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installConstructionHandlers(DevServer& server);

}  // namespace devserver
