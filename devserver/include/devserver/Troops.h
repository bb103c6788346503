#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/DevServer.h"

// The devserver's answers to the troops window, from the role's stored body:
//   TroopAction getTroopInfo -> {defTroops, repairs}: the body's defence
//       line-up ([{baseId, num, position, commander}]) and damaged stacks
//       ([{baseId, num, gold, crystal}]), empty lists when the body has none;
//   TroopAction setDefTroop {t?: [{p, i, n, ci}]} -> {}: stores the line-up
//       as `defTroops` items; `t` absent, null, {} or [] stores an empty one;
//   TroopAction getFormation {id} -> {formation: [defTroops items]}: preset
//       `id` 1..4 (empty when never stored), kept in the body's `formations`
//       by id;
//   TroopAction setFormation {id, t} -> {state: 1}: `t` a list of items or
//       {} for an empty preset;
//   TroopAction repair {type, baseId} -> {code: 1, repairs}: repairs the
//       damaged stack(s) of unit `baseId` for the price in its `gold`
//       (type 1) or `crystal` (type 2): the price is taken from the player
//       record, the stack's `num` units go back to the body's `troops`
//       stock and the stack leaves `repairs`; the reply lists the stacks left;
//   TroopAction repairAll {type} -> {code: 1, repairs: []}: the same for
//       every stack at the sum of their prices; {code: 0, repairs: []} when
//       there is none.
// A preset is open from the role's `vipLv` 0, 4, 5, 8 for presets 1..4.
// An item is malformed unless p is 1..6 and not repeated, i a unit of the
// bundle's unit table (Tank.json), n at least 1 and ci 0 or the templateId
// of one of the body's `recruitCommanderVOs`, no general on two slots; the
// counts are not held against the stock (units may be away on a march).
// Codes: -2 no role on the link, 3 a malformed request, a repair of a unit
// without a damaged stack or a stored stack without a whole `num` or price
// (nothing stored), 12 less gold or 4 less crystal than the repair's price
// (nothing taken), 15 the preset's VIP level is above the role's.
namespace devserver {

// The handlers by (action, method).
std::map<std::pair<std::string, std::string>, TcpHandler> troopHandlers(World& world);
// A line-up as the client sends it (`t`, [{p, i, n, ci}] or {} for none)
// checked against the role's body as above: the stored items
// [{baseId, num, position, commander}] by slot, or none when malformed.
std::optional<Json> lineUpOf(const Json& t, const Json& body);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installTroopHandlers(DevServer& server);
// A `troops` stock ([{baseId, num}]) with `num` more units of `baseId`.
Json withUnits(Json troops, int64_t baseId, int64_t num);

// The ten march pushes of the troops window, for tests and scripted runs:
// notifyspeedUpWroldTroop, notifyWorldTroopDelete, NotifyWorldTroopGatherState,
// notifyWorldTroopDefState, notifyAtkPlayerOver, notifyDefPlayerOver,
// notfiyGatherArmyOver, notifyRepatriateGarrison, notifysetGarrisonstate,
// notifyGarrsionArrive. `fields` (an object, or null for none) are sent as
// given; the fields the client reads that it leaves out are filled from the
// role: `count` / `repairnum` the number of its `repairs` entries; the
// resources of the two resource pushes the record's own; the hostile march
// `troopId` of the two pushes that end one the first of `atkWorldInfoVOs`;
// the march state of the others the one the push reports (gathering 2,
// returning 3, garrison back 7, accepted 5, arrived 4); other march fields
// 0, `deleteTroopId` "" and `armys` [].
// The change the push stands for is stored first, so that the base reload
// the client sends next agrees: notifyspeedUpWroldTroop and
// notifyWorldTroopDefState take the hostile march `troopId` out of
// `atkWorldInfoVOs`; notifyDefPlayerOver and notfiyGatherArmyOver set the
// record's crystal, ferrum, oil, lead and titanium from crystal, fe, oil,
// lead, titan (gold stays). Then the push goes to every game link of the role.
// False for another name, fields that are no object, an unknown role (all
// three change nothing) or a role without a link.
bool pushMarch(DevServer& server, int64_t playerId, std::string_view name, Json fields = nullptr);
// The ten names, in the order above.
const std::vector<std::string>& marchPushNames();
// pushMarch for every role with a game link (the program's --push); false,
// doing nothing, when `name` is not one of the ten.
bool pushMarchToAll(DevServer& server, std::string_view name, const Json& fields);

}  // namespace devserver
