/*
 * Keeps battle reports and their fights inside a role's body, as two objects, "reports" and
 * "replays", keyed by the same decimal id. Three request handlers read a report, fetch its fight
 * or publish it; the two reads share one lookup that also reaches other players' published
 * records. Access to the reports goes through reportsOf, which fills in examples the first time,
 * so it must run before "replays" is read. New fights enter through keepReport, which takes the id
 * from the mail it adds, and unitLosses turns a fight into the text of troop losses that the
 * example reports carry.
 */
#include "devserver/Reports.h"

#include <array>

#include "Impl.h"
#include "Role.h"
#include "TimeText.h"
#include "devserver/Fights.h"
#include "devserver/Mail.h"

namespace devserver {

namespace {

constexpr int kWorldBattle = 2;

// Gives an empty string when the member is absent or not a string, so callers need no check of
// their own.
std::string textOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// Uses the same layout as the recordTime texts of the seeded reports.
std::string nowText() { return timeText("%Y-%m-%d %H:%M:%S", false); }

// Builds the stacks of one army from triples of baseId, num and position; {1, 60, 1} becomes 60
// units of baseId 1 at position 1, with commander 0.
Json lineUp(std::initializer_list<std::array<int64_t, 3>> stacks) {
    Json out = Json::array();
    for (const auto& [baseId, num, pos] : stacks)
        out.push_back({{"baseId", baseId}, {"num", num}, {"position", pos}, {"commander", 0}});
    return out;
}

// The reports of the seeded report rows, with the role's own name and place.
void seed(Role& role, Json& reports, Json& replays) {
    const Json& info = role.info();
    const std::string me = textOf(info, "name");
    // The seeded places are offsets from the role's own, with 0 for a missing coordinate. For a
    // role at 100, 50 the attack lands at 106, 46 and the spy target is at 103, 52.
    const int64_t x = intField(info, "x").value_or(0), y = intField(info, "y").value_or(0);
    auto [camp, campWon] = lineUpBattle({lineUp({{1, 60, 1}, {2, 40, 2}, {3, 30, 3}}), me, role.get("lv")},
                                        {lineUp({{1, 20, 1}, {2, 15, 2}}), "叛军营地", 12}, 4, kWorldBattle);
    Json attack{{"id", 4},
                {"type", 3},
                {"result", campWon ? 1 : 0},
                {"recordTime", "2026-12-28 04:15:00"},
                {"tarName", "叛军营地"},
                {"tarLv", 12},
                {"playerName", me},
                {"tarPlayerName", "叛军"},
                {"guildName", textOf(info, "guildName")},
                {"tarGuildName", ""},
                {"x", x},
                {"y", y},
                {"tarX", x + 6},
                {"tarY", y - 4},
                {"terrain", 2},
                {"tarTerrain", 5},
                {"honour", 30},
                {"warCon", 12},
                {"booty", "43:2,ferrum:1200,9:1"},
                {"resource", "ferrum:1200,oil:800"},
                {"parts", "1:3,2:2,3:1"},
                {"tarParts", "1:1"},
                {"commander", "1:1:3,2:2:2,3:0:0"},
                {"tarCommander", "1:3:1"},
                {"intensity", 860},
                {"tarIntensity", 240},
                {"costTroops", unitLosses(camp, 1)},
                {"tarCostTroops", unitLosses(camp, 2)},
                {"haveReplay", 1}};
    auto [raid, raidWon] = lineUpBattle({lineUp({{2, 50, 1}, {3, 45, 2}, {4, 20, 3}}), "黑鹰", 25},
                                        {lineUp({{1, 30, 1}, {2, 20, 2}}), me, role.get("lv")}, 5, kWorldBattle);
    // Here the role is the defending side, so the result is turned round: it is 1 when raidWon is
    // false. For the same reason costTroops reads side 2 and tarCostTroops side 1, the reverse of
    // the attack above. The resource text is filled only when the raid succeeded.
    Json defence{{"id", 5},
                 {"type", 6},
                 {"result", raidWon ? 0 : 1},
                 {"recordTime", "2026-12-28 05:15:00"},
                 {"playerName", me},
                 {"guildName", textOf(info, "guildName")},
                 {"tarPlayerName", "黑鹰"},
                 {"tarGuildName", "铁翼军团"},
                 {"garrionName", ""},
                 {"x", x},
                 {"y", y},
                 {"tarX", x - 12},
                 {"tarY", y + 9},
                 {"terrain", 2},
                 {"tarTerrain", 5},
                 {"honour", 0},
                 {"warCon", 4},
                 {"booty", ""},
                 {"resource", raidWon ? "ferrum:900,oil:600,crystal:120" : ""},
                 {"parts", "2:1"},
                 {"tarParts", "3:2,4:1"},
                 {"commander", "1:1:2"},
                 {"tarCommander", "1:2:4,2:3:3"},
                 {"intensity", 640},
                 {"tarIntensity", 1020},
                 {"costTroops", unitLosses(raid, 2)},
                 {"tarCostTroops", unitLosses(raid, 1)},
                 {"haveReplay", 1}};
    // No fight is run for this one, so haveReplay is 0 and nothing is stored for it under
    // "replays".
    Json spy{{"id", 6},
             {"type", 1},
             {"result", 1},
             {"recordTime", "2026-12-28 06:15:00"},
             {"tarName", "钢铁矿场"},
             {"tarLv", 8},
             {"defender", "黑鹰"},
             {"tarGuildName", "铁翼军团"},
             {"tarX", x + 3},
             {"tarY", y + 2},
             {"terrain", 1},
             {"tarTerrain", 1},
             {"resource", "exp:30,hf:5000,hc:0"},
             {"tarTroops", "1:40:1,2:25:2,3:10:4"},
             {"haveReplay", 0}};
    // The keys must equal each report's id as decimal text, since lookups build the key from the
    // requested id.
    reports["4"] = attack;
    reports["5"] = defence;
    reports["6"] = spy;
    replays["4"] = camp;
    replays["5"] = raid;
    // This flag tells find that another player's body was filled in and has to be written back.
    role.changed = true;
}

// Returns a reference into the role's body, so writes through it change the body itself. A missing
// or non-object member is replaced with an empty object first.
Json& listOf(Role& role, const char* key) {
    Json& v = role.body[key];
    if (!v.is_object()) v = Json::object();
    return v;
}

// The role's reports, seeded on first use.
Json& reportsOf(Role& role) {
    // Must be worked out before listOf, which creates the object and would hide that it was
    // missing. An existing but empty "reports" object does not count as fresh and is not seeded.
    const bool fresh = !memberOf(role.body, "reports").is_object();
    Json& reports = listOf(role, "reports");
    Json& replays = listOf(role, "replays");
    if (fresh) seed(role, reports, replays);
    return reports;
}

struct Asked {
    int64_t id = 0;
    int64_t pid = 0;
};

// Needs a whole number as id. A null pid means the asking role itself, while any other pid that is
// not a whole number refuses the request instead of falling back to self.
std::optional<Asked> askedOf(const TcpRequest& req, int64_t self) {
    if (!req.data.is_object()) return std::nullopt;
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id) return std::nullopt;
    const Json& pid = memberOf(req.data, "pid");
    if (!pid.is_null() && !wholeValue(pid)) return std::nullopt;
    return Asked{*id, wholeValue(pid).value_or(self)};
}

// The record asked for and the body that holds it: the role's own, or
// another player's public copy. The code refuses otherwise.
struct Found {
    Json record;
    Json replay;
    int32_t code = 1;
};

// Both the record and the fight are returned as copies, so callers may alter them without touching
// the stored body. An own report needs no "pub" flag; another player's does.
Found find(World& world, Role& role, const TcpRequest& req) {
    const auto asked = askedOf(req, role.id);
    if (!asked) return {Json(), Json(), codes::kInvalid};
    const std::string key = std::to_string(asked->id);
    if (asked->pid == role.id) {
        // This call comes before the read of "replays" below, because seeding fills both objects.
        const Json& r = memberOf(reportsOf(role), key.c_str());
        if (!r.is_object()) return {Json(), Json(), codes::kInvalid};
        return {r, memberOf(listOf(role, "replays"), key.c_str()), 1};
    }
    auto body = world.interfaceOf(asked->pid);
    if (!body) return {Json(), Json(), codes::kInvalid};
    Role owner{asked->pid, *body, false};
    const Json& r = memberOf(reportsOf(owner), key.c_str());
    // Saves the examples if this lookup has just created them, even when the request is refused
    // afterwards.
    if (owner.changed) world.setInterface(owner.id, owner.body);
    if (!r.is_object()) return {Json(), Json(), codes::kInvalid};
    // Only a boolean true counts as published. An unpublished report gives kNotMet, whereas an
    // unknown id gives kInvalid above.
    if (memberOf(r, "pub") != true) return {Json(), Json(), codes::kNotMet};
    return {r, memberOf(memberOf(owner.body, "replays"), key.c_str()), 1};
}

Reply recordInfo(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        Found f = find(world, role, req);
        if (f.code != 1) return Reply::withCode(f.code);
        // The flag is bookkeeping and is dropped from the answer; the record is a copy, so the
        // stored report stays published.
        f.record.erase("pub");
        return Reply::ok(f.record);
    });
}

Reply replay(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        Found f = find(world, role, req);
        if (f.code != 1) return Reply::withCode(f.code);
        // A report can exist without a fight, as the seeded report 6 does, and is then refused
        // here.
        if (!f.replay.is_object()) return Reply::withCode(codes::kInvalid);
        return Reply::ok({{"res", f.replay}});
    });
}

Reply addPub(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const auto asked = askedOf(req, role.id);
        if (!asked) return Reply::withCode(codes::kInvalid);
        // Only the owner makes its record public.
        if (asked->pid != role.id) return Reply::withCode(codes::kNotMet);
        // Indexing inserts a null entry when the id is unknown, which is why the failing branch
        // erases the key again. Without that, asking for an unknown id would leave a null report
        // in the body.
        Json& r = reportsOf(role)[std::to_string(asked->id)];
        if (!r.is_object()) {
            reportsOf(role).erase(std::to_string(asked->id));
            return Reply::withCode(codes::kInvalid);
        }
        r["pub"] = true;
        role.changed = true;
        return Reply::ok();
    });
}

}  // namespace

// Lists each stack of one side as baseId:num:lost, joined by commas; side 1 reads "atker" and any
// other value reads "defer". A stack of 60 units of baseId 1 whose last recorded remain is 45
// gives "1:60:15".
std::string unitLosses(const Json& battle, int side) {
    const Json& stacks = memberOf(battle, side == 1 ? "atker" : "defer");
    if (!stacks.is_array()) return {};
    // Keyed by index and not by baseId, so two stacks of the same unit keep separate counts.
    std::map<int64_t, int64_t> remain;  // by stack index
    const Json& rounds = memberOf(battle, "rounds");
    if (rounds.is_array()) {
        for (const Json& round : rounds) {
            const Json& shots = memberOf(round, "atkInfos");
            if (!shots.is_array()) continue;
            for (const Json& shot : shots) {
                const Json& aims = memberOf(shot, "aims");
                if (!aims.is_array()) continue;
                for (const Json& aim : aims) {
                    if (wholeValue(memberOf(aim, "aimType")) != side) continue;
                    const auto index = wholeValue(memberOf(aim, "index"));
                    const auto left = wholeValue(memberOf(aim, "remain"));
                    // Later hits overwrite earlier ones, so the rounds must be walked in order for
                    // the final count to stand.
                    if (index && left) remain[*index] = *left;
                }
            }
        }
    }
    std::string out;
    for (const Json& s : stacks) {
        const int64_t baseId = wholeValue(memberOf(s, "baseId")).value_or(0);
        const int64_t num = wholeValue(memberOf(s, "num")).value_or(0);
        const int64_t index = wholeValue(memberOf(s, "index")).value_or(0);
        const auto it = remain.find(index);
        // A stack that was never aimed at has no entry and counts as whole, giving a loss of 0.
        const int64_t left = it == remain.end() ? num : it->second;
        if (!out.empty()) out += ",";
        out += std::to_string(baseId) + ":" + std::to_string(num) + ":" + std::to_string(num - left);
    }
    return out;
}

int64_t keepReport(Role& role, const std::string& title, Json record, const Json& battle) {
    Json& reports = reportsOf(role);
    // A result of 1 is passed on as 1; any other or missing result becomes 2.
    const int64_t won = wholeValue(memberOf(record, "result")).value_or(0) == 1 ? 1 : 2;
    // The mail supplies the id, which then serves as the key of both the report and its fight, so
    // the mail has to be added first.
    const int64_t id = addRecordMail(role, title, won);
    const std::string key = std::to_string(id);
    record["id"] = id;
    // A time set by the caller is kept.
    if (!record.contains("recordTime")) record["recordTime"] = nowText();
    // Overrides whatever the caller set, so the flag agrees with whether a fight is stored below.
    record["haveReplay"] = battle.is_object() ? 1 : 0;
    reports[key] = std::move(record);
    if (battle.is_object()) listOf(role, "replays")[key] = battle;
    role.changed = true;
    return id;
}

// Does the same for a player given by id, loading the body and writing it back. Returns 0 and
// stores nothing when there is no body for that player.
int64_t keepReport(World& world, int64_t playerId, const std::string& title, Json record, const Json& battle) {
    auto body = world.interfaceOf(playerId);
    if (!body) return 0;
    Role role{playerId, *body, false};
    const int64_t id = keepReport(role, title, std::move(record), battle);
    world.setInterface(playerId, role.body);
    return id;
}

std::map<std::pair<std::string, std::string>, TcpHandler> reportHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    // The handlers hold the world by reference, so it must outlive the returned map.
    h[{"MailAction", "getRecordInfo"}] = [&world](const TcpRequest& r) { return recordInfo(world, r); };
    h[{"MailAction", "replayRecord"}] = [&world](const TcpRequest& r) { return replay(world, r); };
    h[{"MailAction", "addPubRecord"}] = [&world](const TcpRequest& r) { return addPub(world, r); };
    // Merged last, so a leaderboard handler with the same key would replace one set above.
    for (auto& [k, handler] : leaderboardHandlers(world)) h[k] = handler;
    return h;
}

}  // namespace devserver
