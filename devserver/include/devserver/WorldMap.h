#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "devserver/DevServer.h"
#include "devserver/World.h"

// The devserver's world map of 400 x 400 cells (server coordinates 0..399):
//   WorldAction intoWorld {x, y}            {worldInfoVOs, taskWorldVO, count}
//   WorldAction transferBase {x, y, type}   {itemsCount, gold}
// A cell's record is, first to last: a role's base at its player record's x
// and y; the cell's change kept by the World (the land a relocated base left,
// a pushed record); the generated cell. A change whose playerId is the role's
// own replaces that role's base record (a pushed burning or protected base).
// Generated cells come from a hash of x, y and the World's seed, one cell at a
// time: empty land, resource points (1..5, yieldUp 1..2.5), rebel camps
// (6..11) and strangers' bases (player ids 900001 and up), some of them in an
// army group, some burning. For every seed, the cells of demoCells() stand
// next to the demo role's base (120, 86) so that its window shows one of each
// kind the map draws; the default seed 0 gives the rest.
//
// intoWorld's {x, y} is the centre as the client numbers it (server + 1); the
// reply lists every cell on the map whose x and y differ from those numbers by
// at most kWorldWindow, the window the client draws, with the body's
// taskWorldVO and its relocation items `transferItems` as `count`.
// transferBase moves the role's base to empty land (x, y on the map): type 1
// for kTransferGold gold, type 2 for one relocation item. The role's x and y,
// its gold or items change, the old cell becomes empty land, and the reply is
// followed on the link by two pushes notifyOccupyWorldInfo: the new base's
// record, then the old cell's.
// Codes: -2 no role on the link; 3 (invalid) a centre or target that is not a
// whole number, a centre whose window lies off the map, a target off the map
// or not empty land (a base, a resource point, a rebel camp), a type other
// than 1 or 2; 12 (not enough gold) less gold than the price; 10 (not enough
// items) no relocation item. A refusal changes nothing.
namespace devserver {

constexpr int kWorldSize = 400;
constexpr int kWorldWindow = 4;
constexpr int64_t kTransferGold = 98;
inline constexpr const char* kOccupyPush = "notifyOccupyWorldInfo";

// The fixed cells next to the demo base, by server (x, y).
const std::map<std::pair<int64_t, int64_t>, Json>& demoCells();

// The record of the cell at server (x, y), which must be on the map.
Json worldCell(const World& world, int64_t x, int64_t y);
// The records of the cells of the box x0..x1, y0..y1 that lie on the map, row
// by row from y0, each row from x0.
Json worldCellsIn(const World& world, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// The intoWorld reply for a role and a centre in the client's numbering.
Json intoWorldReply(const World& world, int64_t playerId, int64_t mapX, int64_t mapY);

// Moves the role's base to (x, y), which the caller found empty: the record's
// x and y change, the old cell becomes empty land, and the reply is followed
// by the two notifyOccupyWorldInfo pushes (new base, old cell).
void moveBase(World& world, int64_t playerId, int64_t x, int64_t y, Reply& reply);
// Empty land picked at random from the draw number (the same draw, the same cell); none when no try finds any.
std::optional<std::pair<int64_t, int64_t>> randomEmptyLand(const World& world, uint64_t draw);

std::map<std::pair<std::string, std::string>, TcpHandler> worldMapHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installWorldMapHandlers(DevServer& server);

// Stores `cell` as its cell's change and pushes it as notifyOccupyWorldInfo to
// every game link of the role. The record needs whole x and y on the map; its
// id is set from them and the fields it leaves out are those of empty land.
// False (nothing stored or sent) for a record without them.
bool pushWorldCell(DevServer& server, int64_t playerId, Json cell);
// The program's --push for `name` notifyOccupyWorldInfo: stores the cell once
// and pushes it to every game link with a role (a bad record is logged and
// nothing happens). False, doing nothing, for another name.
bool pushWorldCellToAll(DevServer& server, std::string_view name, const Json& cell);

}  // namespace devserver
