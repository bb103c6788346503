/*
 * Answers three requests out of the stored body of the link's role: the main interface, the
 * outskirts plots and the notices. The handlers only read; each looks up the role first and
 * answers kNoSession when there is none. The interface reply is trimmed by a fixed key list before
 * it goes out.
 */
#include "devserver/City.h"

#include <optional>

#include "Impl.h"
#include "Role.h"

namespace devserver {

namespace {

constexpr int32_t kNoSession = -2;

// A missing or mistyped field becomes an empty array, so the reply holds a list either way.
Json listOr(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_array() ? v : Json::array();
}


}  // namespace

// Keys kept out of the loadInterface reply; noticeVOs is one of them and has its own request,
// getNotice.
const std::vector<std::string>& offInterfaceKeys() {
    static const std::vector<std::string> keys = {"getGametipsVO", "noticeVOs",  "taskWorldVO",         "transferItems",
                                                  "defTroops",     "repairs",    "formations",          "recruitCommanderVOs",
                                                  "worldCollectVOs"};
    return keys;
}

Json loadInterfaceReply(const Json& body) {
    // A copy, so erasing keys leaves the role's body whole; erasing an absent key does nothing.
    Json reply = body.is_object() ? body : Json::object();
    for (const auto& k : offInterfaceKeys()) reply.erase(k);
    return reply;
}

std::map<std::pair<std::string, std::string>, TcpHandler> cityHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    h[{"InterfaceAction", "loadInterface"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        return Reply::ok(loadInterfaceReply(role->body));
    };

    h[{"InterfaceAction", "changeOutskirtsInterface"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        return Reply::ok(
            {{"outskirtsBlockVOs", listOr(memberOf(role->body, "outskirtsInterfaceVO"), "outskirtsBlockVOs")}});
    };

    h[{"PlayerAction", "getNotice"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        return Reply::ok({{"noticeVOs", listOr(role->body, "noticeVOs")}});
    };

    return h;
}

void installCityHandlers(DevServer& server) {
    for (auto& [key, handler] : cityHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
