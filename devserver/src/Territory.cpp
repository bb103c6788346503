/*
 * Keeps an in-memory territory war for each World and answers requests to view territories, spy on
 * strongpoints, buy buffs, clear an attack cooldown and page through a group's log. Requests pass
 * through withRole(), which finds the player and holds the War's mutex while the handler runs.
 * Gold and crystal live in the World and are changed by patchPlayerInfo(); holders, cooldowns,
 * buffs and logs live in the War. recordStrongpointFight() feeds fight results into the same War,
 * so later replies show them. Each call of territoryHandlers() starts again from the fixture
 * state.
 */
#include "devserver/Territory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int kPoints = 9;
constexpr int64_t kFixtureGuild = 301;
constexpr const char* kFixtureGuildName = "钢铁兄弟会";
constexpr int64_t kRivalGuild = 302;
constexpr const char* kRivalGuildName = "赤色风暴";
constexpr int64_t kSpyCost = 500;  // crystal
constexpr size_t kLogPage = 10;
// Prices in gold, indexed by buffId - 1.
constexpr std::array<int64_t, 3> kBuffPrices = {100, 150, 200};
// Occupation value of a strongpoint by its place 1 to 9 in the territory (its kind's value).
constexpr std::array<double, kPoints> kPointOccupy = {0.5, 0.4, 0.34, 0.34, 0.26, 0.26, 0.18, 0.18, 0.18};

struct Point {
    // 0 means that no army group holds it.
    int64_t guildId = 0;
    int64_t playerId = 0;
    std::string inName;
};

struct Territory {
    int64_t guildId = 0;
    std::string guildName;
    // Share of the territory taken, where 1.0 is the whole. A won strongpoint changes only its
    // Point, so this and the territory's holder keep the values set in War's constructor.
    double occupy = 0;
    int64_t armark = 0;
    // How often each buff was bought for this territory, whoever paid.
    std::array<int64_t, 3> buffs{};
    std::array<Point, kPoints> points{};
};

struct War {
    // Guards everything below. withRole() and recordStrongpointFight() take it, and the helpers
    // that receive a War rely on it being held.
    std::mutex mu;
    TerritoryClock now;
    std::array<Territory, kTerritories> lands{};
    std::map<int64_t, int64_t> cooldownEnd;                 // by player: clock second the cooldown ends
    std::map<int64_t, std::array<int64_t, 3>> buffReady;    // by player: clock second each buff may be bought
    std::map<int64_t, std::vector<Json>> logs;              // by army group, newest first

    War() {
        // Takes the 1-based territory id, so hold(5, ...) fills lands[4]. All nine strongpoints go
        // to the same group.
        auto hold = [&](int id, int64_t guild, const char* name, double occupy) {
            Territory& t = lands[static_cast<size_t>(id - 1)];
            t.guildId = guild;
            t.guildName = name;
            t.occupy = occupy;
            for (auto& p : t.points) p.guildId = guild;
            t.points[0].inName = "驻守部队";
        };
        hold(1, kFixtureGuild, kFixtureGuildName, 1.0);
        hold(3, kFixtureGuild, kFixtureGuildName, 0.75);
        hold(2, kRivalGuild, kRivalGuildName, 1.0);
        hold(5, kRivalGuild, kRivalGuildName, 0.5);
        // guildId stays 0 here, so this territory counts for neither group in the ranking although
        // each has a strongpoint in it.
        lands[3].occupy = 0.375;  // territory 4 is being taken by the fixture group
        lands[3].armark = 1;
        lands[3].points[2] = {kFixtureGuild, 10001, "钢铁指挥官"};
        lands[3].points[5] = {kRivalGuild, 20002, "铁狼"};
    }
    int64_t clock() const { return now(); }
    // Seconds left, never negative: an end at 1000 gives 60 when the clock reads 940 and 0 when it
    // reads 1200. A player without an entry has no cooldown, which is why erasing the entry is
    // enough to reset it.
    int64_t cooldownOf(int64_t player) {
        auto it = cooldownEnd.find(player);
        return it == cooldownEnd.end() ? 0 : std::max<int64_t>(0, it->second - clock());
    }
    // Group 0 stands for no group and gets no log. New records go to the front, so page 1 starts
    // at index 0. recordTime is wall-clock milliseconds, whereas cooldowns count seconds on the
    // War's own clock.
    void log(int64_t guild, Json record) {
        if (guild == 0) return;
        using namespace std::chrono;
        record["recordTime"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        logs[guild].insert(logs[guild].begin(), std::move(record));
    }
};

int64_t steadySeconds() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its starting point is arbitrary,
    // so only differences between readings mean anything.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// Finds the War by the World's address and creates it on first use. With fresh set it is replaced,
// while handlers holding the old shared_ptr keep that one alive. The clock argument counts only
// when a War is created; an empty one falls back to steadySeconds.
std::shared_ptr<War> warOf(const World& world, bool fresh = false, TerritoryClock clock = {}) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<War>> all;
    std::lock_guard lk(mu);
    auto& war = all[&world];
    if (!war || fresh) {
        war = std::make_shared<War>();
        war->now = clock ? std::move(clock) : TerritoryClock(steadySeconds);
    }
    return war;
}

// An absent value becomes 0, which callers treat as no group or no money.
int64_t infoInt(const Json& info, const char* key) { return intField(info, key).value_or(0); }

// A returned id is within 1 to kTerritories, so callers may index lands with id - 1 unchecked.
std::optional<int64_t> terrOf(const Json& data) {
    auto id = wholeValue(memberOf(data, "terrId"));
    if (!id || *id < 1 || *id > kTerritories) return std::nullopt;
    return id;
}

// The strongpoint id (1 to 180) within the territory, as its place 0 to 8.
std::optional<size_t> placeOf(const Json& data, int64_t terrId) {
    auto id = wholeValue(memberOf(data, "sId"));
    if (!id) return std::nullopt;
    // For territory 3, sId 21 gives 21 - 18 - 1 = 2, the third place. sId 18 gives -1 and is
    // refused, as it belongs to territory 2.
    const int64_t place = *id - (terrId - 1) * kPoints - 1;
    if (place < 0 || place >= kPoints) return std::nullopt;
    return static_cast<size_t>(place);
}

int64_t heldBy(const War& war, int64_t guild) {
    // Without this, a player with no group would be credited with every unheld territory.
    if (guild == 0) return 0;
    return std::count_if(war.lands.begin(), war.lands.end(), [&](const Territory& t) { return t.guildId == guild; });
}

Json territoryJson(War& war, int64_t id, int64_t player) {
    const Territory& t = war.lands[static_cast<size_t>(id - 1)];
    Json points = Json::array();
    for (size_t i = 0; i < kPoints; ++i) {
        const Point& p = t.points[i];
        // Inverse of placeOf(): in territory 2, index 0 becomes id 10.
        points.push_back({{"id", (id - 1) * kPoints + static_cast<int64_t>(i) + 1}, {"guildId", p.guildId},
                          {"playerId", p.playerId}, {"inName", p.inName}, {"cost", kSpyCost}});
    }
    // atkCD is the asking player's own cooldown, so two players can get different replies for the
    // same territory.
    return {{"terrId", id},         {"guildId", t.guildId},      {"guildName", t.guildName}, {"tempGuildId", 0},
            {"occupy", t.occupy},   {"armark", t.armark},        {"atkCD", war.cooldownOf(player)},
            {"restAtkCDcost", kResetCooldownPrice},              {"buff1", t.buffs[0]},      {"buff2", t.buffs[1]},
            {"buff3", t.buffs[2]},  {"strongpointVOs", points}};
}

Json shopOf(War& war, int64_t player) {
    // A new player's entry starts as zeros, which means each buff can be bought at once.
    auto& ready = war.buffReady[player];
    Json offers = Json::array();
    for (size_t i = 0; i < ready.size(); ++i)
        offers.push_back({{"id", static_cast<int64_t>(i) + 1}, {"cost", kBuffPrices[i]},
                          {"buycd", std::max<int64_t>(0, ready[i] - war.clock())}});
    return offers;
}

using Handler = Reply (*)(World&, War&, int64_t playerId, const Json& info, const TcpRequest&);

// The returned handler shares ownership of the War but only refers to the World, which must
// outlive it. A request without a role is answered before the lock is taken.
TcpHandler withRole(World& world, const std::shared_ptr<War>& war, Handler h) {
    return [&world, war, h](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        std::lock_guard lk(war->mu);
        return h(world, *war, player, info, req);
    };
}

Reply openGuildwar(World&, War& war, int64_t, const Json& info, const TcpRequest&) {
    const int64_t guild = infoInt(info, "guildId");
    Json lands = Json::array();
    for (int64_t id = 1; id <= kTerritories; ++id) {
        const Territory& t = war.lands[static_cast<size_t>(id - 1)];
        const bool held = t.guildId != 0;
        lands.push_back({{"id", id}, {"guildId", t.guildId}, {"guildName", t.guildName},
                         {"speedUp", held ? 0.05 : 0.0}, {"gold", held ? 10 : 0}});
    }
    // The ranking: army groups by territories held, most first.
    std::vector<std::pair<int64_t, std::string>> groups = {{kFixtureGuild, kFixtureGuildName}, {kRivalGuild, kRivalGuildName}};
    // The sort is stable so ties keep the listed order. At the start both groups hold two
    // territories: kFixtureGuild comes first with rank 1 and lv 5, and kRivalGuild follows with
    // rank 2 and lv 4.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto& a, const auto& b) { return heldBy(war, a.first) > heldBy(war, b.first); });
    Json ranks = Json::array();
    // Stands when the player's group is not in the ranking; otherwise the loop replaces it with
    // that group's row.
    Json own = {{"rank", 0}, {"guildName", memberOf(info, "guildName").is_string() ? memberOf(info, "guildName") : Json("")},
                {"lv", 0}, {"count", 0}};
    for (size_t i = 0; i < groups.size(); ++i) {
        const int64_t count = heldBy(war, groups[i].first);
        // Groups without territory are left out, and rank counts only the rows already added, so
        // it has no gaps.
        if (count == 0) continue;
        Json row = {{"rank", static_cast<int64_t>(ranks.size()) + 1}, {"guildName", groups[i].second}, {"lv", 5 - static_cast<int64_t>(i)},
                    {"count", count}};
        if (groups[i].first == guild) own = row;
        ranks.push_back(std::move(row));
    }
    // Totals grow with each territory held: two give speedUp 0.1, gold 20 and keepcost 10.
    const int64_t count = heldBy(war, guild);
    return Reply::ok({{"count", count}, {"speedUp", 0.05 * static_cast<double>(count)}, {"gold", 10 * count},
                      {"keepcost", 5 * count}, {"territoryVOs", lands}, {"territoryRankVO", own}, {"territoryRankVOs", ranks}});
}

Reply openTerritory(World&, War& war, int64_t player, const Json&, const TcpRequest& req) {
    auto id = terrOf(req.data);
    if (!id) return Reply::withCode(kInvalid);
    return Reply::ok(territoryJson(war, *id, player));
}

Reply canatkStrongpoint(World&, War& war, int64_t player, const Json& info, const TcpRequest& req) {
    auto id = terrOf(req.data);
    if (!id || !placeOf(req.data, *id)) return Reply::withCode(kInvalid);
    // Being in a group and having no cooldown is enough; the strongpoint's holder is not looked
    // at. Asking starts no cooldown, as recordStrongpointFight() does that.
    const bool may = infoInt(info, "guildId") != 0 && war.cooldownOf(player) == 0;
    return Reply::ok({{"state", may ? 1 : 0}});
}

Reply resetGuildWarAtkCd(World& world, War& war, int64_t player, const Json& info, const TcpRequest&) {
    const int64_t gold = infoInt(info, "gold");
    // Checked before the price, so a player with nothing to reset gets state 0 and pays nothing,
    // even without enough gold.
    if (war.cooldownOf(player) == 0) return Reply::ok({{"state", 0}});
    if (gold < kResetCooldownPrice) return Reply::withCode(kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - kResetCooldownPrice}});
    war.cooldownEnd.erase(player);
    return Reply::ok({{"state", 1}, {"gold", gold - kResetCooldownPrice}, {"restAtkCDcost", kResetCooldownPrice}});
}

Reply spyStrongpoint(World& world, War& war, int64_t player, const Json& info, const TcpRequest& req) {
    auto id = terrOf(req.data);
    // placeOf() needs a valid territory, so a bad terrId leaves place empty too and the single
    // check below covers both.
    auto place = id ? placeOf(req.data, *id) : std::nullopt;
    if (!place) return Reply::withCode(kInvalid);
    const int64_t crystal = infoInt(info, "crystal");
    if (crystal < kSpyCost) return Reply::withCode(kNoResources);
    world.patchPlayerInfo(player, {{"crystal", crystal - kSpyCost}});
    const Point& p = war.lands[static_cast<size_t>(*id - 1)].points[*place];
    const int64_t sId = (*id - 1) * kPoints + static_cast<int64_t>(*place) + 1;
    // The report is built for this reply only and is not added to the group's log. Strongpoint 21
    // gets report id 900021.
    Json report = {{"id", 900000 + sId}, {"type", 8}, {"x", *id}, {"y", sId}, {"defName", p.inName},
                   {"occupy", kPointOccupy[*place]}, {"haveReplay", 0}, {"troops", Json::array()}};
    return Reply::ok({{"crystal", crystal - kSpyCost}, {"warRecordInfoVO", report}});
}

Reply openBuffShop(World&, War& war, int64_t player, const Json&, const TcpRequest&) {
    return Reply::ok({{"buffShopVOs", shopOf(war, player)}});
}

Reply buyBuff(World& world, War& war, int64_t player, const Json& info, const TcpRequest& req) {
    auto id = terrOf(req.data);
    auto buff = wholeValue(memberOf(req.data, "buffId"));
    // All checks come before payment, so a refused purchase changes nothing.
    if (!id || !buff || *buff < 1 || *buff > 3) return Reply::withCode(kInvalid);
    const size_t b = static_cast<size_t>(*buff - 1);
    auto& ready = war.buffReady[player];
    // The wait is kept per player and buff, not per territory: buying buff 2 for one territory
    // blocks it for that player in all others. Buying is allowed from the very second buycd
    // reaches 0.
    if (ready[b] > war.clock()) return Reply::withCode(kNotMet);
    const int64_t gold = infoInt(info, "gold");
    if (gold < kBuffPrices[b]) return Reply::withCode(kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - kBuffPrices[b]}});
    ready[b] = war.clock() + kBuffWait;
    ++war.lands[static_cast<size_t>(*id - 1)].buffs[b];
    war.log(infoInt(info, "guildId"),
            {{"type", 11}, {"guildPlayerName", memberOf(info, "name")}, {"terrId", *id}, {"buffId", *buff}});
    return Reply::ok({{"gold", gold - kBuffPrices[b]}, {"buffShopVOs", shopOf(war, player)}});
}

Reply openGuildInfo(World&, War& war, int64_t, const Json& info, const TcpRequest& req) {
    auto page = wholeValue(memberOf(req.data, "nowPage"));
    if (!page || *page < 1 || wholeValue(memberOf(req.data, "type")).value_or(0) != 2) return Reply::withCode(kInvalid);
    // A player without a group reads the log under key 0, which log() never fills, and so gets an
    // empty page.
    const auto& all = war.logs[infoInt(info, "guildId")];
    Json data = Json::array();
    // The cap keeps a huge page number from overflowing the product. With 25 records, page 3
    // starts at 20, returns five and has no next page, since 25 is not above 30.
    const size_t from = static_cast<size_t>(std::min<int64_t>(*page - 1, 1 << 20)) * kLogPage;
    for (size_t i = from; i < all.size() && i < from + kLogPage; ++i) data.push_back(all[i]);
    return Reply::ok({{"data", data}, {"hasNext", all.size() > from + kLogPage}});
}

}  // namespace

// Ids out of range are ignored before anything changes. The cooldown starts whether the fight was
// won or lost and overwrites one still running; only a win changes the strongpoint and the log.
void recordStrongpointFight(World& world, int64_t playerId, int64_t terrId, int64_t sId, bool won) {
    if (terrId < 1 || terrId > kTerritories) return;
    const int64_t place = sId - (terrId - 1) * kPoints - 1;
    if (place < 0 || place >= kPoints) return;
    // An unknown player becomes an empty object, which leads to group 0 and an empty name below.
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    auto war = warOf(world);
    std::lock_guard lk(war->mu);
    war->cooldownEnd[playerId] = war->clock() + kAttackCooldown;
    if (!won) return;
    const int64_t guild = infoInt(info, "guildId");
    Point& p = war->lands[static_cast<size_t>(terrId - 1)].points[static_cast<size_t>(place)];
    p = {guild, playerId, memberOf(info, "name").is_string() ? memberOf(info, "name").get<std::string>() : std::string()};
    war->log(guild, {{"type", 12}, {"guildPlayerName", p.inName}, {"terrId", terrId}, {"sId", sId}});
}

std::map<std::pair<std::string, std::string>, TcpHandler> territoryHandlers(World& world, TerritoryClock clock) {
    // The handlers returned together share one new War. Those from an earlier call for the same
    // World keep the old one, which recordStrongpointFight() no longer updates.
    auto war = warOf(world, true, std::move(clock));
    return {
        {{"GuildwarAction", "openGuildwar"}, withRole(world, war, openGuildwar)},
        {{"GuildwarAction", "openTerritory"}, withRole(world, war, openTerritory)},
        {{"GuildwarAction", "canatkStrongpoint"}, withRole(world, war, canatkStrongpoint)},
        {{"GuildwarAction", "resetGuildWarAtkCd"}, withRole(world, war, resetGuildWarAtkCd)},
        {{"GuildwarAction", "spyStrongpoint"}, withRole(world, war, spyStrongpoint)},
        {{"GuildwarAction", "openBuffShop"}, withRole(world, war, openBuffShop)},
        {{"GuildwarAction", "buyBuff"}, withRole(world, war, buyBuff)},
        {{"GuildAction", "openGuildInfo"}, withRole(world, war, openGuildInfo)},
    };
}

void installTerritoryHandlers(DevServer& server, TerritoryClock clock) {
    for (auto& [key, handler] : territoryHandlers(server.world(), std::move(clock)))
        server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
