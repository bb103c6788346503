/*
 * Keeps the dev server's game state in memory: accounts, role bodies, sessions, links, map cells,
 * version replies and pay orders. World::load fills it from a directory of fixtures and can be
 * called again to replace it. The World methods lock mu_ themselves and return copies, so a caller
 * changes state through a setter or patch call, not through what it was given. None of them calls
 * another while holding the lock. A read followed by a write is two separate locked steps, so
 * callers that need both as one unit must add their own lock.
 */
#include "devserver/World.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace devserver {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Endpoints::httpBase() const { return "http://" + host + ":" + std::to_string(httpPort); }

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("devserver: cannot read fixture " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses with exceptions turned off, so bad JSON comes back as a discarded value and is reported
// with the path of the fixture.
Json readJson(const fs::path& p) {
    Json j = Json::parse(readFile(p), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("devserver: fixture is not JSON: " + p.string());
    return j;
}

// Replaces "{http}" in every string of the value.
void substitute(Json& j, const std::string& http) {
    if (j.is_string()) {
        auto s = j.get<std::string>();
        for (size_t at = s.find("{http}"); at != std::string::npos; at = s.find("{http}", at + http.size())) {
            s.replace(at, 6, http);
        }
        j = s;
    } else if (j.is_structured()) {
        // Iterating an object yields its values, so keys stay as written.
        for (auto& v : j) substitute(v, http);
    }
}

// Gives 0 for a body without a whole-number id; load refuses every id of 0 or below.
int64_t idOf(const Json& interface) {
    // The const reference keeps the temporary alive, which the iterator below depends on.
    const auto& info = interface.value("playerInfoVO", Json::object());
    auto it = info.find("playerId");
    if (it == info.end() || !it->is_number_integer()) return 0;
    return it->get<int64_t>();
}

std::string randomHex(size_t n) {
    // One generator per thread, seeded at first use, so drawing digits needs no lock of its own.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string s(n, '0');
    for (auto& c : s) c = digits[rng() % 16];
    return s;
}

}  // namespace

// Up to the lock everything works on locals, so a fixture that cannot be read or fails the checks
// there throws while the current state is still untouched.
void World::load(const std::string& dir, const Endpoints& endpoints) {
    const fs::path root(dir);
    Json servers = readJson(root / "servers.json");
    Json accounts = readJson(root / "accounts.json");
    Json newPlayer = readJson(root / "new_player.json");
    Json versions = readJson(root / "version.json");
    std::string notice;
    // The notice is optional and stays empty without its file; the four JSON files above are
    // required.
    if (fs::exists(root / "notice.txt")) notice = readFile(root / "notice.txt");

    std::map<int64_t, Json> interfaces;
    if (fs::is_directory(root / "players")) {
        for (const auto& e : fs::directory_iterator(root / "players")) {
            if (e.path().extension() != ".json") continue;
            Json body = readJson(e.path());
            const int64_t id = idOf(body);
            if (id <= 0)
                throw std::runtime_error("devserver: fixture without playerInfoVO.playerId: " + e.path().string());
            // If two files carry the same playerId, the one visited later wins, and directory
            // order is unspecified.
            interfaces[id] = std::move(body);
        }
    }
    if (!servers.contains("areas") || !servers["areas"].is_array())
        throw std::runtime_error("devserver: servers.json needs an array \"areas\"");
    if (!accounts.is_array()) throw std::runtime_error("devserver: accounts.json needs an array of accounts");
    if (!newPlayer.contains("playerInfoVO")) throw std::runtime_error("devserver: new_player.json needs playerInfoVO");

    // Fixtures can carry links to this server without knowing its host or port. Accounts are left
    // out of the substitution.
    const std::string http = endpoints.httpBase();
    substitute(servers, http);
    substitute(newPlayer, http);
    substitute(versions, http);
    for (auto& [id, body] : interfaces) substitute(body, http);

    std::lock_guard lk(mu_);
    ep_ = endpoints;
    areas_ = Json::array();
    maintenance_.clear();
    // Each area is copied, because its server list is rebuilt and then moved into areas_.
    for (auto area : servers["areas"]) {
        if (!area.is_object()) continue;
        Json list = Json::array();
        const Json listed = area.value("servers", Json::array());
        for (auto s : listed) {
            // Entries without a whole-number id are dropped here, which lets server() read s["id"]
            // without checking it again.
            if (!s.is_object() || !s.contains("id") || !s["id"].is_number_integer()) continue;
            // The flag moves into maintenance_ and is erased from the entry, so serverAreas() does
            // not carry it and setMaintenance has a single place to change.
            if (s.value("maintenance", false)) maintenance_[s["id"].get<int>()] = true;
            s.erase("maintenance");
            list.push_back(std::move(s));
        }
        // Written even when the area listed no servers, so server() can index "servers" in each
        // stored area.
        area["servers"] = std::move(list);
        areas_.push_back(std::move(area));
    }
    accounts_.clear();
    for (const auto& a : accounts) {
        if (!a.is_object() || !a.contains("account") || !a["account"].is_string()) continue;
        Account acc;
        acc.account = a["account"].get<std::string>();
        acc.password = a.value("password", std::string());
        acc.type = a.value("type", 1);
        // JSON object keys are strings, so the server id has to be parsed: {"3": 1005} becomes
        // roles[3] = 1005. A key that does not start with a number, or is too large for an int,
        // ends the load with an error.
        const Json roles = a.value("roles", Json::object());
        for (const auto& [server, player] : roles.items()) {
            if (!player.is_number_integer()) continue;
            try {
                acc.roles[std::stoi(server)] = player.get<int64_t>();
            } catch (const std::exception&) {
                throw std::runtime_error("devserver: accounts.json: server id is not a number: " + server);
            }
        }
        // The key is read before the assignment moves acc away. Of two entries with the same
        // account name, the later one stays.
        accounts_[acc.account] = std::move(acc);
    }
    newPlayer_ = std::move(newPlayer);
    interfaces_ = std::move(interfaces);
    versions_.clear();
    for (const auto& [type, reply] : versions.items()) versions_[type] = reply;
    notice_ = std::move(notice);
    // Sessions, links and the rest refer to the accounts and roles just replaced, so they go too.
    // The world seed and the counters for guests, session keys and orders are kept across a
    // reload.
    sessions_.clear();
    resumable_.clear();
    links_.clear();
    payOrders_.clear();
    worldCells_.clear();
    // This can only raise the next id. With 1005 as the highest fixture id it becomes at least
    // 1006, so createRole does not hand out an id that was loaded here.
    for (const auto& [id, body] : interfaces_) nextPlayerId_ = std::max(nextPlayerId_, id + 1);
}

Endpoints World::endpoints() const {
    std::lock_guard lk(mu_);
    return ep_;
}

Json World::serverAreas() const {
    std::lock_guard lk(mu_);
    return areas_;
}

// Scans the areas in order; if an id is listed twice, the first entry answers.
std::optional<Json> World::server(int id) const {
    std::lock_guard lk(mu_);
    for (const auto& area : areas_) {
        for (const auto& s : area["servers"]) {
            if (s["id"].get<int>() == id) return s;
        }
    }
    return std::nullopt;
}

bool World::inMaintenance(int id) const {
    std::lock_guard lk(mu_);
    // Uses find rather than indexing, so asking about an unknown server adds no entry and answers
    // false.
    auto it = maintenance_.find(id);
    return it != maintenance_.end() && it->second;
}

void World::setMaintenance(int id, bool on) {
    std::lock_guard lk(mu_);
    maintenance_[id] = on;
}

std::optional<Account> World::account(const std::string& name) const {
    std::lock_guard lk(mu_);
    auto it = accounts_.find(name);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
}

// An existing account is left as it is and the result is false.
bool World::addAccount(const Account& a) {
    std::lock_guard lk(mu_);
    return accounts_.emplace(a.account, a).second;
}

Account World::createGuest() {
    std::lock_guard lk(mu_);
    Account a;
    // Skips guest names that fixtures or addAccount already use.
    do {
        a.account = "guest" + std::to_string(nextGuest_++);
    } while (accounts_.count(a.account));
    a.password = randomHex(12);
    a.type = 0;
    accounts_[a.account] = a;
    return a;
}

// Renames an account and gives it a new password. The result is 0 on success, 1002 when the old
// name or password does not match, and 1001 when the new name belongs to another account. Keeping
// the same name is allowed and changes just the password and type.
int World::bindAccount(const std::string& oldAccount, const std::string& oldPassword, const std::string& account,
                       const std::string& password) {
    std::lock_guard lk(mu_);
    auto old = accounts_.find(oldAccount);
    if (old == accounts_.end() || old->second.password != oldPassword) return 1002;
    if (account != oldAccount && accounts_.count(account)) return 1001;
    // Copied before the erase, which invalidates the iterator; the copy carries the roles over to
    // the new name.
    Account a = old->second;
    accounts_.erase(old);
    a.account = account;
    a.password = password;
    a.type = 1;
    // Session keys already handed out must follow the rename, or accountOfSession would return a
    // name that is no longer in accounts_.
    for (auto& [key, owner] : sessions_) {
        if (owner == oldAccount) owner = account;
    }
    accounts_[account] = std::move(a);
    return 0;
}

std::string World::newSessionKey(const std::string& account) {
    std::lock_guard lk(mu_);
    // The counter keeps keys distinct even if the random part should repeat. nextOrderSn draws
    // from the same counter.
    std::string key = "sk" + std::to_string(++counter_) + randomHex(24);
    sessions_[key] = account;
    return key;
}

std::optional<std::string> World::accountOfSession(const std::string& sessionKey) const {
    std::lock_guard lk(mu_);
    auto it = sessions_.find(sessionKey);
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
}

// An unknown account and an account without a role on this server both give nullopt.
std::optional<int64_t> World::roleOf(const std::string& account, int serverId) const {
    std::lock_guard lk(mu_);
    auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    auto r = it->second.roles.find(serverId);
    if (r == it->second.roles.end()) return std::nullopt;
    return r->second;
}

// Exact comparison over the roles of all servers, since interfaces_ is not split by server.
bool World::nameTaken(const std::string& name) const {
    std::lock_guard lk(mu_);
    for (const auto& [id, body] : interfaces_) {
        const auto& info = body.value("playerInfoVO", Json::object());
        if (info.value("name", std::string()) == name) return true;
    }
    return false;
}

// Copies the new-player template and fills in the role's own fields. With an unknown account the
// role is still stored and its id returned, but no account points to it.
int64_t World::createRole(const std::string& account, int serverId, const std::string& name, int icon) {
    std::lock_guard lk(mu_);
    const int64_t id = nextPlayerId_++;
    Json body = newPlayer_;
    auto& info = body["playerInfoVO"];
    info["playerId"] = id;
    info["name"] = name;
    info["icon"] = icon;
    // A base somewhere on the map (0..399), away from its edges, different for each role.
    info["x"] = 20 + (id * 37) % 360;
    // 37 and 53 share no factor with 360, so each coordinate passes through 360 values, 20 to 379,
    // before it repeats. Id 1 lands on (57, 73), id 10 on (30, 190).
    info["y"] = 20 + (id * 53) % 360;
    interfaces_[id] = std::move(body);
    auto it = accounts_.find(account);
    if (it != accounts_.end()) it->second.roles[serverId] = id;
    return id;
}

std::optional<Json> World::interfaceOf(int64_t playerId) const {
    std::lock_guard lk(mu_);
    auto it = interfaces_.find(playerId);
    if (it == interfaces_.end()) return std::nullopt;
    return it->second;
}

std::optional<Json> World::playerInfo(int64_t playerId) const {
    std::lock_guard lk(mu_);
    auto it = interfaces_.find(playerId);
    if (it == interfaces_.end()) return std::nullopt;
    // An unknown role gives nullopt, while a known one without this record gives an empty object.
    return it->second.value("playerInfoVO", Json::object());
}

void World::patchPlayerInfo(int64_t playerId, const Json& fields) {
    std::lock_guard lk(mu_);
    auto it = interfaces_.find(playerId);
    if (it == interfaces_.end() || !fields.is_object()) return;
    auto& info = it->second["playerInfoVO"];
    // A shallow merge: fields not named keep their values, and a nested value is replaced whole.
    for (const auto& [k, v] : fields.items()) info[k] = v;
}

// Merges at the top level of the body, so passing "playerInfoVO" here replaces that whole record;
// patchPlayerInfo changes single fields in it.
void World::patchInterface(int64_t playerId, const Json& fields) {
    std::lock_guard lk(mu_);
    auto it = interfaces_.find(playerId);
    if (it == interfaces_.end() || !fields.is_object()) return;
    for (const auto& [k, v] : fields.items()) it->second[k] = v;
}

std::vector<Json> World::playerInfos() const {
    std::lock_guard lk(mu_);
    std::vector<Json> out;
    out.reserve(interfaces_.size());
    for (const auto& [id, body] : interfaces_) {
        if (body.is_object() && body.contains("playerInfoVO")) out.push_back(body["playerInfoVO"]);
    }
    return out;
}

uint64_t World::worldSeed() const {
    std::lock_guard lk(mu_);
    return worldSeed_;
}

void World::setWorldSeed(uint64_t seed) {
    std::lock_guard lk(mu_);
    worldSeed_ = seed;
}

std::optional<Json> World::worldCell(int64_t x, int64_t y) const {
    std::lock_guard lk(mu_);
    auto it = worldCells_.find({x, y});
    if (it == worldCells_.end()) return std::nullopt;
    return it->second;
}

void World::setWorldCell(int64_t x, int64_t y, const Json& cell) {
    std::lock_guard lk(mu_);
    // A null cell removes the entry, so worldCell answers nullopt for it and never returns a
    // stored null.
    if (cell.is_null()) {
        worldCells_.erase({x, y});
    } else {
        worldCells_[{x, y}] = cell;
    }
}

// Replaces the whole body and, unlike the patch calls, creates one for an id not yet known.
void World::setInterface(int64_t playerId, const Json& body) {
    std::lock_guard lk(mu_);
    interfaces_[playerId] = body;
}

LinkState World::link(int connection) const {
    std::lock_guard lk(mu_);
    auto it = links_.find(connection);
    // An unknown connection reads as a default LinkState, not as an error.
    return it == links_.end() ? LinkState{} : it->second;
}

void World::setLink(int connection, const LinkState& state) {
    std::lock_guard lk(mu_);
    links_[connection] = state;
}

void World::forgetLink(int connection) {
    std::lock_guard lk(mu_);
    links_.erase(connection);
}

void World::markResumable(const std::string& sessionKey, int64_t playerId) {
    std::lock_guard lk(mu_);
    resumable_[sessionKey] = playerId;
}

std::optional<int64_t> World::resumable(const std::string& sessionKey) const {
    std::lock_guard lk(mu_);
    auto it = resumable_.find(sessionKey);
    if (it == resumable_.end()) return std::nullopt;
    return it->second;
}

void World::forgetResumable(const std::string& sessionKey) {
    std::lock_guard lk(mu_);
    resumable_.erase(sessionKey);
}

Json World::versionReply(const std::string& type) const {
    std::lock_guard lk(mu_);
    auto it = versions_.find(type);
    // A type without a prepared reply is told that there is no update.
    if (it == versions_.end()) return Json{{"is_update", 0}};
    return it->second;
}

void World::setVersionReply(const std::string& type, const Json& reply) {
    std::lock_guard lk(mu_);
    versions_[type] = reply;
}

std::string World::notice() const {
    std::lock_guard lk(mu_);
    return notice_;
}

void World::setNotice(const std::string& text) {
    std::lock_guard lk(mu_);
    notice_ = text;
}

void World::addPayOrder(const Json& order) {
    std::lock_guard lk(mu_);
    payOrders_.push_back(order);
}

std::vector<Json> World::payOrders() const {
    std::lock_guard lk(mu_);
    return payOrders_;
}

std::string World::nextOrderSn() {
    std::lock_guard lk(mu_);
    // With the counter at 4 this gives "DEV100005". Session keys advance the same counter, so
    // order numbers rise but may have gaps.
    return "DEV" + std::to_string(100000 + ++counter_);
}

}  // namespace devserver
