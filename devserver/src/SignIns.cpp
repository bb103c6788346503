/*
 * Runs the sign-in calendar, its milestone gifts, the seven-day gifts, the timed gifts and the
 * newcomer gift. The wrapper in signInHandlers checks the payload, reads the clock once and passes
 * the role to a handler; apart from the newcomer gift, handlers call stateOf first, because the
 * helpers expect its fields to exist. Progress lives in the role body under "signIns", and the
 * states sent to the client are worked out from it on demand. A claim checks its state, records
 * the claim, credits the gifts and then refreshes the hints, which must come after the state has
 * changed.
 */
#include "devserver/SignIns.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Impl.h"
#include "ResultCodes.h"
#include "Rewards.h"
#include "Role.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using codes::kInvalid;
using codes::kNoSession;

// Days are whole multiples of this since the clock's zero, so with the wall clock a new day starts
// at midnight UTC, not at the player's local midnight.
constexpr int64_t kDay = 86400;
constexpr int64_t kCycleDays = 30;
constexpr int64_t kSevenDays = 7;
// Compared with the number of days signed, so gaps in the calendar don't matter once they are
// mended.
constexpr int64_t kMilestones[3] = {7, 15, 30};
constexpr const char* kState = "signIns";

int64_t wallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Json reward(int64_t type, int64_t baseId, int64_t num) { return {{"type", type}, {"baseId", baseId}, {"num", num}}; }

// A day's gifts of the thirty-day cycle: gold, oil and, every third day, an item.
Json dayGifts(int64_t day) {
    Json g = Json::array({reward(4, 0, 10 + 2 * day), reward(8, 0, 2000 + 500 * day)});
    // Day 3 gives item 2, day 12 item 5, and day 15 wraps round to item 1.
    if (day % 3 == 0) g.push_back(reward(1, 1 + (day / 3) % 5, 1));
    return g;
}

// Takes an index into kMilestones, not a day, and it must be below 3. Index 1, the 15-day
// milestone, gives 300 gold and two of item 7.
Json milestoneGifts(size_t i) {
    static const int64_t gold[3] = {100, 300, 800};
    return Json::array({reward(4, 0, gold[i]), reward(7, 0, 20000 * static_cast<int64_t>(i + 1)),
                        reward(1, 6 + static_cast<int64_t>(i), 2), reward(3, 0, 50 * static_cast<int64_t>(i + 1))});
}

Json sevenGifts(int64_t day) {
    Json g = Json::array({reward(4, 0, 20 * day), reward(8, 0, 5000 * day), reward(3, 0, 20 * day)});
    // Day 3 adds item 4 and day 7 adds item 10; the other days have no item.
    if (day == 3 || day == 7) g.push_back(reward(1, day == 7 ? 10 : 4, 1));
    return g;
}

struct TimeGift {
    int64_t gold, exp, energy, tankId, tankCount, itemsId, itemsCount;
};
// Gift id n sits at index n - 1. A tankId or itemsId of 0 means that the gift has no such entry.
const TimeGift kTimeGifts[4] = {
    {50, 0, 0, 1, 2, 0, 0}, {0, 200, 5, 0, 0, 2, 1}, {100, 0, 10, 0, 0, 0, 0}, {200, 500, 0, 3, 1, 5, 2}};

// Brings the record into full shape and returns a reference into the role's body, so edits through
// it change the role directly. Fields that are already well formed are kept, which makes repeated
// calls harmless to progress.
Json& stateOf(Role& role, int64_t today) {
    Json& s = role.body[kState];
    if (!s.is_object()) {
        s = Json::object();
        role.changed = true;
    }
    if (!s["cycleStart"].is_number_integer()) s["cycleStart"] = today;
    for (const char* list : {"signed", "totals"}) {
        if (!s[list].is_array()) s[list] = Json::array();
    }
    if (!s["sevenTaken"].is_number_integer()) s["sevenTaken"] = 0;
    // Day numbers from the clock are not negative, so -1 never equals today and the first gift is
    // open at once.
    if (!s["sevenLastDay"].is_number_integer()) s["sevenLastDay"] = -1;
    return s;
}

bool has(const Json& list, int64_t v) {
    return std::any_of(list.begin(), list.end(), [v](const Json& e) { return wholeValue(e) == v; });
}

// The day the cycle started is day 1 and 29 days later is day 30. After that it stays at 30 until
// a reset moves cycleStart; the lower bound covers a clock set back before the start.
int64_t nowDays(const Json& s, int64_t today) {
    return std::clamp<int64_t>(today - s["cycleStart"].get<int64_t>() + 1, 1, kCycleDays);
}

// Today is left out, as it can still be signed normally. On day 5 with days 1 and 3 signed the
// result is 2 and 4.
std::vector<int64_t> missed(const Json& s, int64_t today) {
    std::vector<int64_t> out;
    for (int64_t d = 1; d < nowDays(s, today); ++d) {
        if (!has(s["signed"], d)) out.push_back(d);
    }
    return out;
}

Json signStates(const Json& s, int64_t today) {
    Json list = Json::array();
    const int64_t now = nowDays(s, today);
    for (int64_t d = 1; d <= kCycleDays; ++d) {
        // 2 is signed, 1 is today and still open, 0 is either a missed day or one to come.
        const int64_t state = has(s["signed"], d) ? 2 : d == now ? 1 : 0;
        list.push_back({{"day", d}, {"state", state}, {"gifts", dayGifts(d)}});
    }
    return list;
}

Json totalGift(const Json& s) {
    Json list = Json::array();
    const auto total = static_cast<int64_t>(s["signed"].size());
    for (size_t i = 0; i < std::size(kMilestones); ++i) {
        // 2 is taken, 1 can be claimed, 0 is not reached. With 16 days signed and the 7-day gift
        // taken, the states are 2, 1 and 0.
        const int64_t state = has(s["totals"], kMilestones[i]) ? 2 : total >= kMilestones[i] ? 1 : 0;
        list.push_back({{"state", state}, {"gifts", milestoneGifts(i)}});
    }
    return list;
}

Json signInfo(const Json& s, int64_t today) {
    return {{"signStates", signStates(s, today)},
            {"totalGift", totalGift(s)},
            {"totalSign", s["signed"].size()},
            {"nowDays", nowDays(s, today)},
            {"mendSign", missed(s, today).size()}};
}

// Gifts go strictly in order and at most one a day. With two taken, day 3 answers 0 for the rest
// of that day and 1 from the next; days without a visit cost nothing.
int64_t sevenState(const Json& s, int64_t day, int64_t today) {
    const int64_t taken = s["sevenTaken"].get<int64_t>();
    if (day <= taken) return 2;
    return day == taken + 1 && s["sevenLastDay"].get<int64_t>() != today ? 1 : 0;
}

void setHints(Role& role, const Json& s, int64_t today) {
    Json& tips = role.body["getGametipsVO"];
    if (!tips.is_object()) tips = Json::object();
    const int64_t taken = s["sevenTaken"].get<int64_t>();
    // The bound is needed because sevenState knows no last day and would open day 8 once the
    // seventh gift is a day old.
    tips["have7dayGift"] = taken < kSevenDays && sevenState(s, taken + 1, today) == 1 ? 1 : 0;
    bool sign = !has(s["signed"], nowDays(s, today));
    // An unclaimed milestone keeps the hint lit even after today is signed.
    for (const Json& t : totalGift(s)) sign = sign || t["state"] == 1;
    tips["haveSignGift"] = sign ? 1 : 0;
    role.changed = true;
}

// Returns the gift now on offer and mirrors it into "timeGiftVO". The state keeps an absolute
// ready time, so the seconds left shrink without any timer.
Json currentTimeGift(Role& role, int64_t now) {
    Json& s = role.body[kState];
    Json& body = role.body["timeGiftVO"];
    // On the first call the stored gift is taken over and its wait is counted from now: a time of
    // 60 at second 1000 gives 1060, and a call at 1030 reports 30. Later calls ignore the stored
    // time, or each would restart the wait.
    if (!s["timeGiftReadyAt"].is_number_integer()) {
        s["timeGiftId"] = wholeValue(memberOf(body, "id")).value_or(0);
        s["timeGiftReadyAt"] = now + std::max<int64_t>(0, wholeValue(memberOf(body, "time")).value_or(0));
        role.changed = true;
    }
    const int64_t id = s["timeGiftId"].get<int64_t>();
    // Id 0 marks the end of the series; this check also keeps the table index in range.
    if (id < 1 || id > static_cast<int64_t>(std::size(kTimeGifts))) {
        body = {{"id", 0}, {"time", 0}};
        return body;
    }
    const TimeGift& g = kTimeGifts[id - 1];
    Json rec = {{"id", id},
                {"time", std::max<int64_t>(0, s["timeGiftReadyAt"].get<int64_t>() - now)},
                {"gold", g.gold},
                {"exp", g.exp},
                {"energy", g.energy},
                {"timeGiftTankVOs", Json::array()},
                {"timeGiftItemsVOs", Json::array()}};
    if (g.tankId) rec["timeGiftTankVOs"].push_back({{"tankId", g.tankId}, {"tankCount", g.tankCount}});
    if (g.itemsId) rec["timeGiftItemsVOs"].push_back({{"itemsId", g.itemsId}, {"itemsCount", g.itemsCount}});
    body = rec;
    role.changed = true;
    return rec;
}

// Call it after crediting, since the pushed player info is read from the role at this point.
Reply updated(Reply r, Role& role) { return r.thenPush("notifyUpdateMainData", {{"playerInfoVO", role.info()}}); }

Reply sign(World& world, Role& role, const TcpRequest& req, int64_t today) {
    const auto day = wholeValue(memberOf(req.data, "day"));
    if (!day) return Reply::withCode(kInvalid);
    Json& s = stateOf(role, today);
    // Only the current day can be signed, and only once; an earlier day goes through mendSign.
    if (*day != nowDays(s, today) || has(s["signed"], *day)) return Reply::ok({{"state", 0}});
    // State 2 refuses the signature while earlier days are open. Nothing is signed or credited
    // until they are mended.
    if (!missed(s, today).empty()) return Reply::ok({{"state", 2}});
    s["signed"].push_back(*day);
    creditGifts(world, role, dayGifts(*day));
    setHints(role, s, today);
    return updated(Reply::ok({{"state", 1},
                              {"totalDay", s["signed"].size()},
                              {"signStates", signStates(s, today)},
                              {"totalGift", totalGift(s)}}),
                   role);
}

// Mends all missed days or none: too little gold leaves the calendar as it was.
Reply mendSign(World& world, Role& role, int64_t today) {
    Json& s = stateOf(role, today);
    const auto days = missed(s, today);
    if (days.empty()) return Reply::ok({{"state", 0}});
    // The price is 8 times the count to the power 1.5, rounded up: one day costs 8 gold, two cost
    // 23, four cost 64. The small subtraction stops floating-point noise just above a whole number
    // from adding one gold.
    const auto cost = static_cast<int64_t>(std::ceil(8.0 * std::pow(static_cast<double>(days.size()), 1.5) - 1e-9));
    // Checked before any gift is credited, so the gold in the mended days' gifts can't help pay
    // for them.
    if (role.get("gold") < cost) return Reply::ok({{"state", 0}});
    role.add("gold", -cost);
    Json mended = Json::array();
    for (int64_t d : days) {
        s["signed"].push_back(d);
        creditGifts(world, role, dayGifts(d));
        mended.push_back(d);
    }
    setHints(role, s, today);
    return updated(Reply::ok({{"state", 1},
                              {"mendDays", mended},
                              {"totalDay", s["signed"].size()},
                              {"signStates", signStates(s, today)},
                              {"totalGift", totalGift(s)}}),
                   role);
}

Reply getGift(World& world, Role& role, const TcpRequest& req, int64_t today) {
    const auto day = wholeValue(memberOf(req.data, "day"));
    if (!day) return Reply::withCode(kInvalid);
    Json& s = stateOf(role, today);
    const auto* at = std::find(std::begin(kMilestones), std::end(kMilestones), *day);
    // The day must be exactly 7, 15 or 30, not yet taken, and covered by the number of signed
    // days. The search comes first, so the pointer is valid when it is turned into an index below.
    if (at == std::end(kMilestones) || has(s["totals"], *day) || static_cast<int64_t>(s["signed"].size()) < *day)
        return Reply::ok({{"state", 0}});
    s["totals"].push_back(*day);
    creditGifts(world, role, milestoneGifts(static_cast<size_t>(at - std::begin(kMilestones))));
    setHints(role, s, today);
    return updated(Reply::ok({{"state", 1}, {"totalDay", s["signed"].size()}, {"totalGift", totalGift(s)}}), role);
}

Reply get7daysGift(World& world, Role& role, const TcpRequest& req, int64_t today) {
    const auto day = wholeValue(memberOf(req.data, "day"));
    if (!day) return Reply::withCode(kInvalid);
    Json& s = stateOf(role, today);
    // The upper bound matters: after the seventh gift, sevenState alone would accept day 8 on the
    // following day.
    if (*day < 1 || *day > kSevenDays || sevenState(s, *day, today) != 1) return Reply::ok({{"state", 0}});
    s["sevenTaken"] = *day;
    s["sevenLastDay"] = today;
    creditGifts(world, role, sevenGifts(*day));
    // Taking the last gift yields 2, which is also kept in the body as "signOr7day"; earlier days
    // answer 1 and leave the body's value alone.
    const int64_t openSign = *day == kSevenDays ? 2 : 1;
    if (openSign == 2) role.body["signOr7day"] = 2;
    setHints(role, s, today);
    return updated(Reply::ok({{"state", 1},
                              {"combat", role.get("comat")},
                              {"gold", role.get("gold")},
                              {"pre", role.get("prestige")},
                              {"preLv", role.get("prestigeLv")},
                              {"openSign", openSign}}),
                   role);
}

// Claims the timed gift on offer and moves the series on. The gift is worked on as a copy, so
// rewriting "timeGiftVO" for the next one doesn't disturb it.
Reply getTimeGift(World& world, Role& role, const TcpRequest& req, int64_t now) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id) return Reply::withCode(kInvalid);
    // Called for its effect only: currentTimeGift needs the state record to be an object.
    stateOf(role, now / kDay);
    const Json current = currentTimeGift(role, now);
    // The id has to match the gift on offer, so repeating a claim after the series has moved on is
    // refused, as is a claim before the wait is over.
    if (current["id"] == 0 || current["id"] != *id || current["time"] != 0) return Reply::ok({{"state", 0}});
    Json gifts = Json::array({reward(4, 0, current["gold"].get<int64_t>())});
    for (const Json& i : current["timeGiftItemsVOs"]) gifts.push_back(reward(1, i["itemsId"], i["itemsCount"]));
    creditGifts(world, role, gifts);
    role.add("exp", current["exp"].get<int64_t>());
    role.add("energy", current["energy"].get<int64_t>());
    Json& s = role.body[kState];
    const int64_t next = *id < static_cast<int64_t>(std::size(kTimeGifts)) ? *id + 1 : 0;
    s["timeGiftId"] = next;
    // The wait belongs to the next gift: claiming gift 2 makes next 3 and uses entry 2 of the
    // table. After the last gift next is 0, and the guard avoids index -1.
    s["timeGiftReadyAt"] = now + (next ? kTimeGiftSeconds[next - 1] : 0);
    return updated(Reply::ok({{"state", 1}, {"timeGiftVO", currentTimeGift(role, now)}}), role);
}

Reply getNewGift(World& world, Role& role) {
    const Json gift = memberOf(role.body, "newGiftVOs");
    if (!gift.is_array() || gift.empty()) return Reply::ok({{"state", 0}});
    // Items are summed by id and go to the bag in one change, so entries of 2 and 1 for the same
    // item become 3. Parts and units are credited as they are met.
    std::map<int64_t, int64_t> items;
    for (const Json& g : gift) {
        const int64_t id = wholeValue(memberOf(g, "giftId")).value_or(0);
        const int64_t count = std::max<int64_t>(0, wholeValue(memberOf(g, "giftCount")).value_or(0));
        // Missing or malformed ids and counts became 0 above, and negative counts too, so such
        // entries are skipped without failing the rest.
        if (id <= 0 || count == 0) continue;
        switch (wholeValue(memberOf(g, "giftType")).value_or(0)) {
            case 1:
                items[id] += count;
                break;
            case 2:
                creditGoods(world, role, Goods::Part, id, count);
                break;
            case 3:
                creditGoods(world, role, Goods::Unit, id, count);
                break;
            default:
                break;
        }
    }
    if (!items.empty()) changeBag(world, role.id, items);
    // Removing the list is what makes the gift single-use; the next call finds none and answers
    // state 0.
    role.body.erase("newGiftVOs");
    role.changed = true;
    // A fixed list that is only sent in the reply; it is neither credited nor stored here.
    const Json tomorrow = Json::array(
        {{{"giftType", 1}, {"giftId", 3}, {"giftCount", 2}}, {{"giftType", 3}, {"giftId", 2}, {"giftCount", 5}}});
    return Reply::ok({{"state", 1}, {"combatGiftVOs", tomorrow}});
}

}  // namespace

// A caller can pass its own clock, in seconds, to control days and waits. The world is captured by
// reference and must outlive the map.
std::map<std::pair<std::string, std::string>, TcpHandler> signInHandlers(World& world, SignClock clock) {
    if (!clock) clock = wallSeconds;
    auto on = [&world, clock](auto fn) {
        return [&world, clock, fn](const TcpRequest& req) {
            // Null data is let through because several methods take no arguments. For any other
            // non-object the missing session is reported before the bad payload.
            if (!req.data.is_null() && !req.data.is_object()) {
                if (!roleOf(world, req)) return Reply::withCode(kNoSession);
                return Reply::withCode(kInvalid);
            }
            // Read once per request, so the day and the waits within one answer come from the same
            // moment.
            const int64_t now = clock();
            return onRole(world, req, [&](Role& role) { return fn(role, req, now); });
        };
    };
    return {
        {{"SignAction", "openSign"}, on([](Role& r, const TcpRequest&, int64_t now) {
             Json& s = stateOf(r, now / kDay);
             setHints(r, s, now / kDay);
             return Reply::ok({{"signInfoVO", signInfo(s, now / kDay)}});
         })},
        {{"SignAction", "sign"},
         on([&world](Role& r, const TcpRequest& q, int64_t now) { return sign(world, r, q, now / kDay); })},
        {{"SignAction", "mendSign"},
         on([&world](Role& r, const TcpRequest&, int64_t now) { return mendSign(world, r, now / kDay); })},
        {{"SignAction", "reset"}, on([](Role& r, const TcpRequest&, int64_t now) {
             // Starts a new cycle with today as day 1 and clears signatures and milestones
             // together. The seven-day and timed-gift progress stays.
             Json& s = stateOf(r, now / kDay);
             s["cycleStart"] = now / kDay;
             s["signed"] = Json::array();
             s["totals"] = Json::array();
             setHints(r, s, now / kDay);
             return Reply::ok(signInfo(s, now / kDay));
         })},
        {{"SignAction", "getGift"},
         on([&world](Role& r, const TcpRequest& q, int64_t now) { return getGift(world, r, q, now / kDay); })},
        {{"SevenDaysAction", "open7daysGift"}, on([](Role& r, const TcpRequest&, int64_t now) {
             // Lists all seven days with their states, but claims nothing; at most one of them has
             // state 1.
             Json& s = stateOf(r, now / kDay);
             Json list = Json::array();
             for (int64_t d = 1; d <= kSevenDays; ++d)
                 list.push_back({{"day", d}, {"state", sevenState(s, d, now / kDay)}, {"gifts", sevenGifts(d)}});
             setHints(r, s, now / kDay);
             return Reply::ok({{"gifts", list}});
         })},
        {{"SevenDaysAction", "get7daysGift"},
         on([&world](Role& r, const TcpRequest& q, int64_t now) { return get7daysGift(world, r, q, now / kDay); })},
        {{"GiftAction", "checkTimeOverTimeGift"}, on([](Role& r, const TcpRequest&, int64_t now) {
             // Must come before currentTimeGift, which works on the record that this call creates.
             stateOf(r, now / kDay);
             return Reply::ok(currentTimeGift(r, now));
         })},
        {{"GiftAction", "getTimeGift"},
         on([&world](Role& r, const TcpRequest& q, int64_t now) { return getTimeGift(world, r, q, now); })},
        {{"GiftAction", "getNewGift"},
         on([&world](Role& r, const TcpRequest&, int64_t) { return getNewGift(world, r); })},
    };
}

}  // namespace devserver
