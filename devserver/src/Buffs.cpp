/*
 * Tracks timed buffs per role and answers the requests that show them. Using an item reaches the
 * listener set in buffHandlers, which extends end times in the shared State; sync then writes the
 * remaining seconds and the warehouse's bag items into the player record. openBuff reads State
 * directly, while getPlayerInfo syncs first and returns the record. End times live in memory,
 * guarded by one mutex, and are first seeded from the boosts in the record.
 */
#include "devserver/Buffs.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
constexpr int64_t kTerritoryWar = 10;
constexpr double kTerritoryWarEffect = 0.05;

// What using one item does: the buffs it starts and for how long.
struct Grant {
    std::vector<int64_t> buffs;
    double seconds = 0;
};

const std::map<int64_t, Grant>& grants() {
    static const std::map<int64_t, Grant> m{
        {1, {{1, 2, 3, 4, 5}, kDay}},
        {10, {{1}, kDay}},
        {11, {{1}, 7 * kDay}},
        {2, {{2}, kDay}},
        {3, {{2}, 7 * kDay}},
        {4, {{3}, kDay}},
        {5, {{3}, 7 * kDay}},
        {6, {{4}, kDay}},
        {7, {{4}, 7 * kDay}},
        {8, {{5}, kDay}},
        {9, {{5}, 7 * kDay}},
        {23, {{6}, 8 * kHour}},
        {24, {{6}, kDay}},
        {25, {{6}, 3 * kDay}},
        {17, {{7}, 8 * kHour}},
        {18, {{7}, kDay}},
        {19, {{8}, 8 * kHour}},
        {20, {{8}, kDay}},
        {21, {{9}, 8 * kHour}},
        {22, {{9}, kDay}},
    };
    return m;
}

// The items listed under each buff, as the client's buff table lists them.
const std::map<int64_t, std::vector<int64_t>>& buffItems() {
    static const std::map<int64_t, std::vector<int64_t>> m{
        {1, {10, 11, 1}},  {2, {2, 3, 1}}, {3, {4, 5, 1}}, {4, {6, 7, 1}}, {5, {8, 9, 1}},
        {6, {23, 24, 25}}, {7, {17, 18}},  {8, {19, 20}},  {9, {21, 22}},  {10, {}},
    };
    return m;
}

// The bonus each buff gives while it runs.
double effectOf(int64_t buff) {
    if (buff >= 1 && buff <= 5) return 0.25;  // the production boosts
    if (buff == 7 || buff == 8) return 0.1;
    return buff == 9 ? 0.2 : 0;
}

// The items of the warehouse's rows.
const std::set<int64_t>& warehouseItems() {
    static const std::set<int64_t> s{10, 45, 46, 2, 47, 48, 4, 49, 50, 6, 51, 52, 8, 53, 54};
    return s;
}

int64_t intOf(const Json& obj, const char* key) { return intField(obj, key).value_or(0); }

// Shared by the handlers and the item listener; mu must be held while ends is touched. Of the
// buffs kept here, only 1 to 5 are written back to the record.
struct State {
    std::mutex mu;
    BuffClock now;
    // Role -> buff -> the clock's time at which it ends.
    std::map<int64_t, std::map<int64_t, double>> ends;

    // Under the lock: the role's ends, seeded from its record's boosts.
    std::map<int64_t, double>& of(World& world, int64_t player) {
        // The record is read once per role: after that the end times here lead, and later changes
        // to the record's boosts are not picked up.
        auto it = ends.find(player);
        if (it != ends.end()) return it->second;
        auto& mine = ends[player];
        const auto info = world.playerInfo(player).value_or(Json::object());
        const Json& boosts = info.contains("resourseBuffVOs") ? info["resourseBuffVOs"] : Json();
        if (boosts.is_array()) {
            for (const auto& b : boosts) {
                const int64_t id = intOf(b, "id");
                const double time =
                    b.is_object() && b.contains("time") && b["time"].is_number() ? b["time"].get<double>() : 0;
                // The record holds seconds remaining, so they are turned into an end time on this
                // clock: 600 seconds left at clock 1000 ends at 1600.
                if (id >= 1 && id <= 5 && time > 0) mine[id] = now() + time;
            }
        }
        return mine;
    }

    // Whole seconds left on a buff, 0 when it does not run.
    static int64_t left(const std::map<int64_t, double>& mine, int64_t buff, double at) {
        auto it = mine.find(buff);
        // Rounded up, so a buff with 0.2 seconds left still shows 1 rather than 0; ends in the
        // past clamp to 0.
        return it == mine.end() ? 0 : std::max<int64_t>(0, static_cast<int64_t>(std::ceil(it->second - at)));
    }
};

// The record's bag items of the warehouse and running boosts, brought up to date.
void sync(World& world, State& state, int64_t player) {
    Json boosts = Json::array();
    {
        // The lock covers just the reading of the end times and is released before the bag is read
        // and the record patched.
        std::lock_guard lk(state.mu);
        const auto& mine = state.of(world, player);
        const double at = state.now();
        for (int64_t buff = 1; buff <= 5; ++buff) {
            if (const int64_t time = State::left(mine, buff, at); time > 0)
                boosts.push_back({{"id", buff}, {"time", time}});
        }
    }
    Json items = Json::array();
    for (const auto& e : bagEntries(world, player)) {
        if (warehouseItems().count(intOf(e, "templateId")) && intOf(e, "count") > 0) items.push_back(e);
    }
    world.patchPlayerInfo(player, {{"resourceItemsVOs", items}, {"resourseBuffVOs", boosts}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> buffHandlers(World& world, BuffClock clock) {
    // The lambdas share ownership of the state, so it lives as long as any of them; world is held
    // by reference and must outlive them.
    auto state = std::make_shared<State>();
    // Without a clock passed in, a monotonic one is used, so changes to the system time do not
    // shorten or stretch buffs.
    state->now = clock ? std::move(clock) : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };

    setItemUseListener(world, [&world, state](int64_t player, int64_t templateId, int64_t count) {
        if (auto grant = grants().find(templateId); grant != grants().end()) {
            std::lock_guard lk(state->mu);
            auto& mine = state->of(world, player);
            const double at = state->now();
            for (int64_t buff : grant->second.buffs) {
                double& end = mine[buff];
                // Time stacks on a running buff and counts from now on a lapsed one: using two of
                // item 2 with 3600 seconds left gives 3600 + 2 * 86400 = 176400 seconds.
                end = std::max(end, at) + grant->second.seconds * static_cast<double>(count);
            }
        }
        // The guard above is out of scope by here; sync locks the same non-recursive mutex and
        // would deadlock otherwise. It runs for items without a grant too, so the warehouse list
        // follows the bag.
        sync(world, *state, player);
    });

    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    // {} -> [{templateId, time, effect, buffItemsVOs}] for buffs 1 to 10
    h[{"BuffAction", "openBuff"}] = [&world, state](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        const Json bag = bagEntries(world, player);
        const auto info = world.playerInfo(player).value_or(Json::object());
        const bool inGroup = intOf(info, "guildId") > 0;
        Json list = Json::array();
        std::lock_guard lk(state->mu);
        const auto& mine = state->of(world, player);
        const double at = state->now();
        for (const auto& [buff, items] : buffItems()) {
            Json owned = Json::array();
            for (int64_t item : items) {
                for (const auto& e : bag) {
                    // Item 1 is listed under buffs 1 to 5, so one bag entry of it shows up in five
                    // lists.
                    if (intOf(e, "templateId") == item && intOf(e, "count") > 0) owned.push_back(e);
                }
            }
            Json entry{{"templateId", buff},
                       {"time", State::left(mine, buff, at)},
                       {"effect", effectOf(buff)},
                       {"buffItemsVOs", owned}};
            if (buff == kTerritoryWar) {
                // Buff 10 has no end time in State; group membership alone decides it, with a time
                // of -1 for members and 0 for others.
                entry["time"] = inGroup ? -1 : 0;
                entry["effect"] = inGroup ? kTerritoryWarEffect : 0.0;
            }
            list.push_back(std::move(entry));
        }
        return Reply::ok(list);
    };

    // {} -> the player record, its bag items and boosts up to date
    h[{"PlayerAction", "getPlayerInfo"}] = [&world, state](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0 || !world.playerInfo(player)) return Reply::withCode(codes::kNoSession);
        sync(world, *state, player);
        return Reply::ok(world.playerInfo(player).value_or(Json::object()));
    };
    return h;
}

}  // namespace devserver
