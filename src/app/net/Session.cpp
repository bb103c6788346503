/*
 * Keeps the server chosen for the run in one in-memory record and the recent servers in the
 * key-value store. enterDefault joins the two: it takes the last recent server, or has
 * getDefaultServer pick one from the fetched list, then records it and asks for its host. The
 * player's role is read through a function that another layer sets.
 */
#include "app/net/Session.h"

#include <charconv>

#include "app/util/JsonRecord.h"
#include "app/net/LoginService.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

struct Chosen {
    std::string idText;
    std::string name;
};

Chosen& chosen() {
    static Chosen c;
    return c;
}

}  // namespace

int64_t Session::idOf(const Json& server) { return JsonRecord::getInt(server, "id"); }

void Session::setServer(const Json& server) {
    const Json& name = JsonRecord::field(server, "name");
    setServer(std::to_string(idOf(server)), name.is_null() ? std::string() : JsonRecord::asText(name));
}

void Session::setServer(const std::string& idText, const std::string& name) { chosen() = {idText, name}; }

std::string Session::serverIdText() { return chosen().idText; }

std::string Session::serverName() { return chosen().name; }

int64_t Session::serverId() {
    const std::string& text = chosen().idText;
    int64_t id = 0;
    // from_chars stops at the first character that does not belong to the number, so end must also
    // reach the end of the text: "12" gives 12, while "12a" reads 12, leaves the a over and gives
    // 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return id;
    engine::logf("Session: the current server id '{}' is not a number", text);
    return 0;
}

void Session::clearServer() { chosen().idText.clear(); }

Json Session::preServers() {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(kPreServerKey);
    if (text.empty()) return Json::array();
    // With exceptions off, malformed text gives a discarded value, which is not an array either,
    // so the one test below catches both bad text and JSON of another kind.
    auto j = Json::parse(text, nullptr, false);
    if (!j.is_array()) {
        engine::log("Session: the stored recent servers do not read; none kept");
        return Json::array();
    }
    return j;
}

void Session::storePreServers(const Json& list) {
    engine::UserDefault::getInstance().setStringForKey(kPreServerKey, JsonRecord::dump(list));
}

Json Session::addRecent(Json recent, const Json& server) {
    if (!recent.is_array()) recent = Json::array();
    const int64_t id = idOf(server);
    // Erasing comes before the cap, so choosing a known server again pushes out no other. With 8
    // kept, a known id leaves 7 and the record makes 8 again; a new id first drops the front one.
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (idOf(*it) == id) {
            recent.erase(it);
            break;
        }
    }
    while (recent.size() >= MAXPRECOUNT) recent.erase(recent.begin());
    recent.push_back(server);
    return recent;
}

Json Session::chooseDefault(const Json& serverList) {
    Json best = Json{{"id", 0}};
    bool bestPreferred = false;
    if (serverList.is_array()) {
        for (const auto& area : serverList) {
            const Json& servers = JsonRecord::field(area, "servers");
            if (!servers.is_array()) continue;
            for (const auto& s : servers) {
                if (!s.is_object()) continue;
                const bool preferred = JsonRecord::getInt(s, "serverType") == 1;
                // The first server of type 1 replaces a plain one whatever its id, and from then
                // on plain ones are passed over: 9 plain, 5 preferred, 7 preferred ends on 7. The
                // strict comparison keeps the first of equal ids.
                const bool replace =
                    bestPreferred ? (preferred && idOf(s) > idOf(best)) : (preferred || idOf(s) > idOf(best));
                if (replace) {
                    best = s;
                    bestPreferred = preferred;
                }
            }
        }
    }
    return idOf(best) > 0 ? best : Json();
}

void Session::getDefaultServer(ServerFn callback) {
    LoginService::getServerList([callback = std::move(callback)](const Json& serverList) {
        Json server = chooseDefault(serverList);
        if (server.is_null()) return;
        storePreServers(Json::array({server}));
        if (callback) callback(server);
    });
}

void Session::enterDefault(ServerFn callback) {
    auto resolve = [callback](const Json& server) {
        // Recorded first, because serverIdText in the next call reads that record.
        setServer(server);
        LoginService::getServerHost(serverIdText(), callback);
    };
    Json recent = preServers();
    if (!recent.empty()) {
        resolve(recent.back());
    } else {
        getDefaultServer(resolve);
    }
}

namespace {
Session::RoleSource& roleSource() {
    // Built on first use, so a source can be set even while other files' globals are still being
    // initialised.
    static Session::RoleSource source;
    return source;
}
}  // namespace

void Session::setRoleSource(RoleSource source) { roleSource() = std::move(source); }

std::optional<Session::Role> Session::role() {
    if (!roleSource()) return std::nullopt;
    return roleSource()();
}
