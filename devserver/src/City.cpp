#include "devserver/City.h"

#include <optional>

#include "Impl.h"

namespace devserver {

namespace {

constexpr int32_t kNoSession = -2;

Json listOr(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_array() ? v : Json::array();
}

// The stored body of the role a link has identified itself as.
std::optional<Json> bodyOf(const World& world, const TcpRequest& req) {
    const int64_t id = world.link(req.connection).playerId;
    if (id <= 0) return std::nullopt;
    return world.interfaceOf(id);
}

}  // namespace

const std::vector<std::string>& offInterfaceKeys() {
    static const std::vector<std::string> keys = {"getGametipsVO", "noticeVOs",  "taskWorldVO",         "transferItems",
                                                  "defTroops",     "repairs",    "formations",          "recruitCommanderVOs",
                                                  "worldCollectVOs"};
    return keys;
}

Json loadInterfaceReply(const Json& body) {
    Json reply = body.is_object() ? body : Json::object();
    for (const auto& k : offInterfaceKeys()) reply.erase(k);
    return reply;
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
        return Reply::ok({{"outskirtsBlockVOs", listOr(memberOf(*body, "outskirtsInterfaceVO"), "outskirtsBlockVOs")}});
    };

    h[{"PlayerAction", "getNotice"}] = [&world](const TcpRequest& req) {
        auto body = bodyOf(world, req);
        if (!body) return Reply::withCode(kNoSession);
        return Reply::ok({{"noticeVOs", listOr(*body, "noticeVOs")}});
    };

    return h;
}

void installCityHandlers(DevServer& server) {
    for (auto& [key, handler] : cityHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
