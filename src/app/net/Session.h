#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Types.h"

// The game session's inputs before the socket opens: the game server chosen
// for this run and the player's recent servers. The recent servers are kept
// under "PreServer" (a JSON list, oldest first, the last one current, at most
// MAXPRECOUNT, no id twice); when none is kept the default server is chosen
// from the login service's list. Resolving the current server records it as
// the chosen one and asks the service for its host and port.
class Session {
public:
    using Json = engine::Json;
    using ServerFn = std::function<void(const Json& server)>;

    static constexpr const char* kPreServerKey = "PreServer";
    static constexpr size_t MAXPRECOUNT = 8;

    // --- the chosen server of the run ---
    // Records the server (its id and name) as the one this run plays on.
    static void setServer(const Json& server);
    static void setServer(const std::string& idText, const std::string& name);
    // Its id as decimal text, and its name; empty when none is chosen.
    static std::string serverIdText();
    static std::string serverName();
    // Its id as the number the game server expects; 0 (logged) when none is
    // chosen or the id is not a whole number, which the server refuses.
    static int64_t serverId();
    // Forgets the chosen server (a logout).
    static void clearServer();

    // --- recent servers ---
    static Json preServers();
    static void storePreServers(const Json& list);
    // The recent list after choosing the server: moved or appended last, the oldest dropped past the cap.
    static Json addRecent(Json recent, const Json& server);
    // The greatest id among servers of serverType 1, else the greatest id;
    // the first on equal ids; null when no server has an id above 0.
    static Json chooseDefault(const Json& serverList);
    // Requests the list, picks the default, stores it as the only recent
    // server and passes it on; nothing when there is no default.
    static void getDefaultServer(ServerFn callback);
    // The current server (the last recent one, else the default) made the
    // chosen one and resolved to its {host, port}; code 1007 shows Prompt_123.
    static void enterDefault(ServerFn callback);

    // A server record's id; 0 when it has none.
    static int64_t idOf(const Json& server);

    // --- the role, as the player state holds it ---
    // The SDK facade and the statistics report who plays; the player state
    // lies above the session, so it gives its role through this source
    // (unit/Player sets it).
    struct Role {
        bool loaded = false;  // the basic record has arrived
        Json basic;           // that record as it came (null before)
        int64_t playerId = 0;
        std::string name;
        long long lv = 0;
    };
    using RoleSource = std::function<std::optional<Role>()>;
    static void setRoleSource(RoleSource source);
    // The role; none while there is no player state (or no source).
    static std::optional<Role> role();
};
