/*
 * Works out what stands on any cell of a square world map and carries out base moves on it. A cell
 * is resolved in layers: a role's base, a stored record, a fixed demo cell, and last a cell hashed
 * from coordinates and seed, so untouched land needs no storage. Window replies, the search for
 * free land and the check before a move all read cells through that one lookup. Changes go the
 * other way: the new state is written to the World first, and the push to the clients follows.
 */
#include "devserver/WorldMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using CellMap = std::map<std::pair<int64_t, int64_t>, Json>;

std::string textOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// A coordinate of a request: a whole number, as a number or as decimal text.
std::optional<int64_t> coordinate(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_number_float() ? wholeValue(v) : intField(obj, key);
}

// A fixed scramble of a cell's coordinates: every cell keeps its look from call to call.
uint64_t mix(int64_t x, int64_t y, uint64_t salt) {
    // The casts to unsigned make the products wrap modulo 2^64 instead of overflowing, so negative
    // coordinates are fine too. Each later step is reversible (shift-xor, or an odd factor), so
    // different values of z stay different.
    uint64_t z = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                 salt * 0x165667B19E3779F9ull;
    z ^= z >> 33;
    z *= 0xFF51AFD7ED558CCDull;
    z ^= z >> 33;
    z *= 0xC4CEB9FE1A85EC53ull;
    z ^= z >> 33;
    return z;
}

// The hash of a cell for one use (salt 1 terrain, 2 content); seed 0 keeps the salts as they were.
uint64_t cellHash(int64_t x, int64_t y, uint64_t salt, uint64_t seed) { return mix(x, y, salt + 4 * seed); }

bool onMap(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < kWorldSize && y < kWorldSize; }

// Gives 1 to 6 on the map and 0 beyond its edge; landCell asks for neighbours of border cells, so
// places off the map do occur here.
int64_t terrainAt(int64_t x, int64_t y, uint64_t seed) {
    return onMap(x, y) ? 1 + static_cast<int64_t>(cellHash(x, y, 1, seed) % 6) : 0;
}

// Counts from 1, row by row: (0, 0) is 1 and (0, 1) is kWorldSize + 1. The ids are unique for
// cells on the map only, since x = -1 would give the id of the last cell in the row before.
int64_t cellId(int64_t x, int64_t y) { return y * kWorldSize + x + 1; }

int64_t strangerId(int64_t x, int64_t y) { return 900000 + cellId(x, y); }

// Empty land, with the terrain of the 3 x 3 block around it, row by row from the top left.
Json landCell(int64_t x, int64_t y, uint64_t seed) {
    Json c{{"id", cellId(x, y)}, {"x", x},           {"y", y},       {"playerId", 0},
           {"resType", 0},       {"lv", 0},          {"yieldUp", 1}, {"protectTime", 0},
           {"playerlv", 0},      {"playerName", ""}, {"guildId", 0}, {"guildName", ""},
           {"warlv", 0},         {"combat", 0},      {"fire", 0}};
    int n = 1;
    // Here y grows upwards, so the top row is y + 1: terrainId1 belongs to (x - 1, y + 1),
    // terrainId5 to the cell itself and terrainId9 to (x + 1, y - 1).
    for (int64_t dy : {1, 0, -1}) {
        for (int64_t dx : {-1, 0, 1}) c["terrainId" + std::to_string(n++)] = terrainAt(x + dx, y + dy, seed);
    }
    return c;
}

void setOwner(Json& cell, int64_t playerId, int64_t lv, const std::string& name, int64_t guildId,
              const std::string& guildName, int64_t warLv, int64_t combat) {
    cell["playerId"] = playerId;
    cell["playerlv"] = lv;
    cell["playerName"] = name;
    cell["guildId"] = guildId;
    cell["guildName"] = guildName;
    cell["warlv"] = warLv;
    cell["combat"] = combat;
}

// A cell with `fields` over empty land, its id and place those of (x, y).
Json landWith(int64_t x, int64_t y, uint64_t seed, const Json& fields) {
    Json c = landCell(x, y, seed);
    for (const auto& [k, v] : fields.items()) c[k] = v;
    // Written after the copy, so that fields naming another id or place, or a place given as text,
    // cannot override the numbers the cell is looked up by.
    c["id"] = cellId(x, y);
    c["x"] = x;
    c["y"] = y;
    return c;
}

// Demo cells come first and show on every seed, with only their terrain depending on it. Otherwise
// the hash modulo 100 picks the kind: 0-59 empty, 60-81 resource point, 82-94 rebel camp, 95-99
// stranger's base. The details are read from shifted bits of the same hash, so changing a shift, a
// modulus or the length of a table changes the existing worlds.
Json generatedCell(int64_t x, int64_t y, uint64_t seed) {
    if (auto fixed = demoCells().find({x, y}); fixed != demoCells().end()) return landWith(x, y, seed, fixed->second);
    static const std::array<const char*, 8> names = {"雷霆", "夜鹰", "钢牙", "磐石", "赤焰", "孤狼", "风暴", "黑豹"};
    static const std::array<const char*, 3> guilds = {"", "钢铁兄弟会", "北方联军"};
    static const std::array<double, 4> yields = {1, 1.5, 2, 2.5};
    Json c = landCell(x, y, seed);
    const uint64_t m = cellHash(x, y, 2, seed);
    const uint64_t kind = m % 100;
    if (kind < 60) return c;
    if (kind < 82) {  // resource point, 1 crystal .. 5 titanium
        c["resType"] = 1 + (m >> 8) % 5;
        c["lv"] = 1 + (m >> 12) % 6;
        c["yieldUp"] = yields[(m >> 16) % yields.size()];
    } else if (kind < 95) {  // rebel camp
        // Camps take resType 6 to 11, directly above the 1 to 5 of resource points, so the one
        // field tells the two apart.
        c["resType"] = 6 + (m >> 8) % 6;
        c["lv"] = 1 + (m >> 12) % 10;
    } else {  // a stranger's base; ids above any role's
        const size_t guild = (m >> 20) % guilds.size();
        // Levels run from 5 to 40, and the combat value follows from the level: 5 gives 10500, 40
        // gives 84000.
        const int64_t lv = 5 + static_cast<int64_t>((m >> 8) % 36);
        // Entry 0 of guilds means no guild and keeps id 0; the other two become 301 and 302.
        setOwner(c, strangerId(x, y), lv, names[(m >> 12) % names.size()], guild == 0 ? 0 : 300 + guild, guilds[guild],
                 1 + static_cast<int64_t>((m >> 16) % 10), lv * 2100);
        c["fire"] = (m >> 24) % 7 == 0 ? 1 : 0;
    }
    return c;
}

// Builds the base afresh from the role's info at each lookup, so a changed name or level shows
// without any stored cell. A missing number becomes 0, except the level, which becomes 1.
Json baseCell(const Json& info, int64_t x, int64_t y, uint64_t seed) {
    Json c = landCell(x, y, seed);
    setOwner(c, intField(info, "playerId").value_or(0), intField(info, "lv").value_or(1), textOf(info, "name"),
             intField(info, "guildId").value_or(0), textOf(info, "guildName"), intField(info, "warLv").value_or(0),
             intField(info, "comat").value_or(0));
    return c;
}

// The roles' bases whose x and y lie in the box; the first role on a cell keeps it.
CellMap basesIn(const World& world, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint64_t seed) {
    CellMap bases;
    for (const auto& info : world.playerInfos()) {
        auto x = intField(info, "x"), y = intField(info, "y");
        // Both ends of the box count, so a box with equal corners covers exactly one cell. A role
        // without a readable x or y has no base on the map.
        if (!x || !y || *x < x0 || *x > x1 || *y < y0 || *y > y1) continue;
        bases.emplace(std::make_pair(*x, *y), baseCell(info, *x, *y, seed));
    }
    return bases;
}

Json cellFrom(const World& world, const CellMap& bases, int64_t x, int64_t y, uint64_t seed) {
    const auto change = world.worldCell(x, y);
    const auto base = bases.find({x, y});
    // A base hides the stored record of its cell unless that record has the same playerId; then
    // the record wins, which lets a pushed cell change how a role's own base looks. A record of
    // empty land has playerId 0 and so cannot hide a role's base.
    if (base != bases.end() && !(change && intField(*change, "playerId") == intField(base->second, "playerId"))) {
        return base->second;
    }
    return change ? *change : generatedCell(x, y, seed);
}

// A missing or unreadable field counts as 0, so a cell is taken only if it names an owner or a
// resource.
bool emptyLand(const Json& cell) {
    return intField(cell, "playerId").value_or(0) == 0 && intField(cell, "resType").value_or(0) == 0;
}

// A pushed record as it is stored: over empty land, at its whole x and y on the map.
std::optional<Json> storedCell(World& world, const Json& cell) {
    if (!cell.is_object()) return std::nullopt;
    const auto x = coordinate(cell, "x"), y = coordinate(cell, "y");
    if (!x || !y || !onMap(*x, *y)) return std::nullopt;
    Json stored = landWith(*x, *y, world.worldSeed(), cell);
    // Later lookups return this full record, not the raw input, unless a role's base with another
    // playerId stands on the cell.
    world.setWorldCell(*x, *y, stored);
    return stored;
}

// transferBase {x, y, type}: see the header for the codes.
Reply transferBase(World& world, const TcpRequest& req) {
    // Every check comes before the first write, so a refused request costs nothing and moves
    // nothing. Type 1 pays with gold, type 2 with one transfer item.
    const auto role = roleOf(world, req);
    if (!role) return Reply::withCode(codes::kNoSession);
    const int64_t playerId = role->id;
    const Json& body = role->body;
    const auto x = coordinate(req.data, "x"), y = coordinate(req.data, "y"), type = coordinate(req.data, "type");
    if (!x || !y || !type || !onMap(*x, *y) || (*type != 1 && *type != 2)) return Reply::withCode(codes::kInvalid);
    if (!emptyLand(worldCell(world, *x, *y))) return Reply::withCode(codes::kInvalid);

    const Json& info = memberOf(body, "playerInfoVO");
    int64_t gold = intField(info, "gold").value_or(0);
    int64_t items = intField(body, "transferItems").value_or(0);
    if (*type == 1) {
        if (gold < kTransferGold) return Reply::withCode(codes::kNoGold);
        gold -= kTransferGold;
    } else {
        // "Not enough items." rather than 3: the request itself is sound, like the short gold's 12.
        if (items < 1) return Reply::withCode(codes::kNoItems);
        items -= 1;
    }
    // Both balances are written whichever way was paid; the one not used goes back unchanged. The
    // reply carries both too.
    world.patchPlayerInfo(playerId, {{"gold", gold}});
    world.patchInterface(playerId, {{"transferItems", items}});
    Reply reply = Reply::ok({{"itemsCount", items}, {"gold", gold}});
    // The reply must exist by now, because moveBase adds its two cell pushes to it.
    moveBase(world, playerId, *x, *y, reply);
    return reply;
}

}  // namespace

void moveBase(World& world, int64_t playerId, int64_t x, int64_t y, Reply& reply) {
    // The old place has to be read before the patch below overwrites it.
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    const auto oldX = intField(info, "x"), oldY = intField(info, "y");
    world.patchPlayerInfo(playerId, {{"x", x}, {"y", y}});
    // This write precedes the lookup because cellFrom would prefer an earlier record with the same
    // playerId to the fresh base.
    world.setWorldCell(x, y, nullptr);
    reply.thenPush(kOccupyPush, worldCell(world, x, y));
    if (oldX && oldY && onMap(*oldX, *oldY)) {
        // The place left behind is stored as empty land explicitly; without a record the generator
        // could show a resource point, a camp or a stranger there.
        world.setWorldCell(*oldX, *oldY, landCell(*oldX, *oldY, world.worldSeed()));
        reply.thenPush(kOccupyPush, worldCell(world, *oldX, *oldY));
    }
}

// The seed and the draw fix the sequence of places tried, so another draw value gives another
// sequence. The result still depends on which cells are taken at the time. After 1000 taken cells
// it gives up with nullopt, which the caller must handle.
std::optional<std::pair<int64_t, int64_t>> randomEmptyLand(const World& world, uint64_t draw) {
    std::mt19937_64 rng(world.worldSeed() ^ (draw * 0x9E3779B97F4A7C15ull));
    std::uniform_int_distribution<int64_t> cell(0, kWorldSize - 1);
    for (int tries = 0; tries < 1000; ++tries) {
        const int64_t x = cell(rng), y = cell(rng);
        if (emptyLand(worldCell(world, x, y))) return std::make_pair(x, y);
    }
    return std::nullopt;
}

// Only fields that differ from empty land are listed, since landWith supplies the rest. The values
// follow the generator's own rules: guild 302 has the same name there, and level 28 gives 28 *
// 2100 = 58800 combat.
const std::map<std::pair<int64_t, int64_t>, Json>& demoCells() {
    // The generator of seed 0 puts resource points, rebel camps and a burning
    // base of the demo role's army group around it; a protected base it lacks.
    static const CellMap cells = {
        {{118, 85},
         Json{{"playerId", strangerId(118, 85)},
              {"playerlv", 28},
              {"playerName", "磐石"},
              {"guildId", 302},
              {"guildName", "北方联军"},
              {"warlv", 4},
              {"combat", 28 * 2100},
              {"protectTime", 28800}}},
    };
    return cells;
}

Json worldCell(const World& world, int64_t x, int64_t y) {
    const uint64_t seed = world.worldSeed();
    return cellFrom(world, basesIn(world, x, y, x, y, seed), x, y, seed);
}

// Lists cells row by row from the lowest y, leaving out places off the map, so a window at the
// edge gives a shorter list. The bases are collected once for the whole box, not once per cell.
Json worldCellsIn(const World& world, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const uint64_t seed = world.worldSeed();
    const CellMap bases = basesIn(world, x0, y0, x1, y1, seed);
    Json cells = Json::array();
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            if (onMap(x, y)) cells.push_back(cellFrom(world, bases, x, y, seed));
        }
    }
    return cells;
}

// The window reaches kWorldWindow cells to each side, making 2 * kWorldWindow + 1 per row away
// from the edges. Without a stored task the client still gets a taskWorldVO, filled with zeros.
Json intoWorldReply(const World& world, int64_t playerId, int64_t mapX, int64_t mapY) {
    const Json body = world.interfaceOf(playerId).value_or(Json::object());
    Json cells =
        worldCellsIn(world, mapX - kWorldWindow, mapY - kWorldWindow, mapX + kWorldWindow, mapY + kWorldWindow);
    const Json& task = memberOf(body, "taskWorldVO");
    const Json noTask{{"taskId", 0}, {"taskTime", 0}, {"pro", 0}, {"buffId", 0}, {"time", 0}};
    return Json{{"worldInfoVOs", std::move(cells)},
                {"taskWorldVO", task.is_object() ? task : noTask},
                {"count", intField(body, "transferItems").value_or(0)}};
}

// The handlers hold a reference to the world, so it must outlive them.
std::map<std::pair<std::string, std::string>, TcpHandler> worldMapHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    h[{"WorldAction", "intoWorld"}] = [&world](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        const int64_t playerId = role->id;
        auto x = coordinate(req.data, "x"), y = coordinate(req.data, "y");
        // A centre whose window lies wholly off the map would list nothing.
        const auto inRange = [](std::optional<int64_t> v) {
            // At x = -kWorldWindow the window still reaches column 0, and one less would miss the
            // map. The limits also keep the corner sums in intoWorldReply from overflowing.
            return v && *v >= -kWorldWindow && *v <= kWorldSize - 1 + kWorldWindow;
        };
        if (!inRange(x) || !inRange(y)) return Reply::withCode(codes::kInvalid);
        return Reply::ok(intoWorldReply(world, playerId, *x, *y));
    };

    h[{"WorldAction", "transferBase"}] = [&world](const TcpRequest& req) { return transferBase(world, req); };
    return h;
}

void installWorldMapHandlers(DevServer& server) {
    for (auto& [key, handler] : worldMapHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

// False means the record was refused and nothing was stored. A player without a link still gets
// true, as the cell has been changed.
bool pushWorldCell(DevServer& server, int64_t playerId, Json cell) {
    const auto stored = storedCell(server.world(), cell);
    if (!stored) return false;
    for (int link : gameLinksOf(server, playerId)) server.pushTo(link, kOccupyPush, *stored);
    return true;
}

// The result says whether the name belongs here, not whether the record was good: a bad record is
// logged and still gives true, so the caller does not send it on as a plain push.
bool pushWorldCellToAll(DevServer& server, std::string_view name, const Json& cell) {
    if (name != kOccupyPush) return false;
    const auto stored = storedCell(server.world(), cell);
    if (!stored) {
        server.log(std::string(kOccupyPush) + ": a record needs whole x and y on the map, not " + cell.dump());
        return true;
    }
    for (int link : server.connections(Side::Game)) {
        // Links without a role are skipped.
        if (server.world().link(link).playerId > 0) server.pushTo(link, kOccupyPush, *stored);
    }
    return true;
}

}  // namespace devserver
