/*
 * Answers the getGametips request with a copy of the tips record stored in the role's body. Its
 * job fields are refreshed from a second request, getShortcutInfo, which goes through the ask
 * handler. The role itself is never written, so the fresh values live only in the reply.
 */
#include "devserver/Gametips.h"

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

constexpr int64_t kRefit = 11;

int64_t num(const Json& obj, const char* key) { return obj.is_object() ? intField(obj, key).value_or(0) : 0; }

// The shortcut record as the installed handler answers it on the same link; null when refused.
Json shortcutRecord(const AskHandler& ask, const TcpRequest& on) {
    // Copying the request keeps its connection, so the inner request is answered for the same
    // link.
    TcpRequest req = on;
    req.action = "InterfaceAction";
    req.method = "getShortcutInfo";
    req.data = Json();
    req.json = "null";
    const Reply reply = ask(req);
    if (reply.frames.empty() || reply.frames.front().code != 1) return Json();
    return reply.frames.front().body;
}

// The job fields the record carries set from the shortcut record's jobs.
void putJobs(Json& tips, const Json& shortcuts) {
    Json factories = Json::array();
    int64_t refit = 0;
    if (auto tf = shortcuts.find("tf"); tf != shortcuts.end() && tf->is_array()) {
        for (const Json& entry : *tf) {
            const int64_t building = num(entry, "templateId");
            // Building 11 goes to its own field and not into the list: entries {templateId 1,
            // baseId 5} and {templateId 11, baseId 7} give one factory row with tank 5, and refit
            // 7.
            if (building == kRefit) {
                refit = num(entry, "baseId");
            } else if (building > 0) {
                factories.push_back({{"buildId", building}, {"tankTemplateId", num(entry, "baseId")}});
            }
        }
    }
    const auto put = [&tips](const char* key, Json value) {
        // Only keys the stored record already has are replaced, so an empty record stays empty.
        if (tips.contains(key)) tips[key] = std::move(value);
    };
    put("tankFactoryTipss", std::move(factories));
    put("reformFactoryTips", refit);
    put("deviceFactoryTips", num(shortcuts.value("df", Json()), "baseId"));
    put("techCenterTips", num(shortcuts.value("tc", Json()), "type"));
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> gametipsHandlers(World& world, AskHandler ask) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"InterfaceAction", "getGametips"}] = [&world, ask](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(codes::kNoSession);
        const Json& body = role->body;
        const Json stored = body.is_object() ? body.value("getGametipsVO", Json()) : Json();
        Json tips = stored.is_object() ? stored : Json::object();
        // Calling an empty std::function would throw; without one, the stored tips go out
        // unchanged.
        if (ask) {
            if (const Json shortcuts = shortcutRecord(ask, req); shortcuts.is_object()) putJobs(tips, shortcuts);
        }
        return Reply::ok(std::move(tips));
    };
    return h;
}

}  // namespace devserver
