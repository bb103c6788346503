#include "devserver/Devices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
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
constexpr int32_t kNoSession = -2;
constexpr int32_t kInvalid = 3;      // "Invalid request."
constexpr int32_t kNoCrystal = 4;    // "Not enough resources."
constexpr int32_t kNoMedals = 10;    // "Not enough items."
constexpr int32_t kNoGold = 12;      // "Not enough gold. Recharge now?"
constexpr int32_t kVipTooLow = 15;   // "Your VIP level is too low."
constexpr int32_t kNoSuchJob = 17;   // "The target no longer exists."
constexpr int32_t kNotAllowed = 21;  // "You do not meet the conditions yet."

constexpr int64_t kWorkshop = 8;
constexpr int64_t kMaxBatch = 100;

// ---- tables -----------------------------------------------------------------------

struct Recipe {
    int64_t seconds = 0;  // per item, whole seconds up
    int64_t crystal = 0;
    int64_t medal = 0;
    int64_t unlockvip = 0;
};

struct Tables {
    std::map<int64_t, Recipe> recipes;
    std::map<int64_t, int64_t> queueNum;  // by VIP level
};

// A whole number of a request or a record: an integer, a whole finite number or decimal text.
std::optional<int64_t> whole(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) return std::nullopt;
    if (const Json& v = obj[key]; v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    }
    return intField(obj, key);
}

int64_t num(const Json& obj, const char* key) { return whole(obj, key).value_or(0); }

Tables loadTables() {
    Tables t;
    const Json &recipes = cachedBundleTable("itemcreat.json"), &vip = cachedBundleTable("VIP.json");
    for (const auto& [key, row] : recipes.items()) {
        const Json& time = row.is_object() ? row.value("time", Json()) : Json();
        auto id = intText(key);
        if (!id || !time.is_number() || !std::isfinite(time.get<double>()) || time.get<double>() < 0) {
            std::fprintf(stderr, "[devserver] devices: itemcreat.json row %s skipped\n", key.c_str());
            continue;
        }
        t.recipes[*id] = {static_cast<int64_t>(std::ceil(time.get<double>())), num(row, "crystal"),
                          num(row, "medal"), num(row, "unlockvip")};
    }
    for (const auto& [key, row] : vip.items()) {
        if (auto lv = intText(key)) t.queueNum[*lv] = num(row, "queueNum");
    }
    return t;
}

const Tables& tables() {
    static const Tables t = loadTables();
    return t;
}

// ---- the jobs -----------------------------------------------------------------------

// The end of each role's running job (the head of its queue) on the server's clock.
struct Head {
    int64_t jobId = 0;
    Clock::time_point end;
};

struct Context {
    std::mutex mu;
    std::map<int64_t, Head> heads;
    int64_t nextJobId = 1;
};

// The link's role with its workshop queue as the clock sees it now.
struct Workshop : Role {
    Clock::time_point now = Clock::now();
    Clock::time_point headEnd{};  // meaningful while the queue has a job

    // The stored lists, without entries that are no records.
    Json& list(const char* key) {
        Json& l = body[key];
        if (!l.is_array()) l = Json::array();
        l.erase(std::remove_if(l.begin(), l.end(), [](const Json& e) { return !e.is_object(); }), l.end());
        return l;
    }
    Json& queue() { return list("deviceJobs"); }
    Json& items() { return list("deviceItems"); }
    void addItems(int64_t templateId, int64_t count) {
        for (Json& e : items()) {
            if (num(e, "templateId") == templateId) {
                e["count"] = num(e, "count") + count;
                return;
            }
        }
        items().push_back({{"templateId", templateId}, {"count", count}});
    }

    // The workshop stands, is being built or may be built: the client opens it then.
    bool workshopOpen() {
        auto it = body.find("middleInterfaceVOs");
        if (it == body.end() || !it->is_array()) return false;
        for (const Json& r : *it) {
            if (num(r, "templateId") != kWorkshop) continue;
            const Json& canBuild = r.value("canBuild", Json());
            return num(r, "buildLv") > 0 || num(r, "time") > 0 || (canBuild.is_boolean() && canBuild.get<bool>());
        }
        return false;
    }
    int64_t queueSlots(const Tables& t) {
        auto it = t.queueNum.find(get("vipLv"));
        return (it == t.queueNum.end() ? 0 : it->second) + 1;
    }
};

// Whole seconds of a stored time, within a range the clock can add.
Clock::duration secondsOf(const Json& job, const char* key) {
    const Json& v = job.value(key, Json());
    const double s = v.is_number() ? v.get<double>() : 0;
    return std::chrono::seconds(static_cast<int64_t>(std::ceil(std::isfinite(s) ? std::clamp(s, 0.0, 1.0e9) : 0.0)));
}

// The head's end: the clock's record of it, or its stored time from now.
void readHead(Context& ctx, Workshop& role) {
    Json& q = role.queue();
    if (q.empty()) return;
    auto it = ctx.heads.find(role.id);
    const bool known = it != ctx.heads.end() && it->second.jobId == num(q[0], "id");
    role.headEnd = known ? it->second.end : role.now + secondsOf(q[0], "remainTime");
}

// The job ahead is gone (done or cancelled): the next one starts now.
void startNext(Workshop& role) {
    if (!role.queue().empty()) role.headEnd = role.now + secondsOf(role.queue()[0], "totalTime");
}

// Jobs whose time has run out give their items; the next starts where the one ahead ended.
void settle(Workshop& role) {
    Json& q = role.queue();
    while (!q.empty() && role.headEnd <= role.now) {
        role.addItems(num(q[0], "baseId"), num(q[0], "num"));
        q.erase(q.begin());
        if (!q.empty()) role.headEnd += secondsOf(q[0], "totalTime");
    }
}

// The queue with every job's time left now, counting the jobs ahead of it.
Json timed(Workshop& role) {
    Json q = role.queue();
    Clock::time_point end = role.headEnd;
    for (size_t i = 0; i < q.size(); ++i) {
        if (i > 0) end += secondsOf(q[i], "totalTime");
        const double left = std::chrono::duration<double>(end - role.now).count();
        q[i]["remainTime"] = static_cast<int64_t>(std::ceil(std::max(0.0, left)));
    }
    return q;
}

// Writes the times left and keeps the head's end on the clock.
void store(Context& ctx, Workshop& role) {
    role.queue() = timed(role);
    if (role.queue().empty()) {
        ctx.heads.erase(role.id);
    } else {
        ctx.heads[role.id] = {num(role.queue()[0], "id"), role.headEnd};
    }
}

Json listReply(Workshop& role) { return {{"list", timed(role)}}; }

using RoleHandler = std::function<Reply(Context&, Workshop&, const Json& data)>;

// A handler on the link's role, its queue settled first; the body is stored again after.
TcpHandler onRole(World& world, std::shared_ptr<Context> ctx, RoleHandler fn, bool workshopRequest = true) {
    return [&world, ctx, fn, workshopRequest](const TcpRequest& req) {
        auto found = roleOf(world, req);
        if (!found) return Reply::withCode(kNoSession);
        if (workshopRequest && whole(req.data, "buildId") != kWorkshop) return Reply::withCode(kInvalid);
        std::lock_guard lk(ctx->mu);
        Workshop role{std::move(*found)};
        role.info();  // stored as an object, as before any change
        readHead(*ctx, role);
        settle(role);
        Reply reply = fn(*ctx, role, req.data);
        store(*ctx, role);
        world.setInterface(role.id, role.body);
        return reply;
    };
}

// ---- the requests -------------------------------------------------------------------

Reply getQueue(Context&, Workshop& role, const Json&) { return Reply::ok(listReply(role)); }

// The counts of the items the workshop made: [{templateId, count}].
Reply getItems(Context&, Workshop& role, const Json&) {
    Json list = Json::array();
    for (const Json& e : role.items()) {
        if (num(e, "count") > 0) list.push_back({{"templateId", num(e, "templateId")}, {"count", num(e, "count")}});
    }
    return Reply::ok(list);
}

// {buildId, baseId, num} -> {state 1, info, produce}, or {state 2} with every queue busy.
Reply produce(Context& ctx, Workshop& role, const Json& data) {
    auto baseId = whole(data, "baseId"), count = whole(data, "num");
    if (!baseId || !count || *count < 1 || *count > kMaxBatch) return Reply::withCode(kInvalid);
    const auto recipe = tables().recipes.find(*baseId);
    if (recipe == tables().recipes.end()) return Reply::withCode(kInvalid);
    const Recipe& r = recipe->second;
    if (!role.workshopOpen()) return Reply::withCode(kNotAllowed);
    if (r.unlockvip > role.get("vipLv")) return Reply::withCode(kVipTooLow);
    if (role.get("crystal") < r.crystal * *count) return Reply::withCode(kNoCrystal);
    if (role.get("medal") < r.medal * *count) return Reply::withCode(kNoMedals);
    Json& q = role.queue();
    if (static_cast<int64_t>(q.size()) >= role.queueSlots(tables())) return Reply::ok({{"state", 2}});
    role.add("crystal", -r.crystal * *count);
    role.add("medal", -r.medal * *count);
    int64_t jobId = ctx.nextJobId++;
    for (const Json& j : q) jobId = std::max(jobId, num(j, "id") + 1);
    ctx.nextJobId = jobId + 1;
    const int64_t total = r.seconds * *count;
    if (q.empty()) role.headEnd = role.now + std::chrono::seconds(total);
    q.push_back({{"id", jobId}, {"baseId", *baseId}, {"num", *count}, {"totalTime", total}, {"buildId", kWorkshop}});
    return Reply::ok({{"state", 1}, {"info", role.info()}, {"produce", timed(role).back()}});
}

// The job of a {buildId, id} request: its index in the queue, or the refusal.
struct Named {
    size_t index = 0;
    int32_t refusal = 0;
};

Named named(Workshop& role, const Json& data) {
    auto id = whole(data, "id");
    if (!id) return {0, kInvalid};
    const Json& q = role.queue();
    for (size_t i = 0; i < q.size(); ++i) {
        if (num(q[i], "id") == *id) return {i, 0};
    }
    return {0, kNoSuchJob};
}

// {buildId, id} -> the running job done at once for ceil(time left / 60) gold.
Reply speedUp(Context&, Workshop& role, const Json& data) {
    auto [index, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    if (index != 0) return Reply::withCode(kNotAllowed);
    const double left = std::chrono::duration<double>(role.headEnd - role.now).count();
    const int64_t price = left > 0 ? static_cast<int64_t>(std::ceil(left / 60)) : 0;
    if (role.get("gold") < price) return Reply::withCode(kNoGold);
    role.add("gold", -price);
    Json& q = role.queue();
    role.addItems(num(q[0], "baseId"), num(q[0], "num"));
    q.erase(q.begin());
    startNext(role);
    return Reply::ok({{"produces", listReply(role)}, {"info", role.info()}});
}

// {buildId, id} -> the job dropped and its crystal and medals given back.
Reply cancel(Context&, Workshop& role, const Json& data) {
    auto [index, refusal] = named(role, data);
    if (refusal) return Reply::withCode(refusal);
    Json& q = role.queue();
    const Json job = q[index];
    const auto recipe = tables().recipes.find(num(job, "baseId"));
    if (recipe != tables().recipes.end()) {
        role.add("crystal", recipe->second.crystal * num(job, "num"));
        role.add("medal", recipe->second.medal * num(job, "num"));
    }
    q.erase(q.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the running job has an end of its own; those behind follow it.
    if (index == 0) startNext(role);
    return Reply::ok({{"info", role.info()}, {"produces", listReply(role)}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> deviceHandlers(World& world) {
    auto ctx = std::make_shared<Context>();
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"DeviceFactoryAction", "getProduceQueue"}] = onRole(world, ctx, getQueue);
    h[{"DeviceFactoryAction", "getItemsNum"}] = onRole(world, ctx, getItems, false);
    h[{"DeviceFactoryAction", "produce"}] = onRole(world, ctx, produce);
    h[{"DeviceFactoryAction", "speedUp"}] = onRole(world, ctx, speedUp);
    h[{"DeviceFactoryAction", "cancel"}] = onRole(world, ctx, cancel);
    return h;
}

}  // namespace devserver
