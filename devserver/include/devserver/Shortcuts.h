#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers about the city's shortcut column, made from the jobs
// the other answers keep, and the pushes of the city's quick-button states
// that tests ask for.
//
// The shortcut record ({df?, tc?, tf?, ts?}, InterfaceAction getShortcutInfo
// and the `shortcutInfo` of loadInterface):
//   df  {baseId, remainTime}: the device workshop's running job (baseId 0 when
//       idle), while the workshop (building 8) stands above level 0;
//   tc  {type, remainTime}: the running research (type 0 when none), while the
//       science centre (5) stands;
//   tf  [{templateId, baseId, remainTime}]: one entry for each unit factory
//       standing (2, 3 and the refit workshop 11), its running job or baseId 0;
//   ts  the stored body's `shortcutInfo.ts`, as it is: troops out on a task
//       (a test sets it with World::patchInterface).
// The jobs are asked of the handlers installed on the same server at the time
// of the request (DeviceFactoryAction, TankFactoryAction, ReformFactoryAction
// getProduceQueue, TechnologyAction getTechnologyList), so the times are those
// the windows would see; a refusal counts as no job. A link without a role
// gets -2.
namespace devserver {

// Runs a request through a handler of the same server, unrecorded.
using AskHandler = std::function<Reply(const TcpRequest&)>;

// The handlers by (action, method): getShortcutInfo and loadInterface (the
// body as City.h answers it, with the shortcut record above). Without `ask`
// every job reads idle.
std::map<std::pair<std::string, std::string>, TcpHandler> shortcutHandlers(World& world, AskHandler ask = {});

// Pushes for tests: each stores the state in the role's body (so later
// answers agree), then pushes it to every game link of that role; false when
// the role is unknown or has no link.
//   notifyGameTips: the badge record as getGametips answers it, with deBuffId
//   and deBuffTime set in the stored one (a production stop; the stored time
//   does not run down);
bool pushProductionStop(DevServer& server, int64_t playerId, int64_t deBuffId, int64_t seconds);
//   notifyAtkWorld: one hostile march ({troopId, type, name, x, y, time}),
//   appended to `atkWorldInfoVOs`;
bool pushIncomingMarch(DevServer& server, int64_t playerId, const Json& march);
//   notifyGarrisonInfo {garrisonTroopVOs}: the garrisons, replacing the stored ones.
bool pushGarrisons(DevServer& server, int64_t playerId, const Json& garrisons);

}  // namespace devserver
