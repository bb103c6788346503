/*
 * Serves five event screens: a combat race, an elite ranking, an equipment race, a seven-day gift
 * calendar and a treasure puzzle. Each has an open request that shows the state and claim requests
 * that pay out. The progress of a role lies in its body under kState, and stateOf fills it with
 * starting values on first use. A claim checks that state, moves it on so that a repeat is turned
 * down, and credits the gifts before it builds its answer.
 */
#include "devserver/RankEvents.h"

#include <algorithm>

#include "Impl.h"
#include "ResultCodes.h"
#include "Rewards.h"
#include "Role.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using codes::kInvalid;
using codes::kNoSession;

// Renaming this key would leave the stored progress behind and give each role the starting values
// again.
constexpr const char* kState = "rankEvents";

Json reward(int64_t type, int64_t id, int64_t num) { return {{"type", type}, {"baseId", id}, {"num", num}}; }

// claimCombat picks its gift by position from this list, so the order of the bands matters.
Json combatBands() {
    return Json::array(
        {{{"rankmin", 1}, {"rankmax", 1}, {"gifts", Json::array({reward(4, 0, 2000), reward(1, 60, 1)})}},
         {{"rankmin", 2}, {"rankmax", 3}, {"gifts", Json::array({reward(4, 0, 1000)})}},
         {{"rankmin", 4}, {"rankmax", 10}, {"gifts", Json::array({reward(4, 0, kCombatBandGold)})}},
         {{"rankmin", 11}, {"rankmax", 30}, {"gifts", Json::array({reward(3, 0, 200)})}}});
}

// Row 4 is left blank for the asking role, and openCombat fills it in. The 1200000 set there fits
// between 1420000 and 980000, which keeps the list in falling order.
Json combatTop() {
    static const char* names[] = {"Steel Wolf", "Iron Duke", "Red Falcon",  "",       "Desert Fox", "Ghost Rider",
                                  "Thunder",    "Night Owl", "Blue Lancer", "Granite"};
    static const int64_t power[] = {2500000, 1850000, 1420000, 0, 980000, 760000, 540000, 320000, 150000, 9000};
    Json top = Json::array();
    for (int i = 0; i < 10; ++i) {
        // Ranks 3, 6 and 9 come out without a guild, so the client also gets rows with an empty
        // name.
        top.push_back(
            {{"rownum", i + 1}, {"name", names[i]}, {"num", power[i]}, {"guildName", i % 3 == 2 ? "" : "Iron Legion"}});
    }
    return top;
}

// The ids are what a role's taken list stores, so an id must keep its meaning once it has been
// claimed.
Json eliteThresholds() {
    return Json::array({{{"id", 1}, {"warcon", 500}, {"type", 1}, {"templateId", 44}, {"count", 2}},
                        {{"id", 2}, {"warcon", 1000}, {"type", 1}, {"templateId", 59}, {"count", 1}},
                        {{"id", 3}, {"warcon", 2000}, {"type", 4}, {"templateId", 0}, {"count", 300}}});
}

// Returns a reference into the role's body, so edits through it change the role directly. Starting
// values are written only when there is no state object yet; a key added to them later does not
// reach roles that already have one.
Json& stateOf(Role& role) {
    Json& s = role.body[kState];
    if (!s.is_object()) {
        s = {{"combatIsget", 1},
             {"elite",
              {{"33", {{"warcon", 1200}, {"taken", Json::array()}, {"rank", 1}}},
               {"34", {{"warcon", 300}, {"taken", Json::array()}, {"rank", 0}}}}},
             {"equipment", 1},
             {"holdTaken", Json::array({1, 2})},
             {"holdToday", 3},
             {"pieces", Json::array({{{"baseId", 65}, {"num", 3}, {"need", 3}},
                                     {{"baseId", 66}, {"num", 2}, {"need", 2}},
                                     {{"baseId", 42}, {"num", 5}, {"need", 5}}})}};
        // Seeding changes the body even when the request only opens a screen.
        role.changed = true;
    }
    return s;
}

// Gold and prestige to the record, items to the bag.

Reply withInfo(Json data, Role& role) {
    // Reads the record at the time of the call, so it has to come after creditGifts for the push
    // to show the new gold.
    return Reply::ok(std::move(data)).thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// --- combat-power race: closed, the role 4th ---
Reply openCombat(Role& role) {
    const Json& s = stateOf(role);
    Json top = combatTop();
    // Index 3 is rank 4, the place the info block below also reports. Both must show the same name
    // and number.
    top[3]["name"] = memberOf(role.info(), "name");
    top[3]["num"] = 1200000;
    top[3]["guildName"] = "";
    return Reply::ok({{"beginTime", "2026-12-01 00:00"},
                      {"endTime", "2026-12-28 23:59"},
                      {"type", 2},
                      {"gifts", combatBands()},
                      {"info",
                       {{"rownum", 4},
                        {"name", memberOf(role.info(), "name")},
                        {"num", 1200000},
                        {"guildName", ""},
                        {"isget", s["combatIsget"]}}},
                      {"rank", top}});
}

// combatIsget goes from 1 to 2 with the claim, so a second request finds 2 and is refused.
Reply claimCombat(World& world, Role& role) {
    Json& s = stateOf(role);
    if (wholeValue(s["combatIsget"]) != 1) return Reply::withCode(kInvalid);
    s["combatIsget"] = 2;
    // A copy is needed: the list from combatBands is a temporary and is gone after this statement.
    const Json gift = combatBands()[2]["gifts"];
    creditGifts(world, role, gift);
    return withInfo({{"state", 1}, {"gift", gift}, {"gold", role.get("gold")}}, role);
}

// --- elite military merit ---
Json* eliteOf(Role& role, const TcpRequest& req) {
    const auto type = wholeValue(memberOf(req.data, "type"));
    // Checked before the lookup, because indexing with an unknown type would add an empty entry to
    // the role's state.
    if (!type || (*type != 33 && *type != 34)) return nullptr;
    return &stateOf(role)["elite"][std::to_string(*type)];
}

// Gives 3 for taken, 1 for claimable and 0 for not reached. With 1200 warcon the rows at 500 and
// 1000 give 1 and the row at 2000 gives 0; once id 1 is in taken, the first row gives 3.
int64_t thresholdState(const Json& e, const Json& t) {
    const Json& taken = e["taken"];
    if (std::find(taken.begin(), taken.end(), t["id"]) != taken.end()) return 3;
    return wholeValue(e["warcon"]).value_or(0) >= wholeValue(t["warcon"]).value_or(0) ? 1 : 0;
}

Reply openElite(Role& role, const TcpRequest& req) {
    Json* e = eliteOf(role, req);
    if (!e) return Reply::withCode(kInvalid);
    Json rows = eliteThresholds();
    // The rows are a fresh copy, so the state added here is this role's own and does not stick to
    // the table.
    for (Json& t : rows) t["state"] = thresholdState(*e, t);
    const int64_t merit = wholeValue((*e)["warcon"]).value_or(0);
    Json ranking = Json::array({{{"rank", 1}, {"playerName", "Steel Wolf"}, {"lv", 32}, {"warcon", 56000}},
                                {{"rank", 2}, {"playerName", "Red Falcon"}, {"lv", 29}, {"warcon", 31000}},
                                {{"rank", 3}, {"playerName", "Iron Duke"}, {"lv", 27}, {"warcon", 12500}},
                                {{"rank", 4}, {"playerName", "Night Owl"}, {"lv", 25}, {"warcon", 4000}}});
    return Reply::ok(
        {{"rankRewardState", (*e)["rank"]},
         {"startTime", "2026-12-20 00:00"},
         {"rewardTime", "2026-12-30 00:00"},
         {"endTime", "2027-01-02 23:59"},
         {"warcon", merit},
         {"activityEliteRewadVOs", rows},
         {"activityEliteRankVO",
          {{"rank", 0}, {"playerName", memberOf(role.info(), "name")}, {"lv", role.get("lv")}, {"warcon", merit}}},
         {"activityEliteRankVOs", ranking}});
}

Reply claimElite(World& world, Role& role, const TcpRequest& req) {
    Json* e = eliteOf(role, req);
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!e || !id) return Reply::withCode(kInvalid);
    for (const Json& t : eliteThresholds()) {
        if (wholeValue(t["id"]) != *id) continue;
        // Refuses both a row not yet reached and one already taken.
        if (thresholdState(*e, t) != 1) return Reply::withCode(kInvalid);
        (*e)["taken"].push_back(*id);
        creditGifts(world, role, Json::array({reward(t["type"], t["templateId"], t["count"])}));
        // State 3 is what thresholdState returns for this row from now on, so the client's view
        // matches the next open.
        return withInfo({{"state", 3}, {"type", t["type"]}, {"templateId", t["templateId"]}, {"count", t["count"]}},
                        role);
    }
    return Reply::withCode(kInvalid);
}

Reply claimEliteRank(World& world, Role& role, const TcpRequest& req) {
    Json* e = eliteOf(role, req);
    if (!e) return Reply::withCode(kInvalid);
    // Only 1 can be claimed. A rank of 0 or an already claimed 2 is answered with state 0 instead
    // of an error code.
    if (wholeValue((*e)["rank"]) != 1) return Reply::ok({{"state", 0}});
    (*e)["rank"] = 2;
    // The gifts are written twice, here with baseId and num for the credit and below with
    // templateId and count for the client. The two must stay equal.
    creditGifts(world, role, Json::array({reward(4, 0, 800), reward(1, 58, 1)}));
    return withInfo({{"state", 2},
                     {"activityEliteRewadVOs", Json::array({{{"type", 4}, {"templateId", 0}, {"count", 800}},
                                                            {{"type", 1}, {"templateId", 58}, {"count", 1}}})}},
                    role);
}

// --- equipment race ---
Reply openEquipment(Role& role) {
    Json ranking = Json::array({{{"rank", 1}, {"guildName", "Iron Legion"}, {"count", 48}, {"contr", 96000}},
                                {{"rank", 2}, {"guildName", "Desert Storm"}, {"count", 41}, {"contr", 72000}},
                                {{"rank", 3}, {"guildName", "Night Watch"}, {"count", 37}, {"contr", 51000}},
                                {{"rank", 4}, {"guildName", "Steel Rain"}, {"count", 30}, {"contr", 20400}}});
    // The state sent here is the same value claimEquipment tests: 1 before the claim, 2 after it.
    return Reply::ok({{"activityState", stateOf(role)["equipment"]},
                      {"startTime", "2026-12-15 00:00"},
                      {"endTime", "2026-12-27 23:59"},
                      {"activityPrepareforwarRankVOs", ranking}});
}

Reply claimEquipment(World& world, Role& role) {
    Json& s = stateOf(role);
    if (wholeValue(s["equipment"]) != 1) return Reply::withCode(kInvalid);
    s["equipment"] = 2;
    // Has to match the list in the reply below, which uses other field names for the same two
    // items.
    creditGifts(world, role, Json::array({reward(1, 58, 2), reward(1, 55, 1)}));
    return Reply::ok({{"itemsType30s", Json::array({{{"id", 58}, {"count", 2}}, {{"id", 55}, {"count", 1}}})}});
}

// --- hold the battlefield ---
Json holdGifts(int64_t day) {
    // The first and third gift grow with the day, the item does not: day 3 gives 150, one item 44
    // and 15000.
    return Json::array({reward(4, 0, 50 * day), reward(1, 44, 1), reward(8, 0, 5000 * day)});
}

Reply openHold(Role& role) {
    Json& s = stateOf(role);
    const Json& taken = s["holdTaken"];
    const int64_t today = wholeValue(s["holdToday"]).value_or(0);
    Json days = Json::array();
    for (int64_t d = 1; d <= 7; ++d) {
        // Compares JSON numbers by value, so it makes no difference whether the stored day is
        // signed or unsigned.
        const bool got = std::find(taken.begin(), taken.end(), Json(d)) != taken.end();
        days.push_back({{"day", d}, {"gifts", holdGifts(d)}, {"getState", got ? 1 : 0}});
    }
    const bool todayTaken = std::find(taken.begin(), taken.end(), Json(today)) != taken.end();
    // The two states use different codes: a day's getState is 1 when taken, while the overall
    // state is 2 when today's gift is taken and 1 when it is not.
    return Reply::ok({{"startTime", "2026-12-27 00:00"},
                      {"endTime", "2027-01-02 23:59"},
                      {"gift", days},
                      {"state", todayTaken ? 2 : 1}});
}

// Pays only for the stored holdToday; the request has no say in the day. From the starting values,
// days 1 and 2 are taken and 3 is today, so the first claim pays day 3 and the next one is
// refused.
Reply claimHold(World& world, Role& role) {
    Json& s = stateOf(role);
    const int64_t today = wholeValue(s["holdToday"]).value_or(0);
    Json& taken = s["holdTaken"];
    if (std::find(taken.begin(), taken.end(), Json(today)) != taken.end()) return Reply::withCode(kInvalid);
    taken.push_back(today);
    Json gifts = holdGifts(today);
    // Resources of kinds the credit does not keep here stay out; gold and items count.
    creditGifts(world, role, gifts);
    return withInfo({{"getDay", today}}, role);
}

// --- hidden treasure ---
bool complete(const Json& pieces) {
    // True when each piece has at least the number it needs. An empty list would also count as
    // complete, so pieces must not be emptied.
    return std::all_of(pieces.begin(), pieces.end(), [](const Json& p) {
        return wholeValue(p["num"]).value_or(0) >= wholeValue(p["need"]).value_or(0);
    });
}

Reply openTreasure(Role& role) {
    const Json& pieces = stateOf(role)["pieces"];
    return Reply::ok({{"startTime", "2026-12-22 00:00"},
                      {"endTime", "2027-01-05 23:59"},
                      {"state", complete(pieces) ? 1 : 0},
                      {"pieces", pieces},
                      {"tmId", kTreasureItem},
                      {"hpId", 59}});
}

Reply combineTreasure(World& world, Role& role) {
    Json& pieces = stateOf(role)["pieces"];
    if (!complete(pieces)) return Reply::withCode(kInvalid);
    // Takes one set and keeps the surplus: 7 pieces with 5 needed leave 2. The starting numbers
    // cover exactly one set, so afterwards complete fails until new pieces arrive.
    for (Json& p : pieces) p["num"] = wholeValue(p["num"]).value_or(0) - wholeValue(p["need"]).value_or(0);
    creditGifts(world, role, Json::array({reward(1, kTreasureItem, 1)}));
    // The counts were edited in place through a reference, so the role is marked as changed here.
    role.changed = true;
    return Reply::ok({{"pieces", pieces}, {"itemId", kTreasureItem}, {"num", 1}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> rankEventHandlers(World& world) {
    // Wraps a function on a role into a request handler, with onRoleRequest supplying the role.
    // The world is held by reference and must outlive the returned handlers.
    auto on = [&world](auto fn) { return onRoleRequest(world, fn); };
    return {
        {{"RankActivityAction", "openCombatRank"}, on([](Role& r, const TcpRequest&) { return openCombat(r); })},
        {{"RankActivityAction", "getCombatRankGift"},
         on([&world](Role& r, const TcpRequest&) { return claimCombat(world, r); })},
        {{"ActivityEliteAction", "openActivityElite"},
         on([](Role& r, const TcpRequest& q) { return openElite(r, q); })},
        {{"ActivityEliteAction", "getEliteReward"},
         on([&world](Role& r, const TcpRequest& q) { return claimElite(world, r, q); })},
        {{"ActivityEliteAction", "getEliteRankReward"},
         on([&world](Role& r, const TcpRequest& q) { return claimEliteRank(world, r, q); })},
        {{"ActivityPrepareforwarAction", "openActivityPrepareforwar"},
         on([](Role& r, const TcpRequest&) { return openEquipment(r); })},
        {{"ActivityPrepareforwarAction", "getActivityPrepareforwarRankReward"},
         on([&world](Role& r, const TcpRequest&) { return claimEquipment(world, r); })},
        {{"HoldBattleFieldAction", "open"}, on([](Role& r, const TcpRequest&) { return openHold(r); })},
        {{"HoldBattleFieldAction", "getGift"},
         on([&world](Role& r, const TcpRequest&) { return claimHold(world, r); })},
        {{"ExploreTreasureAction", "open"}, on([](Role& r, const TcpRequest&) { return openTreasure(r); })},
        {{"ExploreTreasureAction", "piece"},
         on([&world](Role& r, const TcpRequest&) { return combineTreasure(world, r); })},
    };
}

}  // namespace devserver
