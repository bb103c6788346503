#include "devserver/Settlements.h"

#include <optional>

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
            if (used == it->get<std::string>().size()) return v;
        } catch (...) {
        }
    }
    return std::nullopt;
}

int64_t intOr(const Json& obj, const char* key, int64_t def = 0) { return intOf(obj, key).value_or(def); }

Json* listIn(Json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_array() ? &*it : nullptr;
}

Json* outskirtsOf(Json& body) {
    auto it = body.find("outskirtsInterfaceVO");
    if (it == body.end() || !it->is_object()) return nullptr;
    return listIn(*it, "outskirtsBlockVOs");
}

Json* findBy(Json* list, const char* key, int64_t value) {
    if (!list) return nullptr;
    for (auto& r : *list) {
        if (r.is_object() && intOr(r, key, -1) == value) return &r;
    }
    return nullptr;
}

void finish(Json& record, int64_t lv) {
    record["buildLv"] = lv;
    record["time"] = 0;
    record["allTime"] = 0;
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> settlementHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    // {type, dbId} -> {templateId, blockId?, lv, caps, gold}
    h[{"BuildAction", "buildlvUpTimeOver"}] = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        auto body = world.interfaceOf(player);
        if (player <= 0 || !body) return Reply::withCode(kNoSession);
        auto dbId = intOf(req.data, "dbId");
        if (!dbId) return Reply::withCode(kBadRequest);
        Json* rec = findBy(listIn(*body, "middleInterfaceVOs"), "dbId", *dbId);
        if (!rec) rec = findBy(outskirtsOf(*body), "dbId", *dbId);
        if (!rec) return Reply::withCode(kBadRequest);
        const int64_t lv = intOr(*rec, "buildLv") + 1;
        finish(*rec, lv);
        Json reply = {{"templateId", intOr(*rec, "templateId")}, {"lv", lv}};
        if (rec->contains("blockId")) reply["blockId"] = intOr(*rec, "blockId");
        const Json info = body->value("playerInfoVO", Json::object());
        reply["feMax"] = intOr(info, "ferrumMax");
        reply["leadMax"] = intOr(info, "leadMax");
        reply["oilMax"] = intOr(info, "oilMax");
        reply["titanMax"] = intOr(info, "titaniumMax");
        reply["crystalMax"] = intOr(info, "crystalMax");
        reply["gold"] = intOr(info, "gold");
        world.setInterface(player, *body);
        return Reply::ok(reply);
    };

    // {buildType, dbId, blockId} -> {playerInfoVO, outskirtsBlockVO}
    h[{"BuildAction", "buildingTimeOver"}] = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        auto body = world.interfaceOf(player);
        if (player <= 0 || !body) return Reply::withCode(kNoSession);
        auto blockId = intOf(req.data, "blockId");
        Json* rec = blockId ? findBy(outskirtsOf(*body), "blockId", *blockId) : nullptr;
        if (!rec) return Reply::withCode(kBadRequest);
        finish(*rec, 1);
        world.setInterface(player, *body);
        return Reply::ok({{"playerInfoVO", body->value("playerInfoVO", Json::object())}, {"outskirtsBlockVO", *rec}});
    };

    // {buildId} -> {troops}
    auto troops = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        auto body = world.interfaceOf(player);
        if (player <= 0 || !body) return Reply::withCode(kNoSession);
        return Reply::ok({{"troops", body->value("troops", Json::array())}});
    };
    h[{"TankFactoryAction", "refWarUnits"}] = troops;
    h[{"ReformFactoryAction", "refWarUnits"}] = troops;

    h[{"WarCollegeAction", "openWorldTroopCommander"}] = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        auto body = world.interfaceOf(player);
        if (player <= 0 || !body) return Reply::withCode(kNoSession);
        Json generals = body->value("recruitCommanderVOs", Json::array());
        if (!generals.is_array()) generals = Json::array();
        return Reply::ok({{"recruitCommanderVOs", generals}});
    };

    // {name} -> {state, renameCard}
    h[{"PlayerAction", "rename"}] = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        auto info = world.playerInfo(player);
        if (player <= 0 || !info) return Reply::withCode(kNoSession);
        const Json& name = req.data.is_object() ? req.data.value("name", Json()) : Json();
        const int64_t cards = intOr(*info, "renameCard");
        if (!name.is_string() || name.get<std::string>().empty() || cards < 1 ||
            world.nameTaken(name.get<std::string>())) {
            return Reply::ok({{"state", 0}, {"renameCard", cards}});
        }
        world.patchPlayerInfo(player, {{"name", name}, {"renameCard", cards - 1}});
        return Reply::ok({{"state", 1}, {"renameCard", cards - 1}});
    };
    return h;
}

void installSettlementHandlers(DevServer& server) {
    for (auto& [key, handler] : settlementHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
