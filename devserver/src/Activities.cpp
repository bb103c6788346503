/*
 * Answers the client's requests about activities, daily energy hand-outs, gift codes and waiting
 * rewards. activityHandlers maps pairs of action and method names to handlers that onRoleRequest
 * calls with a loaded Role. What a role has opened, redeemed, taken or still has waiting sits in
 * its body under kState, reached through stateOf; the hints the client shows sit in getGametipsVO,
 * reached through tipsOf, and the two have to be kept in step. Used one-time codes are shared
 * between roles instead and sit behind a mutex. handReward adds a reward outside a request, and
 * the client collects it later with getReward or getAllReward.
 */
#include "devserver/Activities.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "Impl.h"
#include "ResultCodes.h"
#include "Rewards.h"
#include "Role.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using codes::kInvalid;
using codes::kNoSession;

constexpr int64_t kDay = 86400;
constexpr int64_t kWorldTaskLevel = 3;
// Longer input skips the table lookup in exchange and gets -1, the same answer as an unknown code.
constexpr size_t kMaxCodeLength = 64;
constexpr const char* kState = "activityCentre";

// The two times are passed on to the client as text; nothing here compares them with the clock, so
// an activity is listed whatever the date.
struct Running {
    int64_t type;
    const char* startTime;
    const char* endTime;
    int64_t activityState;
};

// The activities the devserver runs for every role.
const std::vector<Running>& running() {
    static const std::vector<Running> list = {
        {1, "2026-12-20 00:00", "2027-01-10 23:59", 0},
        {2, "2026-12-24 00:00", "2027-01-03 23:59", 0},
        {3, "-1", "-1", 0},
        {6, "2026-12-01 00:00", "2027-01-31 23:59", 1},
        {57, "2026-12-26 00:00", "2026-12-31 23:59", 0},
        {30, "2026-12-27 00:00", "2027-01-02 23:59", 1},
        {33, "2026-12-20 00:00", "2027-01-02 23:59", 1},
        {34, "2026-12-20 00:00", "2027-01-02 23:59", 0},
        {39, "2026-12-15 00:00", "2027-01-04 23:59", 1},
        {40, "2026-12-22 00:00", "2027-01-05 23:59", 1},
        {35, "-1", "2027-03-01 00:00", 0},
        {42, "2026-12-28 00:00", "2027-01-04 23:59", 0},
        {52, "2026-12-01 00:00", "2026-12-31 23:59", 0},
        {101, "-1", "-1", 0},
        {4, "2026-12-01 00:00", "2026-12-28 23:59", 0},
        {5, "2026-12-20 00:00", "2027-01-05 23:59", 0},
        {10, "2026-12-20 00:00", "2027-01-10 23:59", 0},
        {32, "2026-12-20 00:00", "2027-01-03 23:59", 0},
        {45, "2026-12-24 00:00", "2027-01-07 23:59", 0},
        {77, "2026-12-22 00:00", "2027-01-05 23:59", 0},
        {78, "2026-12-26 00:00", "2027-01-09 23:59", 0},
        {9, "2026-12-20 00:00", "2027-01-03 23:59", 1},
        {19, "2026-12-20 00:00", "2027-01-03 23:59", 1},
        {20, "2026-12-26 00:00", "2027-01-05 23:59", 0},
        {89, "2026-12-26 00:00", "2027-01-05 23:59", 0},
    };
    return list;
}

// canTake decides by from (included) and to (excluded), while the two strings are just shown to
// the client, so a new window has to be entered in both forms. For 102 the first second that
// counts is 18 * 3600 = 64800 and the last is 71999.
struct HandOut {
    int64_t type;
    int64_t from, to;  // seconds of the day
    const char* startTime;
    const char* endTime;
};

const std::vector<HandOut>& handOuts() {
    static const std::vector<HandOut> list = {
        {101, 0, kDay, "00:00", "23:59"},
        {102, 18 * 3600, 20 * 3600, "18:00", "20:00"},
    };
    return list;
}

struct GiftCode {
    // 1 lets exchange go on to the gift; other values are sent back to the client as they are.
    int32_t outcome;
    const char* kind;  // codes of one kind give one gift a role
};

// Two codes share the kind "welcome", so a role that has redeemed one of them gets -5 for the
// other.
const std::map<std::string, GiftCode>& giftCodes() {
    static const std::map<std::string, GiftCode> m = {
        {kCodeValid, {1, "welcome"}}, {kCodeSameKind, {1, "welcome"}}, {kCodeExpired, {-2, ""}},
        {kCodeUsed, {-3, ""}},        {kCodeOtherChannel, {-4, ""}},
    };
    return m;
}

Json codeGifts() {
    return Json::array({{{"type", 4}, {"baseId", 0}, {"num", 100}},
                        {{"type", 8}, {"baseId", 0}, {"num", 5000}},
                        {{"type", 1}, {"baseId", 45}, {"num", 1}}});
}

int64_t wallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Creates the record on first use and fills in missing or mistyped fields, so callers can index,
// loop and push without checking. The result refers into role.body, so edits land in the role
// directly.
Json& stateOf(Role& role) {
    Json& s = role.body[kState];
    if (!s.is_object()) {
        s = Json::object();
        // A role whose hints say a reward waits starts with one: last season's arena gold.
        const Json& tips = memberOf(role.body, "getGametipsVO");
        // Runs just while the record is being created, so a seeded reward that was collected does
        // not come back on the next call.
        if (wholeValue(memberOf(tips, "haveRewardGift")) == 1) {
            s["rewards"] = Json::array({{{"id", 1},
                                         {"createTime", "2024-06-02 21:00"},
                                         {"gifts", Json::array({{{"type", 4}, {"baseId", 0}, {"num", 300}},
                                                                {{"type", 7}, {"baseId", 0}, {"num", 20000}}})}}});
            // Id 1 went to the seeded reward.
            s["nextReward"] = 2;
        }
        role.changed = true;
    }
    for (const char* list : {"opened", "codes", "kinds", "rewards"}) {
        if (!s[list].is_array()) s[list] = Json::array();
    }
    if (!s["taken"].is_object()) s["taken"] = Json::object();
    // A counter of its own, not the list's length, hands out the ids, so collecting rewards does
    // not cause an id to be given twice.
    if (!s["nextReward"].is_number_integer()) s["nextReward"] = 1;
    return s;
}

Json& tipsOf(Role& role) {
    Json& tips = role.body["getGametipsVO"];
    if (!tips.is_object()) tips = Json::object();
    if (!tips["activityStateVOs"].is_array()) tips["activityStateVOs"] = Json::array();
    return tips;
}

bool contains(const Json& list, const Json& v) { return std::find(list.begin(), list.end(), v) != list.end(); }

void setRewardHint(Role& role) {
    // Call this after changing the rewards list, since the hint is worked out from what is left in
    // it.
    tipsOf(role)["haveRewardGift"] = stateOf(role)["rewards"].empty() ? 0 : 1;
    role.changed = true;
}

Reply openActivityList(Role& role) {
    Json& s = stateOf(role);
    Json& states = tipsOf(role)["activityStateVOs"];
    Json list = Json::array();
    for (const Running& r : running()) {
        list.push_back(
            {{"type", r.type}, {"startTime", r.startTime}, {"endTime", r.endTime}, {"activityState", r.activityState}});
        // Entries already present keep their state. A missing one is added with 2 if the role has
        // opened that type, else with 1: type 57 starts at 1 and becomes 2 through
        // openOneActivity.
        const bool known = std::any_of(states.begin(), states.end(),
                                       [&](const Json& e) { return wholeValue(memberOf(e, "id")) == r.type; });
        if (!known) states.push_back({{"id", r.type}, {"state", contains(s["opened"], r.type) ? 2 : 1}});
    }
    role.changed = true;
    return Reply::ok({{"openActivityTypes", list}});
}

Reply openOneActivity(Role& role, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id) return Reply::withCode(kInvalid);
    const bool runs = std::any_of(running().begin(), running().end(), [&](const Running& r) { return r.type == *id; });
    // A type outside the table is answered with a plain ok and leaves the role untouched; just a
    // missing or unreadable id is an error.
    if (!runs) return Reply::ok();
    Json& s = stateOf(role);
    // Both records are needed: the loop below updates a hint that exists, and opened lets
    // openActivityList add a missing one with state 2.
    if (!contains(s["opened"], *id)) s["opened"].push_back(*id);
    for (Json& e : tipsOf(role)["activityStateVOs"]) {
        if (wholeValue(memberOf(e, "id")) == *id) e["state"] = 2;
    }
    role.changed = true;
    return Reply::ok();
}

// A hand-out is open once per day number, inside its window. With now = 151200 the second is 64800
// and the day is 1, so 102 can be taken; after that it is refused until 237600, which is second
// 64800 of day 2.
bool canTake(Role& role, const HandOut& h, int64_t now) {
    // Adding kDay before the second modulo keeps the result within 0 to 86399 for a negative now
    // too, where % alone leaves a negative remainder.
    const int64_t second = ((now % kDay) + kDay) % kDay;
    const Json& taken = stateOf(role)["taken"];
    const auto day = wholeValue(memberOf(taken, std::to_string(h.type).c_str()));
    // With no day stored the optional is empty and differs from every number, so a first take
    // passes.
    return second >= h.from && second < h.to && day != now / kDay;
}

Reply openDailyActivity(Role& role, int64_t now) {
    Json list = Json::array();
    for (const HandOut& h : handOuts()) {
        list.push_back({{"type", h.type},
                        {"startTime", h.startTime},
                        {"endTime", h.endTime},
                        {"activityState", 0},
                        {"state", canTake(role, h, now) ? 1 : 0}});
    }
    return Reply::ok({{"activityVOs", list}});
}

Reply getFreeEnergy(Role& role, const TcpRequest& req, int64_t now) {
    const auto type = wholeValue(memberOf(req.data, "type"));
    auto it =
        std::find_if(handOuts().begin(), handOuts().end(), [&](const HandOut& h) { return type && h.type == *type; });
    if (it == handOuts().end()) return Reply::withCode(kInvalid);
    // A take that is too early, too late or repeated is still an ok reply, with state 0 and the
    // unchanged energy.
    if (!canTake(role, *it, now)) {
        return Reply::ok({{"state", 0}, {"rewardCount", 0}, {"energy", role.get("energy")}});
    }
    // The key is the type as text, the same form canTake looks up.
    stateOf(role)["taken"][std::to_string(it->type)] = now / kDay;
    role.add("energy", kEnergyHandOut);
    return Reply::ok({{"state", 1}, {"rewardCount", kEnergyHandOut}, {"energy", role.get("energy")}});
}

// Nothing is written until every test has passed. Their order decides the answer: a role that
// sends its own redeemed code again gets -3, not -5, because the shared set is asked before the
// role's kinds. The caller must hold the mutex that guards usedByAnyone.
Reply exchange(World& world, Role& role, const TcpRequest& req, std::set<std::string>& usedByAnyone) {
    const Json& given = memberOf(req.data, "code");
    const std::string code = given.is_string() ? given.get<std::string>() : std::string();
    auto it = code.size() <= kMaxCodeLength ? giftCodes().find(code) : giftCodes().end();
    if (it == giftCodes().end()) return Reply::ok({{"code", -1}});
    if (it->second.outcome != 1) return Reply::ok({{"code", it->second.outcome}});
    Json& s = stateOf(role);
    if (usedByAnyone.count(code)) return Reply::ok({{"code", -3}});
    if (contains(s["kinds"], it->second.kind)) return Reply::ok({{"code", -5}});
    usedByAnyone.insert(code);
    s["codes"].push_back(code);
    s["kinds"].push_back(it->second.kind);
    const Json gifts = codeGifts();
    creditGifts(world, role, gifts);
    role.changed = true;
    return Reply::ok({{"code", 1}, {"gifts", gifts}}).thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

Reply getReward(World& world, Role& role, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id) return Reply::withCode(kInvalid);
    Json& rewards = stateOf(role)["rewards"];
    for (auto it = rewards.begin(); it != rewards.end(); ++it) {
        if (wholeValue(memberOf(*it, "id")) != *id) continue;
        // Has to be a copy, because the erase below destroys the element it is read from.
        const Json gifts = memberOf(*it, "gifts");
        rewards.erase(it);
        creditGifts(world, role, gifts);
        setRewardHint(role);
        return Reply::ok({{"state", 1}, {"gifts", gifts}})
            .thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
    }
    return Reply::ok({{"state", 0}});
}

Reply getAllReward(World& world, Role& role) {
    Json& rewards = stateOf(role)["rewards"];
    if (rewards.empty()) return Reply::ok({{"state", 0}});
    // The copy allows the list to be emptied before the payout; looping over rewards itself would
    // then find nothing.
    const Json all = rewards;
    rewards = Json::array();
    for (const Json& r : all) creditGifts(world, role, memberOf(r, "gifts"));
    setRewardHint(role);
    return Reply::ok({{"state", 1}}).thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}});
}

// Adds up the counts per giftId so the bag is changed in one call: entries of 2 and 3 for id 45
// become {45: 5}. A negative or missing count adds 0.
Reply getCombatGift(World& world, Role& role) {
    Json& gift = role.body["combatGiftVOs"];
    if (!gift.is_array() || gift.empty()) return Reply::ok({{"state", 0}});
    std::map<int64_t, int64_t> items;
    for (const Json& g : gift) {
        if (wholeValue(memberOf(g, "giftType")) != 1) continue;  // parts and units are not kept here
        items[wholeValue(memberOf(g, "giftId")).value_or(0)] +=
            std::max<int64_t>(0, wholeValue(memberOf(g, "giftCount")).value_or(0));
    }
    if (!items.empty()) changeBag(world, role.id, items);
    // The whole list goes, skipped gift types included, so a second call answers state 0.
    gift = Json::array();
    role.changed = true;
    return Reply::ok({{"state", 1}});
}

}  // namespace

// Returns false and stores nothing if the player has no body or it is not an object. No request
// wrapper is at work here, so the body is written back explicitly, after the last edit. If tips is
// given, it receives the hints with the reward already counted.
bool handReward(World& world, int64_t playerId, const Json& gifts, const std::string& createTime, Json* tips) {
    auto body = world.interfaceOf(playerId);
    if (!body || !body->is_object()) return false;
    Role role{playerId, std::move(*body)};
    Json& s = stateOf(role);
    const int64_t id = s["nextReward"].get<int64_t>();
    s["nextReward"] = id + 1;
    s["rewards"].push_back({{"id", id}, {"createTime", createTime}, {"gifts", gifts}});
    setRewardHint(role);
    if (tips) *tips = tipsOf(role);
    world.setInterface(playerId, role.body);
    return true;
}

std::map<std::pair<std::string, std::string>, TcpHandler> activityHandlers(World& world, ActivityClock clock) {
    // The clock supplies both the window and the day number in canTake, so a caller can set the
    // time by passing its own.
    if (!clock) clock = wallSeconds;
    // Codes of one use: taken by the first role that redeems them.
    auto used = std::make_shared<std::pair<std::mutex, std::set<std::string>>>();
    used->second.insert(kCodeUsed);
    // world is captured by reference and must outlive the returned handlers.
    auto on = [&world](auto fn) { return onRoleRequest(world, fn); };
    return {
        {{"ActivityAction", "openActivityList"}, on([](Role& r, const TcpRequest&) { return openActivityList(r); })},
        {{"ActivityAction", "openOneActivity"}, on([](Role& r, const TcpRequest& q) { return openOneActivity(r, q); })},
        {{"DailyActivityAction", "openDailyActivity"},
         on([clock](Role& r, const TcpRequest&) { return openDailyActivity(r, clock()); })},
        {{"DailyActivityAction", "getFreeEnergy"},
         on([clock](Role& r, const TcpRequest& q) { return getFreeEnergy(r, q, clock()); })},
        {{"DailyActivityAction", "openTaskWorld"}, on([](Role& r, const TcpRequest&) {
             return Reply::ok({{"state", r.get("lv") >= kWorldTaskLevel ? 1 : 0}});
         })},
        {{"ExchangeAction", "exchange"}, on([&world, used](Role& r, const TcpRequest& q) {
             // Held across the whole exchange, so testing a code and marking it used are one step;
             // of two roles sending the same code at once, just one gets the gift.
             std::lock_guard lk(used->first);
             return exchange(world, r, q, used->second);
         })},
        {{"GiftAction", "getCombatGift"}, on([&world](Role& r, const TcpRequest&) { return getCombatGift(world, r); })},
        {{"RewardAction", "getRewardList"}, on([](Role& r, const TcpRequest&) {
             return Reply::ok({{"list", stateOf(r)["rewards"]}});
         })},
        {{"RewardAction", "getReward"}, on([&world](Role& r, const TcpRequest& q) { return getReward(world, r, q); })},
        {{"RewardAction", "getAllReward"}, on([&world](Role& r, const TcpRequest&) { return getAllReward(world, r); })},
    };
}

}  // namespace devserver
