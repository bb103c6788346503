// The level, dungeon and gathering races: who placed where, what each place
// and target gives, and the claims, checked here against the asker's army
// group, its final rank and what the role has claimed already.
#include "devserver/ArmyGroupRaces.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

// Key in the role's body for the claim marks of the two army-group races: one boolean for each
// Race::name, absent until the claim succeeds.
constexpr const char* kState = "guildRaces";
// Bounds both the rows a race reply lists and the last place finalRank reports.
constexpr int64_t kTopTen = 10;
// Has to match the 24 names in seedRanking, which get the ids kSeedGuild + 1 to kSeedGuild + 24;
// stood tests exactly that range.
constexpr int64_t kRivals = 24;  // the seeded army groups after the seed one
constexpr int64_t kGatherTop = 30;
// Together they size the claim grid: 5 resources by 4 targets make 20 flags per edition. Changing
// either one makes claimedOf replace stored grids of the old size with zeros, which reopens
// claimed targets.
constexpr int kResources = 5, kTargets = 4;

struct Period {
    const char* start;
    const char* end;
    const char* getStart;
    const char* getEnd;
};
// Both army-group races have ended; their claim periods run.
constexpr Period kGuildRacePeriod{"2026-12-20 00:00", "2026-12-27 23:59", "2026-12-28 00:00", "2027-01-03 23:59"};
// The gathering race runs.
constexpr Period kGatherPeriod{"2026-12-26 00:00", "2027-01-02 23:59", "2027-01-03 00:00", "2027-01-05 23:59"};

Json periodOf(const Period& p) {
    return {{"startTime", p.start}, {"endTime", p.end}, {"getStartTime", p.getStart}, {"getEndTime", p.getEnd}};
}

// Hands out a reference into the role's body, so writes through it land in the record. A missing
// or malformed entry becomes an empty object first, because value() by key needs an object.
Json& raceState(Role& role) {
    Json& s = role.body[kState];
    if (!s.is_object()) s = Json::object();
    return s;
}

// A pure id test. A newly founded army group gets the highest id present plus one, so next to the
// 25 seeded ones it falls outside the range and takes no place.
bool stood(const ArmyGroupBoardEntry& g) { return g.guildId >= kSeedGuild && g.guildId <= kSeedGuild + kRivals; }

// ---- the army-group races ----------------------------------------------------------

struct Race {
    const char* name;  // the claim mark in the role's state
    const char* ownKey;
    const char* listKey;
    int64_t rewardedRanks;  // ranks with a reward
    // Supplies the count shown in each row; it also decides the order when byCount is set.
    int64_t (*count)(const ArmyGroupBoardEntry&);
    bool byCount;  // placed by count, else by the army-group ranking
};

int64_t members(const ArmyGroupBoardEntry& g) { return g.members; }
// The dungeon missions beaten when the race ended: the seed army group one
// short of the rival in first place.
int64_t missions(const ArmyGroupBoardEntry& g) {
    // The rival ranked 1 gets 24. The one ranked 2 gets 23, level with the seed army group, and
    // standing breaks that tie by the lower id, so the seed one places second and that rival
    // third. Rank 25 gives 0, and the max keeps later ranks from going negative.
    return g.guildId == kSeedGuild ? 23 : std::max<int64_t>(0, 25 - g.rank);
}

// The level race orders by ranking and shows the member count just for display; its ten rewarded
// places equal kTopTen. The dungeon race rewards three places, which kFbResources must cover.
constexpr Race kLevelRace{"lv", "activityGuildLvRankInfo", "guildLvRankInfos", 10, &members, false};
constexpr Race kFbRace{"fb", "activityGuildFBRankInfo", "guildFbRankInfos", 3, &missions, true};

// The army groups that stood at the race's end, in their final order.
std::vector<ArmyGroupBoardEntry> standing(const Race& race, const std::vector<ArmyGroupBoardEntry>& all) {
    std::vector<ArmyGroupBoardEntry> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), stood);
    // Ids are unique, so the last comparison makes the order total: the list, the final rank and
    // the claim agree however the input was ordered.
    std::stable_sort(out.begin(), out.end(), [&](const ArmyGroupBoardEntry& a, const ArmyGroupBoardEntry& b) {
        if (race.byCount) {
            const int64_t ca = race.count(a), cb = race.count(b);
            if (ca != cb) return ca > cb;
        } else if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        return a.guildId < b.guildId;
    });
    return out;
}

// 1 to 10, or 0 outside the top ten (or for an army group made after the end).
int64_t finalRank(const Race& race, const std::vector<ArmyGroupBoardEntry>& all, int64_t guildId) {
    // Recomputed from the board on each call rather than stored, so the reply and the claim use
    // the same ordering rule.
    const auto list = standing(race, all);
    for (size_t i = 0; i < list.size() && static_cast<int64_t>(i) < kTopTen; ++i) {
        if (list[i].guildId == guildId) return static_cast<int64_t>(i) + 1;
    }
    return 0;
}

// Gives the state the client sees: 3 for no reward, 1 for claimable, 2 for claimed. The place is
// tested before the mark, so a role that claimed and then moved to an unrewarded army group reads
// 3. The mark belongs to the role, not the army group, so joining another rewarded one after a
// claim still gives 2.
int64_t raceStateOf(const Race& race, Role& role, const ArmyGroupSeat* seat,
                    const std::vector<ArmyGroupBoardEntry>& all) {
    if (!seat) return 3;
    const int64_t rank = finalRank(race, all, seat->guildId);
    if (rank < 1 || rank > race.rewardedRanks) return 3;
    return raceState(role).value(race.name, false) ? 2 : 1;
}

Reply openRace(const Race& race, Role& role, const ArmyGroupSeat* seat, const std::vector<ArmyGroupBoardEntry>& all) {
    Json reply = periodOf(kGuildRacePeriod);
    reply["state"] = raceStateOf(race, role, seat, all);
    Json list = Json::array();
    const auto order = standing(race, all);
    auto entry = [&](const ArmyGroupBoardEntry& g, int64_t rank) {
        return Json{{"rank", rank}, {"guildName", g.name}, {"count", race.count(g)}, {"lv", g.lv}};
    };
    for (size_t i = 0; i < order.size() && static_cast<int64_t>(i) < kTopTen; ++i)
        list.push_back(entry(order[i], static_cast<int64_t>(i) + 1));
    reply[race.listKey] = list;
    if (seat) {
        // Searches the full board, not the standing, so an army group founded after the race still
        // gets its own row, with rank 0. Without a seat the key is left out.
        auto it = std::find_if(all.begin(), all.end(), [&](const auto& g) { return g.guildId == seat->guildId; });
        if (it != all.end()) reply[race.ownKey] = entry(*it, finalRank(race, all, seat->guildId));
    }
    return Reply::ok(reply);
}

// Accepts a whole string of decimal digits. from_chars also takes a leading minus, so callers test
// for a positive value themselves; trailing text, an empty string or a value beyond int64_t gives
// nullopt.
std::optional<int64_t> digits(std::string_view s) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// A reward string of the level race's table: gold ("res:0") and item entries.
void creditRewardString(World& world, Role& role, std::string_view text) {
    // Items are summed by id first, so an id that occurs twice reaches the bag as one change.
    std::map<int64_t, int64_t> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view entry = text.substr(start, comma - start);
        start = comma + 1;
        // The kind ends at the first underscore and the amount starts after the last colon.
        // "res:0_x:500" gives kind "res:0" and amount 500, while "res:0_500" is skipped because
        // its last colon lies before the underscore.
        const size_t sep = entry.find('_'), colon = entry.rfind(':');
        if (sep == std::string_view::npos || colon == std::string_view::npos || colon < sep) continue;
        const auto amount = digits(entry.substr(colon + 1));
        if (!amount || *amount <= 0) continue;
        const std::string_view kind = entry.substr(0, sep);
        if (kind == "res:0") {
            // Gold goes straight onto the role as it is read, unlike the items, which wait for the
            // loop to end.
            role.add("gold", *amount);
        } else if (kind.find("item") != std::string_view::npos && kind.find(':') != std::string_view::npos) {
            // The id follows the first colon of the kind: "item:12_x:3" adds 3 of item 12. An id
            // that is not a positive number drops the entry.
            const auto id = digits(kind.substr(kind.find(':') + 1));
            if (id && *id > 0) items[*id] += *amount;
        }
    }
    if (!items.empty()) changeBag(world, role.id, items);
}

Reply claimLevel(World& world, Role& role, const ArmyGroupSeat* seat, const std::vector<ArmyGroupBoardEntry>& all) {
    // State 1 also proves that seat is set and that the rank lies in 1 to 10, which the lines
    // below rely on.
    if (raceStateOf(kLevelRace, role, seat, all) != 1) return Reply::withCode(kNotMet);
    const int64_t rank = finalRank(kLevelRace, all, seat->guildId);
    const Json* table = bundleTable("activityGuildLvReward.json");
    // The conditional yields a temporary Json, and binding it to this reference keeps it alive;
    // reward points into it, so row must stay in scope until the credit is done.
    const Json& row = table ? memberOf(*table, std::to_string(rank).c_str()) : Json::object();
    const Json& reward = memberOf(row, seat->job == 1 ? "leader" : "members");
    // Refused before the mark is set, so a missing table or row leaves the claim open.
    if (!reward.is_string()) return Reply::withCode(kNotMet);
    // The temporary string lives until the call returns, which is long enough for the string_view
    // parameter.
    creditRewardString(world, role, reward.get<std::string>());
    raceState(role)[kLevelRace.name] = true;
    role.changed = true;
    // Built after the credit, so the gold in the reply and the pushed player info hold the new
    // totals.
    return Reply::ok({{"gold", role.get("gold")}, {"state", 2}, {"rank", rank}, {"job", seat->job}})
        .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// Each of the five resources a member of the first three army groups receives.
constexpr int64_t kFbResources[4] = {0, 5000000, 3000000, 1000000};

// Follows the same order as claimLevel, but pays from a fixed table and makes no difference
// between leader and members.
Reply claimFb(Role& role, const ArmyGroupSeat* seat, const std::vector<ArmyGroupBoardEntry>& all) {
    if (raceStateOf(kFbRace, role, seat, all) != 1) return Reply::withCode(kNotMet);
    const int64_t rank = finalRank(kFbRace, all, seat->guildId);
    // State 1 limits the rank to 1 to 3, so the index stays inside the table and its unused slot 0
    // is not read. Second place adds 3000000 to each of the five fields.
    for (const char* field : {"crystal", "ferrum", "oil", "lead", "titanium"}) role.add(field, kFbResources[rank]);
    raceState(role)[kFbRace.name] = true;
    role.changed = true;
    // The reply uses the short names fe and titan for the role's fields ferrum and titanium.
    return Reply::ok({{"crystal", role.get("crystal")},
                      {"fe", role.get("ferrum")},
                      {"oil", role.get("oil")},
                      {"lead", role.get("lead")},
                      {"titan", role.get("titanium")},
                      {"state", 2},
                      {"rank", rank},
                      {"job", seat->job}})
        .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// ---- the gathering race --------------------------------------------------------------

constexpr const char* kGatherState = "gatherRace";
// Indexed by resType - 1, in the order crystal, iron, oil, lead, titanium; kOwnRanks must keep the
// same order.
constexpr const char* kRankLists[kResources] = {"cryGatherRanks", "feGatherRanks", "oilGatherRanks", "leadGatherRanks",
                                                "titanGatherRanks"};
constexpr const char* kOwnRanks[kResources] = {"cryGatherRank", "feGatherRank", "oilGatherRank", "leadGatherRank",
                                               "titanGatherRank"};

// Accepts the two race types; 20 picks the first target table and 89 the second. A true result
// also means wholeValue holds a number, so callers may dereference it.
bool edition(const Json& type) {
    const auto t = wholeValue(type);
    return t && (*t == 20 || *t == 89);
}

// Repairs the stored state before use: without a five-element array the amounts start from
// kGatherStart. It can therefore change the body on a mere read, which is why the readers below
// take a non-const body.
Json& gatherOf(Json& body) {
    Json& s = body[kGatherState];
    if (!s.is_object()) s = Json::object();
    if (!s["gathered"].is_array() || s["gathered"].size() != kResources) {
        s["gathered"] = Json::array();
        for (int64_t v : kGatherStart) s["gathered"].push_back(v);
    }
    return s;
}

// Expects resType from 1 to 5; there is no range check here, so callers test it first. A stored
// value that is not a whole number counts as 0.
int64_t gathered(Json& body, int resType) {
    return wholeValue(gatherOf(body)["gathered"][static_cast<size_t>(resType - 1)]).value_or(0);
}

// Returns 0 when the table, the row or the field is missing, which targetState treats as a target
// out of reach.
int64_t targetCount(int64_t type, int target) {
    const Json* table =
        bundleTable(type == 20 ? "activitygathertargetreward1.json" : "activitygathertargetreward2.json");
    return table ? intField(memberOf(*table, std::to_string(target).c_str()), "targetcount").value_or(0) : 0;
}

// One flat array of 20 flags for each edition, keyed by the type as text, so a claim in one
// edition leaves the other open.
Json& claimedOf(Json& body, int64_t type) {
    Json& c = gatherOf(body)["claimed"][std::to_string(type)];
    if (!c.is_array() || c.size() != kResources * kTargets) c = Json(std::vector<int>(kResources * kTargets, 0));
    return c;
}

// Returns 0 while the target is not reached, 1 when it can be claimed and 2 once claimed.
int targetState(Json& body, int64_t type, int resType, int target) {
    const int64_t need = targetCount(type, target);
    if (need <= 0 || gathered(body, resType) < need) return 0;
    // Rows are resources and columns targets: resource 3, target 2 is flag 2 * 4 + 2 - 1 = 9.
    // claimTarget writes with the same formula.
    return claimedOf(body, type)[static_cast<size_t>((resType - 1) * kTargets + target - 1)] == 1 ? 2 : 1;
}

Json targetRecord(Json& body, int64_t type, int resType) {
    Json r{{"resType", resType}, {"gather", gathered(body, resType)}};
    for (int k = 1; k <= kTargets; ++k) r["target" + std::to_string(k)] = targetState(body, type, resType, k);
    return r;
}

// The seeded gatherers of a resource, most first.
std::vector<std::pair<std::string, int64_t>> rivals(int resType) {
    static const char* const names[] = {"铁砧指挥官", "寒霜猎隼", "沙丘野牛", "暗夜乌鸦", "灰烬长枪",
                                        "北境狼王",   "荒野游侠", "赤焰骑手", "蓝鲸舰长", "雷霆战狼"};
    std::vector<std::pair<std::string, int64_t>> out;
    for (int i = 0; i < 36; ++i) {
        // The divisor rises by one every twelve places. For resource 1 the first rival gets
        // 178700000 and the thirteenth 118700000 / 2 = 59350000. For resource 5 the last one comes
        // out at -500000, which the floor below lifts to 1000.
        const int64_t amount = (180000000 - i * 5000000 - resType * 1300000) / (1 + i / 12);
        // The number is the place in the seeded list and the name shifts with the resource, so the
        // lists do not all open with the same name.
        out.emplace_back(std::string(names[(i + resType) % 10]) + "-" + std::to_string(i + 1),
                         std::max<int64_t>(amount, 1000));
    }
    return out;
}

Reply openGather(Role& role, const TcpRequest& req) {
    const Json& type = memberOf(req.data, "type");
    if (!edition(type)) return Reply::withCode(kInvalid);
    const int64_t t = *wholeValue(type);
    Json reply = periodOf(kGatherPeriod);
    const std::string self = memberOf(role.info(), "name").is_string() ? role.info()["name"].get<std::string>() : "";
    Json records = Json::array();
    for (int r = 1; r <= kResources; ++r) {
        auto all = rivals(r);
        const int64_t mine = gathered(role.body, r);
        // Appended last, so the stable sort puts the role behind a rival with an equal amount.
        all.emplace_back(self, mine);
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        Json list = Json::array();
        int64_t own = 0;
        for (size_t i = 0; i < all.size() && static_cast<int64_t>(i) < kGatherTop; ++i) {
            // The role's row is found by name and amount together; own == 0 stops at the first
            // match. Below place 30 nothing matches and the reply says rank 0.
            const bool me = all[i].first == self && all[i].second == mine && own == 0;
            if (me) own = static_cast<int64_t>(i) + 1;
            list.push_back({{"rank", static_cast<int64_t>(i) + 1}, {"name", all[i].first}, {"gather", all[i].second}});
        }
        reply[kRankLists[r - 1]] = list;
        reply[kOwnRanks[r - 1]] = {{"rank", own}, {"gather", mine}};
        records.push_back(targetRecord(role.body, t, r));
    }
    reply["activityGatherTargetVOs"] = records;
    // Reading may have filled in the starting amounts or an empty claim grid, so the role counts
    // as changed.
    role.changed = true;
    return Reply::ok(reply);
}

Reply claimTarget(Role& role, const TcpRequest& req) {
    const Json& type = memberOf(req.data, "type");
    const auto resType = wholeValue(memberOf(req.data, "resType"));
    const auto target = wholeValue(memberOf(req.data, "target"));
    // The ranges are tested on the 64-bit values, before they are narrowed to int and used as
    // array indexes.
    if (!edition(type) || !resType || !target || *resType < 1 || *resType > kResources || *target < 1 ||
        *target > kTargets)
        return Reply::withCode(kInvalid);
    const int64_t t = *wholeValue(type);
    const int r = static_cast<int>(*resType), k = static_cast<int>(*target);
    if (targetState(role.body, t, r, k) != 1) return Reply::withCode(kNotMet);
    const Json* table = bundleTable(t == 20 ? "activitygathertargetreward1.json" : "activitygathertargetreward2.json");
    const Json& row = table ? memberOf(*table, std::to_string(k).c_str()) : Json::object();
    const int64_t unit = intField(row, "tank").value_or(0), count = intField(row, "count").value_or(0);
    // A row without a unit or a count is refused before the flag is set, so the target stays
    // claimable.
    if (unit <= 0 || count <= 0) return Reply::withCode(kNotMet);
    // Set before the reply is built, so the returned record already shows this target as 2.
    claimedOf(role.body, t)[static_cast<size_t>((r - 1) * kTargets + k - 1)] = 1;
    role.body["troops"] = withUnits(memberOf(role.body, "troops"), unit, count);
    role.changed = true;
    return Reply::ok(targetRecord(role.body, t, r)).thenPush("notifyRefTroops", {{"troops", role.body["troops"]}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, ArmyGroupRaceMethod> armyGroupRaceMethods(World& world) {
    using Board = std::vector<ArmyGroupBoardEntry>;
    // Wraps a race method with the payload check: an object or no data at all passes, since these
    // methods read no fields from it.
    auto checked = [](auto fn) {
        return [fn](const TcpRequest& req, Role& role, const ArmyGroupSeat* seat, const Board& all) {
            if (!req.data.is_object() && !req.data.is_null()) return Reply::withCode(kInvalid);
            return fn(role, seat, all);
        };
    };
    return {
        {{"ActivityGuildLvAction", "openActivityGuildLv"},
         checked([](Role& role, const ArmyGroupSeat* seat, const Board& all) {
             return openRace(kLevelRace, role, seat, all);
         })},
        {{"ActivityGuildLvAction", "getGuildLvRankReward"},
         checked([&world](Role& role, const ArmyGroupSeat* seat, const Board& all) {
             return claimLevel(world, role, seat, all);
         })},
        {{"ActivityGuildFBAction", "openActivityGuildFB"},
         checked([](Role& role, const ArmyGroupSeat* seat, const Board& all) {
             return openRace(kFbRace, role, seat, all);
         })},
        {{"ActivityGuildFBAction", "getGuildFBRankReward"},
         checked([](Role& role, const ArmyGroupSeat* seat, const Board& all) { return claimFb(role, seat, all); })},
    };
}

std::map<std::pair<std::string, std::string>, TcpHandler> gatherRaceHandlers(World& world) {
    return {
        {{"ActivityGatherAction", "openActivityGather"},
         [&world](const TcpRequest& req) {
             return onRole(world, req, [&](Role& role) { return openGather(role, req); });
         }},
        {{"ActivityGatherAction", "getGatherTargetReward"},
         [&world](const TcpRequest& req) {
             return onRole(world, req, [&](Role& role) { return claimTarget(role, req); });
         }},
    };
}

// Adds an amount to the player's total for one resource. Types outside 1 to 5 and amounts below 1
// are ignored, and so is a player without an object body.
void noteGathered(World& world, int64_t playerId, int64_t resType, int64_t amount) {
    if (resType < 1 || resType > kResources || amount <= 0) return;
    auto body = world.interfaceOf(playerId);
    if (!body || !body->is_object()) return;
    Json& s = gatherOf(*body);
    Json& slot = s["gathered"][static_cast<size_t>(resType - 1)];
    slot = wholeValue(slot).value_or(0) + amount;
    // Passes the entire gather state, claim flags included, not just the changed slot.
    world.patchInterface(playerId, {{kGatherState, s}});
}

}  // namespace devserver
