#include "devserver/City.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "Impl.h"

namespace devserver {

namespace {

constexpr int32_t kNoSession = -2;
constexpr int32_t kBadRequest = 3;

const Json& member(const Json& obj, const char* key) {
    static const Json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

// The member when it has the wanted shape, else the fallback.
Json objectOr(const Json& obj, const char* key, Json fallback = Json::object()) {
    const Json& v = member(obj, key);
    return v.is_object() ? v : fallback;
}

Json listOr(const Json& obj, const char* key) {
    const Json& v = member(obj, key);
    return v.is_array() ? v : Json::array();
}

std::string textOf(const Json& obj, const char* key) {
    const Json& v = member(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// A coordinate of the request: a whole number, as a number or as text.
std::optional<int64_t> coordinate(const Json& obj, const char* key) {
    const Json& v = member(obj, key);
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return intField(obj, key);
}

// The stored body of the role a link has identified itself as.
std::optional<Json> bodyOf(const World& world, const TcpRequest& req, int64_t* playerId = nullptr) {
    const int64_t id = world.link(req.connection).playerId;
    if (id <= 0) return std::nullopt;
    if (playerId) *playerId = id;
    return world.interfaceOf(id);
}

// ---- the world map -----------------------------------------------------------

// A fixed scramble of a cell's coordinates: every cell keeps its look from call to call.
uint64_t mix(int64_t x, int64_t y, uint64_t salt) {
    uint64_t z = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                 salt * 0x165667B19E3779F9ull;
    z ^= z >> 33;
    z *= 0xFF51AFD7ED558CCDull;
    z ^= z >> 33;
    z *= 0xC4CEB9FE1A85EC53ull;
    z ^= z >> 33;
    return z;
}

bool onMap(int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < kWorldSize && y < kWorldSize; }

int64_t terrainAt(int64_t x, int64_t y) { return onMap(x, y) ? 1 + static_cast<int64_t>(mix(x, y, 1) % 6) : 0; }

int64_t cellId(int64_t x, int64_t y) { return y * kWorldSize + x + 1; }

// Empty land, with the terrain of the 3 x 3 block around it, row by row from the top left.
Json landCell(int64_t x, int64_t y) {
    Json c{{"id", cellId(x, y)}, {"x", x},           {"y", y},       {"playerId", 0},
           {"resType", 0},       {"lv", 0},          {"yieldUp", 1}, {"protectTime", 0},
           {"playerlv", 0},      {"playerName", ""}, {"guildId", 0}, {"guildName", ""},
           {"warlv", 0},         {"combat", 0},      {"fire", 0}};
    int n = 1;
    for (int64_t dy : {1, 0, -1}) {
        for (int64_t dx : {-1, 0, 1}) c["terrainId" + std::to_string(n++)] = terrainAt(x + dx, y + dy);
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

Json generatedCell(int64_t x, int64_t y) {
    static const std::array<const char*, 8> names = {"雷霆", "夜鹰", "钢牙", "磐石", "赤焰", "孤狼", "风暴", "黑豹"};
    static const std::array<const char*, 3> guilds = {"", "钢铁兄弟会", "北方联军"};
    static const std::array<double, 4> yields = {1, 1.5, 2, 2.5};
    Json c = landCell(x, y);
    const uint64_t m = mix(x, y, 2);
    const uint64_t kind = m % 100;
    if (kind < 60) return c;
    if (kind < 82) {  // resource point, 1 crystal .. 5 titanium
        c["resType"] = 1 + (m >> 8) % 5;
        c["lv"] = 1 + (m >> 12) % 6;
        c["yieldUp"] = yields[(m >> 16) % yields.size()];
    } else if (kind < 95) {  // rebel camp
        c["resType"] = 6 + (m >> 8) % 6;
        c["lv"] = 1 + (m >> 12) % 10;
    } else {  // a stranger's base; ids above any role's
        const size_t guild = (m >> 20) % guilds.size();
        const int64_t lv = 5 + static_cast<int64_t>((m >> 8) % 36);
        setOwner(c, 900000 + cellId(x, y), lv, names[(m >> 12) % names.size()], guild == 0 ? 0 : 300 + guild,
                 guilds[guild], 1 + static_cast<int64_t>((m >> 16) % 10), lv * 2100);
        c["fire"] = (m >> 24) % 7 == 0 ? 1 : 0;
    }
    return c;
}

Json baseCell(const Json& info, int64_t x, int64_t y) {
    Json c = landCell(x, y);
    setOwner(c, intField(info, "playerId").value_or(0), intField(info, "lv").value_or(1), textOf(info, "name"),
             intField(info, "guildId").value_or(0), textOf(info, "guildName"), intField(info, "warLv").value_or(0),
             intField(info, "comat").value_or(0));
    return c;
}

}  // namespace

const std::vector<std::string>& offInterfaceKeys() {
    static const std::vector<std::string> keys = {"getGametipsVO", "noticeVOs",  "taskWorldVO",         "transferItems",
                                                  "defTroops",     "repairs",    "formations",          "recruitCommanderVOs"};
    return keys;
}

Json loadInterfaceReply(const Json& body) {
    Json reply = body.is_object() ? body : Json::object();
    for (const auto& k : offInterfaceKeys()) reply.erase(k);
    return reply;
}

Json intoWorldReply(const World& world, int64_t playerId, int64_t mapX, int64_t mapY) {
    const Json body = world.interfaceOf(playerId).value_or(Json::object());
    // The client names cells one more than the server does.
    const int64_t cx = mapX - 1, cy = mapY - 1;
    std::map<std::pair<int64_t, int64_t>, Json> bases;
    for (const auto& info : world.playerInfos()) {
        auto x = intField(info, "x"), y = intField(info, "y");
        if (!x || !y || std::max(std::abs(*x - cx), std::abs(*y - cy)) > kWorldReach) continue;
        bases.emplace(std::make_pair(*x, *y), baseCell(info, *x, *y));  // the first role on a cell keeps it
    }
    Json cells = Json::array();
    for (int64_t y = cy - kWorldReach; y <= cy + kWorldReach; ++y) {
        for (int64_t x = cx - kWorldReach; x <= cx + kWorldReach; ++x) {
            if (!onMap(x, y)) continue;
            auto base = bases.find({x, y});
            cells.push_back(base != bases.end() ? base->second : generatedCell(x, y));
        }
    }
    const Json noTask{{"taskId", 0}, {"taskTime", 0}, {"pro", 0}, {"buffId", 0}, {"time", 0}};
    return Json{{"worldInfoVOs", std::move(cells)},
                {"taskWorldVO", objectOr(body, "taskWorldVO", noTask)},
                {"count", intField(body, "transferItems").value_or(0)}};
}

std::map<std::pair<std::string, std::string>, TcpHandler> cityHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    h[{"InterfaceAction", "loadInterface"}] = [&world](const TcpRequest& req) {
        auto body = bodyOf(world, req);
        if (!body) return Reply::withCode(kNoSession);
        return Reply::ok(loadInterfaceReply(*body));
    };

    h[{"InterfaceAction", "changeOutskirtsInterface"}] = [&world](const TcpRequest& req) {
        auto body = bodyOf(world, req);
        if (!body) return Reply::withCode(kNoSession);
        return Reply::ok({{"outskirtsBlockVOs", listOr(member(*body, "outskirtsInterfaceVO"), "outskirtsBlockVOs")}});
    };

    h[{"PlayerAction", "getNotice"}] = [&world](const TcpRequest& req) {
        auto body = bodyOf(world, req);
        if (!body) return Reply::withCode(kNoSession);
        return Reply::ok({{"noticeVOs", listOr(*body, "noticeVOs")}});
    };

    // {x, y}: the centre cell in map-cell numbering.
    h[{"WorldAction", "intoWorld"}] = [&world](const TcpRequest& req) {
        int64_t playerId = 0;
        if (!bodyOf(world, req, &playerId)) return Reply::withCode(kNoSession);
        auto x = coordinate(req.data, "x"), y = coordinate(req.data, "y");
        // Centres off the map by more than the reach would list nothing.
        const auto inRange = [](std::optional<int64_t> v) {
            return v && *v >= 1 - kWorldReach && *v <= kWorldSize + kWorldReach;
        };
        if (!inRange(x) || !inRange(y)) return Reply::withCode(kBadRequest);
        return Reply::ok(intoWorldReply(world, playerId, *x, *y));
    };
    return h;
}

void installCityHandlers(DevServer& server) {
    for (auto& [key, handler] : cityHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
