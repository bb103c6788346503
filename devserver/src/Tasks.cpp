/*
 * Lets a player claim rewards for main, side and daily tasks and for the daily pages' chests, and
 * reports how developed the player's forces are. The three claims share claimHandler, which locks,
 * copies the role's stored tasks, has a mark function change the copy, pays the table's reward and
 * writes the copy back. Task states run from 0 for open through 1 for claimable to 2 for claimed.
 * Claimed daily tasks push their page's chest towards claimable. The combat report only reads and
 * takes no lock.
 */
#include "devserver/Tasks.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

// Both the claim search and the reply go through these names, so a list added here is covered by
// both.
constexpr const char* kSideLists[] = {"playerTasks", "buildingTasks", "resourceTasks"};
constexpr int kPages = 4;
constexpr int64_t kLastMainTask = 30;
constexpr int64_t kDonationTarget = 30;

// Reads and writes of one role's tasks do not interleave.
std::mutex& tasksMutex() {
    // One mutex serves all players, so claims of different roles also wait for each other.
    static std::mutex mu;
    return mu;
}

// Anything missing or not a number reads as 0, also when `obj` itself is not an object. Fractions
// are cut off, so 2.9 becomes 2.
int64_t intOf(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) return 0;
    const Json& v = obj[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return static_cast<int64_t>(v.get<double>());
    return 0;
}

Json taskVo(int64_t id, int64_t state, int64_t lv = 0, int64_t collect = 0) {
    return {{"taskId", id}, {"state", state}, {"tankcount", 0}, {"buildingcount", 0}, {"lv", lv}, {"collect", collect}};
}

// The page's chest follows its claimed small tasks.
void countChest(Json& tasks, int page) {
    if (!tasks.contains("taskDailyShowVOs") || !tasks["taskDailyShowVOs"].is_array()) return;
    // value() returns a temporary, and binding it to the const reference keeps it alive until the
    // function ends. A missing page counts as an empty list.
    const Json& list = tasks.value("task" + std::to_string(page) + "DailyVOs", Json::array());
    int64_t claimed = 0;
    for (const Json& vo : list) claimed += intOf(vo, "state") == 2 ? 1 : 0;
    for (Json& chest : tasks["taskDailyShowVOs"]) {
        if (intOf(chest, "rewardId") != page) continue;
        const int64_t all = intOf(chest, "allCount");
        // The shown count stops at `allCount`. With an `allCount` of 5, the fifth claimed task
        // sets 5 and opens the chest. Only state 0 is raised, so a chest that was already claimed
        // stays claimed.
        chest["rewardCount"] = std::min(claimed, all);
        if (intOf(chest, "state") == 0 && claimed >= all) chest["state"] = 1;
    }
}

// Adds a reward record's numbers to the role's record.
void pay(World& world, int64_t player, const Json& reward) {
    // Amounts are added to the current record, and those of zero or less are skipped. The reward's
    // "titan" is stored as "titanium", while the other names are the same on both sides. A reward
    // without any of these fields writes nothing.
    auto info = world.playerInfo(player).value_or(Json::object());
    Json fields = Json::object();
    const std::pair<const char*, const char*> keys[] = {{"exp", "exp"},       {"prestige", "prestige"},
                                                        {"medal", "medal"},   {"ferrum", "ferrum"},
                                                        {"oil", "oil"},       {"lead", "lead"},
                                                        {"titan", "titanium"}, {"crystal", "crystal"}};
    for (const auto& [from, to] : keys) {
        const int64_t amount = intOf(reward, from);
        if (amount > 0) fields[to] = intOf(info, to) + amount;
    }
    if (!fields.empty()) world.patchPlayerInfo(player, fields);
}

// Missing lists are sent as empty ones, so the client gets every key.
Json listsOf(const Json& tasks) {
    Json out = Json::object();
    out["mainTaskShowVO"] = tasks.value("mainTaskShowVO", Json::object());
    for (const char* name : kSideLists) out[name] = tasks.value(name, Json::array());
    return out;
}

// A claim of one record: under the lock, `mark` finds the record of the id
// in the role's tasks and marks it claimed (false: nothing to claim); the
// row of the id in the bundle's table is then paid and `answer` makes the reply.
struct Claim {
    const char* idKey;
    const char* table;
    std::function<bool(Json& tasks, int64_t id)> mark;
    std::function<Json(const Json& tasks, const Json& info)> answer;
};

TcpHandler claimHandler(World& world, Claim claim) {
    return [&world, claim](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(kNoSession);
        const int64_t id = intOf(req.data, claim.idKey);
        // Held from reading the tasks to writing them back. Otherwise two claims of the same task
        // could both find it claimable and both be paid.
        std::lock_guard lk(tasksMutex());
        // This is a copy, so whatever a mark function does to it is stored only by patchInterface
        // below.
        Json tasks = tasksOf(world, player);
        const Json& row = memberOf(cachedBundleTable(claim.table), std::to_string(id).c_str());
        // The row is tested first, so an id without a table row is refused before anything is
        // marked.
        if (!row.is_object() || !claim.mark(tasks, id)) return Reply::withCode(kNotMet);
        pay(world, player, row.value("reward", Json::object()));
        world.patchInterface(player, {{"tasks", tasks}});
        // The player record is read again after the payment, so the reply carries the new
        // balances.
        return Reply::ok(claim.answer(tasks, world.playerInfo(player).value_or(Json())));
    };
}

// A claimed main task is replaced by its successor, and a claimed side task is removed from its
// list. Every list is searched, but the caller pays once per request however many records match.
bool markTask(Json& tasks, int64_t id) {
    bool found = false;
    Json& main = tasks["mainTaskShowVO"];
    if (main.is_object() && intOf(main, "taskId") == id && intOf(main, "state") == 1) {
        found = true;
        const int64_t next = id + 1;
        // Claiming task 29 puts task 30 in place with state 0. Claiming 30 leaves an empty object,
        // which means no main task is left.
        main = next <= kLastMainTask ? taskVo(next, 0) : Json::object();
    }
    for (const char* name : kSideLists) {
        Json& list = tasks[name];
        if (!list.is_array()) continue;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (intOf(*it, "taskId") == id && intOf(*it, "state") == 1) {
                // Erasing invalidates the iterator, so the loop must end here.
                list.erase(it);
                found = true;
                break;
            }
        }
    }
    return found;
}

// Unlike side tasks, a claimed daily task stays in its list with state 2, because countChest
// counts those records. The state must therefore be set before countChest runs.
bool markDailyTask(Json& tasks, int64_t id) {
    for (int p = 1; p <= kPages; ++p) {
        Json& list = tasks["task" + std::to_string(p) + "DailyVOs"];
        if (!list.is_array()) continue;
        for (Json& vo : list) {
            if (intOf(vo, "id") == id && intOf(vo, "state") == 1) {
                vo["state"] = 2;
                countChest(tasks, p);
                return true;
            }
        }
    }
    return false;
}

// The id of the request is the page number. Indexing a missing key adds a null to the copy, which
// then fails the array test.
bool markChest(Json& tasks, int64_t page) {
    if (!tasks["taskDailyShowVOs"].is_array()) return false;
    for (Json& chest : tasks["taskDailyShowVOs"]) {
        if (intOf(chest, "rewardId") == page && intOf(chest, "state") == 1) {
            chest["state"] = 2;
            return true;
        }
    }
    return false;
}

// Takes the first building with the template id, and 0 when the player has none.
int64_t buildingLevel(const Json& body, int64_t templateId) {
    for (const Json& b : body.value("middleInterfaceVOs", Json::array())) {
        if (intOf(b, "templateId") == templateId) return intOf(b, "buildLv");
    }
    return 0;
}

Reply getCombatInfo(World& world, const TcpRequest& req) {
    const int64_t player = world.link(req.connection).playerId;
    if (player <= 0) return Reply::withCode(kNoSession);
    const Json body = world.interfaceOf(player).value_or(Json::object());
    const Json info = body.value("playerInfoVO", Json::object());
    const int64_t lv = intOf(info, "lv");
    // Stays at -1 when the player has no units and is sent that way as `bestWarUnit`. The `war`
    // share raises it to 0 first so that it cannot turn negative.
    int64_t best = -1, units = 0;
    for (const Json& t : body.value("troops", Json::array())) {
        if (intOf(t, "num") <= 0) continue;
        best = std::max(best, intOf(t, "baseId"));
        units += intOf(t, "num");
    }
    // Fifty units are wanted per army, with at least one army assumed. Three armies need 150, so
    // 120 units give a share of 0.8 and a gap of 30.
    const int64_t wanted = 50 * std::max<int64_t>(1, intOf(info, "armyCount"));
    // Shares are not capped and can pass 1 when a level exceeds its reference value. Only the
    // total in `maxPct` is limited to 1.
    auto share = [](double have, double most) { return most > 0 ? have / most : 0.0; };
    const double command = share(static_cast<double>(intOf(info, "commandLv")), 80);
    const double skill = share(static_cast<double>(intOf(info, "prestigeLv")), 60);
    const double tech = share(static_cast<double>(buildingLevel(body, 5)), 30);
    // The guild level counts only while the player is in a guild.
    const double gtech = intOf(info, "guildId") != 0 ? share(static_cast<double>(intOf(info, "guildLv")), 10) : 0.0;
    const double parts = share(static_cast<double>(buildingLevel(body, 12)), 40);
    const double war = share(static_cast<double>(std::max<int64_t>(best, 0)), 60);
    const double count = share(static_cast<double>(units), static_cast<double>(wanted));
    // A weighted mean in which `parts` counts three times and the six other shares once, hence the
    // 9.
    const double all = (command + skill + tech + gtech + parts * 3 + war + count) / 9;
    return Reply::ok({{"combat", intOf(info, "comat")},
                      {"maxPct", std::min(all, 1.0)},
                      {"commandPct", command},
                      {"skillPct", skill},
                      {"techPct", tech},
                      {"gtechPct", gtech},
                      {"strengthenPct", parts},
                      {"reformPct", parts / 2},
                      {"partsPct", parts},
                      {"warUnitPct", war},
                      {"maxNumPct", count},
                      {"commandBook", intOf(info, "commandBook")},
                      {"medal", intOf(info, "medal")},
                      {"donation", std::min<int64_t>(lv, kDonationTarget)},
                      {"betterParts", 0},
                      {"bestWarUnit", best},
                      {"gapNum", std::max<int64_t>(0, wanted - units)}});
}

}  // namespace

// Returns a copy that is an object in every case, so callers can index it directly. It takes no
// lock itself, and claimHandler calls it under the tasks mutex.
Json tasksOf(World& world, int64_t playerId) {
    auto body = world.interfaceOf(playerId);
    const Json stored = body ? body->value("tasks", Json()) : Json();
    return stored.is_object() ? stored : Json::object();
}

// The claims differ only in the request key, the reward table, the mark function and the reply.
// The handlers keep a reference to `world`, which must outlive them.
std::map<std::pair<std::string, std::string>, TcpHandler> taskHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"TaskAction", "getTaskReward"}] =
        claimHandler(world, {"taskId", "task.json", &markTask, [](const Json& tasks, const Json& info) {
                                 return Json{{"openTaskItemVO", listsOf(tasks)}, {"playerInfoVO", info}};
                             }});
    h[{"TaskAction", "getTaskDailyReward"}] =
        claimHandler(world, {"taskId", "DailyTask.json", &markDailyTask, [](const Json& tasks, const Json& info) {
                                 return Json{{"playerInfoVO", info},
                                             {"taskDailyShowVOs", tasks.value("taskDailyShowVOs", Json::array())}};
                             }});
    h[{"TaskAction", "getTaskDailyAllReward"}] =
        claimHandler(world, {"id", "DailyReward.json", &markChest,
                             [](const Json&, const Json& info) { return Json{{"playerInfoVO", info}}; }});
    h[{"PlayerAction", "getCombatInfo"}] = [&world](const TcpRequest& req) { return getCombatInfo(world, req); };
    return h;
}

}  // namespace devserver
