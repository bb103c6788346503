/*
 * Serves a dungeon of five chapters with five missions each, which an army group beats together.
 * The handlers made by armyGroupDungeonMethods share one Dungeon, where hit points and the log
 * belong to the guild, and the attack count and opened boxes to the role. A fight first runs
 * through the general fight handler; its report is then turned into damage on the guild's hit
 * points, and a mission brought to zero unlocks the next one and its box. No lock is taken here,
 * so calls must come one at a time.
 */
#include "devserver/ArmyGroupDungeon.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Fights.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int kChapters = 5, kMissions = 5;

// The enemy units of the missions, by place in the chapter.
constexpr int64_t kEnemyUnits[] = {1, 2, 3, 4, 5, 6};

struct PlayerFb {
    int64_t atkCount = 0;
    std::set<std::pair<int, int>> opened;
};

struct GuildFb {
    // The extra row and column let numbers from 1 serve as indexes. Index 0 stays at zero, which
    // elsewhere means beaten, so loops have to start at 1.
    std::array<std::array<int64_t, kMissions + 1>, kChapters + 1> hp{};
    std::vector<Json> log;  // newest last
};

struct Dungeon {
    std::map<int64_t, GuildFb> guilds;
    std::map<int64_t, PlayerFb> players;
};

bool valid(int64_t chapter, int64_t mission) {
    return chapter >= 1 && chapter <= kChapters && mission >= 1 && mission <= kMissions;
}

// The seeded log: a row of each army-group type, then enough to need a second page.
std::vector<Json> seedLog(const std::string& self) {
    const int64_t day = 1798502400000;  // 2026-12-29 00:00 UTC
    const int64_t hour = 3600000;
    std::vector<Json> rows = {
        {{"type", 1}, {"recordTime", day - 30 * hour}, {"joinName", "沙丘野牛"}},
        {{"type", 2}, {"recordTime", day - 29 * hour}, {"outName", "孤狼"}},
        {{"type", 3}, {"recordTime", day - 28 * hour}, {"kickName", "潜伏者"}},
        {{"type", 4}, {"recordTime", day - 27 * hour}, {"upName", "寒霜猎隼"}},
        {{"type", 5}, {"recordTime", day - 26 * hour}, {"downName", "暗夜乌鸦"}},
        {{"type", 6}, {"recordTime", day - 25 * hour}, {"techId", 1}, {"techlv", 3}},
        {{"type", 7},
         {"recordTime", day - 24 * hour},
         {"guildPlayerName", "灰烬长枪"},
         {"armyName", "荒野游侠"},
         {"armyGuild", ""},
         {"robCount", 86000}},
        {{"type", 7},
         {"recordTime", day - 23 * hour},
         {"guildPlayerName", self},
         {"armyName", "北境狼王"},
         {"armyGuild", "北境雄狮"},
         {"robCount", 1260000}},
        {{"type", 8},
         {"recordTime", day - 22 * hour},
         {"guildPlayerName", "铁砧指挥官"},
         {"charId", 1},
         {"missionId", 1},
         {"addGuildExp", 1}},
    };
    // These rows are 21 down to 16 hours old and follow on from those above, so the log stays
    // oldest first. The types go from 1 to 5 and then back to 1; a row carries all five name
    // fields, so the one its type uses is there.
    for (int i = 0; i < 6; ++i) {
        rows.push_back({{"type", 1 + i % 5},
                        {"recordTime", day - (21 - i) * hour},
                        {"joinName", "新兵" + std::to_string(i + 1)},
                        {"outName", "老兵" + std::to_string(i + 1)},
                        {"kickName", "逃兵" + std::to_string(i + 1)},
                        {"upName", "骨干" + std::to_string(i + 1)},
                        {"downName", "队员" + std::to_string(i + 1)}});
    }
    return rows;
}

// The first access by a guild fills in full hit points and the seeded log, which names the member
// who came first. A GuildFb starts out with zeros, so one reached without this function would look
// beaten throughout. The reference stays valid when other guilds are added, as std::map does not
// move its elements.
GuildFb& guildOf(Dungeon& d, const ArmyGroupSeat& seat) {
    auto [it, made] = d.guilds.try_emplace(seat.guildId);
    if (made) {
        for (int c = 1; c <= kChapters; ++c) {
            for (int m = 1; m <= kMissions; ++m) it->second.hp[c][m] = dungeonHpMax(c, m);
        }
        it->second.log = seedLog(seat.name);
    }
    return it->second;
}

int winCount(const GuildFb& g, int chapter) {
    int n = 0;
    for (int m = 1; m <= kMissions; ++m) n += g.hp[chapter][m] == 0 ? 1 : 0;
    return n;
}

// The highest chapter open: every one below it beaten whole.
int nowCharId(const GuildFb& g) {
    // With chapters 1 and 2 beaten whole the result is 3; with all five beaten it stays at 5.
    int c = 1;
    while (c < kChapters && winCount(g, c) == kMissions) ++c;
    return c;
}

// A beaten mission still counts as unlocked, so the fight handler tests for zero hit points as
// well.
bool unlocked(const GuildFb& g, int chapter, int mission) {
    return chapter <= nowCharId(g) && (mission == 1 || g.hp[chapter][mission - 1] == 0);
}

// 0 while the mission has hit points left, 1 when the box can be opened, 2 once this role has
// opened it. Hit points are the guild's and openings the role's, so several members can open a box
// for the same victory.
int boxState(const GuildFb& g, const PlayerFb& p, int chapter, int mission) {
    if (g.hp[chapter][mission] > 0) return 0;
    return p.opened.count({chapter, mission}) ? 2 : 1;
}

int64_t unitStat(int64_t unit, const char* stat) {
    return intField(memberOf(cachedBundleTable("Tank.json"), std::to_string(unit).c_str()), stat).value_or(0);
}

// The defenders shrink with the mission's hit points; the fifth mission has six stacks.
Json enemyOf(int chapter, int mission, int64_t hp, int64_t hpMax) {
    // Indexed by mission; the leading 0 fills the unused first place.
    static constexpr int kStacks[] = {0, 3, 4, 5, 4, 6};
    Json out = Json::array();
    for (int i = 0; i < kStacks[mission]; ++i) {
        // The first unit shifts with the mission: mission 1 begins with unit 2, and the six stacks
        // of mission 5 use all six units once.
        const int64_t unit = kEnemyUnits[(i + mission) % std::size(kEnemyUnits)];
        const int64_t countMax = 10 * chapter + 5 * mission + 2 * i;
        // Rounded up, so a stack keeps at least one unit until the mission is beaten. With
        // countMax 15 and hpMax 1500, 100 hit points give (1500 + 1499) / 1500 = 1, and 0 gives
        // none.
        const int64_t count = hpMax > 0 ? (countMax * hp + hpMax - 1) / hpMax : 0;
        out.push_back({{"tankTempId", unit},
                       {"count", count},
                       {"countMax", countMax},
                       {"atk", unitStat(unit, "atk") * count},
                       {"hp", unitStat(unit, "hp") * count}});
    }
    return out;
}

// The damage the defenders took in a battle report: every hurt aimed at side 2.
int64_t damageOf(const Json& v) {
    // Objects and arrays are searched at any depth. Hurts of 120 and -30 on side 2 and 50 on side
    // 1 add up to 120, as negative values count as zero.
    int64_t sum = 0;
    if (v.is_object()) {
        if (const Json& aims = memberOf(v, "aims"); aims.is_array()) {
            for (const Json& a : aims) {
                if (intField(a, "aimType").value_or(0) == 2)
                    sum += std::max<int64_t>(0, intField(a, "hurt").value_or(0));
            }
        }
        for (const auto& [k, child] : v.items()) {
            if (k != "aims") sum += damageOf(child);
        }
    } else if (v.is_array()) {
        for (const Json& child : v) sum += damageOf(child);
    }
    return sum;
}

// A missing flag reads as 0, a 0 or 1 is returned as it is, and anything else gives an empty
// optional. Callers must keep !flag, which means invalid, apart from !*flag, which means not set.
std::optional<int64_t> flagOf(const Json& data, const char* key) {
    const Json& v = memberOf(data, key);
    if (v.is_null()) return 0;
    const auto f = wholeValue(v);
    if (!f || (*f != 0 && *f != 1)) return std::nullopt;
    return f;
}

}  // namespace

// Chapter 1 mission 1 has 1500, chapter 2 mission 3 has 3000 + 1000 = 4000, and the fifth mission
// of chapter 1 has 2 * 3500 = 7000. The arguments are not checked here, so numbers from a request
// have to pass valid() first.
int64_t dungeonHpMax(int chapter, int mission) {
    const int64_t base = 1500 * chapter + 500 * (mission - 1);
    return mission == kMissions ? 2 * base : base;
}

std::map<std::pair<std::string, std::string>, ArmyGroupMethod> armyGroupDungeonMethods(World& world) {
    // The handlers' captures keep this alive. Another call of the function starts a separate
    // dungeon with full hit points.
    auto d = std::make_shared<Dungeon>();
    std::map<std::pair<std::string, std::string>, ArmyGroupMethod> h;

    h[{"GuildAction", "openGuildFb"}] = [d](const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
        if (!req.data.is_null() && !req.data.is_object()) return Reply::withCode(kInvalid);
        const GuildFb& g = guildOf(*d, seat);
        const PlayerFb& p = d->players[role.id];
        Json chapters = Json::array(), boxes = Json::array();
        for (int c = 1; c <= kChapters; ++c) {
            chapters.push_back({{"charId", c}, {"winCount", winCount(g, c)}});
            int got = 0;
            // This counts the role's own openings, while winCount above counts the guild's
            // victories, so the two can differ for a chapter.
            for (int m = 1; m <= kMissions; ++m) got += p.opened.count({c, m}) ? 1 : 0;
            boxes.push_back({{"getCount", got}});
        }
        return Reply::ok({{"nowCharId", nowCharId(g)},
                          {"atkCount", p.atkCount},
                          {"atkCountMax", kDungeonAttacks},
                          {"guildFBVOs", chapters},
                          {"guildFBMissionVOs", boxes}});
    };

    h[{"GuildAction", "openFbInfo"}] = [d, &world](const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
        const auto chapter = wholeValue(memberOf(req.data, "charId"));
        // The 1 stands in for a mission so that valid() tests the chapter alone. The test comes
        // before the cast to int, which could otherwise cut a huge number down to one in range.
        if (!chapter || !valid(*chapter, 1)) return Reply::withCode(kInvalid);
        const GuildFb& g = guildOf(*d, seat);
        const int c = static_cast<int>(*chapter);
        if (c > nowCharId(g)) return Reply::withCode(kNotMet);
        const PlayerFb& p = d->players[role.id];
        Json out = Json::array();
        for (int m = 1; m <= kMissions; ++m) {
            const int64_t hpMax = dungeonHpMax(c, m);
            out.push_back({{"missionId", m},
                           {"unlock", unlocked(g, c, m)},
                           {"hp", g.hp[c][m]},
                           {"hpMax", hpMax},
                           {"boxState", boxState(g, p, c, m)},
                           {"jdId", 1000 + kAvoidItem},
                           {"jdtempId", kAvoidItem},
                           {"jdcount", bagCount(world, role.id, kAvoidItem)},
                           {"kzId", 1000 + kSupportItem},
                           {"kztempId", kSupportItem},
                           {"kzcount", bagCount(world, role.id, kSupportItem)},
                           {"troopsInfoVOs", enemyOf(c, m, g.hp[c][m], hpMax)}});
        }
        return Reply::ok(out);
    };

    h[{"GuildAction", "getBoxReward"}] = [d, &world](const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
        const auto chapter = wholeValue(memberOf(req.data, "charId"));
        const auto mission = wholeValue(memberOf(req.data, "missionId"));
        if (!chapter || !mission || !valid(*chapter, *mission)) return Reply::withCode(kInvalid);
        const int c = static_cast<int>(*chapter), m = static_cast<int>(*mission);
        const GuildFb& g = guildOf(*d, seat);
        PlayerFb& p = d->players[role.id];
        if (boxState(g, p, c, m) != 1) return Reply::withCode(kNotMet);
        // The fifth box costs what kBoxCost lists for its chapter and the others cost nothing, yet
        // a seat without contr is refused for those too.
        const int64_t cost = m == kMissions ? kBoxCost[c] : 0;
        if (!seat.contr || *seat.contr < cost) return Reply::withCode(kNotMet);
        // The fifth box holds the senior attack boost, the others experience boosts.
        const int64_t item = m == kMissions ? 18 : 41;
        const int64_t count = m == kMissions ? c : 1;
        // The bag is changed before contr is charged and the box marked as opened, so a failure
        // here leaves both untouched and the box can be tried again.
        if (!changeBag(world, role.id, {{item, count}})) return Reply::withCode(kInvalid);
        *seat.contr -= cost;
        p.opened.insert({c, m});
        return Reply::ok({{"templatId", item}, {"count", count}, {"contr", *seat.contr}});
    };

    // Fetched once while the handlers are built; at() throws if the key is missing, so that shows
    // at setup and not during a request.
    auto fight = fightHandlers(world).at({"GuildWarAction", "guildFbFight"});
    h[{"GuildWarAction", "guildFbFight"}] = [d, &world, fight](const TcpRequest& req, Role& role, ArmyGroupSeat& seat) {
        const auto chapter = wholeValue(memberOf(req.data, "cid"));
        const auto mission = wholeValue(memberOf(req.data, "mid"));
        const auto avoid = flagOf(req.data, "avoid");
        const auto support = flagOf(req.data, "support");
        if (!chapter || !mission || !valid(*chapter, *mission) || !avoid || !support) return Reply::withCode(kInvalid);
        const int c = static_cast<int>(*chapter), m = static_cast<int>(*mission);
        GuildFb& g = guildOf(*d, seat);
        PlayerFb& p = d->players[role.id];
        if (p.atkCount >= kDungeonAttacks || !unlocked(g, c, m) || g.hp[c][m] == 0) return Reply::withCode(kNotMet);
        // The items are taken after the fight, so the role must be shown to have them before it
        // starts.
        if ((*avoid && bagCount(world, role.id, kAvoidItem) < 1) ||
            (*support && bagCount(world, role.id, kSupportItem) < 1))
            return Reply::withCode(kNotMet);
        // A copy by value, since a reference could show the troops as they are after the fight.
        // The avoid item puts this copy back.
        const Json before = memberOf(role.body, "troops");
        Reply fought = fight(req);
        // A fight that did not succeed is passed on as it is and costs no attack, item or hit
        // points in the dungeon.
        if (fought.frames.empty() || fought.frames.front().code != 1) return fought;
        // A reference into the reply, so the assignments below change what the client receives.
        Json& body = fought.frames.front().body;
        std::map<int64_t, int64_t> used;
        if (*avoid) used[kAvoidItem] = -1;
        if (*support) used[kSupportItem] = -1;
        if (!used.empty()) changeBag(world, role.id, used);
        if (*avoid && before.is_array()) {
            // The troops are put back both in the stored data and in the reply, so that the two
            // agree.
            world.patchInterface(role.id, {{"troops", before}});
            body["troops"] = before;
        }
        // Support adds half, rounded down: 101 becomes 151. The cap then matters because a beaten
        // mission is recognised by exactly 0: with 100 hit points left, 151 is cut to 100.
        int64_t damage = damageOf(memberOf(body, "res"));
        if (*support) damage += damage / 2;
        damage = std::min(damage, g.hp[c][m]);
        g.hp[c][m] -= damage;
        // A fight that did no damage counts as an attack too.
        ++p.atkCount;
        if (g.hp[c][m] == 0) {
            // The key joins chapter and mission, such as "2_5"; a missing row gives 0.
            const int64_t exp = intField(memberOf(cachedBundleTable("guildFb.json"),
                                                  (std::to_string(c) + "_" + std::to_string(m)).c_str()),
                                         "expguild")
                                    .value_or(0);
            // The time is a fixed base plus a minute for each row in the log, so later victories
            // get later times. The seeded log has 15 rows, which puts the first victory 15 minutes
            // after the base.
            g.log.push_back({{"type", 8},
                             {"recordTime", 1798502400000 + static_cast<int64_t>(g.log.size()) * 60000},
                             {"guildPlayerName", seat.name},
                             {"charId", c},
                             {"missionId", m},
                             {"addGuildExp", exp}});
        }
        body["damage"] = damage;
        body["hp"] = g.hp[c][m];
        body["hpMax"] = dungeonHpMax(c, m);
        return fought;
    };

    h[{"GuildAction", "openGuildInfo"}] = [d](const TcpRequest& req, Role&, ArmyGroupSeat& seat) {
        const auto page = wholeValue(memberOf(req.data, "nowPage"));
        const auto type = wholeValue(memberOf(req.data, "type"));
        if (!page || *page < 1 || !type || (*type != 1 && *type != 2)) return Reply::withCode(kInvalid);
        const GuildFb& g = guildOf(*d, seat);
        std::vector<Json> rows;
        if (*type == 1) {
            rows.assign(g.log.rbegin(), g.log.rend());
        } else {
            rows = {{{"type", 10}, {"recordTime", 1798660800000}, {"terrId", 1}},
                    {{"type", 14}, {"recordTime", 1798664400000}, {"lostTerrId", 2}}};
        }
        Json data = Json::array();
        // Pages count from 1. If kLogPage were 10, page 2 of 15 rows would hold the last five, and
        // hasNext would be false. A page just past the end gives an empty list.
        const size_t from = static_cast<size_t>((*page - 1) * kLogPage);
        for (size_t i = from; i < rows.size() && i < from + static_cast<size_t>(kLogPage); ++i) data.push_back(rows[i]);
        return Reply::ok({{"data", data}, {"hasNext", from + static_cast<size_t>(kLogPage) < rows.size()}});
    };
    return h;
}

}  // namespace devserver
