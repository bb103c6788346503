// The built-in answers of the game server: enough of a world for the session
// start and the heartbeat of the client.
#include <cctype>
#include <ctime>

#include "Impl.h"
#include "Role.h"

namespace devserver {

// Result codes this stand-in uses. -1 sends the client back to the login
// scene; -2 means the link has no session yet. The others are its own choice.
namespace code {
constexpr int32_t kBadSession = -1;
constexpr int32_t kNoSession = -2;
constexpr int32_t kNameTaken = 2;
constexpr int32_t kBadRequest = 3;
}  // namespace code

// Strict whole-number parsing: an optional minus and digits only, so "-12" passes while "+5", " 5"
// and "5a" do not.
std::optional<int64_t> intText(const std::string& s) {
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (size_t j = i; j < s.size(); ++j) {
        if (!std::isdigit(static_cast<unsigned char>(s[j]))) return std::nullopt;
    }
    try {
        // The characters are known to be digits by now, so what can still throw is a number too
        // large for the type, which also counts as no value.
        return std::stoll(s);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Takes integers, floats cut towards zero (3.9 gives 3) and numbers written as text ("12" gives
// 12). Other types, a missing key and a non-object give no value, so callers can chain value_or.
std::optional<int64_t> intField(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
    if (it->is_string()) return intText(it->get<std::string>());
    return std::nullopt;
}

std::string formEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, in which each byte becomes a percent sign and two hex digits.
    out.reserve(s.size() * 3);
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Works on bytes, not characters: "/" becomes %2F, and a UTF-8 character of three
            // bytes becomes three such groups.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// A number comes back as its JSON text, so a key sent as 123 equals "123". Anything else gives an
// empty string, the same as a missing key.
std::string textField(const Json& obj, const char* key) {
    if (!obj.is_object()) return {};
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

Json loadPlayerReply(const World& world, int64_t playerId, int serverId) {
    const auto ep = world.endpoints();
    Json r{
        {"state", 1}, {"playerId", playerId}, {"serverId", serverId}, {"chatIp", ep.host}, {"chatPort", ep.chatPort}};
    // Name, icon and level are added only if the player has a record; the ids and the chat address
    // go out either way.
    if (auto info = world.playerInfo(playerId)) {
        r["name"] = info->value("name", std::string());
        r["icon"] = info->value("icon", 1);
        r["lv"] = info->value("lv", 1);
    }
    return r;
}

}  // namespace

void addGameHandlers(TcpHandlers& into, DevServer::Impl& impl) {
    World& world = impl.world;
    impl.onClose.push_back([&world](Side side, int id) {
        // Other sides report their closed links here too, and their ids must not remove a game
        // link.
        if (side == Side::Game) world.forgetLink(id);
    });

    // {sessionKey, channelId, serverId, isReconnect?} -> {state, playerId}
    into[{"LoginAction", "initLogin"}] = [&world](const TcpRequest& req) {
        const std::string key = textField(req.data, "sessionKey");
        auto account = world.accountOfSession(key);
        if (!account) return Reply::withCode(code::kBadSession);
        const int serverId = static_cast<int>(intField(req.data, "serverId").value_or(0));
        LinkState link;
        link.account = *account;
        link.sessionKey = key;
        link.serverId = serverId;
        // The object test comes first because value() throws on anything but an object.
        const bool reconnect = req.data.is_object() && req.data.value("isReconnect", false) == true;
        if (reconnect) {
            // Works only for a session that loadPlayer has marked. The link is then loaded at once
            // and the answer is state 2; otherwise the login goes on as a normal one.
            if (auto id = world.resumable(key)) {
                link.playerId = *id;
                link.loaded = true;
                world.setLink(req.connection, link);
                return Reply::ok({{"state", 2}, {"playerId", *id}});
            }
        }
        auto role = world.roleOf(*account, serverId);
        // 0 stands for an account without a role on this server. The link is stored all the same,
        // and state 0 tells the client there is no player yet.
        link.playerId = role.value_or(0);
        world.setLink(req.connection, link);
        if (!role) return Reply::ok({{"state", 0}, {"playerId", 0}});
        return Reply::ok({{"state", 1}, {"playerId", *role}});
    };

    // {sessionKey, name, serverId, icon} -> {state, playerId}
    into[{"LoginAction", "createPlayer"}] = [&world](const TcpRequest& req) {
        const std::string key = textField(req.data, "sessionKey");
        auto account = world.accountOfSession(key);
        if (!account) return Reply::withCode(code::kBadSession);
        const std::string name = textField(req.data, "name");
        const int serverId = static_cast<int>(intField(req.data, "serverId").value_or(0));
        int icon = static_cast<int>(intField(req.data, "icon").value_or(1));
        // Only icons 1 and 2 exist here; any other value falls back to 1 instead of being refused.
        if (icon != 1 && icon != 2) icon = 1;
        if (name.empty()) return Reply::withCode(code::kBadRequest);
        // One role per account and server: a repeated request gets the existing id back, and this
        // comes before the name check so that the player's own name is not reported as taken.
        if (auto existing = world.roleOf(*account, serverId)) {
            return Reply::ok({{"state", 1}, {"playerId", *existing}});
        }
        if (world.nameTaken(name)) return Reply::withCode(code::kNameTaken);
        const int64_t id = world.createRole(*account, serverId, name, icon);
        // Starts from the link already stored, so fields not set below keep their values.
        LinkState link = world.link(req.connection);
        link.account = *account;
        link.sessionKey = key;
        link.serverId = serverId;
        link.playerId = id;
        world.setLink(req.connection, link);
        return Reply::ok({{"state", 1}, {"playerId", id}});
    };

    // {playerId} -> {state, playerId, ...fields the client stores}
    into[{"LoginAction", "loadPlayer"}] = [&world](const TcpRequest& req) {
        LinkState link = world.link(req.connection);
        // An empty account means that no login has been stored for this connection.
        if (link.account.empty()) return Reply::withCode(code::kNoSession);
        const int64_t id = intField(req.data, "playerId").value_or(0);
        // The id must be the role of the link's own account and server. An account without a role
        // gives an empty optional, which differs from any id.
        if (id <= 0 || world.roleOf(link.account, link.serverId) != id) return Reply::withCode(code::kBadRequest);
        link.playerId = id;
        link.loaded = true;
        world.setLink(req.connection, link);
        // From here on initLogin can resume this player by session key on a new connection.
        world.markResumable(link.sessionKey, id);
        return Reply::ok(loadPlayerReply(world, id, link.serverId));
    };

    // {sessionKey} -> {state: 0} (start the session again)
    into[{"LoginAction", "reConnect"}] = [&world](const TcpRequest& req) {
        const std::string key = textField(req.data, "sessionKey");
        // Checks the key but binds nothing to the connection; the client still has to log in
        // through initLogin.
        if (!world.accountOfSession(key)) return Reply::withCode(code::kBadSession);
        return Reply::ok({{"state", 0}});
    };

    // InterfaceAction loadInterface and the city's other requests: City.cpp.

    // The heartbeat: {code: 1} asks the client to fetch the player record.
    into[{"PlayerAction", "heart"}] = [&world](const TcpRequest& req) {
        // A link without a player, such as one whose account has no role yet, gets the no-session
        // code.
        if (world.link(req.connection).playerId <= 0) return Reply::withCode(code::kNoSession);
        return Reply::ok({{"code", 1}});
    };

    // Sends the record that the heartbeat's answer asks the client to fetch.
    into[{"PlayerAction", "getPlayerInfo"}] = [&world](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(code::kNoSession);
        const Json& info = role->info();
        return Reply::ok(info);
    };
}

// ChatAction: ChatServer.cpp.

}  // namespace devserver
