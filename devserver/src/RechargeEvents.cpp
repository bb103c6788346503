/*
 * Works out what recharge promotions owe a player from one ledger in the role's body. noteRecharge
 * writes the ledger: gold per day, the total, the first amount and the boxes earned. The record
 * functions compute each promotion's state from it and from the claim flags, where 0 is not
 * reached, 1 claimable and 2 taken. A claim handler checks the state afresh, moves the flag or
 * counter, and then pays. Days are whole UTC days since 1970 throughout.
 */
#include "devserver/RechargeEvents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using namespace codes;

// Seconds in a day, used to turn clock time into a day number.
constexpr int64_t kDay = 86400;

// One reward step: gold is the recharge amount that unlocks it, not a price that is taken.
struct Tier {
    int64_t id;
    int64_t gold;
    Json gift;  // rewardVO list
};

Json reward(int64_t type, int64_t baseId, int64_t num) { return {{"type", type}, {"baseId", baseId}, {"num", num}}; }

// The daily tiers of activities 41 and 95.
const std::vector<Tier>& dailyTiers(int64_t type) {
    // The lists are built once and returned by reference. Any type other than 95 gets the list of
    // 41, so callers check the type first.
    static const std::vector<Tier> t41{{1, 60, Json::array({reward(4, 0, 20), reward(7, 0, 20000)})},
                                       {2, 300, Json::array({reward(1, 102, 1), reward(8, 0, 30000)})},
                                       {3, 980, Json::array({reward(1, 146, 1), reward(4, 0, 200)})}};
    static const std::vector<Tier> t95{{1, 100, Json::array({reward(4, 0, 30), reward(9, 0, 20000)})},
                                       {2, 500, Json::array({reward(1, 102, 2)})},
                                       {3, 1500, Json::array({reward(1, 148, 1), reward(4, 0, 300)})}};
    return type == 95 ? t95 : t41;
}
const std::vector<Tier>& mobilisationDaily() {
    // These ids and those of the total list must not overlap, because getGift finds a tier by its
    // id alone, searching both lists.
    static const std::vector<Tier> t{
        {101, 100, Json::array({reward(7, 0, 50000), reward(8, 0, 50000), reward(4, 0, 10)})},
        {102, 500, Json::array({reward(1, 102, 1), reward(4, 0, 50)})},
        {103, 1000, Json::array({reward(1, 146, 1)})}};
    return t;
}
const std::vector<Tier>& mobilisationTotal() {
    static const std::vector<Tier> t{
        {201, 1000, Json::array({reward(1, 102, 2), reward(4, 0, 100), reward(11, 0, 500)})},
        {202, 5000, Json::array({reward(1, 146, 1), reward(4, 0, 500)})},
        {203, 10000, Json::array({reward(1, 148, 2), reward(4, 0, 1000), reward(7, 0, 500000)})}};
    return t;
}
// Growth plan rows: level and gold.
const std::vector<std::pair<int64_t, int64_t>> kGrowthRows{{5, 200}, {10, 300}, {15, 500}, {20, 800}, {25, 1200}};
// Set against this price, the rows above pay 3000 gold in all once level 25 is reached.
constexpr int64_t kGrowthPrice = 488;
constexpr int64_t kGrowthVip = 2;
// Investment tiers: gold invested and gold returned; paid back over kRebateDays.
const std::vector<std::pair<int64_t, int64_t>> kInvestTiers{{500, 750}, {1000, 1600}, {5000, 8500}};
// The days over which a return is split; also the highest day getRebate can pay.
constexpr int64_t kRebateDays = 5;
// The army-group boxes: row id, box item, recharge amount (the client's table).
struct Box {
    int64_t id, item, paycount;
};
// Must stay sorted from the largest amount down, since noteRecharge takes the first row that fits.
const std::vector<Box> kBoxes{{1, 122, 8400}, {2, 123, 3420}, {3, 124, 948},
                              {4, 125, 448},  {5, 126, 258},  {6, 127, 40}};

// First-recharge factors in per cent by activity id.
int64_t firstPayPercent(int64_t type) {
    static const std::map<int64_t, int64_t> pct{{65, 35}, {66, 55}, {67, 50}, {68, 80}, {69, 100}};
    auto it = pct.find(type);
    // The -1 tells callers that the activity is unknown; the open and get handlers test for it
    // before they build a record.
    return it == pct.end() ? -1 : it->second;
}
// Gold rebate in per cent and crystal per gold by activity id.
std::optional<std::pair<int64_t, int64_t>> fullyLoaded(int64_t type) {
    // An empty result marks an unknown activity. fullyLoadedRecord reads the value without a
    // check, so its callers test it first.
    if (type == 72) return std::make_pair(int64_t{50}, int64_t{2});
    if (type == 73) return std::make_pair(int64_t{30}, int64_t{3});
    return std::nullopt;
}

// Rounds up to whole gold: 35 per cent of 333 is 116.55 and gives 117, while 0 stays 0. Meant for
// amounts that are not negative.
int64_t ceilPercent(int64_t gold, int64_t pct) { return (gold * pct + 99) / 100; }

// Puts the ledger into its full shape, replacing a missing or wrongly typed part with an empty
// one, so the other functions can index it without checks. Calling it again is harmless and
// returns the same object inside body.
Json& eventsOf(Json& body) {
    if (!body.is_object()) body = Json::object();
    Json& s = body["rechargeEvents"];
    if (!s.is_object()) s = Json::object();
    for (const char* k : {"byDay", "claims", "boxes", "starts"})
        if (!s[k].is_object()) s[k] = Json::object();
    if (!s["total"].is_number_integer()) s["total"] = 0;
    return s;
}

// Gives 0 for a missing key or a parent that is no object; an absent flag, counter or day
// therefore counts as not set.
int64_t num(const Json& obj, const std::string& key) {
    return obj.is_object() ? wholeValue(memberOf(obj, key.c_str())).value_or(0) : 0;
}

std::string dateText(int64_t day) {
    // Days since 1970 to a civil date (UTC).
    int64_t z = day + 719468;
    // The calendar repeats after 400 years, which are 146097 days. The shift for negative values
    // makes the division round down instead of toward zero.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days to find the year within the 400. Day 0 has doe 135080, which gives
    // year 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March, so that the leap day falls at the end of the year. Day 0 has
    // doy 306 and mp 10, which becomes January.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year: for day 0, 369 + 1600 + 1 is 1970.
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // Large enough for three full 64-bit numbers with signs, so no day number can cut the text
    // short.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                  static_cast<long long>(d));
    return buf;
}

// Supplies the day for the handlers. A clock passed in must return seconds since 1970; without one
// the system clock is used.
struct Ctx {
    RechargeClock clock;
    int64_t today() const {
        const int64_t s =
            clock
                ? clock()
                : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                      .count();
        return s / kDay;
    }
};

// Gold recharged on one day, 0 if there was none. The key is the day number as text, as
// noteRecharge writes it.
int64_t goldOn(Json& s, int64_t day) { return num(s["byDay"], std::to_string(day)); }

// A claim flag under a key; set marks it.
bool claimed(Json& s, const std::string& key) { return num(s["claims"], key) != 0; }
// The key must be spelled exactly as in the function that builds the record, or the reward would
// stay claimable after it is paid.
void markClaimed(Role& role, Json& s, const std::string& key) {
    s["claims"][key] = 1;
    role.changed = true;
}

// Gold and resources to the record, items to the bag.
void credit(World& world, Role& role, const Json& gifts) {
    static const std::map<int64_t, const char*> fields = {{3, "prestige"}, {4, "gold"},      {7, "ferrum"},  {8, "oil"},
                                                          {9, "lead"},     {10, "titanium"}, {11, "crystal"}};
    // Collects the items first, so equal ids are added up and the bag is changed in one call.
    std::map<int64_t, int64_t> items;
    for (const Json& g : gifts) {
        // A negative count is treated as 0, so a gift cannot take anything away.
        const int64_t type = num(g, "type"), count = std::max<int64_t>(0, num(g, "num"));
        // Types that are neither in the table nor 1 are passed over without an error.
        if (auto it = fields.find(type); it != fields.end()) role.add(it->second, count);
        if (type == 1) items[num(g, "baseId")] += count;
    }
    if (!items.empty()) changeBag(world, role.id, items);
}

// A missing field becomes 0, which matches no activity type, tier, level, day or box used here.
int64_t typeOf(const TcpRequest& req, const char* key) { return intField(req.data, key).value_or(0); }

// ---- streak ----
bool streakType(int64_t t) { return t == 29 || t == 85; }
// The three days begin when the role first asks for this activity, and the start is stored so that
// later requests count from the same day. Types 29 and 85 each have their own start.
int64_t streakStart(Role& role, Json& s, int64_t type, int64_t today) {
    const std::string k = "streak" + std::to_string(type);
    if (!s["starts"].contains(k)) {
        s["starts"][k] = today;
        role.changed = true;
    }
    return num(s["starts"], k);
}
Json streakRecord(Role& role, int64_t type, int64_t today) {
    Json& s = eventsOf(role.body);
    const int64_t start = streakStart(role, s, type, today);
    // The amount is needed on each of the three days, not in total.
    const int64_t need = type == 85 ? 300 : 100;
    Json days = Json::array();
    bool all = true;
    for (int64_t i = 0; i < 3; ++i) {
        const int64_t g = goldOn(s, start + i);
        // One weak day spoils the streak, as surplus is not carried over: 120, 100 and 90 gold
        // fail a need of 100. The loop still runs on, because the client is shown all three days,
        // and days to come count as 0.
        all = all && g >= need;
        days.push_back({{"day", i + 1}, {"gold", g}});
    }
    const bool taken = claimed(s, "streak" + std::to_string(type));
    return {{"startTime", dateText(start)},
            {"endTime", dateText(start + 2)},
            {"gift", type == 85 ? 146 : 102},
            {"needGold", need},
            {"days", days},
            {"state", taken ? 2
                      : all ? 1
                            : 0}};
}

// ---- daily ----
Json dailyRecord(Role& role, int64_t type, int64_t today) {
    Json& s = eventsOf(role.body);
    const int64_t gold = goldOn(s, today);
    Json gifts = Json::array();
    for (const Tier& t : dailyTiers(type)) {
        // The day is part of the key, as in daily41:2:20000, so a claimed tier opens again on the
        // next day without any reset.
        const bool taken =
            claimed(s, "daily" + std::to_string(type) + ":" + std::to_string(t.id) + ":" + std::to_string(today));
        // Each tier is judged by itself on the full sum: with 300 gold in activity 41, tiers 1 and
        // 2 are both claimable and tier 3 is not.
        gifts.push_back({{"id", t.id},
                         {"gold", t.gold},
                         {"state", taken            ? 2
                                   : gold >= t.gold ? 1
                                                    : 0},
                         {"gift", t.gift}});
    }
    return {{"startTime", dateText(today)}, {"endTime", dateText(today)}, {"gold", gold}, {"gifts", gifts}};
}

// ---- mobilisation ----
std::string mobKey(int64_t id, bool daily, int64_t today) {
    // A daily tier carries the day in its key and can be taken once a day, such as mob101:20000. A
    // total tier has none, such as mob201, and can be taken once.
    return "mob" + std::to_string(id) + (daily ? ":" + std::to_string(today) : std::string());
}
Json mobRecord(Role& role, int64_t today) {
    Json& s = eventsOf(role.body);
    const int64_t daily = goldOn(s, today), total = num(s, "total");
    // Builds both lists with the same rules; only the key form and the gold they are measured
    // against differ.
    auto list = [&](const std::vector<Tier>& tiers, bool isDaily, int64_t gold) {
        Json out = Json::array();
        for (const Tier& t : tiers) {
            const bool taken = claimed(s, mobKey(t.id, isDaily, today));
            out.push_back({{"id", t.id},
                           {"needGold", t.gold},
                           {"state", taken            ? 2
                                     : gold >= t.gold ? 1
                                                      : 0},
                           {"gift", t.gift}});
        }
        return out;
    };
    return {{"startTime", dateText(today)},
            {"endTime", dateText(today + 6)},
            {"dailyGold", daily},
            {"totalGold", total},
            {"dailyRewards", list(mobilisationDaily(), true, daily)},
            {"totalRewards", list(mobilisationTotal(), false, total)}};
}

// ---- growth plan ----
Json growthRows(Role& role) {
    Json& s = eventsOf(role.body);
    const bool bought = claimed(s, "growthBought");
    const int64_t lv = role.get("lv");
    Json rows = Json::array();
    for (const auto& [level, gold] : kGrowthRows) {
        const bool taken = claimed(s, "growth" + std::to_string(level));
        // Levels passed before the purchase count as well: a role that buys at level 12 can claim
        // the rows of 5 and 10 at once, 500 gold together.
        rows.push_back({{"lv", level}, {"gold", gold}, {"state", taken ? 2 : bought && lv >= level ? 1 : 0}});
    }
    return rows;
}

// ---- investment ----
bool investType(int64_t t) { return t == 74 || t == 75; }
// Depends on the tiers rising, as the last one reached wins: 1200 gives back 1600, and anything
// under 500 gives 0.
int64_t investReturn(int64_t invested) {
    int64_t back = 0;
    for (const auto& [need, rebate] : kInvestTiers)
        if (invested >= need) back = rebate;
    return back;
}
Json investRecord(Role& role, int64_t type, int64_t today) {
    Json& s = eventsOf(role.body);
    // There is no separate deposit: all gold ever recharged counts as invested.
    const int64_t invested = num(s, "total");
    const bool rebatePhase = type == 75;
    Json tiers = Json::array();
    for (const auto& [need, rebate] : kInvestTiers) tiers.push_back({{"needGold", need}, {"rebateGold", rebate}});
    Json rebates = Json::array();
    // Only type 75 pays back. For type 74 the list stays empty, so getRebate finds no row and
    // answers with state 0.
    if (rebatePhase) {
        const std::string k = "invest" + std::to_string(type);
        // The first request of this phase fixes day 1 of the payback.
        if (!s["starts"].contains(k)) {
            s["starts"][k] = today;
            role.changed = true;
        }
        const int64_t start = num(s["starts"], k);
        // Worked out anew from the present total on each call, so reaching a higher tier later
        // raises the days not yet claimed.
        const int64_t back = investReturn(invested);
        for (int64_t d = 1; d <= kRebateDays; ++d) {
            // The last day also takes the remainder, so the parts add up to the whole. 1600 gives
            // five times 320.
            const int64_t part = back / kRebateDays + (d == kRebateDays ? back % kRebateDays : 0);
            const bool taken = claimed(s, k + ":" + std::to_string(d));
            rebates.push_back({{"day", d},
                               {"rebateGold", part},
                               {"state", taken                                ? 2
                                         : part > 0 && today >= start + d - 1 ? 1
                                                                              : 0}});
        }
    }
    return {
        {"investGold", invested}, {"investInfos", tiers}, {"activityType", rebatePhase ? 1 : 0}, {"rebates", rebates}};
}

// ---- army-group boxes ----
Json boxList(Json& s) {
    Json out = Json::array();
    for (const Box& b : kBoxes) {
        const int64_t count = num(s["boxes"], std::to_string(b.id));
        // Rows with no box are left out, which also hides those set to 0 by a claim.
        if (count > 0) out.push_back({{"id", b.id}, {"templateId", b.item}, {"count", count}});
    }
    return out;
}

// ---- rebates ----
Json firstPayRecord(Role& role, int64_t type) {
    Json& s = eventsOf(role.body);
    const int64_t pct = firstPayPercent(type);
    // The amount of the very first recharge; later ones do not change it.
    const int64_t first = num(s, "first");
    const bool taken = claimed(s, "first" + std::to_string(type));
    // Without a recharge the state is 0. The taken flag is kept per activity, so the same first
    // recharge can pay once in each of them.
    const int64_t state = first <= 0 ? 0 : taken ? 2 : 1;
    // The amount is shown only while it can be claimed. A first recharge of 60 at 55 per cent
    // returns 33.
    return {{"coe", static_cast<double>(pct) / 100.0},
            {"returnNum", state == 1 ? ceilPercent(first, pct) : 0},
            {"state", state}};
}
Json fullyLoadedRecord(Role& role, int64_t type) {
    Json& s = eventsOf(role.body);
    // Needs a type that fullyLoaded knows; both handlers make sure of that.
    const auto [pct, crystal] = *fullyLoaded(type);
    // The rebated entry holds the total that has already been paid for, so only newer gold counts.
    // A total of 1000 with 600 settled leaves 400, which in activity 72 returns 200 gold and 800
    // crystal.
    const int64_t pending = std::max<int64_t>(0, num(s, "total") - num(s["starts"], "rebated" + std::to_string(type)));
    return {{"goldCoe", static_cast<double>(pct) / 100.0},
            {"crystalCoe", crystal},
            {"returnGold", ceilPercent(pending, pct)},
            {"returnCrystal", pending * crystal},
            {"state", pending > 0 ? 1 : 0}};
}

using Handlers = std::map<std::pair<std::string, std::string>, TcpHandler>;

}  // namespace

// The day must be counted as Ctx::today does it, or the daily promotions will not find the gold.
// It works on the bare body and has no role to mark as changed.
void noteRecharge(Json& body, int64_t gold, int64_t day) {
    // Stops an empty or negative amount from lowering the sums or becoming the first recharge.
    if (gold <= 0) return;
    Json& s = eventsOf(body);
    const std::string k = std::to_string(day);
    s["byDay"][k] = num(s["byDay"], k) + gold;
    s["total"] = num(s, "total") + gold;
    if (num(s, "first") <= 0) s["first"] = gold;
    for (const Box& b : kBoxes) {
        // One recharge earns one box, the best it reaches: 500 gold adds a box of row 4 only, and
        // less than 40 adds none.
        if (gold >= b.paycount) {
            const std::string id = std::to_string(b.id);
            s["boxes"][id] = num(s["boxes"], id) + 1;
            break;
        }
    }
}

std::map<std::pair<std::string, std::string>, TcpHandler> rechargeEventHandlers(World& world, RechargeClock clock) {
    // Shared by the handlers, so the clock lives as long as any of them.
    auto ctx = std::make_shared<Ctx>(Ctx{std::move(clock)});
    Handlers h;
    // Registers a function under an action and method. It uses h only while this function runs;
    // the stored handler keeps its own copy of fn and refers to the world, which must outlive it.
    auto on = [&h, &world, ctx](const char* action, const char* method,
                                std::function<Reply(Role&, const TcpRequest&, int64_t today)> fn) {
        h[{action, method}] = [&world, ctx, fn](const TcpRequest& req) {
            // The day is read once per request, so the state check and the claim key agree even if
            // midnight passes meanwhile.
            return onRole(world, req, [&](Role& role) { return fn(role, req, ctx->today()); });
        };
    };
    on("RunningPayAction", "openRunningPay", [](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "type");
        if (!streakType(type)) return Reply::withCode(kInvalid);
        return Reply::ok(streakRecord(role, type, today));
    });
    on("RunningPayAction", "getRunningPayGift", [&world](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "type");
        if (!streakType(type)) return Reply::withCode(kInvalid);
        // Also starts the streak if the role never opened it; the state is then judged from today
        // on.
        const Json rec = streakRecord(role, type, today);
        if (num(rec, "state") != 1) return Reply::ok({{"state", 0}});
        markClaimed(role, eventsOf(role.body), "streak" + std::to_string(type));
        // The item comes from the record, so the gift paid is the one that was shown.
        changeBag(world, role.id, {{num(rec, "gift"), 1}});
        return Reply::ok({{"state", 1}});
    });
    on("DailyPayAction", "openDailyPay", [](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "type");
        if (type != 41 && type != 95) return Reply::withCode(kInvalid);
        return Reply::ok(dailyRecord(role, type, today));
    });
    on("DailyPayAction", "getDailyPayGift", [&world](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "type"), id = typeOf(req, "id");
        if (type != 41 && type != 95) return Reply::withCode(kInvalid);
        // An own copy, so the loop is not disturbed when markClaimed changes the ledger.
        const Json record = dailyRecord(role, type, today);
        for (const Json& t : record["gifts"]) {
            // An unknown id and a tier that is not claimable end the same way, with state 0.
            if (num(t, "id") != id || num(t, "state") != 1) continue;
            markClaimed(role, eventsOf(role.body),
                        "daily" + std::to_string(type) + ":" + std::to_string(id) + ":" + std::to_string(today));
            credit(world, role, t["gift"]);
            return Reply::ok({{"state", 1}});
        }
        return Reply::ok({{"state", 0}});
    });
    on("VipMobilizationAction", "open",
       [](Role& role, const TcpRequest&, int64_t today) { return Reply::ok(mobRecord(role, today)); });
    on("VipMobilizationAction", "getGift", [&world](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t id = typeOf(req, "id");
        Json rec = mobRecord(role, today);
        for (const char* list : {"dailyRewards", "totalRewards"}) {
            for (const Json& t : rec[list]) {
                if (num(t, "id") != id) continue;
                // Here the two cases differ: a known tier that is not ready gives kNotMet, an
                // unknown id gives kInvalid.
                if (num(t, "state") != 1) return Reply::withCode(kNotMet);
                // The first letter of the list's name decides between the daily and the total key,
                // so a renamed list must keep this in step.
                markClaimed(role, eventsOf(role.body), mobKey(id, list[0] == 'd', today));
                credit(world, role, t["gift"]);
                return Reply::ok();
            }
        }
        return Reply::withCode(kInvalid);
    });
    on("ActivityGrowupPlanAction", "openGrowupPlan", [](Role& role, const TcpRequest&, int64_t) {
        const bool bought = claimed(eventsOf(role.body), "growthBought");
        return Reply::ok({{"growupPlan", bought ? 1 : 0}, {"growupPlanVOs", growthRows(role)}});
    });
    on("ActivityGrowupPlanAction", "buyGrowupPlan", [](Role& role, const TcpRequest&, int64_t) {
        Json& s = eventsOf(role.body);
        // All three checks come before the price is taken, so a refused purchase costs nothing.
        if (claimed(s, "growthBought")) return Reply::withCode(kNotMet);
        if (role.get("vipLv") < kGrowthVip) return Reply::withCode(kVipTooLow);
        if (role.get("gold") < kGrowthPrice) return Reply::withCode(kNoGold);
        role.add("gold", -kGrowthPrice);
        markClaimed(role, s, "growthBought");
        // The rows are built after the flag is set and so already show which levels can be
        // claimed.
        return Reply::ok({{"gold", role.get("gold")}, {"growupPlanVOs", growthRows(role)}});
    });
    on("ActivityGrowupPlanAction", "getGrowupPlanReward", [](Role& role, const TcpRequest& req, int64_t) {
        const int64_t lv = typeOf(req, "lv");
        for (const Json& row : growthRows(role)) {
            // A wrong level, a level not reached, a missing plan and a repeated claim all end in
            // kNotMet.
            if (num(row, "lv") != lv || num(row, "state") != 1) continue;
            markClaimed(role, eventsOf(role.body), "growth" + std::to_string(lv));
            role.add("gold", num(row, "gold"));
            return Reply::ok({{"gold", role.get("gold")}});
        }
        return Reply::withCode(kNotMet);
    });
    on("InvestmentPlanAction", "open", [](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "aType");
        if (!investType(type)) return Reply::withCode(kInvalid);
        return Reply::ok(investRecord(role, type, today));
    });
    on("InvestmentPlanAction", "getRebate", [](Role& role, const TcpRequest& req, int64_t today) {
        const int64_t type = typeOf(req, "aType"), day = typeOf(req, "day");
        if (!investType(type)) return Reply::withCode(kInvalid);
        const Json plan = investRecord(role, type, today);
        for (const Json& r : plan["rebates"]) {
            if (num(r, "day") != day || num(r, "state") != 1) continue;
            // Same key as in investRecord, for example invest75:2 for the second day.
            markClaimed(role, eventsOf(role.body), "invest" + std::to_string(type) + ":" + std::to_string(day));
            role.add("gold", num(r, "rebateGold"));
            return Reply::ok({{"state", 1}, {"gold", role.get("gold")}});
        }
        return Reply::ok({{"state", 0}, {"gold", role.get("gold")}});
    });
    on("ActivityGuildPayAction", "openActtivityGuildPay", [](Role& role, const TcpRequest&, int64_t today) {
        Json& s = eventsOf(role.body);
        return Reply::ok(
            {{"startTime", dateText(today)}, {"endTime", dateText(today + 6)}, {"guildPayVOs", boxList(s)}});
    });
    on("ActivityGuildPayAction", "getActivityGuildPayReward", [&world](Role& role, const TcpRequest& req, int64_t) {
        Json& s = eventsOf(role.body);
        const int64_t id = typeOf(req, "id");
        for (const Box& b : kBoxes) {
            const std::string k = std::to_string(b.id);
            const int64_t count = num(s["boxes"], k);
            // A row without boxes is treated like an unknown id.
            if (b.id != id || count <= 0) continue;
            // One claim hands out all boxes of the row: a count of 3 in row 4 puts three of item
            // 125 into the bag. Setting the count to 0 first lets the reply's list leave the row
            // out.
            s["boxes"][k] = 0;
            role.changed = true;
            changeBag(world, role.id, {{b.item, count}});
            return Reply::ok({{"guildPayVOs", boxList(s)}});
        }
        return Reply::withCode(kNotMet);
    });
    on("ActivityFirstPayAction", "open", [](Role& role, const TcpRequest& req, int64_t) {
        const int64_t type = typeOf(req, "aType");
        if (firstPayPercent(type) < 0) return Reply::withCode(kInvalid);
        return Reply::ok(firstPayRecord(role, type));
    });
    on("ActivityFirstPayAction", "get", [](Role& role, const TcpRequest& req, int64_t) {
        const int64_t type = typeOf(req, "aType");
        if (firstPayPercent(type) < 0) return Reply::withCode(kInvalid);
        const Json rec = firstPayRecord(role, type);
        // Reports the state as it is, so the client can tell no recharge (0) from already taken
        // (2), with the gold unchanged.
        if (num(rec, "state") != 1)
            return Reply::ok({{"state", num(rec, "state")}, {"gold", role.get("gold")}, {"returnNum", 0}});
        // Read from the record made before the flag is set, since a new one would show 0.
        const int64_t back = num(rec, "returnNum");
        markClaimed(role, eventsOf(role.body), "first" + std::to_string(type));
        role.add("gold", back);
        return Reply::ok({{"state", 2}, {"gold", role.get("gold")}, {"returnNum", back}});
    });
    on("ActivityReturnFullyLoadedAction", "open", [](Role& role, const TcpRequest& req, int64_t) {
        const int64_t type = typeOf(req, "aType");
        if (!fullyLoaded(type)) return Reply::withCode(kInvalid);
        return Reply::ok(fullyLoadedRecord(role, type));
    });
    on("ActivityReturnFullyLoadedAction", "get", [](Role& role, const TcpRequest& req, int64_t) {
        const int64_t type = typeOf(req, "aType");
        if (!fullyLoaded(type)) return Reply::withCode(kInvalid);
        const Json rec = fullyLoadedRecord(role, type);
        // Taken before the settled total moves, as a record built afterwards would have nothing
        // pending.
        const int64_t gold = num(rec, "returnGold"), crystal = num(rec, "returnCrystal");
        if (num(rec, "state") == 1) {
            Json& s = eventsOf(role.body);
            // Settles everything up to the present total. The gold paid out does not pass through
            // noteRecharge, so it earns no further rebate.
            s["starts"]["rebated" + std::to_string(type)] = num(s, "total");
            role.add("gold", gold);
            role.add("crystal", crystal);
        }
        const bool paid = num(rec, "state") == 1;
        // State 0 holds in both cases: either nothing was pending or it has just been paid.
        return Reply::ok({{"state", 0}, {"getGold", paid ? gold : 0}, {"getCrystal", paid ? crystal : 0}});
    });
    return h;
}

}  // namespace devserver
