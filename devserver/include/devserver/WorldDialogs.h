#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers to the world map's dialogs, from the world map the
// World holds (WorldMap.h) and the role's body. Coordinates are server ones
// unless said otherwise.
//
//   WorldAction spyonWorld {x, y, type}: type 1 a resource point or rebel
//     camp, 2 a role's or stranger's base. The price is lv^1.3 x 135 x type
//     crystal (lv the cell's `lv`, for a base its `playerlv`), taken rounded
//     up. Reply {crystal (left), recordId, type, spyAdd (type 1: resType),
//     point "x,y", playerName, guildName, terrainId (the cell's own),
//     time "YYYY-MM-DD HH:MM:SS" UTC, defend (the owner or holder, "" none),
//     robVO {fe, oil, lead, taitan, crystal} (type 2: a role's resources above
//     its `protect`), yield (per hour, 7200 x lv) and nowGather (type 1),
//     spylv (a camp's lv, else 0), armies [{id, index, count}] (a role's base:
//     its `defTroops`), canAtk 1, x, y}.
//     Codes: 3 coordinates off the map or not whole, a type other than 1 or 2,
//     empty land or a type that is not the cell's kind; 100 the role's own
//     base or a point its troops hold; 101 a target of its army group; 18 a
//     protected target (`protectTime` above 0); 4 less crystal than the price.
//   WorldAction getMoveTime {x, y} -> {time}: a march leg's seconds to the
//     cell as the march book takes it (marchLegSeconds). Code 3 off the map.
//   WorldAction searchWorld {x, y} (the centre as the client numbers it,
//     server + 1; clamped onto the map) -> {pSearchWorldInfoVOs (other
//     players' bases), rSearchWorldInfoVOs (resource points 1..5),
//     fSearchWorldInfoVOs (rebel camps 6..11)} of [{x, y, playerId, icon,
//     combat, pName, lv, resType}]: the cells within kSearchRadius of the
//     centre, nearest first, kSearchBatch of each kind a batch. Searching
//     the same centre again gives the role the next batch of each list (from
//     the first once a list runs out); another centre starts at the first.
//   TaskAction showTaskWorldInfo {id} (the running taskWorldVO's taskId) ->
//     {id, num, max, pro, playerover}: max the taskWorldVO's `max` or
//     kWorldTaskGoal, num its `pro` x max, playerover its `playerover` (0
//     without), pro playerover / num. Code 3 no whole id, 17 not the running task.
//   Favourites, kept per role as the body's `worldCollectVOs`:
//     collectWorldInfo -> [{id, name, x, y, resType, armyType, friendType}];
//     addCollectWorldInfo {x, y, name, resType, armyType, friendType} ->
//       {state 1, worldCollectVO}: appended with the next id (tags 0 or 1);
//     editWorldCollect {editStr} -> {state 1}: "id#name#res#army#friend_" per
//       favourite (any subset of the role's, each once) sets those fields;
//     deleteWorldCollect {id} -> {state 1}.
//     Codes: 3 a malformed request or edit string; 17 an id the role has not.
// Every request: -2 without a role on the link. A refusal changes nothing.
namespace devserver {

constexpr int64_t kSearchRadius = 10;
constexpr size_t kSearchBatch = 5;
constexpr int64_t kWorldTaskGoal = 1000000;

// The spy price in crystal of type 1 (point or camp) or 2 (base) at a level.
double spyPrice(int64_t type, int64_t level);

std::map<std::pair<std::string, std::string>, TcpHandler> worldDialogHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installWorldDialogHandlers(DevServer& server);

// The program's --push for `name` notifyTaskWorld: a record (the world task
// and buff) becomes the taskWorldVO of every role with a game link, so its
// next intoWorld and showTaskWorldInfo agree, and is pushed to those links; a
// body that is no record is logged and nothing happens. False, doing
// nothing, for another name.
bool pushTaskWorldToAll(DevServer& server, std::string_view name, const Json& task);

}  // namespace devserver
