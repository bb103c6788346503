#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers about the tank factories' and the refit workshop's
// production queues (TankFactoryAction for buildings 2 and 3,
// ReformFactoryAction for building 11): getProduceQueue, produce (factories),
// reform (refit), speedUp, cancel and refWarUnits. Costs come from the
// bundle's unit catalogue (Tank.json, read once), the queue slots from
// VIP.json (queueNum + 1 jobs a building), the needed items from the role's
// bag (BagShop.h); resources, gold and the unit stock change in the role's
// stored body. The jobs themselves live in memory, their ends on the clock.
//
// A finished job's units join `troops` on the next request about its
// building. refWarUnits trusts the client's clock: when no job of the
// building ended on the server's clock in the last 10 s, the running job ends
// at once (a client on a virtual clock is ahead of the server).
//
// Result codes of a refusal (the prompt table's texts): -2 no role on the
// link, 3 a field missing or not a whole number, a building the action does
// not serve, a unit the building does not offer or a batch outside 1 to 100,
// 4 resources short, 10 items short, 11 source units short, 12 gold short,
// 17 no such building or job, 21 the building is not built, the unit is
// locked or the job still waits.
namespace devserver {

// Where the job ends are read; unset: the steady clock. Tests pass one they move.
using FactoryClock = std::function<std::chrono::steady_clock::time_point()>;

// The handlers by (action, method), sharing one set of queues.
std::map<std::pair<std::string, std::string>, TcpHandler> factoryHandlers(World& world, FactoryClock clock = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installFactoryHandlers(DevServer& server, FactoryClock clock = {});

}  // namespace devserver
