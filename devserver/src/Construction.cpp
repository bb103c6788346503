/*
 * Runs the building requests: upgrades, instant finishes, cancels, outskirts construction and
 * demolition, and the extra queue. A request is turned into a building in the role's body, checked
 * against the cost, time and unlock tables, and only then paid for and written. The stored "time"
 * field says whether a build runs (above 0) and is what the queue count goes by, while a clock
 * shared by the handlers in memory holds the real end used to price a speed-up. A build rises
 * through finish alone, whether it was paid for or reported as over.
 */
#include "devserver/Construction.h"

#include "ResultCodes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "Impl.h"
#include "Role.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

// Result codes of the prompt table, by their texts.
using namespace codes;

// The templateId of the command centre, whose level caps the other buildings.
constexpr int64_t kCentre = 1;
constexpr int64_t kQueuePrice = 100;
// Queues without a purchase; queueFree adds one more for a role with buyBuild above 0.
constexpr int64_t kBaseQueues = 2;

// ---- numbers ----------------------------------------------------------------

// A whole number given as an integer, a whole finite number or decimal text.
std::optional<int64_t> wholeOf(const Json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound lies just under 2^53, so a double that passes is an exact whole number and
        // fits the cast.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (v.is_string()) return intText(v.get<std::string>());
    return std::nullopt;
}

std::optional<int64_t> wholeField(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    return it == obj.end() ? std::nullopt : wholeOf(*it);
}

// Missing and malformed fields both read as 0. Code that must tell them from a real 0, such as the
// request checks, uses wholeField.
int64_t num(const Json& obj, const char* key) { return wholeField(obj, key).value_or(0); }

// Rounds up for a positive b: 61 over 60 gives 2. Zero or less gives 0, so a surplus of one
// resource in upgradeNow cannot lower the price of the others.
int64_t ceilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// ---- tables -------------------------------------------------------------------

struct Cost {
    int64_t fe = 0, oil = 0, lead = 0;
};

struct FirstBuild {
    Cost cost;
    int64_t seconds = 1;
};

struct Tables {
    std::map<int64_t, double> timecoe;
    std::map<int64_t, int64_t> unlock;
    std::map<std::pair<int64_t, int64_t>, Cost> cost;  // (building id, level reached)
    std::map<int64_t, FirstBuild> firstBuild;          // outskirts building id

    // The null result matters: nextStep takes a level without a row as being past the last one.
    const Cost* costOf(int64_t id, int64_t level) const {
        auto it = cost.find({id, level});
        return it == cost.end() ? nullptr : &it->second;
    }
};

void say(const ConstructionLog& log, const std::string& line) {
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "[devserver] %s\n", line.c_str());
    }
}

// All three amounts must be readable, otherwise the row is dropped; a damaged amount never turns
// into a cost of 0.
std::optional<Cost> costRow(const Json& row, const char* fe, const char* oil, const char* lead) {
    auto f = wholeField(row, fe), o = wholeField(row, oil), l = wholeField(row, lead);
    if (!f || !o || !l) return std::nullopt;
    return Cost{*f, *o, *l};
}

// Bad rows are logged and skipped, the rest still load. If one of the first two tables is missing,
// its maps stay empty and nextStep refuses idle buildings with kMaxLevel.
Tables loadTables(const ConstructionLog& log) {
    Tables t;
    if (auto building = bundleTable("Building.json")) {
        for (const auto& [key, row] : building->items()) {
            auto id = intText(key);
            const Json& coe = row.is_object() ? row.value("timecoe", Json()) : Json();
            if (!id || !coe.is_number() || !std::isfinite(coe.get<double>())) {
                say(log, "construction: Building.json row " + key + " skipped: no timecoe");
                continue;
            }
            t.timecoe[*id] = coe.get<double>();
            t.unlock[*id] = num(row, "unlock");
        }
    }
    if (auto consumption = bundleTable("building_Consumption.json")) {
        for (const auto& [key, row] : consumption->items()) {
            // Keys have the form id_level: "3_12" is the cost of bringing building 3 to level 12.
            const size_t cut = key.find('_');
            auto id = cut == std::string::npos ? std::nullopt : intText(key.substr(0, cut));
            auto level = cut == std::string::npos ? std::nullopt : intText(key.substr(cut + 1));
            auto c = costRow(row, "fe", "oil", "lead");
            if (!id || !level || !c) {
                say(log, "construction: building_Consumption.json row " + key + " skipped");
                continue;
            }
            t.cost[{*id, *level}] = *c;
        }
    }
    // The built-in values in the else branch stand in only for an absent table. A table that loads
    // but has bad rows gets no replacements, and construct refuses those buildings.
    if (auto build = bundleTable("build.json")) {
        for (const auto& [key, row] : build->items()) {
            auto id = intText(key);
            auto c = costRow(row, "ferrum", "oil", "lead");
            auto seconds = wholeField(row, "time");
            if (!id || !c || !seconds) {
                say(log, "construction: build.json row " + key + " skipped");
                continue;
            }
            t.firstBuild[*id] = {*c, *seconds};
        }
    } else {
        // The shipped values of the outskirts buildings' first construction.
        for (int64_t id = 14; id <= 17; ++id) t.firstBuild[id] = {{1, 1, 1}, 1};
    }
    return t;
}

// Read once; the first caller's log gets the table problems.
const Tables& tables(const ConstructionLog& log) {
    // A function-local static is initialised once even if several threads arrive together, and it
    // is const afterwards, so handlers read it without a lock.
    static const Tables t = loadTables(log);
    return t;
}

// ---- the role's body ----------------------------------------------------------

// A base record or an outskirts plot of the role's body.
struct Building {
    // Points into the role's body and owns nothing, so it is valid only while that list is neither
    // resized nor replaced. The accessors read the record anew on each call: after finish, level()
    // gives the new level.
    Json* rec = nullptr;
    bool plot = false;

    int64_t templateId() const { return num(*rec, "templateId"); }
    int64_t level() const { return num(*rec, "buildLv"); }
    int64_t time() const { return num(*rec, "time"); }
    int64_t dbId() const { return num(*rec, "dbId"); }
};

Json* listIn(Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it != obj.end() && it->is_array() ? &*it : nullptr;
}

// The stored body of the link's role; written back when a handler marks it changed.
Json* base(Role& role) { return listIn(role.body, "middleInterfaceVOs"); }
Json* plots(Role& role) {
    auto it = role.body.find("outskirtsInterfaceVO");
    return it == role.body.end() ? nullptr : listIn(*it, "outskirtsBlockVOs");
}

// Visits the base records, then the plots. fn gets the Building by value, but writes through rec
// reach the role's body. It must not add or remove list entries, as that would break the loop and
// the pointers.
template <typename Fn>
void eachBuilding(Role& role, Fn fn) {
    for (auto [list, plot] : {std::pair{base(role), false}, std::pair{plots(role), true}}) {
        if (!list) continue;
        for (auto& r : *list) {
            if (r.is_object()) fn(Building{&r, plot});
        }
    }
}
// Searches both lists; the first match wins. A null rec means not found, which callers must check
// before they use the accessors, since those dereference it.
Building byDbId(Role& role, int64_t dbId) {
    Building found;
    if (dbId <= 0) return found;  // empty plots carry 0
    eachBuilding(role, [&](Building b) {
        if (!found.rec && b.dbId() == dbId) found = b;
    });
    return found;
}
Json* plotByBlock(Role& role, int64_t blockId) {
    Json* list = plots(role);
    if (!list) return nullptr;
    for (auto& r : *list) {
        // An unreadable blockId gives an empty optional, which equals no number, so such a plot is
        // not mistaken for block 0.
        if (r.is_object() && wholeField(r, "blockId") == blockId) return &r;
    }
    return nullptr;
}
// 0 when there is no centre record, which makes nextStep and construct refuse with kCentreTooLow.
int64_t centreLevel(Role& role) {
    if (Json* list = base(role)) {
        for (auto& r : *list) {
            if (num(r, "templateId") == kCentre) return num(r, "buildLv");
        }
    }
    return 0;
}
// Goes by the stored time, not by the clock: a build whose end has passed keeps its queue until a
// request finishes or cancels it.
int running(Role& role) {
    int n = 0;
    eachBuilding(role, [&](Building b) { n += b.time() > 0 ? 1 : 0; });
    return n;
}
// Two builds may run at once, three with buyBuild above 0.
bool queueFree(Role& role) { return running(role) < kBaseQueues + (role.get("buyBuild") > 0 ? 1 : 0); }
// One above the highest id in both lists, so a base building and a plot never get the same new
// one: ids 3 and 7 give 8, no buildings give 1. The id of a removed building can come back if it
// was the highest.
int64_t newDbId(Role& role) {
    int64_t top = 0;
    eachBuilding(role, [&](Building b) { top = std::max(top, b.dbId()); });
    return top + 1;
}
// The building-time bonus of the role's addition record; 0 without one.
double buildAdd(const Role& role) {
    auto it = role.body.find("playerAddition");
    if (it == role.body.end() || !it->is_object()) return 0;
    const Json& v = it->value("buildAdd", Json());
    const double b = v.is_number() ? v.get<double>() : 0;
    // Above -1 keeps the divisor 1 + buildAdd in upgradeSeconds positive.
    return std::isfinite(b) && b > -1 ? b : 0;
}

bool affords(const Role& role, const Cost& c) {
    return role.get("ferrum") >= c.fe && role.get("oil") >= c.oil && role.get("lead") >= c.lead;
}
// Does no check of its own, so callers test affords first or cap the amounts. A sign of -1 gives
// the cost back.
void pay(Role& role, const Cost& c, int64_t sign = 1) {
    role.add("ferrum", -sign * c.fe);
    role.add("oil", -sign * c.oil);
    role.add("lead", -sign * c.lead);
}

// Upgrade time of target level L, as the client computes it.
int64_t upgradeSeconds(double timecoe, int64_t level, double buildAdd) {
    const double L = static_cast<double>(level);
    // Level 2 with a timecoe of 100 and no bonus: 2^2.7 is about 6.498, times 100 times 0.32 is
    // about 207.94, rounded up 208, less 3 gives 205 seconds.
    const double t = std::ceil(std::pow(L, 2.7) * timecoe * (0.01 * L + 0.3) / (1 + buildAdd)) - 3;
    // At least one second, because a stored time of 0 means that no build runs.
    if (!std::isfinite(t) || t < 1) return 1;
    // Capped before the cast, since converting a double too large for int64_t is undefined.
    return t > 9.0e15 ? static_cast<int64_t>(9.0e15) : static_cast<int64_t>(t);
}

// Gold for a running build's time left: one a started minute, free within the allowance.
int64_t speedUpPrice(double secondsLeft, int64_t freeGold) {
    const int64_t price = secondsLeft > 0 ? static_cast<int64_t>(std::ceil(secondsLeft / 60)) : 0;
    // The allowance is a threshold and not a discount. With an allowance of 5, 300 seconds (price
    // 5) are free, while 301 seconds cost the full 6.
    return price <= freeGold ? 0 : price;
}

// The end of each running build on the server's clock, by (player, dbId);
// builds of the fixtures have none and count from their stored time.
struct BuildClock {
    // Guards ends, which the handlers share through one Context.
    std::mutex mu;
    std::map<std::pair<int64_t, int64_t>, Clock::time_point> ends;

    // Replaces an end already stored under the same key, so an id used again starts with a fresh
    // time.
    void start(int64_t player, int64_t dbId, int64_t seconds) {
        std::lock_guard lk(mu);
        ends[{player, dbId}] = Clock::now() + std::chrono::seconds(seconds);
    }
    void stop(int64_t player, int64_t dbId) {
        std::lock_guard lk(mu);
        ends.erase({player, dbId});
    }
    // The fallback also covers a build whose end was lost with the process: the stored time is
    // never counted down here, so it then counts in full. An end already passed gives 0, not a
    // negative time.
    double secondsLeft(int64_t player, const Building& b) {
        std::lock_guard lk(mu);
        auto it = ends.find({player, b.dbId()});
        if (it == ends.end()) return static_cast<double>(b.time());
        return std::max(0.0, std::chrono::duration<double>(it->second - Clock::now()).count());
    }
};

// Shared by the handlers of one constructionHandlers call. The tables are held by reference and
// must outlive it, which the static in tables() does.
struct Context {
    explicit Context(const Tables& t) : tables(t) {}
    const Tables& tables;
    BuildClock clock;
};

// The next level of a building: its cost and time, or the code refusing it
// (a build runs, no further level, command centre too low or not yet open).
struct Step {
    // cost and seconds carry meaning only while refusal is 0.
    Cost cost;
    int64_t seconds = 0;
    int32_t refusal = 0;

    static Step refused(int32_t code) {
        Step s;
        s.refusal = code;
        return s;
    }
};

// Only decides and changes nothing; upgrade and upgradeNow both rely on it. Gold, resources and
// queues are left to them, as they differ there.
Step nextStep(const Tables& t, Role& role, const Building& b) {
    if (b.time() > 0) return Step::refused(kUpgrading);
    const int64_t id = b.templateId(), lv = b.level();
    // Without a readable buildLimit no such cap applies, and the cost table alone sets the last
    // level.
    auto limit = wholeField(role.info(), "buildLimit");
    // Costs are stored under the level reached, hence lv + 1; cancel must use the same row for its
    // refund.
    const Cost* cost = t.costOf(id, lv + 1);
    auto coe = t.timecoe.find(id);
    if ((limit && lv >= *limit) || !cost || coe == t.timecoe.end()) return Step::refused(kMaxLevel);
    if (id != kCentre) {
        const int64_t centre = centreLevel(role);
        auto unlock = t.unlock.find(id);
        const bool locked = !b.plot && lv == 0 && unlock != t.unlock.end() && unlock->second > centre;
        // The centre must already stand at the target level: going from 4 to 5 needs a centre of
        // 5. The unlock level matters only for base buildings still at level 0.
        if (centre < lv + 1 || locked) return Step::refused(kCentreTooLow);
    }
    return {*cost, upgradeSeconds(coe->second, lv + 1, buildAdd(role)), 0};
}

// The building a {type, dbId} request names, or the code refusing it.
struct Named {
    Building building;
    int32_t refusal = 0;

    static Named refused(int32_t code) {
        Named n;
        n.refusal = code;
        return n;
    }
};

// The dbId finds the building and the type must then agree with its buildType, so a request that
// mixes up two buildings is refused before anything changes.
Named named(Role& role, const Json& data) {
    auto type = wholeField(data, "type"), dbId = wholeField(data, "dbId");
    if (!type || !dbId) return Named::refused(kInvalid);
    Building b = byDbId(role, *dbId);
    if (!b.rec) return Named::refused(kGone);
    if (num(*b.rec, "buildType") != *type) return Named::refused(kInvalid);
    return {b, 0};
}

// Each pair is the name in the reply, then the name in the player record. Fields the record lacks
// go out as 0.
Json& copyFields(Json& reply, Json& info, std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (auto [to, from] : fields) reply[to] = num(info, from);
    return reply;
}

// Reads the amounts as they are now, so it belongs after pay.
Json& withResources(Json& reply, Role& role) {
    return copyFields(
        reply, role.info(),
        {{"crystal", "crystal"}, {"ferrum", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"titanium", "titanium"}});
}

// The caps the client reads, from the record's own names.
Json& withCaps(Json& reply, Role& role) {
    return copyFields(reply, role.info(),
                      {{"feMax", "ferrumMax"},
                       {"leadMax", "leadMax"},
                       {"oilMax", "oilMax"},
                       {"titanMax", "titaniumMax"},
                       {"crystalMax", "crystalMax"},
                       {"gold", "gold"}});
}

// {templateId, blockId (plots only)}: the client matches base records by
// templateId and plots by blockId.
Json identity(const Building& b, int64_t templateId) {
    // The id is a parameter because cancel calls this after emptyPlot has zeroed the one in the
    // record; blockId survives that.
    Json reply{{"templateId", templateId}};
    if (b.plot) reply["blockId"] = num(*b.rec, "blockId");
    return reply;
}

// Call it after finish, since the level is read from the record.
Json finishedReply(Role& role, const Building& b) {
    Json reply = identity(b, b.templateId());
    reply["lv"] = b.level();
    return withCaps(reply, role);
}

Json blockReply(Role& role, const Json& plot) { return {{"playerInfoVO", role.info()}, {"outskirtsBlockVO", plot}}; }

void stopAt(Json& rec, int64_t level) {
    rec["buildLv"] = level;
    rec["time"] = 0;
    rec["allTime"] = 0;
}

// Leaves blockId and canBuild alone: the plot can still be found and built on again.
void emptyPlot(Json& plot) {
    stopAt(plot, 0);
    plot["templateId"] = 0;
    plot["buildType"] = 0;
    plot["dbId"] = 0;
}

// A build ends: one level up. A risen command centre opens the base
// buildings whose unlock level it reaches.
void finish(Context& ctx, Role& role, const Building& b) {
    // The stored end goes together with the stored time, so no old end is left to price a later
    // build of this id.
    ctx.clock.stop(role.id, b.dbId());
    stopAt(*b.rec, b.level() + 1);
    role.changed = true;
    if (b.plot || b.templateId() != kCentre) return;
    // Read after stopAt, so this is the risen level. A centre going from 4 to 5 opens the base
    // buildings at level 0 whose unlock is 5 or less.
    const int64_t centre = b.level();
    eachBuilding(role, [&](Building other) {
        auto unlock = ctx.tables.unlock.find(other.templateId());
        if (!other.plot && other.level() == 0 && unlock != ctx.tables.unlock.end() && unlock->second <= centre) {
            (*other.rec)["canBuild"] = true;
        }
    });
}

// rec must already hold its dbId, which is the clock's key, and seconds must be above 0 or the
// build would not count as running.
void startBuild(Context& ctx, Role& role, Json& rec, int64_t seconds) {
    rec["time"] = seconds;
    rec["allTime"] = seconds;
    role.changed = true;
    ctx.clock.start(role.id, num(rec, "dbId"), seconds);
}

// On a plot canBuild is comma-separated text of building ids, unlike the boolean that finish sets
// on base records.
bool allows(const Json& plot, int64_t buildType) {
    const Json& list = plot.value("canBuild", Json());
    if (!list.is_string()) return false;
    const std::string text = list.get<std::string>();
    size_t from = 0;
    while (from <= text.size()) {
        // The last piece has no comma, so the text's end serves as the cut. For "14,15" and 15,
        // the pieces end at 2 and 5 and the second matches; without a match from becomes 6 and the
        // loop ends.
        const size_t cut = std::min(text.find(',', from), text.size());
        if (intText(text.substr(from, cut - from)) == buildType) return true;
        from = cut + 1;
    }
    return false;
}

// Builder tiers: the VIP levels 9, 7, 5, 3, 1, 0; the index (from 1) of the
// first one the level reaches. A smaller index is a higher tier.
int tierIndex(int64_t vipLv) {
    static constexpr int64_t tiers[] = {9, 7, 5, 3, 1, 0};
    for (int i = 0; i < 6; ++i) {
        // Level 4 gives index 4, as 3 is the first tier it reaches. A negative level reaches none
        // and gets 7.
        if (vipLv >= tiers[i]) return i + 1;
    }
    return 7;
}

using RoleHandler = std::function<Reply(Context&, Role&, const Json& data)>;

// Adapts a request function to the server's handler type. Each handler holds a share of the
// Context, which therefore lives as long as any of them.
TcpHandler onRole(World& world, std::shared_ptr<Context> ctx, RoleHandler fn) {
    return [&world, ctx, fn](const TcpRequest& req) {
        // The qualified name is needed: a plain onRole would find this function, which hides the
        // one of the enclosing namespace.
        return devserver::onRole(world, req, [&](Role& role) { return fn(*ctx, role, req.data); });
    };
}

// ---- the requests ---------------------------------------------------------------

// {type, dbId} -> {type 1, templateId, blockId?, time, allTime, resources}, or {type 0} with all queues busy.
Reply upgrade(Context& ctx, Role& role, const Json& data) {
    auto [b, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    const Step step = nextStep(ctx.tables, role, b);
    if (step.refusal) return Reply::withCode(step.refusal);
    if (!affords(role, step.cost)) return Reply::withCode(kNoResources);
    // Busy queues are a normal answer here, not an error code, and nothing has been paid yet.
    if (!queueFree(role)) return Reply::ok({{"type", 0}});
    pay(role, step.cost);
    startBuild(ctx, role, *b.rec, step.seconds);
    Json reply = identity(b, b.templateId());
    reply["type"] = 1;
    reply["time"] = step.seconds;
    reply["allTime"] = step.seconds;
    return Reply::ok(withResources(reply, role));
}

// {type, dbId} -> the next level at once for the time's and the missing resources' gold.
Reply upgradeNow(Context& ctx, Role& role, const Json& data) {
    auto [b, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    // There is no queue check in this request, because the build ends at once and never occupies a
    // queue.
    const Step step = nextStep(ctx.tables, role, b);
    if (step.refusal) return Reply::withCode(step.refusal);
    const Cost& c = step.cost;
    const Cost owned{role.get("ferrum"), role.get("oil"), role.get("lead")};
    // A started minute costs 1 gold, as does each started 20000 of a missing resource. 150 seconds
    // with 25000 lead short cost 3 + 2 = 5 gold.
    const int64_t price = ceilDiv(step.seconds, 60) + ceilDiv(c.fe - owned.fe, 20000) +
                          ceilDiv(c.oil - owned.oil, 20000) + ceilDiv(c.lead - owned.lead, 20000);
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    role.add("gold", -price);
    // What is owned goes in; the shortfall was bought.
    pay(role, {std::min(c.fe, std::max<int64_t>(owned.fe, 0)), std::min(c.oil, std::max<int64_t>(owned.oil, 0)),
              std::min(c.lead, std::max<int64_t>(owned.lead, 0))});
    finish(ctx, role, b);
    Json reply = finishedReply(role, b);
    reply["time"] = 0;
    reply["allTime"] = 0;
    return Reply::ok(withResources(reply, role));
}

// {type, dbId} -> the running build finished for its time left's gold.
Reply speedUp(Context& ctx, Role& role, const Json& data) {
    auto [b, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    if (b.time() <= 0) return Reply::withCode(kNotMet);
    // Priced by the clock's remaining time, not the stored one, which stays at the full length
    // while the build runs.
    const int64_t price = speedUpPrice(ctx.clock.secondsLeft(role.id, b), role.get("lvUpFreeGold"));
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    if (price > 0) role.add("gold", -price);
    finish(ctx, role, b);
    return Reply::ok(finishedReply(role, b));
}

// {type, dbId} -> the running build stopped and its cost given back. A first
// construction on a plot leaves the plot empty again.
Reply cancel(Context& ctx, Role& role, const Json& data) {
    auto [b, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    if (b.time() <= 0) return Reply::withCode(kNotMet);
    // Copied now, because emptyPlot clears both in the record before the reply is made.
    const int64_t templateId = b.templateId(), lv = b.level();
    // Must come before emptyPlot, which zeroes the dbId that the clock's entry is keyed by.
    ctx.clock.stop(role.id, b.dbId());
    const bool firstBuild = b.plot && lv == 0;
    if (firstBuild) {
        auto row = ctx.tables.firstBuild.find(templateId);
        // construct charged this row and not one of the upgrade table, so the refund comes from it
        // too.
        if (row != ctx.tables.firstBuild.end()) pay(role, row->second.cost, -1);
        emptyPlot(*b.rec);
    } else {
        // The full cost of the level being built, the row upgrade charged, however much time has
        // passed.
        if (const Cost* c = ctx.tables.costOf(templateId, lv + 1)) pay(role, *c, -1);
        stopAt(*b.rec, lv);
    }
    role.changed = true;
    Json reply = identity(b, templateId);
    reply["lv"] = lv;
    return Reply::ok(withResources(reply, role));
}

// {blockId, buildType, dbId} -> the plot's building torn down.
Reply demolish(Context&, Role& role, const Json& data) {
    auto blockId = wholeField(data, "blockId"), buildType = wholeField(data, "buildType"),
         dbId = wholeField(data, "dbId");
    if (!blockId || !buildType || !dbId) return Reply::withCode(kInvalid);
    Json* plot = plotByBlock(role, *blockId);
    if (!plot || num(*plot, "templateId") == 0) return Reply::withCode(kGone);
    // Both must match, so a request naming an earlier building on this block does not tear down
    // one with another id or type.
    if (num(*plot, "dbId") != *dbId || num(*plot, "buildType") != *buildType) return Reply::withCode(kInvalid);
    if (num(*plot, "time") > 0) return Reply::withCode(kUpgrading);
    emptyPlot(*plot);
    role.changed = true;
    return Reply::ok(blockReply(role, *plot));
}

// {buildType, blockId} -> a new building on an empty plot, its first construction running.
Reply construct(Context& ctx, Role& role, const Json& data) {
    auto buildType = wholeField(data, "buildType"), blockId = wholeField(data, "blockId");
    if (!buildType || !blockId) return Reply::withCode(kInvalid);
    Json* plot = plotByBlock(role, *blockId);
    if (!plot) return Reply::withCode(kGone);
    auto row = ctx.tables.firstBuild.find(*buildType);
    // Three conditions share one code: the plot is empty, its canBuild text names the type, and a
    // first-construction cost is known.
    if (num(*plot, "templateId") != 0 || !allows(*plot, *buildType) || row == ctx.tables.firstBuild.end()) {
        return Reply::withCode(kNotMet);
    }
    if (centreLevel(role) < 1) return Reply::withCode(kCentreTooLow);
    if (!affords(role, row->second.cost)) return Reply::withCode(kNoResources);
    if (!queueFree(role)) return Reply::withCode(kQueuesBusy);
    // From here on nothing can be refused, so payment and the plot's fields change together.
    pay(role, row->second.cost);
    (*plot)["templateId"] = *buildType;
    (*plot)["buildType"] = *buildType;
    (*plot)["dbId"] = newDbId(role);
    (*plot)["buildLv"] = 0;
    // Comes after the dbId is set, as the clock needs it. The table may hold 0 seconds, which
    // would read as not running, hence the minimum of 1.
    startBuild(ctx, role, *plot, std::max<int64_t>(1, row->second.seconds));
    return Reply::ok(blockReply(role, *plot));
}

// {type, dbId}: the client's clock says the build is over. Only a running
// build rises; a build finished already (speed-up, an earlier request)
// answers its state as it is.
Reply upgradeOver(Context& ctx, Role& role, const Json& data) {
    auto [b, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    if (b.time() > 0) finish(ctx, role, b);
    return Reply::ok(finishedReply(role, b));
}

// {buildType, dbId, blockId}: a plot's first construction is over: level 1.
Reply constructionOver(Context& ctx, Role& role, const Json& data) {
    auto buildType = wholeField(data, "buildType"), dbId = wholeField(data, "dbId"),
         blockId = wholeField(data, "blockId");
    if (!buildType || !dbId || !blockId) return Reply::withCode(kInvalid);
    Json* plot = plotByBlock(role, *blockId);
    if (!plot) return Reply::withCode(kGone);
    if (num(*plot, "dbId") != *dbId || num(*plot, "buildType") != *buildType) return Reply::withCode(kInvalid);
    const Building b{plot, true};
    // A repeated request finds level 1 and time 0 and only reports the plot, so it cannot raise it
    // twice.
    if (b.level() == 0 && b.time() > 0) finish(ctx, role, b);
    return Reply::ok(blockReply(role, *plot));
}

// null -> {gold, buyBuild}: the extra build queue of the player's VIP tier.
Reply buyQueue(Context&, Role& role, const Json&) {
    const int64_t vip = role.get("vipLv");
    // Refuses unless the VIP tier is strictly higher than the one bought at. VIP 5 over a buyBuild
    // of 3 passes (3 against 4); VIP 6 over 5 does not, both being index 3.
    if (tierIndex(vip) >= tierIndex(role.get("buyBuild"))) return Reply::withCode(kVipTooLow);
    if (role.get("gold") < kQueuePrice) return Reply::withCode(kNoGold);
    role.add("gold", -kQueuePrice);
    // Holds the VIP level at the purchase, not a number of queues; queueFree only asks whether it
    // is above 0.
    role.info()["buyBuild"] = vip;
    return Reply::ok({{"gold", role.get("gold")}, {"buyBuild", vip}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> constructionHandlers(World& world, ConstructionLog log) {
    // One Context for the whole map: cancel and speedUp must see the ends that upgrade and
    // construct stored.
    auto ctx = std::make_shared<Context>(tables(log));
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"BuildAction", "buildinglvup"}] = onRole(world, ctx, upgrade);
    h[{"BuildAction", "buildinglvupNow"}] = onRole(world, ctx, upgradeNow);
    // Both names share one function: whether the finish is free depends on the allowance, not on
    // which name was sent.
    h[{"BuildAction", "buildOverSpeedUpFree"}] = onRole(world, ctx, speedUp);
    h[{"BuildAction", "buildOverSpeedUp"}] = onRole(world, ctx, speedUp);
    h[{"BuildAction", "cancelBuildLvup"}] = onRole(world, ctx, cancel);
    h[{"BuildAction", "removeOutskirtsBuilding"}] = onRole(world, ctx, demolish);
    h[{"BuildAction", "buildingOutskirtsBuild"}] = onRole(world, ctx, construct);
    h[{"BuildAction", "buildlvUpTimeOver"}] = onRole(world, ctx, upgradeOver);
    h[{"BuildAction", "buildingTimeOver"}] = onRole(world, ctx, constructionOver);
    h[{"PlayerAction", "buyBuildCount"}] = onRole(world, ctx, buyQueue);
    return h;
}

void installConstructionHandlers(DevServer& server) {
    // Used only while the tables load; the handlers keep the Context and not the log.
    auto log = [&server](std::string_view line) { server.log(line); };
    for (auto& [key, handler] : constructionHandlers(server.world(), log)) {
        server.setHandler(key.first, key.second, handler);
    }
}

}  // namespace devserver
