/*
 * Runs the marches of the world's roles: units go out, gather, garrison another role's base or
 * come back, and their states advance as time passes. The marches live in memory under their
 * owner, and a schedule ordered by time names the one that is due next. No timer runs here; due
 * steps are taken when tick, a request or a new march calls settle, which works through everything
 * that has fallen due. After a change the owner's list is copied into its body in the world, and
 * the roles concerned get pushes. One mutex per book guards the marches and the schedule.
 */
#include "devserver/Marches.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"
#include "devserver/ArmyGroupRaces.h"
#include "devserver/Troops.h"
#include "devserver/WorldMap.h"

namespace devserver {

namespace {

using namespace codes;
using Clock = std::chrono::steady_clock;

// The value goes to the client as the march's `type`. States 1, 3, 6 and 7 are legs with an end
// time, 2 ends when the load is full, and 4, 5 and 8 last until a request changes them. A
// strongpoint march comes only from add.
enum State : int64_t {
    kToTarget = 1,
    kGathering = 2,
    kReturning = 3,
    kStandingBy = 4,
    kGarrison = 5,
    kToGarrison = 6,
    kFromGarrison = 7,
    kStrongpoint = 8,
};

bool timed(int64_t type) {
    return type == kToTarget || type == kReturning || type == kToGarrison || type == kFromGarrison;
}

// The record's resource of each resource point kind 1..5.
constexpr std::array<const char*, 5> kResourceOfKind = {"crystal", "ferrum", "oil", "lead", "titanium"};

// The reply's name of each resource of the record.
constexpr std::array<std::pair<const char*, const char*>, 5> kReplyResources = {
    {{"crystal", "crystal"}, {"fe", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"titan", "titanium"}}};

std::string textOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

double numberOf(const Json& obj, const char* key, double fallback = 0) {
    const Json& v = memberOf(obj, key);
    return v.is_number() ? v.get<double>() : fallback;
}

// Rounds up to the millisecond, so a march is not due before its load is full; a negative span
// counts as zero.
Clock::duration seconds(double s) {
    return std::chrono::milliseconds(static_cast<int64_t>(std::ceil(std::max(0.0, s) * 1000)));
}

// 10 s plus 6 s a cell of distance from the owner's base, rounded up.
int64_t plainLegSeconds(const World& world, int64_t owner, int64_t x, int64_t y) {
    // From a base at 10,10 to 13,14 is 5 cells, which makes 10 + 30 = 40 s. A role without a
    // record or position counts as standing on the target, which leaves the 10 s.
    const Json info = world.playerInfo(owner).value_or(Json::object());
    const double dx = static_cast<double>(x - intField(info, "x").value_or(x));
    const double dy = static_cast<double>(y - intField(info, "y").value_or(y));
    return 10 + static_cast<int64_t>(std::ceil(6 * std::sqrt(dx * dx + dy * dy)));
}

// Whole seconds from `at` to `end`, rounded up; 0 once passed.
int64_t secondsLeft(Clock::time_point end, Clock::time_point at) {
    if (end <= at) return 0;
    // Adding 999 before the division rounds up: 1500 ms give 2 s, 1000 ms give 1 s.
    return (std::chrono::duration_cast<std::chrono::milliseconds>(end - at).count() + 999) / 1000;
}

// One march with all that its state needs. Owner and troopId are its key in byOwner and in the
// schedule; `type` decides which of the times and amounts are in use.
struct March {
    int64_t owner = 0, troopId = 0, type = kToTarget;
    Clock::time_point legEnd{};
    int64_t allTime = 0;
    // While gathering, the amount is worked out from this moment on; no field is counted up as
    // time passes.
    Clock::time_point gatherFrom{};
    double gathered = 0;  // as of gatherFrom
    // maxRes is the load the units can carry and the cap of what they gather; resGather is the
    // amount per second.
    double maxRes = 0, resGather = 0;
    int64_t resType = 0, resLv = 0, x = 0, y = 0, terrainId = 0, sId = 0, atklv = 0;
    std::string atkPlayer;
    Json arms = Json::array();
    bool gathers = false;
    int64_t host = 0;      // the role whose base it garrisons
    int64_t defender = 0;  // the role whose base it attacks, until it arrives
    // The march's own entry in the schedule, empty when none is due. It must be cleared whenever
    // that entry is erased, or the next reschedule would erase through a dead iterator.
    std::optional<std::multimap<Clock::time_point, std::pair<int64_t, int64_t>>::iterator> due;
};

}  // namespace

// Apart from legSeconds and the request handlers, which lock for themselves, these methods expect
// the caller to hold `mu`. The mutex is not recursive, so none of them may go back through the
// public Marches methods that lock.
struct Marches::Impl {
    Impl(DevServer& s, MarchOptions o) : server(s), opt(std::move(o)) {
        if (!opt.clock) opt.clock = &Clock::now;
    }

    DevServer& server;
    MarchOptions opt;
    std::mutex mu;
    // Map nodes stay put, so a March pointer or reference holds while other marches come and go,
    // until its own is erased.
    std::map<int64_t, std::map<int64_t, March>> byOwner;
    std::multimap<Clock::time_point, std::pair<int64_t, int64_t>> schedule;

    World& world() const { return server.world(); }
    void log(const std::string& line) { server.log("marches: " + line); }

    // ---- records ---------------------------------------------------------------

    double nowRes(const March& m, Clock::time_point at) const {
        // Outside gathering the stored amount stands still. Within it, 20 stored, 4 a second and
        // 10 s elapsed give 60, or maxRes if that is lower.
        if (m.type != kGathering) return m.gathered;
        const double since = std::chrono::duration<double>(at - m.gatherFrom).count();
        return std::min(m.maxRes, m.gathered + m.resGather * std::max(0.0, since));
    }

    // The form in which the client sees a march. The remaining time is worked out for `at`,
    // amounts are cut to whole numbers, and states without a leg report time 0.
    Json record(const March& m, Clock::time_point at) const {
        return {{"troopId", m.troopId},
                {"type", m.type},
                {"time", timed(m.type) ? secondsLeft(m.legEnd, at) : 0},
                {"allTime", m.allTime},
                {"nowRes", static_cast<int64_t>(std::floor(nowRes(m, at)))},
                {"maxRes", static_cast<int64_t>(m.maxRes)},
                {"resGather", m.resGather},
                {"resType", m.resType},
                {"resLv", m.resLv},
                {"atkPlayer", m.atkPlayer},
                {"atklv", m.atklv},
                {"x", m.x},
                {"y", m.y},
                {"terrainId", m.terrainId},
                {"sId", m.sId},
                {"arms", m.arms}};
    }

    Json listOf(int64_t owner, Clock::time_point at) const {
        Json out = Json::array();
        if (auto it = byOwner.find(owner); it != byOwner.end()) {
            for (const auto& [id, m] : it->second) out.push_back(record(m, at));
        }
        return out;
    }

    // The body keeps the list as of its last change.
    void mirror(int64_t owner, Clock::time_point at) {
        world().patchInterface(owner, {{"worldTroops", listOf(owner, at)}});
    }

    March* find(int64_t owner, int64_t troopId) {
        auto it = byOwner.find(owner);
        if (it == byOwner.end()) return nullptr;
        auto m = it->second.find(troopId);
        return m == it->second.end() ? nullptr : &m->second;
    }

    int64_t nextTroopId() {
        // Shared by every book in the process, so a troop id is not repeated even between owners
        // or worlds.
        static std::atomic<int64_t> next{1};
        return next++;
    }

    // ---- the clock -------------------------------------------------------------

    std::optional<Clock::time_point> dueOf(const March& m) const {
        if (timed(m.type)) return m.legEnd;
        // Full after the missing amount divided by the rate: 100 wanted, 20 held and 4 a second
        // make 20 s. With no rate there is no due time, and the march gathers until it is called
        // back.
        if (m.type == kGathering && m.resGather > 0) {
            return m.gatherFrom + seconds((m.maxRes - m.gathered) / m.resGather);
        }
        return std::nullopt;
    }

    void reschedule(March& m) {
        // To be called after each change of state, leg end or gathering. The old entry goes first,
        // or the march would fall due twice.
        if (m.due) schedule.erase(*m.due);
        m.due.reset();
        if (auto at = dueOf(m)) m.due = schedule.emplace(*at, std::make_pair(m.owner, m.troopId));
    }

    int64_t legSeconds(int64_t owner, int64_t x, int64_t y) const {
        return opt.legSeconds > 0 ? opt.legSeconds : plainLegSeconds(world(), owner, x, y);
    }

    // Starts a leg between the owner's base and the march's cell; both directions are measured
    // alike. It leaves the schedule alone, so the caller must follow with reschedule or insert.
    void leg(March& m, int64_t type, Clock::time_point at) {
        m.type = type;
        m.allTime = legSeconds(m.owner, m.x, m.y);
        m.legEnd = at + std::chrono::seconds(m.allTime);
    }

    // ---- pushes and the other parties ------------------------------------------

    void push(int64_t owner, const char* name, const Json& fields) {
        if (!pushMarch(server, owner, name, fields)) log(std::string(name) + ": role has no game link");
    }

    void pushTo(int64_t role, const char* name, const Json& body) {
        for (int id : gameLinksOf(server, role)) server.pushTo(id, name, body);
    }

    // The garrison as the host sees it; `armyId` is the march's troopId. The time is the length of
    // the whole leg, not what is left of it.
    Json garrisonEntry(const March& m) const {
        const Json info = world().playerInfo(m.owner).value_or(Json::object());
        return {{"playerId", m.owner},
                {"armyId", m.troopId},
                {"playerName", textOf(info, "name")},
                {"state", m.type},
                {"time", m.type == kToGarrison ? m.allTime : 0},
                {"load", static_cast<int64_t>(m.maxRes)},
                {"arms", m.arms}};
    }

    // The host's body is where garrison entries are kept, so they can exist without a march in
    // this book. The result is a copy: changes count only once stored.
    Json entriesOf(int64_t host) const {
        const Json body = world().interfaceOf(host).value_or(Json::object());
        const Json& list = memberOf(body, "garrisonTroopVOs");
        return list.is_array() ? list : Json::array();
    }

    void storeEntries(int64_t host, const Json& list) {
        world().patchInterface(host, {{"garrisonTroopVOs", list}});
        pushTo(host, "notifyGarrisonInfo", {{"garrisonTroopVOs", list}});
    }

    static bool sameEntry(const Json& e, int64_t playerId, int64_t armyId) {
        return intField(e, "playerId") == playerId && intField(e, "armyId") == armyId;
    }

    // The host's entry of the garrison, put in or replaced.
    void setEntry(const March& m) {
        // Host 0 means that no base was found at the target cell, or that the entry has been
        // dropped.
        if (m.host == 0) return;
        Json list = entriesOf(m.host);
        const Json entry = garrisonEntry(m);
        auto it =
            std::find_if(list.begin(), list.end(), [&](const Json& e) { return sameEntry(e, m.owner, m.troopId); });
        if (it == list.end()) {
            list.push_back(entry);
        } else {
            *it = entry;
        }
        storeEntries(m.host, list);
    }

    void dropEntry(March& m) {
        if (m.host == 0) return;
        Json list = entriesOf(m.host), left = Json::array();
        for (const Json& e : list) {
            if (!sameEntry(e, m.owner, m.troopId)) left.push_back(e);
        }
        world().patchInterface(m.host, {{"garrisonTroopVOs", left}});
        pushTo(m.host, "notifyGarrisonArmyBack", {{"playerId", m.owner}, {"armyId", m.troopId}});
        // Clearing the host makes a second call do nothing, so a garrison called back is not
        // reported again when it gets home.
        m.host = 0;
    }

    // The attacked role's hostile march ends as the march arrives.
    void endHostile(March& m) {
        if (m.defender == 0) return;
        pushMarch(server, m.defender, "notifyWorldTroopDefState", {{"troopId", m.troopId}});
        m.defender = 0;
    }

    // ---- steps -----------------------------------------------------------------

    // Units home, the gathered amount into the record, the march gone. True
    // when it brought resources.
    bool home(March& m) {
        // Kept because the march is erased at the end: after home returns, `m` no longer refers to
        // anything, and callers must copy what they need before the call.
        const int64_t owner = m.owner, troopId = m.troopId;
        const Json body = world().interfaceOf(owner).value_or(Json::object());
        Json troops = memberOf(body, "troops");
        for (const Json& a : m.arms) {
            const auto id = intField(a, "id"), count = intField(a, "count");
            if (id && count && *id > 0 && *count > 0) troops = withUnits(std::move(troops), *id, *count);
        }
        world().patchInterface(owner, {{"troops", troops}});
        // Fractions are lost: 99.7 gathered brings 99. A march that does not gather brings
        // nothing, even with a resource type set.
        const int64_t amount = static_cast<int64_t>(std::floor(m.gathered));
        const bool brought = m.gathers && amount > 0 && m.resType >= 1 && m.resType <= 5;
        if (brought) {
            const char* key = kResourceOfKind[static_cast<size_t>(m.resType - 1)];
            const int64_t held = intField(memberOf(body, "playerInfoVO"), key).value_or(0);
            world().patchPlayerInfo(owner, {{key, held + amount}});
            noteGathered(world(), owner, m.resType, amount);
        }
        endHostile(m);
        dropEntry(m);
        if (m.due) schedule.erase(*m.due);
        byOwner[owner].erase(troopId);
        return brought;
    }

    // The march's next state at the end of its leg (or its gathering); the
    // owner's push unless the change is a request's reply. False when the
    // march is gone.
    bool step(March& m, Clock::time_point at, bool tell) {
        // Copies, since home destroys the march in the branches that return false.
        const int64_t owner = m.owner, troopId = m.troopId;
        switch (m.type) {
            case kToTarget:
                endHostile(m);
                if (m.gathers) {
                    m.type = kGathering;
                    // Counts from the due time, not from the moment settle runs, so a late call
                    // loses nothing.
                    m.gatherFrom = at;
                    m.gathered = 0;
                    m.allTime = 0;
                    if (tell)
                        push(owner, "NotifyWorldTroopGatherState",
                             {{"troopId", troopId},
                              {"gather", 0},
                              {"allGather", static_cast<int64_t>(m.maxRes)},
                              {"nowstate", kGathering},
                              {"resGather", m.resGather}});
                } else {
                    // Without gathering the march turns back at once; no battle is worked out
                    // here.
                    leg(m, kReturning, at);
                    if (tell) pushAtkOver(m);
                }
                break;
            case kGathering:
                // Written down before the state changes, because nowRes reads the stored amount
                // once gathering has ended.
                m.gathered = m.maxRes;
                leg(m, kReturning, at);
                if (tell) pushAtkOver(m);
                break;
            case kReturning: {
                const bool brought = home(m);
                if (!tell) return false;
                if (brought) {
                    push(owner, "notfiyGatherArmyOver", {{"deleteTroopId", troopId}});
                } else {
                    push(owner, "notifyWorldTroopDelete", {{"troopId", troopId}});
                }
                return false;
            }
            case kToGarrison:
                m.type = kStandingBy;
                setEntry(m);
                if (tell) push(owner, "notifyGarrsionArrive", record(m, at));
                break;
            case kFromGarrison:
                home(m);
                if (tell) push(owner, "notifyWorldTroopDelete", {{"troopId", troopId}});
                return false;
            default:
                return true;
        }
        reschedule(m);
        return true;
    }

    void pushAtkOver(const March& m) {
        push(m.owner, "notifyAtkPlayerOver",
             {{"troopId", m.troopId},
              {"time", m.allTime},
              {"allTime", m.allTime},
              {"nowstate", m.type},
              {"armys", m.arms}});
    }

    // Every step due by `now`, each at the time it fell due.
    size_t settle(Clock::time_point now) {
        size_t steps = 0;
        std::map<int64_t, Clock::time_point> changed;
        // The front is read anew each turn, because a step can add an entry that is also due. With
        // legs of 40 s and a march that arrived 50 s ago without gathering, one call turns it back
        // and then brings it home, as of 10 s ago.
        while (!schedule.empty() && schedule.begin()->first <= now) {
            const auto [at, key] = *schedule.begin();
            // `at` and `key` are copies, so the entry can go first. The march's iterator to it is
            // then dead and is cleared before step reschedules.
            schedule.erase(schedule.begin());
            March* m = find(key.first, key.second);
            if (!m) continue;
            m->due.reset();
            step(*m, at, true);
            ++steps;
            changed[key.first] = now;
        }
        for (const auto& [owner, at] : changed) mirror(owner, at);
        return steps;
    }

    // ---- starting ----------------------------------------------------------------

    static Json armsOf(const Json& items) {
        Json arms = Json::array();
        for (const Json& item : items) {
            arms.push_back({{"id", intField(item, "baseId").value_or(0)},
                            {"index", intField(item, "position").value_or(0)},
                            {"count", intField(item, "num").value_or(0)}});
        }
        return arms;
    }

    static double loadOf(const Json& arms) {
        const Json& units = cachedBundleTable("Tank.json");
        double load = 0;
        for (const Json& a : arms) {
            // A unit that the table does not know adds no load. Ten units of load 20 add 200.
            const Json& row = memberOf(units, std::to_string(intField(a, "id").value_or(0)).c_str());
            load += numberOf(row, "load") * static_cast<double>(intField(a, "count").value_or(0));
        }
        return load;
    }

    // The role whose base stands on exactly this cell, other than the one asking; 0 when there is
    // none.
    int64_t roleAt(int64_t self, int64_t x, int64_t y) const {
        for (const Json& info : world().playerInfos()) {
            const int64_t id = intField(info, "playerId").value_or(0);
            if (id != self && intField(info, "x") == x && intField(info, "y") == y) return id;
        }
        return 0;
    }

    // The target cell's kind, level and owner onto the march.
    void target(March& m) const {
        // Valid coordinates run from 0 to kWorldSize - 1. A target outside them keeps the
        // defaults: no resource, no owner, no gathering.
        if (m.x < 0 || m.y < 0 || m.x >= kWorldSize || m.y >= kWorldSize) return;
        const Json cell = worldCell(world(), m.x, m.y);
        m.resType = intField(cell, "resType").value_or(0);
        m.resLv = intField(cell, "lv").value_or(0);
        m.atkPlayer = textOf(cell, "playerName");
        m.atklv = intField(cell, "playerlv").value_or(0);
        // A resource point with a player on it is not gathered from; the march then only goes
        // there and back.
        m.gathers = m.resType >= 1 && m.resType <= 5 && intField(cell, "playerId").value_or(0) == 0;
        if (m.gathers) {
            // Twice the level, at least level 1, times the cell's yield factor: level 3 with 1.5
            // gives 9 a second.
            m.resGather = 2 * static_cast<double>(std::max<int64_t>(1, m.resLv)) * numberOf(cell, "yieldUp", 1);
        }
    }

    March& insert(March m) {
        auto& slot = byOwner[m.owner][m.troopId];
        slot = std::move(m);
        reschedule(slot);
        return slot;
    }

    std::optional<Json> start(int64_t owner, const Json& data, const Json& items, bool garrison) {
        const auto body = world().interfaceOf(owner);
        if (!body) return std::nullopt;
        const Clock::time_point now = opt.clock();
        settle(now);
        March m;
        m.owner = owner;
        m.troopId = nextTroopId();
        m.x = intField(data, "x").value_or(0);
        m.y = intField(data, "y").value_or(0);
        m.terrainId = intField(data, "terrainId").value_or(0);
        m.arms = armsOf(items);
        m.maxRes = loadOf(m.arms);
        target(m);
        leg(m, garrison ? kToGarrison : kToTarget, now);
        const int64_t role = roleAt(owner, m.x, m.y);
        if (garrison) {
            // target may have marked the cell as gatherable; troops sent as a garrison take
            // nothing from it.
            m.gathers = false;
            m.host = role;
        } else {
            m.defender = role;
        }
        // The units leave the stock.
        Json troops = memberOf(*body, "troops");
        for (const Json& a : m.arms)
            troops = withUnits(std::move(troops), a["id"].get<int64_t>(), -a["count"].get<int64_t>());
        world().patchInterface(owner, {{"troops", troops}});
        March& stored = insert(std::move(m));
        if (stored.host) setEntry(stored);
        if (stored.defender) hostile(stored, textOf(memberOf(*body, "playerInfoVO"), "name"));
        mirror(owner, now);
        return record(stored, now);
    }

    // Adds the attack to the defender's stored list and pushes that one entry, so a defender who
    // is offline still has it in its body.
    void hostile(const March& m, const std::string& name) {
        const Json entry = {{"troopId", m.troopId}, {"type", 2}, {"name", name}, {"x", m.x}, {"y", m.y},
                            {"time", m.allTime}};
        const Json body = world().interfaceOf(m.defender).value_or(Json::object());
        const Json& had = memberOf(body, "atkWorldInfoVOs");
        Json list = had.is_array() ? had : Json::array();
        list.push_back(entry);
        world().patchInterface(m.defender, {{"atkWorldInfoVOs", list}});
        pushTo(m.defender, "notifyAtkWorld", entry);
    }

    // Places a march in any of the eight states as the record describes it. Unlike start, it takes
    // no units from the stock and tells no host or defender.
    std::optional<int64_t> add(int64_t owner, const Json& r) {
        const auto type = intField(r, "type");
        if (!world().interfaceOf(owner) || !type || *type < 1 || *type > 8) return std::nullopt;
        const Clock::time_point now = opt.clock();
        settle(now);
        March m;
        m.owner = owner;
        m.troopId = nextTroopId();
        m.type = *type;
        m.x = intField(r, "x").value_or(0);
        m.y = intField(r, "y").value_or(0);
        m.terrainId = intField(r, "terrainId").value_or(0);
        m.sId = intField(r, "sId").value_or(0);
        m.resType = intField(r, "resType").value_or(0);
        m.resLv = intField(r, "resLv").value_or(0);
        m.atkPlayer = textOf(r, "atkPlayer");
        m.atklv = intField(r, "atklv").value_or(0);
        m.arms = memberOf(r, "arms").is_array() ? memberOf(r, "arms") : Json::array();
        m.maxRes = numberOf(r, "maxRes", loadOf(m.arms));
        m.resGather = numberOf(r, "resGather");
        m.gathered = numberOf(r, "nowRes");
        m.gatherFrom = now;
        // A resource type alone is enough, so that a march added on its way out will gather and
        // one on its way back delivers its amount.
        m.gathers = m.type == kGathering || (m.resType >= 1 && m.resType <= 5);
        if (timed(m.type)) {
            // At least 1 s is left, and the whole leg is no shorter than the rest: time 30 with
            // allTime 20 gives 30 for both.
            const int64_t left = std::max<int64_t>(1, intField(r, "time").value_or(1));
            m.allTime = std::max(left, intField(r, "allTime").value_or(left));
            m.legEnd = now + std::chrono::seconds(left);
        }
        const int64_t id = insert(std::move(m)).troopId;
        mirror(owner, now);
        return id;
    }

    // ---- requests ------------------------------------------------------------------

    using OwnFn = Reply (Impl::*)(March&, const Json& body, Clock::time_point);

    // A request of the march's owner about one of its marches in one of `states`.
    TcpHandler own(std::initializer_list<int64_t> states, OwnFn fn) {
        // Copied because the initializer list's array ends with the call, while the handler lives
        // on.
        std::vector<int64_t> allowed(states);
        return [this, allowed, fn](const TcpRequest& req) {
            std::lock_guard lk(mu);
            const auto role = roleOf(world(), req);
            if (!role) return Reply::withCode(kNoSession);
            const int64_t owner = role->id;
            const Clock::time_point now = opt.clock();
            // Brings the states up to date before the check: a march that has just arrived no
            // longer counts as on its way, and speeding it up is refused without payment.
            settle(now);
            const auto troopId = wholeValue(memberOf(req.data, "troopId"));
            March* m = troopId ? find(owner, *troopId) : nullptr;
            if (!m || std::find(allowed.begin(), allowed.end(), m->type) == allowed.end()) {
                log(req.method + ": no march of role " + std::to_string(owner) + " in that state");
                return Reply::withCode(kInvalid);
            }
            // The body is read after settle and is a copy, so `fn` must read the world again for
            // what it changes itself. `m` may be gone when it returns, hence the saved owner.
            Reply reply = (this->*fn)(*m, world().interfaceOf(owner).value_or(Json::object()), now);
            mirror(owner, now);
            return reply;
        };
    }

    // Takes ceil(seconds left / 60) gold; the refusal code, or 0.
    int32_t pay(const March& m, const Json& body, Clock::time_point now) {
        // 61 s left cost 2 gold and 60 s cost 1. On a refusal nothing has been changed.
        const int64_t price = (secondsLeft(m.legEnd, now) + 59) / 60;
        const int64_t gold = intField(memberOf(body, "playerInfoVO"), "gold").value_or(0);
        if (gold < price) return kNoGold;
        world().patchPlayerInfo(m.owner, {{"gold", gold - price}});
        return 0;
    }

    int64_t goldOf(int64_t owner) const {
        return intField(world().playerInfo(owner).value_or(Json::object()), "gold").value_or(0);
    }

    Reply speedUpOut(March& m, const Json& body, Clock::time_point now) {
        if (int32_t refused = pay(m, body, now)) return Reply::withCode(refused);
        // No push, because the reply carries the new state. The step from kToTarget does not erase
        // the march, so `m` can still be read.
        step(m, now, false);
        const Json& repairs = memberOf(body, "repairs");
        return Reply::ok({{"troopId", m.troopId},
                          {"nowstate", m.type},
                          {"nowTime", timed(m.type) ? secondsLeft(m.legEnd, now) : 0},
                          {"allTime", m.allTime},
                          {"nowRes", static_cast<int64_t>(std::floor(nowRes(m, now)))},
                          {"gather", m.resGather},
                          {"allGather", static_cast<int64_t>(m.maxRes)},
                          {"gold", goldOf(m.owner)},
                          {"repairCount", repairs.is_array() ? repairs.size() : 0},
                          {"type", 1}});
    }

    Reply gatherBack(March& m, const Json&, Clock::time_point now) {
        // Fixes the amount while the state is still gathering; after leg it would no longer grow
        // with time, and what was gathered since gatherFrom would be lost.
        m.gathered = nowRes(m, now);
        leg(m, kReturning, now);
        reschedule(m);
        return Reply::ok(change(m, now));
    }

    Json change(const March& m, Clock::time_point now) const {
        Json r = record(m, now);
        return {{"troopId", r["troopId"]}, {"type", r["type"]},     {"time", r["time"]},
                {"allTime", r["allTime"]}, {"nowRes", r["nowRes"]}, {"maxRes", r["maxRes"]}};
    }

    Reply speedUpBack(March& m, const Json& body, Clock::time_point now) {
        if (int32_t refused = pay(m, body, now)) return Reply::withCode(refused);
        // Saved before home, which destroys the march; the record is read afterwards, so the reply
        // has the totals with the load added.
        const int64_t owner = m.owner, troopId = m.troopId;
        home(m);
        const Json info = world().playerInfo(owner).value_or(Json::object());
        Json reply = {{"troopId", troopId}, {"gold", intField(info, "gold").value_or(0)}};
        for (auto [field, key] : kReplyResources) reply[field] = intField(info, key).value_or(0);
        return Reply::ok(reply);
    }

    Reply garrisonBack(March& m, const Json&, Clock::time_point now) {
        dropEntry(m);
        leg(m, kFromGarrison, now);
        reschedule(m);
        return Reply::ok({{"troopId", m.troopId}, {"type", m.type}, {"time", m.allTime}, {"allTime", m.allTime}});
    }

    Reply speedUpGarrison(March& m, const Json& body, Clock::time_point now) {
        if (int32_t refused = pay(m, body, now)) return Reply::withCode(refused);
        step(m, now, false);
        return Reply::ok({{"troopId", m.troopId}, {"type", m.type}, {"time", 0}, {"allTime", m.allTime}});
    }

    Reply speedUpHome(March& m, const Json& body, Clock::time_point now) {
        if (int32_t refused = pay(m, body, now)) return Reply::withCode(refused);
        return homeNow(m, body, now);
    }

    // Sends the units home at once. A strongpoint march comes here directly and pays nothing;
    // speedUpHome comes here after payment.
    Reply homeNow(March& m, const Json&, Clock::time_point) {
        const int64_t troopId = m.troopId;
        home(m);
        return Reply::ok({{"troopId", troopId}});
    }

    // ---- the host's requests about a garrison at its base ----------------------------

    using HostFn = Reply (Impl::*)(int64_t host, Json& list, size_t entry, Clock::time_point);

    // Wraps a request of the host in the same way as own does for the owner, but picks an entry of
    // the host's stored garrison list. With needsPlayer false the army id alone is enough.
    TcpHandler hosted(bool needsPlayer, std::initializer_list<int64_t> states, HostFn fn) {
        std::vector<int64_t> allowed(states);
        return [this, needsPlayer, allowed, fn](const TcpRequest& req) {
            std::lock_guard lk(mu);
            const auto role = roleOf(world(), req);
            if (!role) return Reply::withCode(kNoSession);
            const int64_t host = role->id;
            const Clock::time_point now = opt.clock();
            settle(now);
            const auto armyId = wholeValue(memberOf(req.data, "troopId"));
            const auto playerId = wholeValue(memberOf(req.data, "garrisonPlayerId"));
            Json list = entriesOf(host);
            size_t at = list.size();
            for (size_t i = 0; armyId && (!needsPlayer || playerId) && i < list.size(); ++i) {
                if (intField(list[i], "armyId") == armyId &&
                    (!needsPlayer || intField(list[i], "playerId") == playerId)) {
                    at = i;
                    break;
                }
            }
            const auto state = at < list.size() ? intField(list[at], "state") : std::nullopt;
            if (!state || std::find(allowed.begin(), allowed.end(), *state) == allowed.end()) {
                log(req.method + ": no garrison at role " + std::to_string(host) + "'s base in that state");
                return Reply::withCode(kInvalid);
            }
            return (this->*fn)(host, list, at, now);
        };
    }

    // The ally's march behind an entry, when the ally is a role of this server.
    March* marchOf(const Json& entry) {
        return find(intField(entry, "playerId").value_or(0), intField(entry, "armyId").value_or(0));
    }

    void tellAlly(const Json& entry, int64_t state, Clock::time_point now) {
        March* m = marchOf(entry);
        // A march still on the road or already leaving keeps its state. Neither standing state has
        // a due time, so nothing is rescheduled.
        if (!m || (m->type != kStandingBy && m->type != kGarrison)) return;
        m->type = state;
        push(m->owner, "notifysetGarrisonstate", record(*m, now));
        mirror(m->owner, now);
    }

    Reply setGarrison(int64_t host, Json& list, size_t at, Clock::time_point now) {
        Json changed = Json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            // One entry at a time is the garrison. Choosing B while A holds the post sets A to 4
            // and B to 5, and both go into the reply; other entries are left as they are.
            if (i != at && intField(list[i], "state") != kGarrison) continue;
            list[i]["state"] = i == at ? kGarrison : kStandingBy;
            changed.push_back(list[i]);
        }
        world().patchInterface(host, {{"garrisonTroopVOs", list}});
        for (const Json& e : changed) tellAlly(e, e["state"].get<int64_t>(), now);
        return Reply::ok(changed);
    }

    Reply cancelGarrison(int64_t host, Json& list, size_t at, Clock::time_point now) {
        list[at]["state"] = kStandingBy;
        world().patchInterface(host, {{"garrisonTroopVOs", list}});
        tellAlly(list[at], kStandingBy, now);
        return Reply::ok(list[at]);
    }

    Reply repatriate(int64_t host, Json& list, size_t at, Clock::time_point now) {
        const Json entry = list[at];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        world().patchInterface(host, {{"garrisonTroopVOs", list}});
        if (March* m = marchOf(entry); m && m->host == host) {
            // The entry has been removed already; with host 0, the arrival at home does not try
            // again or tell the host.
            m->host = 0;
            leg(*m, kFromGarrison, now);
            reschedule(*m);
            push(m->owner, "notifyRepatriateGarrison", record(*m, now));
            mirror(m->owner, now);
        }
        return Reply::ok({{"playerId", entry["playerId"]}, {"armyId", entry["armyId"]}});
    }

    Reply listReply(const TcpRequest& req) {
        std::lock_guard lk(mu);
        const int64_t owner = world().link(req.connection).playerId;
        if (owner <= 0 || !world().interfaceOf(owner)) return Reply::withCode(kNoSession);
        const Clock::time_point now = opt.clock();
        settle(now);
        // Built from the marches, not from the body's copy, so the times left are current.
        return Reply::ok(listOf(owner, now));
    }
};

Marches::Marches(DevServer& server, MarchOptions options) : impl_(std::make_unique<Impl>(server, std::move(options))) {}
Marches::~Marches() = default;

// Returns the number of steps taken. Without ticks, steps and their pushes wait until some request
// or new march settles them.
size_t Marches::tick() {
    std::lock_guard lk(impl_->mu);
    return impl_->settle(impl_->opt.clock());
}

std::optional<Json> Marches::start(int64_t playerId, const Json& data, const Json& items, bool garrison) {
    std::lock_guard lk(impl_->mu);
    return impl_->start(playerId, data, items, garrison);
}

std::optional<int64_t> Marches::add(int64_t playerId, const Json& record) {
    std::lock_guard lk(impl_->mu);
    return impl_->add(playerId, record);
}

int64_t Marches::legSeconds(int64_t playerId, int64_t x, int64_t y) const {
    return impl_->legSeconds(playerId, x, y);  // reads only the options and the world, which locks itself
}

// Entries made with own and hosted name the states in which the request is allowed. The handlers
// refer to the Impl without owning it; ownedHandlers ties its lifetime to them.
std::map<std::pair<std::string, std::string>, TcpHandler> Marches::handlers() {
    Impl& m = *impl_;
    return {
        {{"WorldAction", "getWorldTroopsInfo"}, [&m](const TcpRequest& req) { return m.listReply(req); }},
        {{"WorldAction", "speedUpWroldTroop"}, m.own({kToTarget}, &Impl::speedUpOut)},
        {{"WorldAction", "gatherBack"}, m.own({kGathering}, &Impl::gatherBack)},
        {{"WorldAction", "speedUpWorldTroopBack"}, m.own({kReturning}, &Impl::speedUpBack)},
        {{"WorldAction", "garrisonBack"}, m.own({kStandingBy, kGarrison}, &Impl::garrisonBack)},
        {{"WorldAction", "speedUpGarrison"}, m.own({kToGarrison}, &Impl::speedUpGarrison)},
        {{"WorldAction", "speedUpGarrisonBack"}, m.own({kFromGarrison}, &Impl::speedUpHome)},
        {{"GuildwarAction", "backStrongPoint"}, m.own({kStrongpoint}, &Impl::homeNow)},
        {{"WorldAction", "setGarrsion"}, m.hosted(true, {kStandingBy}, &Impl::setGarrison)},
        {{"WorldAction", "cancelGarrsion"}, m.hosted(true, {kGarrison}, &Impl::cancelGarrison)},
        {{"WorldAction", "repatriateGarrison"}, m.hosted(false, {kStandingBy, kGarrison}, &Impl::repatriate)},
    };
}

namespace {

// The book of each world; the newest made wins.
std::mutex booksMu;
std::map<const World*, std::weak_ptr<Marches>>& books() {
    static std::map<const World*, std::weak_ptr<Marches>> all;
    return all;
}

// An older book of the same world loses its place here but lives on while its handlers hold it.
std::shared_ptr<Marches> newBook(DevServer& server, MarchOptions options) {
    auto book = std::make_shared<Marches>(server, std::move(options));
    std::lock_guard lk(booksMu);
    books()[&server.world()] = book;
    return book;
}

std::map<std::pair<std::string, std::string>, TcpHandler> ownedHandlers(const std::shared_ptr<Marches>& book) {
    auto out = book->handlers();
    // Each handler keeps the book alive.
    for (auto& [key, h] : out) h = [book, inner = std::move(h)](const TcpRequest& req) { return inner(req); };
    return out;
}

}  // namespace

std::shared_ptr<Marches> installMarchHandlers(DevServer& server, MarchOptions options) {
    auto book = newBook(server, std::move(options));
    for (auto& [key, h] : ownedHandlers(book)) server.setHandler(key.first, key.second, h);
    return book;
}

// Makes and registers the book but leaves installing the handlers to the caller; dropping them all
// drops the book too.
std::map<std::pair<std::string, std::string>, TcpHandler> marchHandlers(DevServer& server, MarchOptions options) {
    return ownedHandlers(newBook(server, std::move(options)));
}

// Null when the world never had a book or its last owner has let go. The shared pointer keeps it
// alive while the caller uses it.
std::shared_ptr<Marches> marchesOf(const World& world) {
    std::lock_guard lk(booksMu);
    auto it = books().find(&world);
    return it == books().end() ? nullptr : it->second.lock();
}

int64_t marchLegSeconds(const World& world, int64_t playerId, int64_t x, int64_t y) {
    auto book = marchesOf(world);
    return book ? book->legSeconds(playerId, x, y) : plainLegSeconds(world, playerId, x, y);
}

std::optional<Json> startMarch(World& world, int64_t playerId, const Json& data, const Json& items, bool garrison) {
    auto book = marchesOf(world);
    if (!book) {
        std::fprintf(stderr, "[devserver] marches: no march book for this world; march not started\n");
        return std::nullopt;
    }
    // Locks the book's mutex, so this must not be called from within one of its own handlers;
    // booksMu has been released by now.
    return book->start(playerId, data, items, garrison);
}

}  // namespace devserver
