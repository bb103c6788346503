/*
 * Serves the list of recruited generals and the renaming of a player. Both handlers read a Role
 * copy for lookups only; the rename writes through patchPlayerInfo, so the copy is never stored
 * back.
 */
#include "devserver/Settlements.h"

#include <optional>

#include "Role.h"

namespace devserver {

namespace {

constexpr int32_t kNoSession = -2;
constexpr int32_t kBadRequest = 3;

std::optional<int64_t> intOf(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
        try {
            size_t used = 0;
            const long long v = std::stoll(it->get<std::string>(), &used);
            // The whole text must be used up: "12" gives 12, while "12a" stops after two
            // characters and gives nothing. Text that stoll cannot convert, or that is out of
            // range, throws and ends up as nothing too.
            if (used == it->get<std::string>().size()) return v;
        } catch (...) {
        }
    }
    return std::nullopt;
}

int64_t intOr(const Json& obj, const char* key, int64_t def = 0) { return intOf(obj, key).value_or(def); }

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> settlementHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    h[{"WarCollegeAction", "openWorldTroopCommander"}] = [&world](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const Json& body = role->body;
        Json generals = body.value("recruitCommanderVOs", Json::array());
        // The client gets an array even when the body holds something else under this key.
        if (!generals.is_array()) generals = Json::array();
        return Reply::ok({{"recruitCommanderVOs", generals}});
    };

    // {name} -> {state, renameCard}
    h[{"PlayerAction", "rename"}] = [&world](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        const Json& name = req.data.is_object() ? req.data.value("name", Json()) : Json();
        const int64_t cards = intOr(info, "renameCard");
        // The order matters: get<std::string> throws on another type, so is_string comes first,
        // and nameTaken is asked only for a usable name when a card is there to pay.
        if (!name.is_string() || name.get<std::string>().empty() || cards < 1 ||
            world.nameTaken(name.get<std::string>())) {
            return Reply::ok({{"state", 0}, {"renameCard", cards}});
        }
        // Name and card count go in one patch, and the reply repeats the count that was written.
        world.patchPlayerInfo(player, {{"name", name}, {"renameCard", cards - 1}});
        return Reply::ok({{"state", 1}, {"renameCard", cards - 1}});
    };
    return h;
}

void installSettlementHandlers(DevServer& server) {
    for (auto& [key, handler] : settlementHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
