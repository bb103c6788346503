/*
 * Serves the event screens: two rankings, the army-group contest, attack counts, arms race, funds
 * and supply boxes. Each has an open handler that builds its view and a handler that claims or
 * uses something, found by action and method in the map at the end. What a role has claimed is
 * kept in one state object inside its body, reached through stateOf, while rivals, prizes and
 * targets are constants or table rows. A claim works out the state again on the server before it
 * pays, and records the claim so that a second one is refused.
 */
#include "devserver/GoalEvents.h"

#include <algorithm>

#include "Impl.h"
#include "ResultCodes.h"
#include "Rewards.h"
#include "Role.h"
#include "TimeText.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using codes::kInvalid;
using codes::kNoSession;
using codes::kNotMet;

// Returns a reference into the role's body, so writes through it change the role directly.
// Anything but an object is replaced by an empty one, since indexing a string or number by key
// would throw.
Json& stateOf(Role& role) {
    Json& s = role.body[kGoalEventsState];
    if (!s.is_object()) {
        s = Json::object();
        role.changed = true;
    }
    return s;
}

// Gives obj[key], filled with init when the key is absent or null. A present value of another
// wrong type is kept, which is why callers check their arrays again. It doesn't mark the role as
// changed; that is left to the caller.
Json& member(Json& obj, const char* key, Json init) {
    Json& m = obj[key];
    if (m.is_null()) m = std::move(init);
    return m;
}

// A missing or unreadable number counts as 0, so callers can compare without testing for presence.
int64_t whole(const Json& obj, const char* key) { return wholeValue(memberOf(obj, key)).value_or(0); }

// Rewards ({type, baseId, num}) to the role: resources and gold to the record, items to the bag.
void credit(World& world, Role& role, const Json& gifts) {
    // Maps a reward type to the member of the role's record it adds to. Type 1 is not here because
    // items go to the bag by baseId; a type that is neither is skipped without an error.
    static const std::map<int64_t, const char*> fields = {{3, "prestige"}, {4, "gold"},      {7, "ferrum"},  {8, "oil"},
                                                          {9, "lead"},     {10, "titanium"}, {11, "crystal"}};
    std::map<int64_t, int64_t> items;
    for (const Json& g : gifts) {
        const int64_t type = whole(g, "type");
        // Negative amounts become 0, so a reward can never take something away.
        const int64_t num = std::max<int64_t>(0, whole(g, "num"));
        if (auto it = fields.find(type); it != fields.end()) {
            role.add(it->second, num);
        } else if (type == 1) {
            // Amounts for the same item are summed, so the bag is changed once for the whole list:
            // two gifts of 2 and 3 of item 58 become one change of 5.
            items[whole(g, "baseId")] += num;
        }
    }
    if (!items.empty()) changeBag(world, role.id, items);
}

std::string nowText() { return timeText("%Y-%m-%d %H:%M", true); }

// ---- new-server rankings

struct Race {
    const char* key;    // the role's state member
    const char* field;  // the record's value ranked
    int64_t type;       // 1 running, 2 ended
    const char* begin;
    const char* end;
};
constexpr Race kStarRace{"starRank", "starNum", 2, "2026-12-01 00:00", "2026-12-28 23:59"};
constexpr Race kHonourRace{"honourRank", "honor", 1, "2026-12-20 00:00", "2027-01-05 23:59"};

struct Rival {
    const char* name;
    int64_t lv;
    int64_t num;
};
const std::vector<Rival>& rivals() {
    static const std::vector<Rival> list = {{"Steel Fox", 38, 420},   {"Iron Wall", 36, 390}, {"Desert Hawk", 35, 352},
                                            {"Black Lance", 33, 310}, {"Red Storm", 31, 275}, {"Night Owl", 30, 240},
                                            {"Granite", 28, 198},     {"Old Bear", 27, 150}};
    return list;
}

// The prize bands by place, with both ends inclusive and no gaps from 1 to 10. Place 3 falls in
// the band 2 to 3 and gets 500 gold and two of item 59.
Json bands() {
    auto band = [](int64_t lo, int64_t hi, int64_t gold, int64_t item, int64_t count) {
        return Json{{"rankmin", lo},
                    {"rankmax", hi},
                    {"gifts", Json::array({{{"type", 4}, {"baseId", 0}, {"num", gold}},
                                           {{"type", 1}, {"baseId", item}, {"num", count}}})}};
    };
    return Json::array({band(1, 1, 1000, 60, 2), band(2, 3, 500, 59, 2), band(4, 10, 200, 58, 1)});
}

// Builds the table afresh from the fixed rivals plus the role and hands the role's place back
// through ownRank. Nothing is stored, so the place follows the current value in the record.
Json rankOf(Role& role, const Race& race, int64_t& ownRank) {
    const Json& info = role.info();
    struct E {
        std::string name;
        int64_t lv, num;
        bool own;
    };
    std::vector<E> all;
    for (const Rival& r : rivals()) all.push_back({r.name, r.lv, r.num, false});
    all.push_back({memberOf(info, "name").is_string() ? memberOf(info, "name").get<std::string>() : "Commander",
                   whole(info, "lv"), std::max<int64_t>(0, whole(info, race.field)), true});
    // The role was pushed last and the sort is stable, so a tie goes to the rival. With a value of
    // 390 the role stands behind Iron Wall, in third place.
    std::stable_sort(all.begin(), all.end(), [](const E& a, const E& b) { return a.num > b.num; });
    Json list = Json::array();
    ownRank = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const int64_t rownum = static_cast<int64_t>(i) + 1;
        // Only the first ten places count. Eight rivals and the role make nine rows, so the role
        // is always placed now; with ten or more rivals it could drop out, and ownRank would stay
        // 0.
        if (all[i].own && rownum <= 10) ownRank = rownum;
        if (rownum <= 10)
            list.push_back({{"rownum", rownum}, {"name", all[i].name}, {"lv", all[i].lv}, {"num", all[i].num}});
    }
    return list;
}

// Claim state of a ranking: 0 nothing to take, because the race is still running or the role is
// unplaced; 1 ready; 2 already taken. The taken mark is stored under race.key, so the two rankings
// don't share it.
int64_t isget(Role& role, const Race& race, int64_t ownRank) {
    if (race.type == 1 || ownRank < 1) return 0;
    return whole(stateOf(role), race.key) == 1 ? 2 : 1;
}

Reply openRank(Role& role, const Race& race) {
    int64_t own = 0;
    Json list = rankOf(role, race, own);
    const Json& info = role.info();
    return Reply::ok({{"beginTime", race.begin},
                      {"endTime", race.end},
                      {"type", race.type},
                      {"info",
                       {{"rownum", own},
                        {"name", memberOf(info, "name")},
                        {"lv", whole(info, "lv")},
                        {"num", std::max<int64_t>(0, whole(info, race.field))},
                        {"isget", isget(role, race, own)}}},
                      {"rank", list},
                      {"gifts", bands()}});
}

Reply claimRank(World& world, Role& role, const Race& race) {
    int64_t own = 0;
    // Run only for the place it writes to own; the returned list is not needed here.
    rankOf(role, race, own);
    if (isget(role, race, own) != 1) return Reply::ok({{"state", 0}, {"gold", role.get("gold")}});
    Json gift = Json::array();
    for (const Json& b : bands()) {
        if (own >= whole(b, "rankmin") && own <= whole(b, "rankmax")) gift = memberOf(b, "gifts");
    }
    // The mark is what makes isget answer 2 next time, so it has to be set along with the payment.
    stateOf(role)[race.key] = 1;
    credit(world, role, gift);
    role.changed = true;
    // Built after credit, so both the gold in the reply and the pushed record already hold the
    // prize.
    return Reply::ok({{"state", 1}, {"gift", gift}, {"gold", role.get("gold")}})
        .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// ---- number-one army group

constexpr int64_t kOwnGuildPlace = 2;

// Finds the prize by the row's rank value, not by its key in the table. Without a matching row the
// prize is 0 gold, and the claim still goes through and is marked as paid.
int64_t placeGold(int64_t place) {
    const Json& t = cachedBundleTable("activityNO1guildreward.json");
    for (const auto& [key, row] : t.items()) {
        if (whole(row, "rank") == place) return std::max<int64_t>(0, whole(row, "gold"));
    }
    return 0;
}

// 3 means the role has no army group, 1 the reward is ready, 2 it has been paid. The group test
// comes first, so a role that leaves its group after claiming sees 3, not 2.
int64_t no1State(Role& role) {
    if (role.get("guildId") == 0) return 3;
    return whole(stateOf(role), "no1Paid") == 1 ? 2 : 1;
}

Reply openNo1(Role& role) {
    const Json& info = role.info();
    const bool member = role.get("guildId") != 0;
    Json own = Json{{"rank", kOwnGuildPlace},
                    {"guildName", memberOf(info, "guildName")},
                    {"lv", std::max<int64_t>(1, whole(info, "guildLv"))},
                    {"combat", 2500000}};
    Json list = Json::array({{{"rank", 1}, {"guildName", "Iron Legion"}, {"lv", 6}, {"combat", 3120000}}});
    // The role's group takes place 2 and moves the others down one: Desert Wolves are third for a
    // member and second for a role without a group. The places stay without gaps either way.
    if (member) list.push_back(own);
    list.push_back({{"rank", member ? 3 : 2}, {"guildName", "Desert Wolves"}, {"lv", 5}, {"combat", 1870000}});
    list.push_back({{"rank", member ? 4 : 3}, {"guildName", "Northern Star"}, {"lv", 4}, {"combat", 950400}});
    list.push_back({{"rank", member ? 5 : 4}, {"guildName", "Grey Owls"}, {"lv", 3}, {"combat", 12345}});
    Json reply = {{"startTime", "2026-12-20"},  {"endTime", "2026-12-27"}, {"getStartTime", "2026-12-28"},
                  {"getEndTime", "2027-01-03"}, {"state", no1State(role)}, {"no1guildRankInfos", list}};
    // Left out for a role without a group, so this member is present only when the list holds an
    // own row.
    if (member) reply["activityNO1GuildRankInfo"] = own;
    return Reply::ok(reply);
}

Reply claimNo1(Role& role) {
    if (no1State(role) != 1)
        return Reply::ok({{"playerGold", role.get("gold")}, {"state", no1State(role)}, {"gold", 0}});
    const int64_t gold = placeGold(kOwnGuildPlace);
    stateOf(role)["no1Paid"] = 1;
    role.add("gold", gold);
    return Reply::ok({{"playerGold", role.get("gold")}, {"state", 2}, {"gold", gold}})
        .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// ---- attack-count rewards

struct Step {
    int64_t count;
    int64_t type, templateId, num;
};
const std::vector<Step>& steps() {
    static const std::vector<Step> list = {{5, 4, 0, 50}, {10, 1, 57, 2}, {20, 1, 58, 2}, {50, 4, 0, 500}};
    return list;
}

// A role's first look seeds 12 attacks in all, so the steps at 5 and 10 can be claimed at once,
// while 20 and 50 can't. The claimed list holds the count of each step taken, not its index, so
// reordering the steps is harmless but changing a count makes that step claimable again.
Json& pvpOf(Role& role) {
    Json& p = member(stateOf(role), "pvp", Json{{"dayCount", 3}, {"allCount", 12}, {"claimed", Json::array()}});
    if (!p["claimed"].is_array()) p["claimed"] = Json::array();
    return p;
}

Reply openPvp(Role& role) {
    Json& p = pvpOf(role);
    // pvpOf may just have seeded the state without marking it, so the role is marked here.
    role.changed = true;
    Json list = Json::array();
    for (const Step& s : steps()) {
        const bool claimed = std::find(p["claimed"].begin(), p["claimed"].end(), Json(s.count)) != p["claimed"].end();
        const int64_t state = claimed ? 2 : whole(p, "allCount") >= s.count ? 1 : 0;
        list.push_back(
            {{"count", s.count},
             {"state", state},
             {"countVOs", Json::array({{{"type", s.type}, {"templateId", s.templateId}, {"count", s.num}}})}});
    }
    return Reply::ok(
        {{"dayCount", whole(p, "dayCount")}, {"allCount", whole(p, "allCount")}, {"pvpCountRewardVOs", list}});
}

Reply claimPvp(World& world, Role& role, const TcpRequest& req) {
    const auto count = wholeValue(memberOf(req.data, "count"));
    // A missing count matches no step, and so ends in kInvalid together with unknown counts.
    auto it = std::find_if(steps().begin(), steps().end(), [&](const Step& s) { return count && s.count == *count; });
    if (it == steps().end()) return Reply::withCode(kInvalid);
    Json& p = pvpOf(role);
    const bool claimed = std::find(p["claimed"].begin(), p["claimed"].end(), Json(it->count)) != p["claimed"].end();
    // The same two conditions as in openPvp: a step passes only where that view would show state
    // 1.
    if (claimed || whole(p, "allCount") < it->count) return Reply::withCode(kNotMet);
    p["claimed"].push_back(it->count);
    credit(world, role, Json::array({{{"type", it->type}, {"baseId", it->templateId}, {"num", it->num}}}));
    role.changed = true;
    return Reply::ok().thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// ---- arms race

struct Target {
    int64_t id, produceId, produceNum, rewardId, rewardNum;
};
// Builds the three targets from the race number. Race 45 gives a = 1: hold 10 of kind 1 for two of
// kind 5, 50 of kind 1 for three of kind 9, and 100 of kind 2 for five of kind 13.
std::vector<Target> targetsOf(int64_t activity) {
    // Each race asks for units of its own kinds: race 45 for kinds 1 and 2, 46 for 2 and 3, ...
    const int64_t a = activity - 44;
    return {{1, a, 10, a + 4, 2}, {2, a, 50, a + 8, 3}, {3, a + 1, 100, a + 12, 5}};
}

// Reads the first troops entry of that kind and stops. addUnits adds to the first match too, so
// both see the same entry.
int64_t unitsHeld(Role& role, int64_t baseId) {
    for (const Json& e : memberOf(role.body, "troops")) {
        if (whole(e, "baseId") == baseId) return std::max<int64_t>(0, whole(e, "num"));
    }
    return 0;
}

// Adds to the existing entry or appends a new one, so it never creates a second entry for a kind.
void addUnits(Role& role, int64_t baseId, int64_t n) {
    Json& list = role.body["troops"];
    if (!list.is_array()) list = Json::array();
    role.changed = true;
    for (Json& e : list) {
        if (whole(e, "baseId") == baseId) {
            e["num"] = whole(e, "num") + n;
            return;
        }
    }
    list.push_back({{"baseId", baseId}, {"num", n}});
}

// Each race has its own claims and logs, keyed by its number as text. Both members are made arrays
// again if they are something else, because the callers search them and push to them.
Json& raceOf(Role& role, int64_t activity) {
    Json& races = member(stateOf(role), "armsRace", Json::object());
    Json& r =
        member(races, std::to_string(activity).c_str(), Json{{"claimed", Json::array()}, {"logs", Json::array()}});
    if (!r["claimed"].is_array()) r["claimed"] = Json::array();
    if (!r["logs"].is_array()) r["logs"] = Json::array();
    return r;
}

Json targetJson(Role& role, int64_t activity, const Target& t) {
    Json& r = raceOf(role, activity);
    const bool claimed = std::find(r["claimed"].begin(), r["claimed"].end(), Json(t.id)) != r["claimed"].end();
    // Progress is the units held now, capped at the goal: 130 held for a goal of 100 shows as 100.
    // A target not yet claimed falls back to state 0 if the units are lost, while a claimed one
    // stays at 2.
    const int64_t num = std::min(t.produceNum, unitsHeld(role, t.produceId));
    return {{"id", t.id},
            {"produceId", t.produceId},
            {"produceNum", t.produceNum},
            {"num", num},
            {"rewardId", t.rewardId},
            {"rewardNum", t.rewardNum},
            {"state", claimed               ? 2
                      : num >= t.produceNum ? 1
                                            : 0}};
}

std::optional<int64_t> raceType(const TcpRequest& req) {
    const auto type = wholeValue(memberOf(req.data, "type"));
    // The bounds keep a in targetsOf between 1 and 7, so unit kinds stay positive. They also stop
    // a request from creating race entries under arbitrary numbers.
    if (!type || *type < 45 || *type > 51) return std::nullopt;
    return type;
}

Reply openRace(Role& role, const TcpRequest& req) {
    const auto type = raceType(req);
    if (!type) return Reply::withCode(kInvalid);
    Json list = Json::array();
    for (const Target& t : targetsOf(*type)) list.push_back(targetJson(role, *type, t));
    role.changed = true;
    return Reply::ok({{"list", list}});
}

Reply claimRace(Role& role, const TcpRequest& req) {
    const auto type = raceType(req);
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!type || !id) return Reply::withCode(kInvalid);
    const auto all = targetsOf(*type);
    auto it = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.id == *id; });
    if (it == all.end()) return Reply::withCode(kInvalid);
    // The state is worked out again from the troops, so the client's view is not relied on. An
    // unmet or claimed target is answered with state 0, not an error code.
    if (whole(targetJson(role, *type, *it), "state") != 1) return Reply::ok({{"state", 0}});
    Json& r = raceOf(role, *type);
    r["claimed"].push_back(it->id);
    r["logs"].push_back({{"time", nowText()}, {"baseId", it->rewardId}, {"num", it->rewardNum}});
    // Claiming doesn't use up the units that met the target. The reward units are ordinary troops
    // and can count elsewhere: kind 5 from race 45 is what race 49 asks for.
    addUnits(role, it->rewardId, it->rewardNum);
    // The target is built again after the claim was recorded, so option carries state 2.
    return Reply::ok({{"state", 1}, {"option", targetJson(role, *type, *it)}});
}

Reply raceLogs(Role& role, const TcpRequest& req) {
    const auto type = raceType(req);
    if (!type) return Reply::withCode(kInvalid);
    return Reply::ok({{"logs", raceOf(role, *type)["logs"]}});
}

// ---- army-group funds

struct FundGoal {
    const char* progress;
    const char* state;
    int64_t target;
    int64_t capital;
};
constexpr FundGoal kFundGoals[3] = {
    {"time", "timeState", 60, 100}, {"resdon", "resState", 10, 200}, {"golddon", "goldstate", 5, 300}};

// Starting values for a new role: time at 60 of 60 and golddon at 5 of 5 are ready to claim,
// resdon at 4 of 10 is not.
Json& fundsOf(Role& role) {
    return member(stateOf(role), "funds",
                  Json{{"time", 60}, {"resdon", 4}, {"golddon", 5}, {"claimed", Json::array()}});
}

Json fundsRecord(Role& role) {
    Json& f = fundsOf(role);
    if (!f["claimed"].is_array()) f["claimed"] = Json::array();
    Json out = Json::object();
    for (int64_t g = 1; g <= 3; ++g) {
        const FundGoal& goal = kFundGoals[g - 1];
        // Progress is held between 0 and the target, so the client never sees more than the goal.
        const int64_t done = std::min(goal.target, std::max<int64_t>(0, whole(f, goal.progress)));
        const bool claimed = std::find(f["claimed"].begin(), f["claimed"].end(), Json(g)) != f["claimed"].end();
        out[goal.progress] = done;
        out[goal.state] = claimed ? 2 : done >= goal.target ? 1 : 0;
    }
    return out;
}

Reply openFunds(Role& role) {
    if (role.get("guildId") == 0) return Reply::withCode(kNotMet);
    role.changed = true;
    return Reply::ok(fundsRecord(role));
}

Reply claimFunds(Role& role, const TcpRequest& req) {
    const auto type = wholeValue(memberOf(req.data, "type"));
    // This range check must come before the array is indexed with type - 1.
    if (!type || *type < 1 || *type > 3) return Reply::withCode(kInvalid);
    if (role.get("guildId") == 0) return Reply::withCode(kNotMet);
    const FundGoal& goal = kFundGoals[*type - 1];
    if (whole(fundsRecord(role), goal.state) != 1) return Reply::withCode(kNotMet);
    fundsOf(role)["claimed"].push_back(*type);
    role.changed = true;
    // Read again after the push, so the goal just claimed shows state 2. The capital is only
    // reported in the reply; no resource of the role is changed here.
    Json out = fundsRecord(role);
    out["capital"] = goal.capital;
    return Reply::ok(out);
}

// ---- supply interception

struct BoxKind {
    int64_t item;
    int64_t seed;               // boxes a role finds at its first look
    int64_t type, baseId, num;  // the content
};
constexpr BoxKind kBoxes[] = {{57, 3, 8, 0, 5000}, {58, 1, 1, 42, 1}, {59, 0, 4, 0, 100}};

// Gives the starting boxes once: three of item 57 and one of 58. Item 59 has seed 0 and is left
// out. The boxesSeeded mark keeps a role that has used up its boxes from getting them again.
void seedBoxes(World& world, Role& role) {
    Json& s = stateOf(role);
    if (whole(s, "boxesSeeded") == 1) return;
    std::map<int64_t, int64_t> seeds;
    for (const BoxKind& b : kBoxes) {
        if (b.seed > 0) seeds[b.item] = b.seed;
    }
    changeBag(world, role.id, seeds);
    s["boxesSeeded"] = 1;
    role.changed = true;
}

Reply openBoxes(World& world, Role& role) {
    seedBoxes(world, role);
    Json list = Json::array();
    for (const BoxKind& b : kBoxes)
        list.push_back({{"baseId", b.item}, {"num", bagCount(world, role.id, b.item)}, {"type", 1}});
    return Reply::ok({{"rewards", list}});
}

Reply useBox(World& world, Role& role, const TcpRequest& req) {
    const auto baseId = wholeValue(memberOf(req.data, "baseId"));
    const BoxKind* kind = nullptr;
    for (const BoxKind& b : kBoxes) {
        // Only items listed in kBoxes can be opened; any other id, or none, leaves kind null and
        // is refused before the bag is touched.
        if (baseId && b.item == *baseId) kind = &b;
    }
    if (!kind) return Reply::withCode(kInvalid);
    // The box is taken before its content is given, so a failed removal ends with state 0 and
    // nothing credited.
    if (!changeBag(world, role.id, {{kind->item, -1}})) {
        return Reply::ok({{"state", 0}, {"remainNum", bagCount(world, role.id, kind->item)}});
    }
    const Json gift = {{"type", kind->type}, {"baseId", kind->baseId}, {"num", kind->num}};
    credit(world, role, Json::array({gift}));
    role.changed = true;
    // remainNum is counted after the removal and the credit, so it is the number really left in
    // the bag.
    return Reply::ok({{"state", 1}, {"remainNum", bagCount(world, role.id, kind->item)}, {"gift", gift}})
        .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> goalEventHandlers(World& world) {
    // Wraps each function as a handler that is given the role. The handlers keep a reference to
    // world, so it must outlive the returned map and every copy of its handlers.
    auto on = [&world](auto fn) { return onRoleRequest(world, fn); };
    return {
        {{"RankActivityAction", "openStarRank"}, on([](Role& r, const TcpRequest&) { return openRank(r, kStarRace); })},
        {{"RankActivityAction", "openHonourRank"},
         on([](Role& r, const TcpRequest&) { return openRank(r, kHonourRace); })},
        {{"RankActivityAction", "getStarRankGift"},
         on([&world](Role& r, const TcpRequest&) { return claimRank(world, r, kStarRace); })},
        {{"RankActivityAction", "getHonourRankGift"},
         on([&world](Role& r, const TcpRequest&) { return claimRank(world, r, kHonourRace); })},
        {{"ActivityNO1GuildAction", "openActivityNO1Guild"}, on([](Role& r, const TcpRequest&) { return openNo1(r); })},
        {{"ActivityNO1GuildAction", "getActivityNO1GuildReward"},
         on([](Role& r, const TcpRequest&) { return claimNo1(r); })},
        {{"ActivityPVPCountAction", "openPVPCount"}, on([](Role& r, const TcpRequest&) { return openPvp(r); })},
        {{"ActivityPVPCountAction", "getPVPCountReward"},
         on([&world](Role& r, const TcpRequest& q) { return claimPvp(world, r, q); })},
        {{"ActivityArmsRaceAction", "open"}, on([](Role& r, const TcpRequest& q) { return openRace(r, q); })},
        {{"ActivityArmsRaceAction", "getReward"}, on([](Role& r, const TcpRequest& q) { return claimRace(r, q); })},
        {{"ActivityArmsRaceAction", "getLogs"}, on([](Role& r, const TcpRequest& q) { return raceLogs(r, q); })},
        {{"ActivityRecruitmentoffundsAction", "openActivityRecruitmentoffunds"},
         on([](Role& r, const TcpRequest&) { return openFunds(r); })},
        {{"ActivityRecruitmentoffundsAction", "getReward"},
         on([](Role& r, const TcpRequest& q) { return claimFunds(r, q); })},
        {{"ActivitySupplyInterceptAction", "open"},
         on([&world](Role& r, const TcpRequest&) { return openBoxes(world, r); })},
        {{"ActivitySupplyInterceptAction", "useBox"},
         on([&world](Role& r, const TcpRequest& q) { return useBox(world, r, q); })},
    };
}

}  // namespace devserver
