#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's marches: every role's groups of units out on the world map,
// run on the server's clock. WorldAction executeWorldTask and garrisonArmy
// (Fights.h) start one through startMarch; the march's units leave the role's
// `troops` stock until it is home.
//
// A march as the client reads it (WorldTroopInfo): {troopId, type, time,
// allTime, nowRes, maxRes, resGather, resType, resLv, atkPlayer, atklv, x, y,
// terrainId, sId, arms: [{id, index, count}]}; `time` is the whole seconds
// left of the leg (states 1, 3, 6, 7), `nowRes` the amount gathered so far
// (whole), `maxRes` the load (the sum of the units' `load` in Tank.json). The
// role's body keeps the list as `worldTroops` as of its last change.
// troopIds are unique on the server.
//
// States: 1 to a target, 2 gathering at a resource point, 3 back home, 4
// standing by at an ally's base, 5 its garrison, 6 to an ally's base, 7 back
// from it, 8 holding a strongpoint. Every leg takes the fixed leg time when
// one is set, else 10 + 6 x the distance seconds, rounded up. On the clock:
//   1 -> 2 at a resource point (push NotifyWorldTroopGatherState); gathering
//        yields 2 x level x the cell's yieldUp a second;
//   1 -> 3 at any other target: no battle is fought (notifyAtkPlayerOver);
//   2 -> 3 once the load is gathered (notifyAtkPlayerOver);
//   3 -> home: units into `troops`; a gathered amount into the record's
//        resource of the point (1 crystal, 2 ferrum, 3 oil, 4 lead, 5
//        titanium) with notfiyGatherArmyOver, else notifyWorldTroopDelete;
//   6 -> 4 (notifyGarrsionArrive with the record);
//   7 -> home: units into `troops` (notifyWorldTroopDelete).
// The pushes go through pushMarch (Troops.h) to the owner's game links. An
// attack on another role's base is also that role's hostile march
// (`atkWorldInfoVOs`, push notifyAtkWorld; arrival ends it with
// notifyWorldTroopDefState). A garrison at a role's base is an entry of its
// `garrisonTroopVOs` ({playerId, armyId = troopId, playerName, state, time,
// load, arms}), pushed to it as notifyGarrisonInfo {garrisonTroopVOs} on each
// change and notifyGarrisonArmyBack {playerId, armyId} when it leaves.
//
// Requests, each with {troopId} (the replies of the owner's requests are the
// march changes the client passes on; marches whose leg ended are moved first):
//   WorldAction getWorldTroopsInfo -> [WorldTroopInfo]: the role's marches;
//   speedUpWroldTroop (state 1) -> {troopId, nowstate, nowTime, allTime,
//       nowRes, gather, allGather, gold, repairCount, type: 1}: arrives now;
//   gatherBack (2) -> {troopId, type 3, time, allTime, nowRes, maxRes};
//   speedUpWorldTroopBack (3) -> {troopId, gold, crystal, fe, oil, lead,
//       titan}: home now, the record's new totals;
//   garrisonBack (4, 5) -> {troopId, type 7, time, allTime}: leaves the host;
//   speedUpGarrison (6) -> {troopId, type 4, time 0, allTime}: arrives now;
//   speedUpGarrisonBack (7) -> {troopId}: home now;
//   GuildwarAction backStrongPoint (8) -> {troopId}: home at once;
// the host's requests about a garrison entry of its own `garrisonTroopVOs`
// (troopId = the entry's armyId, garrisonPlayerId = its playerId):
//   setGarrsion (entry in state 4) -> [entries]: it defends (5); the one that
//       defended before stands by again (4); the reply lists both;
//   cancelGarrsion (5) -> the entry, standing by (4);
//   repatriateGarrison {troopId} (4, 5) -> {playerId, armyId}: the entry
//       leaves and the ally's march goes home (7, notifyRepatriateGarrison);
// accepting and cancelling tell an ally that is a role notifysetGarrisonstate.
// A speed-up costs ceil(seconds left / 60) gold.
// Codes: -2 no role on the link; 3 no whole troopId, no such march or entry,
// or one not in the state the request needs; 12 less gold than the price.
// A refusal changes nothing.
namespace devserver {

using MarchClock = std::function<std::chrono::steady_clock::time_point()>;

struct MarchOptions {
    MarchClock clock;        // unset: the steady clock; tests pass one they move
    int64_t legSeconds = 0;  // every leg's time when above 0
};

class Marches {
public:
    Marches(DevServer& server, MarchOptions options);
    ~Marches();
    Marches(const Marches&) = delete;
    Marches& operator=(const Marches&) = delete;

    // Moves every march whose leg ended on the clock, in the order the legs
    // ended, sending the pushes; the number of steps taken. Costs only the
    // marches that move.
    size_t tick();
    // Starts a march of the role to the request's {x, y, terrainId} with the
    // checked line-up items [{baseId, num, position, commander}]: a garrison
    // (state 6) or an attack or gathering (1). The record, or none when the
    // role is unknown.
    std::optional<Json> start(int64_t playerId, const Json& data, const Json& items, bool garrison);
    // Puts a march of the role in as it is given (a test's or a demo's way to
    // have one in state 8): `type` 1-8, `arms`, and for the timed states
    // `time` > 0 seconds from now; the other fields default. Its units are
    // not taken from the stock. The troopId given to it, or none.
    std::optional<int64_t> add(int64_t playerId, const Json& record);
    // The seconds a leg from the role's base to server (x, y) takes on this book.
    int64_t legSeconds(int64_t playerId, int64_t x, int64_t y) const;
    // Its request handlers; they do not keep the book alive (marchHandlers' do).
    std::map<std::pair<std::string, std::string>, TcpHandler> handlers();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Makes the march book of the server (replacing the one before it, which
// stays with the handlers it made), installs its handlers and makes
// startMarch use it.
std::shared_ptr<Marches> installMarchHandlers(DevServer& server, MarchOptions options = {});
// The handlers of a new book, for the server's built-in set.
std::map<std::pair<std::string, std::string>, TcpHandler> marchHandlers(DevServer& server, MarchOptions options = {});
// The book startMarch uses for that world, if any.
std::shared_ptr<Marches> marchesOf(const World& world);
// A leg's seconds from the role's base to server (x, y): the world's book's
// (which may fix every leg), else 10 + 6 x the distance, rounded up.
int64_t marchLegSeconds(const World& world, int64_t playerId, int64_t x, int64_t y);
// Marches::start on the world's book; none when it has none (logged).
std::optional<Json> startMarch(World& world, int64_t playerId, const Json& data, const Json& items, bool garrison);

}  // namespace devserver
