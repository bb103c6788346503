/*
 * Answers the client's technology requests: list, start, cancel, speed up and finish at once. No
 * timer runs here: a request first passes onRole, which settles the researches whose end has
 * passed, and only then reaches its handler. Progress lies in two places: the role's body keeps
 * level, state, order and times, while a Context shared by the handlers keeps the ends of running
 * researches in memory. Costs and durations are computed from tables read once. One research per
 * role runs at a time; further ones wait in the order they were started.
 */
#include "devserver/Research.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using Log = std::function<void(std::string_view)>;

using codes::kInvalid;
using codes::kNoGold;
using codes::kNoResources;
using codes::kNoSession;
using codes::kNotMet;
constexpr int32_t kResearching = 27;  // "This technology is already being researched."

// Entry states as the client reads them.
constexpr int64_t kRunning = 1;
constexpr int64_t kIdle = 2;
// Paid for but not started. firstWaiting treats a state other than kRunning and kIdle the same
// way.
constexpr int64_t kWaiting = 0;

// The templateId of the building whose level both gates a research and shortens it.
constexpr int64_t kScienceCentre = 5;
constexpr const char* kStored = "technologies";

// ---- tables ---------------------------------------------------------------------

struct Technology {
    // Lowest science-centre level for this technology; levelOf raises it to the level being
    // researched when that is higher.
    int64_t unlock = 0;
    // Scales the duration: level 1 takes time * 180 seconds before the divisor of levelOf.
    double time = 0;
    std::vector<std::pair<std::string, double>> costs;  // resource key, factor above 0
};

struct Tables {
    std::map<int64_t, Technology> technologies;
    std::map<int64_t, Json> outputs;  // level -> {"10": figure, ...}
    // VIP level to the research slots it adds to the single one a role has anyway.
    std::map<int64_t, int64_t> queueNum;
};

// The output table's column of a resource key.
const char* columnOf(const std::string& key) {
    static const std::map<std::string, const char*> columns = {
        {"crystal", "10"}, {"ferrum", "14"}, {"oil", "15"}, {"lead", "16"}, {"titanium", "17"}};
    auto it = columns.find(key);
    return it == columns.end() ? nullptr : it->second;
}

// Reads a table figure as 0 when the row is no object, the key is missing, or the value is not a
// finite number, so the formulas never start from NaN or infinity.
double numberOf(const Json& row, const char* key) {
    const Json& v = row.is_object() ? row.value(key, Json()) : Json();
    const double d = v.is_number() ? v.get<double>() : 0;
    return std::isfinite(d) ? d : 0;
}

Tables loadTables(const Log& log) {
    Tables t;
    if (auto cfg = bundleTable("ScienceStudyCfg.json")) {
        for (const auto& [key, row] : cfg->items()) {
            auto id = intText(key);
            if (!id || !row.is_object()) {
                log("research: ScienceStudyCfg.json row " + key + " skipped");
                continue;
            }
            Technology tech{intField(row, "unlock").value_or(0), numberOf(row, "time"), {}};
            for (const Json& c : row.value("cost", Json::array())) {
                const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
                // Costs of a resource without an output column are dropped here, and levelOf
                // relies on that: it passes columnOf's result on without a null check.
                if (columnOf(type) && numberOf(c, "count") > 0) tech.costs.emplace_back(type, numberOf(c, "count"));
            }
            t.technologies[*id] = std::move(tech);
        }
    }
    if (auto outputs = bundleTable("dataResourse.json")) {
        for (const auto& [key, row] : outputs->items()) {
            if (auto lv = intText(key)) t.outputs[*lv] = row;
        }
    }
    if (auto vip = bundleTable("VIP.json")) {
        for (const auto& [key, row] : vip->items()) {
            if (auto lv = intText(key)) t.queueNum[*lv] = intField(row, "queueNum").value_or(0);
        }
    }
    return t;
}

const Tables& tables(const Log& log) {
    // Loaded on the first call and kept until the program ends, so a Context may hold a plain
    // reference to it. The log of later calls is not used.
    static const Tables t = loadTables(log);
    return t;
}

// Rounds up to a whole number. Written as !(v > 0) so that NaN gives 0 as well, and capped at
// 9.0e15 because casting a double beyond the int64_t range is undefined.
int64_t wholeUp(double v) {
    if (!(v > 0)) return 0;
    return v >= 9.0e15 ? static_cast<int64_t>(9.0e15) : static_cast<int64_t>(std::ceil(v));
}

// What level L of a technology takes, as the client computes it.
struct Level {
    int64_t L = 0;
    int64_t centre = 0;  // science-centre level needed
    int64_t seconds = 0;
    std::vector<std::pair<std::string, int64_t>> costs;
};

// Gives nothing for an unknown technology, a level without an output row or a level below 1. The
// costs depend on type and L alone; the centre level and techAdd change only the seconds, which
// lets cancel recompute exactly what was paid.
std::optional<Level> levelOf(const Tables& t, int64_t type, int64_t L, int64_t centreLevel, double techAdd) {
    auto tech = t.technologies.find(type);
    auto out = t.outputs.find(L);
    if (tech == t.technologies.end() || out == t.outputs.end() || L < 1) return std::nullopt;
    Level level{L, std::max(tech->second.unlock, L), 0, {}};
    const double l = static_cast<double>(L);
    for (const auto& [key, factor] : tech->second.costs) {
        const double base = numberOf(out->second, columnOf(key));
        // With a base of 101, a factor of 1 and level 4 this is 101 * 1.2 * 0.6 = 72.72, so 73 are
        // taken.
        level.costs.emplace_back(key, wholeUp(base * (1 + l * 0.05) * (l * 0.15) * factor));
    }
    double divisor = static_cast<double>(centreLevel) * 0.05 + 1 + techAdd;
    // A strongly negative techAdd could bring the divisor to 0 or below; the undivided time is
    // used then.
    if (!std::isfinite(divisor) || divisor <= 0) divisor = 1;
    // Level 4 with time 1, centre level 10 and techAdd 0: 8 * 180 = 1440, divided by 1.5, gives
    // 960 seconds.
    level.seconds = wholeUp(std::pow(l, 1.5) * tech->second.time * 180 / divisor);
    return level;
}

// ---- the role's body -----------------------------------------------------------------

int64_t num(const Json& obj, const char* key) { return intField(obj, key).value_or(0); }

// Level of the first science centre in the building list; 0 without one, which no research level
// satisfies because levelOf asks for at least 1.
int64_t centreLevel(const Role& role) {
    const Json& list = role.body.value("middleInterfaceVOs", Json::array());
    for (const Json& r : list) {
        if (num(r, "templateId") == kScienceCentre) return num(r, "buildLv");
    }
    return 0;
}
double techAdd(const Role& role) {
    auto it = role.body.find("playerAddition");
    const double a = it != role.body.end() ? numberOf(*it, "techAdd") : 0;
    // An addition of -1 or less would cancel the base speed of 1, so it counts as none.
    return a > -1 ? a : 0;
}
// The stored technologies, one per row of the catalogue in type order;
// missing ones are idle at level 0.
Json& technologies(Role& role, const Tables& t) {
    Json& list = role.body[kStored];
    if (!list.is_array()) list = Json::array();
    // A list of the catalogue's size is used as it stands. Rebuilding replaces the elements, so
    // pointers to entries taken earlier would dangle; once the sizes agree, further calls leave
    // them valid, and the handlers depend on that. Filling the list does not mark the role
    // changed.
    if (list.size() != t.technologies.size()) {
        Json full = Json::array();
        for (const auto& [type, tech] : t.technologies) {
            auto it = std::find_if(list.begin(), list.end(), [&](const Json& e) { return num(e, "type") == type; });
            full.push_back(it != list.end() && it->is_object() ? *it
                                                               : Json{{"type", type}, {"lv", 0}, {"state", kIdle}});
        }
        list = std::move(full);
    }
    return list;
}
Json* technology(Role& role, const Tables& t, int64_t type) {
    for (Json& e : technologies(role, t)) {
        if (num(e, "type") == type) return &e;
    }
    return nullptr;
}
// The level after the stored one. The stored level does not move while a research waits or runs,
// so this still names the same level at cancel time.
std::optional<Level> next(const Role& role, const Tables& t, const Json& e) {
    return levelOf(t, num(e, "type"), num(e, "lv") + 1, centreLevel(role), techAdd(role));
}
// The code refusing the level, 0 when its requirements are met.
int32_t refusal(const Role& role, const Level& level) {
    // Two gates: the science centre must reach level.centre, and the role's prestigeLv must reach
    // the level itself.
    if (centreLevel(role) < level.centre || role.get("prestigeLv") < level.L) return kNotMet;
    for (const auto& [key, count] : level.costs) {
        if (role.get(key.c_str()) < count) return kNoResources;
    }
    return 0;
}
// Takes the costs, or gives them back with sign -1. It checks nothing, so refusal must have passed
// before resources are taken.
void pay(Role& role, const Level& level, int64_t sign = 1) {
    for (const auto& [key, count] : level.costs) role.add(key, -sign * count);
}

// ---- the clock -------------------------------------------------------------------------

struct Context {
    // An empty clock falls back to the steady clock; a caller can pass its own to control the
    // passing of time.
    Context(const Tables& t, ResearchClock c) : tables(t), now(c ? std::move(c) : ResearchClock(&Clock::now)) {}
    const Tables& tables;
    ResearchClock now;
    // Guards ends alone. endOf returns a copy of the time point, so no reference into the map
    // outlives the lock.
    std::mutex mu;
    std::map<std::pair<int64_t, int64_t>, Clock::time_point> ends;  // (player, type)

    std::optional<Clock::time_point> endOf(int64_t player, int64_t type) {
        std::lock_guard lk(mu);
        auto it = ends.find({player, type});
        return it == ends.end() ? std::nullopt : std::optional(it->second);
    }
    void setEnd(int64_t player, int64_t type, Clock::time_point end) {
        std::lock_guard lk(mu);
        ends[{player, type}] = end;
    }
    void clearEnd(int64_t player, int64_t type) {
        std::lock_guard lk(mu);
        ends.erase({player, type});
    }
};

Json* withState(Json& list, int64_t state) {
    for (Json& e : list) {
        if (num(e, "state") == state) return &e;
    }
    return nullptr;
}

// The first waiting research in the order they were started.
Json* firstWaiting(Json& list) {
    Json* first = nullptr;
    for (Json& e : list) {
        const int64_t s = num(e, "state");
        // The strict comparison keeps the earlier row when two entries have the same order.
        if (s != kRunning && s != kIdle && (!first || num(e, "order") < num(*first, "order"))) first = &e;
    }
    return first;
}

// The end is counted from `at`, not from the current time: a queued research begins when its
// predecessor ended, even if nobody asked in between.
void start(Context& ctx, Role& role, Json& e, Clock::time_point at) {
    e["state"] = kRunning;
    e["remainTime"] = num(e, "totalTime");
    ctx.setEnd(role.id, num(e, "type"), at + std::chrono::seconds(num(e, "totalTime")));
    role.changed = true;
}

// Ends a research with `levels` gained: 1 when finished, 0 when cancelled. The end is cleared too,
// or it would linger for a type that no longer runs.
void toIdle(Context& ctx, Role& role, Json& e, int64_t levels) {
    ctx.clearEnd(role.id, num(e, "type"));
    // The entry is built anew from type and level, which drops order and both times. The new value
    // is complete before the assignment, so reading e inside it is fine.
    e = Json{{"type", num(e, "type")}, {"lv", num(e, "lv") + levels}, {"state", kIdle}};
    role.changed = true;
}

void startNext(Context& ctx, Role& role, Clock::time_point at) {
    Json& list = technologies(role, ctx.tables);
    // Keeps to one running research; callers may therefore call this without looking first.
    if (withState(list, kRunning)) return;
    if (Json* next = firstWaiting(list)) start(ctx, role, *next, at);
}

// Researches whose end has passed rise one level; the next waiting one starts
// at that end. A running one without an end on the clock (put in the body by
// hand) keeps its stored time.
void settle(Context& ctx, Role& role, Clock::time_point now) {
    Json& list = technologies(role, ctx.tables);
    // One pass may finish several researches. If A ended at second 100, B waits with 30 seconds
    // and now is 140, then A rises, B starts at 100 and ends at 130, and the next turn raises B
    // too.
    while (Json* current = withState(list, kRunning)) {
        auto end = ctx.endOf(role.id, num(*current, "type"));
        // Also leaves when the running entry has no end in memory. It then stays running, with the
        // waiting ones behind it, until it is cancelled or sped up.
        if (!end || *end > now) return;
        toIdle(ctx, role, *current, 1);
        startNext(ctx, role, *end);
    }
    // Reached with nothing running. A waiting entry found here has no predecessor's end to count
    // from, so it starts now.
    startNext(ctx, role, now);
}

double secondsLeft(Context& ctx, Role& role, const Json& e, Clock::time_point now) {
    auto end = ctx.endOf(role.id, num(e, "type"));
    // Without an end in memory the stored time stands still, and it is also what speedUp charges
    // for.
    if (!end) return std::max(0.0, numberOf(e, "remainTime"));
    return std::max(0.0, std::chrono::duration<double>(*end - now).count());
}

// One gold per minute begun: 61 seconds cost 2. A price up to the role's lvUpFreeGold is waived
// entirely, while a higher one is charged in full, without deducting the free part.
int64_t goldFor(double seconds, Role& role) {
    const int64_t price = wholeUp(seconds / 60);
    return price <= role.get("lvUpFreeGold") ? 0 : price;
}

// The list as the client reads it.
Json listOf(Context& ctx, Role& role, Clock::time_point now) {
    Json techs = Json::array();
    for (const Json& e : technologies(role, ctx.tables)) {
        const int64_t state = num(e, "state");
        Json out{{"type", num(e, "type")}, {"lv", num(e, "lv")}, {"state", state}};
        // An idle entry stores no times, so it shows the duration of its next level at the current
        // centre level; 0 when the tables have no such level.
        if (state == kIdle) {
            const auto level = next(role, ctx.tables, e);
            const int64_t seconds = level ? level->seconds : 0;
            out["remainTime"] = seconds;
            out["totalTime"] = seconds;
        } else {
            out["totalTime"] = num(e, "totalTime");
            // A waiting research has used none of its time, so its whole time remains.
            out["remainTime"] = state == kRunning ? secondsLeft(ctx, role, e, now) : numberOf(e, "totalTime");
        }
        techs.push_back(std::move(out));
    }
    return Json{{"techs", std::move(techs)}};
}

// Call this after payments and state changes, since info and techs are read from the role as it is
// now. Fields already in `reply`, such as state, are kept.
Reply withList(Context& ctx, Role& role, Clock::time_point now, Json reply = Json::object()) {
    reply["info"] = role.info();
    reply["techs"] = listOf(ctx, role, now);
    return Reply::ok(std::move(reply));
}

// The technology goes idle with the levels it gained, the next waiting one starts.
Reply stopped(Context& ctx, Role& role, Json& e, int64_t levels, Clock::time_point now) {
    toIdle(ctx, role, e, levels);
    startNext(ctx, role, now);
    return withList(ctx, role, now);
}

// The technology a {type} request names when its state is one the request
// takes (`wanted`), else the code refusing the request.
struct Named {
    Json* entry = nullptr;
    int32_t refusal = 0;
};

// A missing or unknown type gives kInvalid, and a state that `wanted` rejects gives the caller's
// own code. On success refusal is 0 and entry points into the role's body.
Named named(Context& ctx, Role& role, const Json& data, bool (*wanted)(int64_t state), int32_t otherwise) {
    auto type = intField(data, "type");
    Json* e = type ? technology(role, ctx.tables, *type) : nullptr;
    if (!e) return {nullptr, kInvalid};
    if (!wanted(num(*e, "state"))) return {nullptr, otherwise};
    return {e, 0};
}

bool idle(int64_t state) { return state == kIdle; }
bool running(int64_t state) { return state == kRunning; }
bool underWay(int64_t state) { return state != kIdle; }

// Takes the gold; the refusing code when the role has less.
int32_t payGold(Role& role, int64_t price) {
    if (role.get("gold") < price) return kNoGold;
    if (price > 0) role.add("gold", -price);
    return 0;
}

using RoleHandler = std::function<Reply(Context&, Role&, const Json& data, Clock::time_point now)>;

TcpHandler onRole(World& world, std::shared_ptr<Context> ctx, RoleHandler fn) {
    return [&world, ctx, fn](const TcpRequest& req) {
        return devserver::onRole(world, req, [&](Role& role) {
            // Read once, so that settling and the handler judge the same moment.
            const Clock::time_point now = ctx->now();
            // Must come before the handler: otherwise a research already over could still be
            // cancelled or charged for. What settling changes is stored even when the handler then
            // refuses the request.
            settle(*ctx, role, now);
            return fn(*ctx, role, req.data, now);
        });
    };
}

// ---- the requests ------------------------------------------------------------------------

Reply list(Context& ctx, Role& role, const Json&, Clock::time_point now) { return Reply::ok(listOf(ctx, role, now)); }

// {type} -> {state 1, info, techs}: the next level runs, or waits behind the
// running one; {state 0} when the research queue is full.
Reply levelUp(Context& ctx, Role& role, const Json& data, Clock::time_point now) {
    auto [e, refused] = named(ctx, role, data, idle, kResearching);
    if (refused) return Reply::withCode(refused);
    const auto level = next(role, ctx.tables, *e);
    if (!level) return Reply::withCode(kNotMet);
    if (int32_t code = refusal(role, *level)) return Reply::withCode(code);
    Json& all = technologies(role, ctx.tables);
    const auto busy = std::count_if(all.begin(), all.end(), [](const Json& t) { return num(t, "state") != kIdle; });
    auto slots = ctx.tables.queueNum.find(role.get("vipLv"));
    // With a queueNum of 2 up to three researches may be under way, and the fourth gets state 0; a
    // VIP level missing from the table allows one. This is tested before paying, so a full queue
    // costs nothing.
    if (busy >= (slots == ctx.tables.queueNum.end() ? 0 : slots->second) + 1) return Reply::ok({{"state", 0}});
    pay(role, *level);
    int64_t order = 0;
    // The new research goes behind the highest order in use: after 3 and 4 it gets 5. Idle entries
    // have lost their order, so an empty queue begins at 1 again.
    for (const Json& t : all) order = std::max(order, num(t, "order"));
    (*e)["totalTime"] = level->seconds;
    (*e)["remainTime"] = level->seconds;
    (*e)["order"] = order + 1;
    (*e)["state"] = kWaiting;
    role.changed = true;
    // Starts the entry just added if nothing is running; otherwise it stays waiting.
    startNext(ctx, role, now);
    return withList(ctx, role, now, {{"state", 1}});
}

// {type} -> the research stopped, its resources given back.
Reply cancel(Context& ctx, Role& role, const Json& data, Clock::time_point now) {
    auto [e, refused] = named(ctx, role, data, underWay, kNotMet);
    if (refused) return Reply::withCode(refused);
    // The full cost comes back however far the research had got. If the tables no longer give this
    // level, nothing is refunded.
    if (const auto level = next(role, ctx.tables, *e)) pay(role, *level, -1);
    return stopped(ctx, role, *e, 0, now);
}

// {type} -> the running research finished for the gold of its time left.
Reply speedUp(Context& ctx, Role& role, const Json& data, Clock::time_point now) {
    auto [e, refused] = named(ctx, role, data, running, kNotMet);
    if (refused) return Reply::withCode(refused);
    // Only the time still left is charged, so the price falls as the research runs. A waiting
    // entry never gets here, because `running` rejects it.
    if (int32_t code = payGold(role, goldFor(secondsLeft(ctx, role, *e, now), role))) return Reply::withCode(code);
    return stopped(ctx, role, *e, 1, now);
}

// {type} -> an idle technology one level up at once, for its resources and
// the gold of its whole time.
Reply atOnceFinish(Context& ctx, Role& role, const Json& data, Clock::time_point now) {
    auto [e, refused] = named(ctx, role, data, idle, kResearching);
    if (refused) return Reply::withCode(refused);
    const auto level = next(role, ctx.tables, *e);
    if (!level) return Reply::withCode(kNotMet);
    if (int32_t code = refusal(role, *level)) return Reply::withCode(code);
    // The last check that can refuse. Resources were verified above, so once the gold is taken the
    // rest of the payment goes through.
    if (int32_t code = payGold(role, goldFor(static_cast<double>(level->seconds), role))) return Reply::withCode(code);
    pay(role, *level);
    // The technology was idle, so this only raises its level and leaves a running research of
    // another type in place.
    return stopped(ctx, role, *e, 1, now);
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> researchHandlers(World& world, ResearchClock clock) {
    auto log = [](std::string_view line) { std::fprintf(stderr, "[devserver] %.*s\n", int(line.size()), line.data()); };
    // One context for the five handlers, kept alive by the shared pointers they hold. A further
    // call creates a new one that knows no ends.
    auto ctx = std::make_shared<Context>(tables(log), std::move(clock));
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"TechnologyAction", "getTechnologyList"}] = onRole(world, ctx, list);
    h[{"TechnologyAction", "techLvUp"}] = onRole(world, ctx, levelUp);
    h[{"TechnologyAction", "cancel"}] = onRole(world, ctx, cancel);
    h[{"TechnologyAction", "speedUp"}] = onRole(world, ctx, speedUp);
    h[{"TechnologyAction", "atOnceFinish"}] = onRole(world, ctx, atOnceFinish);
    return h;
}

void installResearchHandlers(DevServer& server, ResearchClock clock) {
    for (auto& [key, handler] : researchHandlers(server.world(), std::move(clock))) {
        server.setHandler(key.first, key.second, handler);
    }
}

}  // namespace devserver
