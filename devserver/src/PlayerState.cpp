/*
 * Builds the messages that tell a client about its player's state, and stores the useGoldConfirm
 * setting. pushPlayerState goes from connection to player id, lets playerPushBody cut the wanted
 * part out of the player's stored interface, and sends it under the push's name. A new push needs
 * both an entry in playerPushNames and a branch in playerPushBody.
 */
#include "devserver/PlayerState.h"

#include "Impl.h"

namespace devserver {

namespace {

// Returns a reference into obj, or to a shared null that lives as long as the program, so obj must
// outlive the result. A missing part therefore goes out as null.
const Json& member(const Json& obj, const char* key) {
    static const Json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

// Returns a copy, and an empty object when there is no first element.
Json firstOf(const Json& list) { return list.is_array() && !list.empty() ? list[0] : Json::object(); }

}  // namespace

TcpHandler setUseGoldConfirmHandler(World& world) {
    return [&world](const TcpRequest& req) {
        const int64_t playerId = world.link(req.connection).playerId;
        // An id of 0 or less means that no player is tied to the connection.
        if (playerId <= 0) return Reply::withCode(-2);
        auto value = intField(req.data, "useGoldConfirm");
        if (!value) return Reply::withCode(3);
        world.patchPlayerInfo(playerId, {{"useGoldConfirm", *value}});
        return Reply::ok({{"useGoldConfirm", *value}});
    };
}

const std::vector<std::string>& playerPushNames() {
    static const std::vector<std::string> names = {
        "notifyGuildState",     "notifyUpdateMainData", "notifyRefTroops",
        "notifyWarUnitAddAttr", "notifyGarrisonInfo",   "notifyGarrisonArmyBack",
        "notifyAtkWorld",       "notifyPlayerAddition", "notifyItesmCount",
        "notifyLvUp",           "notifyCombatChange",
    };
    return names;
}

// Gives nothing both for a player without an interface and for an unknown name. The references
// taken below point into body, which stays alive until the result is built.
std::optional<Json> playerPushBody(const World& world, const std::string& name, int64_t playerId) {
    auto body = world.interfaceOf(playerId);
    if (!body) return std::nullopt;
    const Json& info = member(*body, "playerInfoVO");
    if (name == "notifyGuildState") return info;
    if (name == "notifyUpdateMainData") {
        return Json{{"playerInfoVO", info},
                    {"middleInterfaceVOs", member(*body, "middleInterfaceVOs")},
                    {"outskirtsInterfaceVO", member(*body, "outskirtsInterfaceVO")}};
    }
    if (name == "notifyRefTroops") return Json{{"troops", member(*body, "troops")}};
    if (name == "notifyWarUnitAddAttr") return Json{{"warUnitAddAttrs", member(*body, "warUnitAddAttrs")}};
    if (name == "notifyGarrisonInfo") return Json{{"garrisonTroopVOs", member(*body, "garrisonTroopVOs")}};
    if (name == "notifyGarrisonArmyBack") {
        // Without a garrison this is an empty object, and both ids go out as 0.
        const Json first = firstOf(member(*body, "garrisonTroopVOs"));
        return Json{{"playerId", intField(first, "playerId").value_or(0)},
                    {"armyId", intField(first, "armyId").value_or(0)}};
    }
    if (name == "notifyAtkWorld") return firstOf(member(*body, "atkWorldInfoVOs"));
    if (name == "notifyPlayerAddition") {
        // Fixed values, the same for each player.
        return Json{{"buildAdd", 0.1}, {"techAdd", 0.05},   {"tankAdd", 0.05},   {"reformAdd", 0.0},
                    {"expAdd", 0.2},   {"strenghPro", 0.0}, {"commandPro", 0.02}};
    }
    if (name == "notifyItesmCount") {
        const Json& counts = member(*body, "notifyItesmCountVO");
        return counts.is_object() ? counts : Json::object();
    }
    // Announces one level more than the record holds, without changing the record: level 7 is sent
    // as 8, and a missing level as 2.
    if (name == "notifyLvUp") return Json{{"lv", intField(info, "lv").value_or(1) + 1}};
    if (name == "notifyCombatChange") return Json{{"combat", intField(info, "comat").value_or(0) + 100}};
    return std::nullopt;
}

// Returns true only if a message was handed to the server; false means no player, no interface or
// an unknown name.
bool pushPlayerState(DevServer& server, int connection, const std::string& name) {
    const int64_t playerId = server.world().link(connection).playerId;
    if (playerId <= 0) return false;
    auto body = playerPushBody(server.world(), name, playerId);
    if (!body) return false;
    server.pushTo(connection, name, *body);
    return true;
}

// The built-in handlers of this file.
void addPlayerHandlers(TcpHandlers& into, DevServer::Impl& impl) {
    into[{"PlayerAction", "setUseGoldConfirm"}] = setUseGoldConfirmHandler(impl.world);
}

}  // namespace devserver
