#include "devserver/Factory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

using namespace codes;

constexpr int64_t kFactory = 2;
constexpr int64_t kSecondFactory = 3;
constexpr int64_t kRefit = 11;
constexpr int64_t kMaxBatch = 100;
constexpr double kPerLevel = 0.05;
constexpr int64_t kTableMax = 1'000'000'000'000;  // larger table numbers are refused
constexpr int64_t kMaxUnitSeconds = 1'000'000;    // keeps a queue's ends within the clock's range
// A job that ended on the server's clock this recently is the one a refWarUnits is about.
constexpr auto kClaimWindow = std::chrono::seconds(10);

// Iron ore, oil, lead, titanium: the record's fields and the catalogue's cost fields.
constexpr std::array<const char*, 4> kResources{"ferrum", "oil", "lead", "titanium"};
using Resources = std::array<int64_t, 4>;
using ItemCounts = std::map<int64_t, int64_t>;  // item id -> count

void say(const std::string& line) { std::fprintf(stderr, "[devserver] factory: %s\n", line.c_str()); }

// A whole number: an integer, a whole finite number or decimal text.
std::optional<int64_t> whole(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it != obj.end() && it->is_number_float()) {
        const double d = it->get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    }
    return intField(obj, key);
}

int64_t num(const Json& obj, const char* key) { return whole(obj, key).value_or(0); }

// ---- tables -------------------------------------------------------------------

struct Recipe {
    Resources cost{};  // one unit
    int64_t seconds = 0;
};

struct Unit {
    int64_t position = 0, unlocklevel = 0, reformNeed = 0;
    Recipe make, refit;
    ItemCounts items;  // per unit, made or refitted
};

struct Tables {
    std::map<int64_t, Unit> units;
    std::map<int64_t, int64_t> queueNum;  // VIP level -> extra production queues
    std::set<int64_t> items;              // every item a unit needs
};

// Every field a table number from 0 to kTableMax; false when one is not.
bool readAll(const Json& row, std::initializer_list<std::pair<const char*, int64_t*>> fields) {
    for (auto [key, to] : fields) {
        auto v = whole(row, key);
        if (!v || *v < 0 || *v > kTableMax) return false;
        *to = *v;
    }
    return true;
}

// "0" or "" for none, else "id:count" pairs separated by ",".
std::optional<ItemCounts> parseItems(const Json& v) {
    ItemCounts out;
    if (v.is_number_integer() && v.get<int64_t>() == 0) return out;
    if (!v.is_string()) return std::nullopt;
    const std::string text = v.get<std::string>();
    if (text.empty() || text == "0") return out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t cut = std::min(text.find(',', from), text.size());
        const std::string pair = text.substr(from, cut - from);
        const size_t colon = pair.find(':');
        auto id = colon == std::string::npos ? std::nullopt : intText(pair.substr(0, colon));
        auto count = colon == std::string::npos ? std::nullopt : intText(pair.substr(colon + 1));
        if (!id || !count || *id <= 0 || *count <= 0 || *count > kTableMax) return std::nullopt;
        out[*id] += *count;
        from = cut + 1;
    }
    return out;
}

Tables loadTables() {
    Tables t;
    if (auto tank = bundleTable("Tank.json")) {
        for (const auto& [key, row] : tank->items()) {
            auto id = intText(key);
            Unit u;
            Resources& m = u.make.cost;
            Resources& r = u.refit.cost;
            const bool ok = id && readAll(row, {{"position", &u.position},
                                                {"unlocklevel", &u.unlocklevel},
                                                {"reformNeed", &u.reformNeed},
                                                {"needFerrum", &m[0]},
                                                {"needOil", &m[1]},
                                                {"needLead", &m[2]},
                                                {"needTitanium", &m[3]},
                                                {"needTime", &u.make.seconds},
                                                {"reformFerrum", &r[0]},
                                                {"reformOil", &r[1]},
                                                {"reformLead", &r[2]},
                                                {"reformTitanium", &r[3]},
                                                {"reformTime", &u.refit.seconds}});
            const bool timed = u.make.seconds <= kMaxUnitSeconds && u.refit.seconds <= kMaxUnitSeconds;
            auto items = ok && timed ? parseItems(row.value("needItem", Json(""))) : std::nullopt;
            if (!items) {
                say("Tank.json row " + key + " skipped: a cost, time or needItem is not readable");
                continue;
            }
            u.items = std::move(*items);
            for (const auto& [item, count] : u.items) t.items.insert(item);
            t.units[*id] = std::move(u);
        }
    }
    if (auto vip = bundleTable("VIP.json")) {
        for (const auto& [key, row] : vip->items()) {
            auto lv = intText(key);
            int64_t queues = 0;
            if (!lv || !readAll(row, {{"queueNum", &queues}})) {
                say("VIP.json row " + key + " skipped: no queueNum");
                continue;
            }
            t.queueNum[*lv] = queues;
        }
    }
    return t;
}

const Tables& catalogue() {
    static const Tables t = loadTables();
    return t;
}

// Seconds for one unit at a building level, rounded up as the client does.
int64_t unitSeconds(int64_t tableSeconds, int64_t level, double bonus) {
    double factor = 1 + kPerLevel * static_cast<double>(level) + bonus;
    if (!std::isfinite(factor) || factor <= 0) factor = 1;
    const double seconds = std::ceil(static_cast<double>(tableSeconds) / factor - 1e-9);
    return seconds <= 0 ? 0 : std::min(kMaxUnitSeconds, static_cast<int64_t>(std::min(seconds, 1e15)));
}

// ---- the role's body ----------------------------------------------------------

// `times` batches of a cost taken (negative: given back).
void pay(Role& role, const Resources& cost, int64_t times) {
    for (size_t i = 0; i < kResources.size(); ++i) role.add(kResources[i], -cost[i] * times);
}
bool affords(const Role& role, const Resources& cost, int64_t times) {
    for (size_t i = 0; i < kResources.size(); ++i) {
        if (role.get(kResources[i]) < cost[i] * times) return false;
    }
    return true;
}

// A base building's level; -1 when the role has none.
int64_t level(const Role& role, int64_t templateId) {
    auto it = role.body.find("middleInterfaceVOs");
    if (it == role.body.end() || !it->is_array()) return -1;
    for (const auto& r : *it) {
        if (num(r, "templateId") == templateId) return num(r, "buildLv");
    }
    return -1;
}
// A fraction of the role's addition record; 0 without one.
double bonus(const Role& role, const char* key) {
    auto it = role.body.find("playerAddition");
    if (it == role.body.end() || !it->is_object()) return 0;
    const Json& v = it->value(key, Json());
    const double b = v.is_number() ? v.get<double>() : 0;
    return std::isfinite(b) && b > -1 ? b : 0;
}

Json& troops(Role& role) {
    Json& t = role.body["troops"];
    if (!t.is_array()) t = Json::array();
    return t;
}
int64_t units(Role& role, int64_t baseId) {
    for (const auto& e : troops(role)) {
        if (num(e, "baseId") == baseId) return num(e, "num");
    }
    return 0;
}
// Changes the stock of a kind; an entry that reaches 0 goes.
void addUnits(Role& role, int64_t baseId, int64_t delta) {
    role.changed = true;
    Json& list = troops(role);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (num(*it, "baseId") != baseId) continue;
        const int64_t n = num(*it, "num") + delta;
        if (n > 0) {
            (*it)["num"] = n;
        } else {
            list.erase(it);
        }
        return;
    }
    if (delta > 0) list.push_back({{"baseId", baseId}, {"num", delta}});
}

// ---- the queues ---------------------------------------------------------------

struct Job {
    int64_t id = 0, baseId = 0, num = 0, totalTime = 0, buildId = 0;
    Clock::time_point end;
    Resources unitCost{};  // taken `num` times
    ItemCounts items;      // the whole batch's
    int64_t source = 0;    // refit: the kind given up, `num` units of it
};

struct Queue {
    std::vector<Job> jobs;                    // server order; each ends totalTime after the one ahead
    std::deque<Clock::time_point> unclaimed;  // ends reached on the clock that no refWarUnits asked for yet
};

struct Context {
    Context(World& w, FactoryClock c) : world(w), now(c ? std::move(c) : FactoryClock(&Clock::now)) {}
    World& world;
    FactoryClock now;
    const Tables& tables = catalogue();
    std::mutex mu;
    std::map<std::pair<int64_t, int64_t>, Queue> queues;  // (player, building)
    int64_t nextId = 1;
};

// One request about one building's queue, its finished jobs settled.
struct Call {
    Context& ctx;
    Role& role;
    Queue& queue;
    int64_t buildId;
    bool refit;
    Clock::time_point now;
    const Json& data;
};

int64_t secondsLeft(const Job& j, Clock::time_point now) {
    const double s = std::chrono::duration<double>(j.end - now).count();
    return s > 0 ? static_cast<int64_t>(std::ceil(s)) : 0;
}

Json jobJson(const Job& j, Clock::time_point now) {
    return {{"id", j.id},
            {"baseId", j.baseId},
            {"num", j.num},
            {"remainTime", secondsLeft(j, now)},
            {"totalTime", j.totalTime},
            {"buildId", j.buildId}};
}

Json listJson(const Call& c) {
    Json list = Json::array();
    for (const auto& j : c.queue.jobs) {
        if (secondsLeft(j, c.now) > 0) list.push_back(jobJson(j, c.now));
    }
    return list;
}

// "id:count,..." of every item a unit needs, with the role's counts.
std::string neededItems(const Call& c) {
    std::string out;
    for (int64_t item : c.ctx.tables.items) {
        if (!out.empty()) out += ',';
        out += std::to_string(item) + ':' + std::to_string(bagCount(c.ctx.world, c.role.id, item));
    }
    return out;
}

// Takes job k out of the queue; the jobs behind move up by the time it still had of its own.
Job takeOut(Queue& q, size_t k, Clock::time_point now) {
    const Clock::time_point start = k == 0 ? now : std::max(now, q.jobs[k - 1].end);
    const Clock::duration shift = std::max(Clock::duration::zero(), q.jobs[k].end - start);
    for (size_t i = k + 1; i < q.jobs.size(); ++i) q.jobs[i].end -= shift;
    Job j = std::move(q.jobs[k]);
    q.jobs.erase(q.jobs.begin() + static_cast<std::ptrdiff_t>(k));
    return j;
}

void settle(Role& role, Queue& q, Clock::time_point now) {
    while (!q.jobs.empty() && q.jobs.front().end <= now) {
        const Job& j = q.jobs.front();
        addUnits(role, j.baseId, j.num);
        q.unclaimed.push_back(j.end);
        q.jobs.erase(q.jobs.begin());
    }
    while (!q.unclaimed.empty() && q.unclaimed.front() + kClaimWindow < now) q.unclaimed.pop_front();
}

// The job the request's `id` names; the code refusing it when none.
std::optional<size_t> jobOf(const Call& c, int32_t& refusal) {
    auto id = whole(c.data, "id");
    refusal = id ? kGone : kInvalid;
    if (!id) return std::nullopt;
    for (size_t k = 0; k < c.queue.jobs.size(); ++k) {
        if (c.queue.jobs[k].id == *id) return k;
    }
    return std::nullopt;
}

Json producesJson(const Call& c) { return {{"list", listJson(c)}}; }

// ---- the requests ---------------------------------------------------------------

// {buildId} -> {list, needItems}
Reply produceQueue(Call& c) { return Reply::ok({{"list", listJson(c)}, {"needItems", neededItems(c)}}); }

// {buildId, baseId, num} -> {state 1, info, produce, needItems}, or {state 2} with every slot busy.
Reply order(Call& c) {
    auto baseId = whole(c.data, "baseId"), n = whole(c.data, "num");
    if (!baseId || !n || *n < 1 || *n > kMaxBatch) return Reply::withCode(kInvalid);
    auto row = c.ctx.tables.units.find(*baseId);
    if (row == c.ctx.tables.units.end()) return Reply::withCode(kInvalid);
    const Unit& unit = row->second;
    const bool offered = unit.position == 3 || unit.position == (c.refit ? 2 : 1);
    if (!offered || (c.refit && unit.reformNeed <= 0)) return Reply::withCode(kInvalid);
    const int64_t lv = level(c.role, c.buildId);
    if (lv < 0) return Reply::withCode(kGone);
    const int64_t unlockLv = c.refit ? std::max(level(c.role, kFactory), level(c.role, kSecondFactory)) : lv;
    if (lv < 1 || unit.unlocklevel > unlockLv) return Reply::withCode(kNotMet);

    const Recipe& recipe = c.refit ? unit.refit : unit.make;
    if (!affords(c.role, recipe.cost, *n)) return Reply::withCode(kNoResources);
    ItemCounts taken;
    for (auto [item, perUnit] : unit.items) {
        if (bagCount(c.ctx.world, c.role.id, item) < perUnit * *n) return Reply::withCode(kNoItems);
        taken[item] = -perUnit * *n;
    }
    if (c.refit && units(c.role, unit.reformNeed) < *n) return Reply::withCode(kNoUnits);
    auto slots = c.ctx.tables.queueNum.find(c.role.get("vipLv"));
    const int64_t queues = (slots == c.ctx.tables.queueNum.end() ? 0 : slots->second) + 1;
    if (static_cast<int64_t>(c.queue.jobs.size()) >= queues) return Reply::ok({{"state", 2}});
    if (!changeBag(c.ctx.world, c.role.id, taken)) return Reply::withCode(kNoItems);

    pay(c.role, recipe.cost, *n);
    Job j;
    j.id = c.ctx.nextId++;
    j.baseId = *baseId;
    j.num = *n;
    j.buildId = c.buildId;
    j.unitCost = recipe.cost;
    for (auto [item, count] : taken) j.items[item] = -count;
    if (c.refit) {
        j.source = unit.reformNeed;
        addUnits(c.role, j.source, -*n);
    }
    j.totalTime = unitSeconds(recipe.seconds, lv, bonus(c.role, c.refit ? "reformAdd" : "tankAdd")) * *n;
    const Clock::time_point start = c.queue.jobs.empty() ? c.now : std::max(c.now, c.queue.jobs.back().end);
    j.end = start + std::chrono::seconds(j.totalTime);
    c.queue.jobs.push_back(j);
    return Reply::ok(
        {{"state", 1}, {"info", c.role.info()}, {"produce", jobJson(j, c.now)}, {"needItems", neededItems(c)}});
}

// {buildId, id} -> {produces: {list}, info, troops}: the running job finished for its time's gold.
Reply speedUp(Call& c) {
    int32_t refusal = 0;
    auto k = jobOf(c, refusal);
    if (!k) return Reply::withCode(refusal);
    const Job& j = c.queue.jobs[*k];
    const int64_t left = secondsLeft(j, c.now);
    if (left > j.totalTime) return Reply::withCode(kNotMet);
    // One gold a started minute; free within the allowance, else the whole price.
    int64_t price = (left + 59) / 60;
    if (price <= c.role.get("produceFreeGold")) price = 0;
    if (c.role.get("gold") < price) return Reply::withCode(kNoGold);
    if (price > 0) c.role.add("gold", -price);
    const Job done = takeOut(c.queue, *k, c.now);
    addUnits(c.role, done.baseId, done.num);
    return Reply::ok({{"produces", producesJson(c)}, {"info", c.role.info()}, {"troops", troops(c.role)}});
}

// {buildId, id} -> {needItems, info, produces: {list}, troops}: the job dropped and its costs given back.
Reply cancel(Call& c) {
    int32_t refusal = 0;
    auto k = jobOf(c, refusal);
    if (!k) return Reply::withCode(refusal);
    const Job j = takeOut(c.queue, *k, c.now);
    pay(c.role, j.unitCost, -j.num);
    if (!changeBag(c.ctx.world, c.role.id, j.items)) say("cancel: the bag refused the items back");
    if (j.source > 0) addUnits(c.role, j.source, j.num);
    return Reply::ok({{"needItems", neededItems(c)},
                      {"info", c.role.info()},
                      {"produces", producesJson(c)},
                      {"troops", troops(c.role)}});
}

// {buildId} -> {troops}: the client's clock ended a job. One that ended on the
// server's clock lately is that job; otherwise the client is ahead (a virtual
// clock) and the running job ends now.
Reply refWarUnits(Call& c) {
    if (!c.queue.unclaimed.empty()) {
        c.queue.unclaimed.pop_front();
    } else if (!c.queue.jobs.empty()) {
        const Job done = takeOut(c.queue, 0, c.now);
        addUnits(c.role, done.baseId, done.num);
    }
    return Reply::ok({{"troops", troops(c.role)}});
}

using CallHandler = Reply (*)(Call&);

// A handler on the link's role and one building's queue of the action: the
// body is stored again when it changed.
TcpHandler onQueue(std::shared_ptr<Context> ctx, bool refit, CallHandler fn) {
    return [ctx, refit, fn](const TcpRequest& req) {
        std::lock_guard lk(ctx->mu);
        return onRole(ctx->world, req, [&](Role& role) {
            auto buildId = whole(req.data, "buildId");
            const bool served =
                buildId && (refit ? *buildId == kRefit : *buildId == kFactory || *buildId == kSecondFactory);
            if (!served) return Reply::withCode(kInvalid);
            Queue& queue = ctx->queues[{role.id, *buildId}];
            Call call{*ctx, role, queue, *buildId, refit, ctx->now(), req.data};
            settle(role, queue, call.now);
            return fn(call);
        });
    };
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> factoryHandlers(World& world, FactoryClock clock) {
    auto ctx = std::make_shared<Context>(world, std::move(clock));
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    for (const auto& [action, refit] :
         {std::pair{"TankFactoryAction", false}, std::pair{"ReformFactoryAction", true}}) {
        h[{action, "getProduceQueue"}] = onQueue(ctx, refit, produceQueue);
        h[{action, refit ? "reform" : "produce"}] = onQueue(ctx, refit, order);
        h[{action, "speedUp"}] = onQueue(ctx, refit, speedUp);
        h[{action, "cancel"}] = onQueue(ctx, refit, cancel);
        h[{action, "refWarUnits"}] = onQueue(ctx, refit, refWarUnits);
    }
    return h;
}

void installFactoryHandlers(DevServer& server, FactoryClock clock) {
    for (auto& [key, handler] : factoryHandlers(server.world(), std::move(clock))) {
        server.setHandler(key.first, key.second, handler);
    }
}

}  // namespace devserver
