#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The devserver's small in-memory world: accounts of the login service, the
// server list, the roles and their main-city data, and what each game link has
// identified itself as. Made from the fixture files; every method locks, so
// handlers on the server threads and the test thread may share it.
namespace devserver {

struct Account {
    std::string account;
    std::string password;
    int type = 1;                  // 1 registered, 0 guest
    std::map<int, int64_t> roles;  // server id -> player id
};

// What a game link has told the server so far.
struct LinkState {
    std::string account;
    std::string sessionKey;
    int serverId = 0;
    int64_t playerId = 0;  // set by initLogin (role found), createPlayer or loadPlayer
    bool loaded = false;   // loadPlayer answered
};

struct Endpoints {
    std::string host = "127.0.0.1";
    int httpPort = 0;
    int gamePort = 0;
    int chatPort = 0;
    std::string httpBase() const;
};

class World {
public:
    using Json = nlohmann::json;

    // Reads the fixture folder: servers.json, accounts.json, new_player.json,
    // players/*.json, version.json, notice.txt. Strings "{http}" in them become
    // the HTTP base. Throws std::runtime_error naming the file on a bad fixture.
    void load(const std::string& dir, const Endpoints& endpoints);
    Endpoints endpoints() const;

    // Server list: the areas [{name, servers: [{id, name, state, serverType}]}].
    Json serverAreas() const;
    std::optional<Json> server(int id) const;
    bool inMaintenance(int id) const;
    void setMaintenance(int id, bool on);

    // Accounts and session keys of the login service.
    std::optional<Account> account(const std::string& name) const;
    bool addAccount(const Account& a);  // false when the name is taken
    Account createGuest();
    // Turns a guest into a registered account under a new name and password.
    // Returns 0, or the login service's code: 1001 name taken, 1002 old credentials wrong.
    int bindAccount(const std::string& oldAccount, const std::string& oldPassword, const std::string& account,
                    const std::string& password);
    std::string newSessionKey(const std::string& account);
    std::optional<std::string> accountOfSession(const std::string& sessionKey) const;

    // Roles.
    std::optional<int64_t> roleOf(const std::string& account, int serverId) const;
    bool nameTaken(const std::string& name) const;
    int64_t createRole(const std::string& account, int serverId, const std::string& name, int icon);
    // The loadInterface body of a role (playerInfoVO, middleInterfaceVOs, ...).
    std::optional<Json> interfaceOf(int64_t playerId) const;
    std::optional<Json> playerInfo(int64_t playerId) const;
    // Merges fields into a role's playerInfoVO (a test's way to change the world).
    void patchPlayerInfo(int64_t playerId, const Json& fields);
    // Replaces top-level parts of a role's body ("shortcutInfo", "getGametipsVO", ...).
    void patchInterface(int64_t playerId, const Json& fields);
    void setInterface(int64_t playerId, const Json& body);
    // Every role's playerInfoVO, in player id order (the bases on the world map).
    std::vector<Json> playerInfos() const;

    // The world map: the seed of its generated cells (0 unless set; load keeps
    // it) and the cells that differ from them by server (x, y), such as the
    // land a relocated base left and pushed records (load forgets them).
    uint64_t worldSeed() const;
    void setWorldSeed(uint64_t seed);
    std::optional<Json> worldCell(int64_t x, int64_t y) const;
    void setWorldCell(int64_t x, int64_t y, const Json& cell);  // null forgets the cell's change

    // Game links.
    LinkState link(int connection) const;
    void setLink(int connection, const LinkState& state);
    void forgetLink(int connection);
    // A session whose role was loaded can be resumed by a reconnect with the same key.
    void markResumable(const std::string& sessionKey, int64_t playerId);
    std::optional<int64_t> resumable(const std::string& sessionKey) const;
    void forgetResumable(const std::string& sessionKey);

    // Replies of version.php by type ("apk", "zip").
    Json versionReply(const std::string& type) const;
    void setVersionReply(const std::string& type, const Json& reply);

    std::string notice() const;
    void setNotice(const std::string& text);

    // Decrypted pay orders received, in order.
    void addPayOrder(const Json& order);
    std::vector<Json> payOrders() const;
    std::string nextOrderSn();

private:
    mutable std::mutex mu_;
    Endpoints ep_;
    Json areas_ = Json::array();
    std::map<int, bool> maintenance_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::string> sessions_;  // key -> account
    std::map<std::string, int64_t> resumable_;
    Json newPlayer_;
    std::map<int64_t, Json> interfaces_;
    uint64_t worldSeed_ = 0;
    std::map<std::pair<int64_t, int64_t>, Json> worldCells_;
    std::map<int, LinkState> links_;
    std::map<std::string, Json> versions_;
    std::string notice_;
    std::vector<Json> payOrders_;
    int64_t nextPlayerId_ = 20001;
    int nextGuest_ = 1;
    uint64_t counter_ = 0;
};

}  // namespace devserver
