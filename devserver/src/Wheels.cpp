/*
 * Runs the three prize draws of the game: military supplies, the daily wheel and the activity
 * roulette. A request passes through withWheels, which opens the role and locks the counters, and
 * then reaches a handler that checks the activity number, takes the payment, rolls the slots and
 * credits the prizes. The counters of each activity and player are kept in memory for each World,
 * while gold and prizes go to the role. The daily wheel and the roulette also gather supplies,
 * which place the role in a ranking among fixed rivals.
 */
#include "devserver/Wheels.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <random>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Parts.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int64_t kRankEntry = 200;  // supplies that enter a ranking
// The supplies gathered in `daySupplies` that open the day reward.
constexpr int64_t kDayGoal = 200;

// The counters of one role in one activity; the initial values are what a role gets on its first
// visit, one free draw included. For the daily wheel, `dayRewardState` goes from 1 to 2 when
// claimed, and `rankRewardState` from 0 to 1 on entering the ranking and to 2 when claimed.
struct Wheel {
    int64_t free = 1;
    int64_t supplies = 0;
    int64_t daySupplies = 0;
    int64_t dayDrawTimes = 0;
    int64_t dayGoldCost = 0;
    int64_t dayRewardState = 1;
    int64_t rankRewardState = 0;
};

// `mu` guards both the counters and the generator. The seed is fixed, so the same requests in the
// same order after a start roll the same slots.
struct Wheels {
    std::mutex mu;
    std::map<std::pair<int64_t, int64_t>, Wheel> byRole;  // (activity, player)
    std::mt19937_64 rng{20261229};

    // Creates the counters on first use. A reference into the map stays valid when other roles are
    // added later.
    Wheel& of(int64_t activity, int64_t player) { return byRole[{activity, player}]; }
    // Both bounds are included, and `lo` must not be above `hi`.
    int64_t roll(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
};

// The first call for a World creates its counters and later calls return the same ones, so asking
// for the handlers again does not give back free draws.
std::shared_ptr<Wheels> wheelsOf(const World& world) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Wheels>> all;
    std::lock_guard lk(mu);
    auto& w = all[&world];
    if (!w) w = std::make_shared<Wheels>();
    return w;
}

struct Prize {
    int64_t kind;  // 1 item, 2 unit, 5 part
    int64_t id;
    int64_t count;
};

// Credits a prize to the role; the body is stored again by onRole.
void credit(World& world, Role& role, const Prize& p) {
    // Any kind other than 1, 2 and 5 matches no branch and credits nothing.
    if (p.kind == 1) {
        changeBag(world, role.id, {{p.id, p.count}});
    } else if (p.kind == 2) {
        const Json& stock = memberOf(role.body, "troops");
        role.body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), p.id, p.count);
        // Units and parts are written straight into the body, so the role must be flagged as
        // changed. The bag goes through the World instead.
        role.changed = true;
    } else if (p.kind == 5) {
        addPartsToBody(role.body, p.id, p.count);
        role.changed = true;
    }
}

// Spends the price: a single draw takes the free draw first.
std::optional<int32_t> pay(Role& role, Wheel& w, bool ten, int64_t single, int64_t tenPrice) {
    // The free draw is never set against a draw of ten, which costs its full price and leaves the
    // free one for later. An empty result means paid, while a code means refused with nothing
    // taken.
    if (!ten && w.free > 0) {
        --w.free;
        return std::nullopt;
    }
    const int64_t price = ten ? tenPrice : single;
    if (role.get("gold") < price) return kNoGold;
    role.add("gold", -price);
    return std::nullopt;
}

// Must stay sorted from most to fewest supplies, because rankRows numbers the entries in the order
// of the list.
const std::vector<std::pair<const char*, int64_t>>& bots() {
    static const std::vector<std::pair<const char*, int64_t>> list = {
        {"Iron Vanguard", 5200}, {"Steel Fox", 3900},  {"Desert Hawk", 2750}, {"Red Thunder", 1600},
        {"Night Lancer", 980},   {"Blue Falcon", 640}, {"Grey Wolf", 420},    {"Storm Rider", 310}};
    return list;
}

// One more than the number of rivals with more supplies: 1000 has 4 above it and ranks 5th. Below
// kRankEntry the result is 0, for not ranked.
int64_t rankOf(int64_t supplies) {
    if (supplies < kRankEntry) return 0;
    int64_t above = 0;
    // Strictly more, so a tie shares the rival's rank: 980 is also 5th, like the rival with 980.
    for (const auto& [name, s] : bots()) above += s > supplies ? 1 : 0;
    return above + 1;
}

Json rankRows() {
    Json rows = Json::array();
    int64_t rank = 1;
    for (const auto& [name, s] : bots()) {
        // Level and combat are derived from the rank and fall with it: rank 1 shows level 39 and
        // 845000, rank 8 level 32 and 460000.
        rows.push_back({{"rank", rank},
                        {"playerName", name},
                        {"lv", 40 - rank},
                        {"combat", 900000 - rank * 55000},
                        {"supplies", s}});
        ++rank;
    }
    return rows;
}

// The role's own line in the ranking. `rankAbsent` is what a client is told when the role is not
// ranked: the daily wheel passes 11, the roulette 0.
Json ownRow(const Role& role, int64_t supplies, int64_t rankAbsent) {
    const int64_t rank = rankOf(supplies);
    return {{"rank", rank > 0 && rank <= 10 ? rank : rankAbsent},
            {"playerName", role.info().value("name", std::string("Commander"))},
            {"lv", role.get("lv")},
            {"combat", role.get("combat")},
            {"supplies", supplies}};
}

// --- supplies draw ---

bool suppliesActivity(int64_t a) { return a == 1 || a == 59; }

// Each entry is kind, id and count, so the third gives 3 of unit 5. Slots are numbered from 1, and
// slot n is entry n - 1. The roll in suppliesDrawH has the limits 1 to 10 written out, so a change
// of length must be made there too.
constexpr std::array<Prize, 10> kSuppliesSlots = {{{1, 46, 2},
                                                   {1, 13, 1},
                                                   {2, 5, 3},
                                                   {1, 23, 1},
                                                   {1, 12, 5},
                                                   {1, 40, 1},
                                                   {2, 9, 1},
                                                   {1, 48, 2},
                                                   {1, 16, 3},
                                                   {1, 14, 1}}};
// Ten draws cost as much as nine single ones.
constexpr int64_t kSuppliesSingle = 50, kSuppliesTen = 450;

Json suppliesOpen(const Wheel& w) {
    Json gifts = Json::array();
    for (size_t i = 0; i < kSuppliesSlots.size(); ++i) {
        const Prize& p = kSuppliesSlots[i];
        // The id is the slot number from 1 up, the same number a draw returns in `ids`, which lets
        // the client match a result to its gift.
        gifts.push_back({{"id", i + 1}, {"baseId", p.id}, {"type", p.kind}, {"num", p.count}});
    }
    return {{"gifts", gifts}, {"beginTime", 1798761600000LL},  {"endTime", 1799971199000LL},
            {"free", w.free}, {"normalCost", kSuppliesSingle}, {"tenCost", kSuppliesTen}};
}

// --- daily wheel ---

const Json* dailyTable(int64_t a) {
    // Null doubles as the check of the activity number: handlers refuse a request for which there
    // is no table.
    if (a == 70) return bundleTable("everydayroulette1.json");
    if (a == 71) return bundleTable("everydayroulette2.json");
    return nullptr;
}

// Here too ten draws cost nine single ones, 9 * 60 = 540.
constexpr int64_t kDailySingle = 60, kDailyTen = 540;

Json dailyGifts(const Json& table) {
    Json gifts = Json::array();
    for (int slot = 1; slot <= 12; ++slot) {
        const Json& row = memberOf(table, std::to_string(slot).c_str());
        // The fallbacks are those used by dailyDrawH when it credits a slot, so the wheel shows
        // what a draw will give. They must be changed together.
        gifts.push_back({{"type", intField(row, "type").value_or(1)},
                         {"baseId", intField(row, "baseId").value_or(0)},
                         {"num", intField(row, "num").value_or(1)}});
    }
    return gifts;
}

// Used both to show the reward and to credit it, so the two cannot differ. The same holds for the
// gift below.
Json dailyDayRewards() {
    return Json::array({Json{{"type", 1}, {"baseId", 48}, {"num", 2}}, Json{{"type", 1}, {"baseId", 46}, {"num", 5}}});
}
Json dailyRankGift() { return Json::array({Json{{"type", 1}, {"baseId", 12}, {"num", 3}}}); }

// The full state for opening the wheel. The dates and prizes are fixed, while the counters come
// from the role's Wheel.
Json dailyState(const Role& role, const Wheel& w, const Json& table) {
    return {{"startTime", "2026-12-28 00:00"},
            {"endTime", "2027-01-04 23:59"},
            {"getStartTime", "2027-01-05 00:00"},
            {"getEndTime", "2027-01-06 23:59"},
            {"normalCost", kDailySingle},
            {"tenCost", kDailyTen},
            {"freeCount", w.free},
            {"dayGoldCost", w.dayGoldCost},
            {"dayDrawTimes", w.dayDrawTimes},
            {"gifts", dailyGifts(table)},
            {"dayRewards", dailyDayRewards()},
            {"daySupplies", w.daySupplies},
            {"daySuppliesMax", kDayGoal},
            {"dayRewardState", w.dayRewardState},
            {"rankRewardState", w.rankRewardState},
            {"ranks", rankRows()},
            {"rankInfo", ownRow(role, w.supplies, 11)}};
}

// --- roulette ---

const Json* rouletteTable(int64_t a) {
    // As with the daily wheel, each activity has its own table and null marks an unknown one.
    if (a == 36) return bundleTable("activityroulettereward.json");
    if (a == 96) return bundleTable("activityroulettereward2.json");
    return nullptr;
}

constexpr int64_t kRouletteSingle = 50;

// Activity 36 has its own price of 400; the other pays nine single draws, 450.
int64_t rouletteTen(int64_t a) { return a == 36 ? 400 : kRouletteSingle * 9; }

// The ranking reward is handed out after the draws end; while they run there
// is nothing to claim yet.
int64_t rouletteClaimState(const Wheel& w) { return w.rankRewardState == 2 ? 2 : 0; }

Json rouletteState(const Role& role, const Wheel& w, int64_t a) {
    Json s = {{"rankRewardState", rouletteClaimState(w)},
              {"activityState", 0},
              {"freeCount", w.free},
              {"costGold", kRouletteSingle},
              {"supplies", w.supplies},
              {"startTime", "2026-12-28 00:00"},
              {"endTime", "2027-01-04 23:59"},
              {"getStartTime", "2027-01-05 00:00"},
              {"getEndTime", "2027-01-06 23:59"},
              {"activityRouletteVO", ownRow(role, w.supplies, 0)},
              {"activityRouletteVOs", rankRows()}};
    // The price for ten is sent for activity 36 only.
    if (a == 36) s["mulCostGold"] = rouletteTen(a);
    return s;
}

using Handler = Reply (*)(World&, Wheels&, Role&, const TcpRequest&);

// Wraps a handler so that it runs with the role open and the counters locked for its whole length,
// payment and rolls included. The lambda shares ownership of the counters but holds the World by
// reference, so the World must outlive the handler.
TcpHandler withWheels(World& world, const std::shared_ptr<Wheels>& wheels, Handler h) {
    return [&world, wheels, h](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(wheels->mu);
            return h(world, *wheels, role, req);
        });
    };
}

// A missing or non-whole argument reads as 0. That is no valid activity or draw type, so such
// requests are refused, but for the roulette's `ten` it means a single draw.
int64_t argOf(const TcpRequest& req, const char* key) { return wholeValue(memberOf(req.data, key)).value_or(0); }

Reply suppliesOpenH(World&, Wheels& ws, Role& role, const TcpRequest& req) {
    // This action spells the field `atype`, the daily wheel `aType`, and the roulette sends the
    // activity as `type`.
    const int64_t a = argOf(req, "atype");
    if (!suppliesActivity(a)) return Reply::withCode(kInvalid);
    return Reply::ok(suppliesOpen(ws.of(a, role.id)));
}

Reply suppliesDrawH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "atype"), type = argOf(req, "type");
    if (!suppliesActivity(a) || (type != 1 && type != 2)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    // Payment comes after the checks of the arguments and before the first roll, so a refused draw
    // neither moves the generator nor credits a prize.
    if (auto refused = pay(role, w, type == 2, kSuppliesSingle, kSuppliesTen)) return Reply::withCode(*refused);
    Json ids = Json::array();
    for (int i = 0; i < (type == 2 ? 10 : 1); ++i) {
        // Each roll is independent, so a slot may come up more than once in a draw of ten and is
        // credited each time.
        const int64_t slot = ws.roll(1, 10);
        credit(world, role, kSuppliesSlots[static_cast<size_t>(slot - 1)]);
        ids.push_back(slot);
    }
    Json out = {{"gold", role.get("gold")}, {"ids", ids}};
    // Sent only while free draws are left; after the last one the field is absent, not 0.
    if (w.free > 0) out["free"] = w.free;
    return Reply::ok(out);
}

Reply dailyOpenH(World&, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "aType");
    const Json* table = dailyTable(a);
    if (!table) return Reply::withCode(kInvalid);
    return Reply::ok(dailyState(role, ws.of(a, role.id), *table));
}

Reply dailyDrawH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "aType"), type = argOf(req, "type");
    const Json* table = dailyTable(a);
    if (!table || (type != 1 && type != 2)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    // The amount spent is measured as the difference in gold around the payment, so a free draw
    // adds 0 and a paid single draw 60. It must be read before pay runs.
    const int64_t goldBefore = role.get("gold");
    if (auto refused = pay(role, w, type == 2, kDailySingle, kDailyTen)) return Reply::withCode(*refused);
    w.dayGoldCost += goldBefore - role.get("gold");
    Json rewards = Json::array();
    for (int i = 0; i < (type == 2 ? 10 : 1); ++i) {
        const int64_t slot = ws.roll(1, 12);
        const Json& row = memberOf(*table, std::to_string(slot).c_str());
        // A row without `minThing` gives 1, and one without `maxThing` gives exactly the minimum.
        // Raising `hi` to at least `lo` keeps the range valid for roll, which may not be called
        // with the bounds reversed.
        const int64_t lo = intField(row, "minThing").value_or(1),
                      hi = std::max(lo, intField(row, "maxThing").value_or(lo));
        const int64_t supplies = ws.roll(lo, hi);
        credit(
            world, role,
            {intField(row, "type").value_or(1), intField(row, "baseId").value_or(0), intField(row, "num").value_or(1)});
        w.supplies += supplies;
        w.daySupplies += supplies;
        ++w.dayDrawTimes;
        rewards.push_back({{"id", slot}, {"supplies", supplies}});
    }
    // Only state 0 moves on, so a reward already claimed is not opened again by later draws. With
    // 190 supplies, a draw of 15 makes 205, which passes 200 and sets state 1.
    if (w.rankRewardState == 0 && w.supplies >= kRankEntry) w.rankRewardState = 1;
    Json out = {{"gold", role.get("gold")},       {"rewards", rewards},           {"dayGoldCost", w.dayGoldCost},
                {"dayDrawTimes", w.dayDrawTimes}, {"daySupplies", w.daySupplies}, {"dayRewardState", w.dayRewardState}};
    if (w.free > 0) out["freeCount"] = w.free;
    return Reply::ok(out);
}

// Credits a list written in the client's form. A missing type becomes 0 here, which credit
// ignores, whereas a wheel slot without a type counts as an item.
void creditRewardVOs(World& world, Role& role, const Json& list) {
    for (const auto& r : list)
        credit(world, role,
               {intField(r, "type").value_or(0), intField(r, "baseId").value_or(0), intField(r, "num").value_or(0)});
}

Reply dailyDayRewardH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "aType");
    if (!dailyTable(a)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    // The state alone does not open the reward, as it starts at 1; the supplies of the day must
    // have reached the goal as well.
    if (w.dayRewardState != 1 || w.daySupplies < kDayGoal) return Reply::withCode(kNotMet);
    // The lock held by withWheels covers the check and this change, so a second request finds
    // state 2 and gets nothing.
    w.dayRewardState = 2;
    creditRewardVOs(world, role, dailyDayRewards());
    return Reply::ok({{"state", 1}});
}

Reply dailyRankRewardH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "aType");
    if (!dailyTable(a)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    // State 1 is set by dailyDrawH once the supplies reach the ranking entry, so neither a role
    // below it nor one that has claimed passes.
    if (w.rankRewardState != 1) return Reply::withCode(kNotMet);
    w.rankRewardState = 2;
    creditRewardVOs(world, role, dailyRankGift());
    return Reply::ok({{"state", 1}, {"gift", dailyRankGift()}});
}

Reply rouletteOpenH(World&, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type");
    if (!rouletteTable(a)) return Reply::withCode(kInvalid);
    return Reply::ok(rouletteState(role, ws.of(a, role.id), a));
}

Reply rouletteDrawH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type"), ten = argOf(req, "ten");
    const Json* table = rouletteTable(a);
    // Unlike the other two draws, which use type 1 and 2, the roulette marks a single draw with 0
    // and ten with 1.
    if (!table || (ten != 0 && ten != 1)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    if (auto refused = pay(role, w, ten == 1, kRouletteSingle, rouletteTen(a))) return Reply::withCode(*refused);
    Json results = Json::array();
    for (int i = 0; i < (ten == 1 ? 10 : 1); ++i) {
        const int64_t slot = ws.roll(1, 12);
        const Json& row = memberOf(*table, std::to_string(slot).c_str());
        // This table names its fields `templateId` and `count`, where the daily one has `baseId`
        // and `num`.
        const int64_t type = intField(row, "type").value_or(1), id = intField(row, "templateId").value_or(0),
                      count = intField(row, "count").value_or(1);
        // The supplies depend on the slot alone and repeat every four slots: slot 1 gives 10, slot
        // 2 gives 15, slot 3 gives 20 and slot 4 gives 5.
        const int64_t supplies = 5 + 5 * (slot % 4);
        // Type 2 means a part in this table but a unit in Prize, so it is turned into kind 5;
        // other types are credited as items. The client gets the type as the table has it.
        credit(world, role, {type == 2 ? 5 : 1, id, count});
        w.supplies += supplies;
        results.push_back({{"type", type}, {"rewardId", id}, {"rewardCount", count}, {"supplies", supplies}});
    }
    Json out = {{"gold", role.get("gold")}, {"supplies", w.supplies}, {"rouletteEndVOs", results}};
    if (w.free > 0) out["freeCount"] = w.free;
    return Reply::ok(out);
}

Reply rouletteRankRewardH(World& world, Wheels& ws, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type");
    if (!rouletteTable(a)) return Reply::withCode(kInvalid);
    Wheel& w = ws.of(a, role.id);
    if (rouletteClaimState(w) != 1) return Reply::withCode(kNotMet);
    w.rankRewardState = 2;
    changeBag(world, role.id, {{15, 1}, {13, 3}});
    return Reply::ok({{"state", 1}, {"templateId1", 15}, {"count1", 1}, {"templateId2", 13}, {"count2", 3}});
}

}  // namespace

// The handlers share one set of counters. The activities stay apart because their numbers differ
// and are part of the key.
std::map<std::pair<std::string, std::string>, TcpHandler> wheelHandlers(World& world) {
    auto ws = wheelsOf(world);
    return {
        {{"MilitarySupplyAction", "open"}, withWheels(world, ws, suppliesOpenH)},
        {{"MilitarySupplyAction", "draw"}, withWheels(world, ws, suppliesDrawH)},
        {{"EveryDayRouletteAction", "open"}, withWheels(world, ws, dailyOpenH)},
        {{"EveryDayRouletteAction", "draw"}, withWheels(world, ws, dailyDrawH)},
        {{"EveryDayRouletteAction", "getDayReward"}, withWheels(world, ws, dailyDayRewardH)},
        {{"EveryDayRouletteAction", "getRankReward"}, withWheels(world, ws, dailyRankRewardH)},
        {{"ActivityRouletteAction", "openActivityRoulette"}, withWheels(world, ws, rouletteOpenH)},
        {{"ActivityRouletteAction", "buyRoulette"}, withWheels(world, ws, rouletteDrawH)},
        {{"ActivityRouletteAction", "getRouletteRankReward"}, withWheels(world, ws, rouletteRankRewardH)},
    };
}

void installWheelHandlers(DevServer& server) {
    for (auto& [k, h] : wheelHandlers(server.world())) server.setHandler(k.first, k.second, h);
}

}  // namespace devserver
