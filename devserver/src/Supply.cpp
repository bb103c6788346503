/*
 * Runs a daily series of supply stages that a role can fight, sweep and reset. Handlers and the
 * fight's calls reach the same per-World lines, where stars last and the taken marks and reset
 * count start over when the day number changes. Fights are meant to ask supplyFightRefusal first
 * and report through recordSupplyFight, which earns the stars that a sweep needs. Changes to a
 * line are followed by storeTips, so the stored badge matches the stages still open. Lines live in
 * memory, while gold, energy and experience go to the player record.
 */
#include "devserver/Supply.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

// Codes of the client's prompt table that the shared list does not name.
constexpr int32_t kNoEnergy = 13;  // "Not enough energy."
constexpr int32_t kNoneLeft = 14;  // "No purchases left today."

constexpr int64_t kSweepVip = 4;
constexpr int64_t kSweepEnergy = 1;
constexpr int64_t kFirstResetPrice = 50;

// Each stage's leading unit, as the client's stage table names it.
constexpr std::array<int64_t, kSupplyStages> kMainTank = {1,  2,  3,  3,  5,  6,  7,  8,  9, 10,
                                                          13, 14, 16, 18, 19, 22, 25, 26, 28};

// `star` is the best score so far and survives both a new day and a reset. `taken` is cleared by
// either.
struct Stage {
    int64_t star = 0;
    bool taken = false;  // attacked (or swept) today
};

// stages[i] belongs to mission i + 1. `day` is the day for which `resetsUsed` and the taken marks
// hold.
struct Line {
    std::array<Stage, kSupplyStages> stages{};
    int64_t day = 0;
    int64_t resetsUsed = 0;
};

// `mu` guards the map and the lines in it, so it must be held while calling `of` and for as long
// as the returned reference is used.
struct Lines {
    std::mutex mu;
    SupplyDay today;
    std::map<int64_t, Line> byPlayer;

    // The role's line as of today: a new day starts over.
    Line& of(int64_t playerId) {
        Line& line = byPlayer[playerId];
        const int64_t now = today ? today() : 0;
        // Any difference counts as a new day, also a day number that went backwards. Stars are
        // left alone on purpose, or sweeps would have to be earned again each day.
        if (line.day != now) {
            line.day = now;
            line.resetsUsed = 0;
            for (auto& s : line.stages) s.taken = false;
        }
        return line;
    }
};

// Whole hours divided by 24, so the number changes at midnight UTC and not at local midnight.
int64_t daysSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24;
}

// The lines of each world, shared by its handler set and the fight's calls; a
// new handler set starts with fresh lines, as a new server does.
std::shared_ptr<Lines> linesOf(const World& world, bool fresh = false, SupplyDay day = {}) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Lines>> all;
    std::lock_guard lk(mu);
    auto& lines = all[&world];
    // A fight call may come before any handler set and then creates lines with the default clock.
    // `day` is used only when lines are made. Handlers keep their own pointer, so a replaced entry
    // does not pull the lines away from a request in progress.
    if (!lines || fresh) {
        lines = std::make_shared<Lines>();
        lines->today = day ? std::move(day) : SupplyDay(daysSinceEpoch);
    }
    return lines;
}

// Has to pass before missionId - 1 is used as an index into the stages.
bool validStage(int64_t missionId) { return missionId >= 1 && missionId <= kSupplyStages; }

// The first stage opens at level 8 and each further one three levels later, so stage 10 needs
// level 35.
int64_t unlockLevel(int64_t missionId) { return 8 + 3 * (missionId - 1); }

int64_t infoInt(const Json& info, const char* key) { return intField(info, key).value_or(0); }

// One reset for everybody plus one for every three VIP levels: VIP 2 has 1, VIP 3 has 2 and VIP 7
// has 3.
int64_t resetsPerDay(int64_t vipLv) { return 1 + std::max<int64_t>(0, vipLv) / 3; }

// Held at zero in case the VIP level drops after the resets were used.
int64_t resetsLeft(const Line& line, int64_t vipLv) {
    return std::max<int64_t>(0, resetsPerDay(vipLv) - line.resetsUsed);
}

// The price doubles with each reset of the day: 50, 100, 200. The shift is capped at 20 so that a
// large count cannot overflow it.
int64_t nextPrice(const Line& line) { return kFirstResetPrice << std::min<int64_t>(line.resetsUsed, 20); }

// `missionId` must already be valid, as it is used as an index here.
bool attackable(const Line& line, int64_t lv, int64_t missionId) {
    return lv >= unlockLevel(missionId) && !line.stages[static_cast<size_t>(missionId - 1)].taken;
}

// The state reply of the role's line; the caller holds the lock.
Json stateOf(const Line& line, const Json& info) {
    const int64_t lv = infoInt(info, "lv");
    Json missions = Json::array();
    for (int64_t id = 1; id <= kSupplyStages; ++id) {
        const Stage& s = line.stages[static_cast<size_t>(id - 1)];
        missions.push_back(
            {{"missionId", id}, {"unlock", lv >= unlockLevel(id)}, {"state", s.taken ? 1 : 0}, {"star", s.star}});
    }
    return {{"missions", missions}, {"reset", resetsLeft(line, infoInt(info, "vipLv"))}, {"cost", nextPrice(line)}};
}

// The role's stored badge record with `supplyTips` set to the attackable stages.
void storeTips(World& world, int64_t playerId, const Line& line, const Json& info) {
    const int64_t lv = infoInt(info, "lv");
    int64_t open = 0;
    for (int64_t id = 1; id <= kSupplyStages; ++id) open += attackable(line, lv, id) ? 1 : 0;
    const auto body = world.interfaceOf(playerId);
    // The stored record is read first and written back with one field replaced, so its other
    // badges are kept.
    Json tips = body ? memberOf(*body, "getGametipsVO") : Json();
    if (!tips.is_object()) tips = Json::object();
    tips["supplyTips"] = open;
    world.patchInterface(playerId, {{"getGametipsVO", tips}});
}

// What a sweep of the stage drops: part materials, and from stage 10 on a
// universal fragment.
Json sweepDrops(int64_t missionId) {
    Json drops = Json::array();
    // The material cycles through seven ids, 238 to 244. Stage 12 gives 238 + 11 % 7 = 242, three
    // of them, and one 237 on top.
    drops.push_back({{"baseId", 238 + (missionId - 1) % 7}, {"num", 1 + missionId / 5}});
    if (missionId >= 10) drops.push_back({{"baseId", 237}, {"num", 1}});
    return drops;
}

using Handler = Reply (*)(World&, Lines&, int64_t playerId, const Json& info, const TcpRequest&);

// `info` points into `role`, which stays alive until the handler returns. The lock covers the
// whole handler, as Lines::of requires.
TcpHandler withRole(World& world, const std::shared_ptr<Lines>& lines, Handler h) {
    return [&world, lines, h](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        std::lock_guard lk(lines->mu);
        return h(world, *lines, player, info, req);
    };
}

Reply getSupplyInfo(World& world, Lines& lines, int64_t player, const Json& info, const TcpRequest&) {
    const Line& line = lines.of(player);
    storeTips(world, player, line, info);
    return Reply::ok(stateOf(line, info));
}

Reply reset(World& world, Lines& lines, int64_t player, const Json& info, const TcpRequest&) {
    Line& line = lines.of(player);
    if (resetsLeft(line, infoInt(info, "vipLv")) <= 0) return Reply::withCode(kNoneLeft);
    // The price has to be read before `resetsUsed` goes up, or the player would be charged for the
    // following reset.
    const int64_t price = nextPrice(line), gold = infoInt(info, "gold");
    if (gold < price) return Reply::withCode(kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - price}});
    ++line.resetsUsed;
    for (auto& s : line.stages) s.taken = false;
    storeTips(world, player, line, info);
    return Reply::ok(stateOf(line, info));
}

Reply cleanOut(World& world, Lines& lines, int64_t player, const Json& info, const TcpRequest& req) {
    const auto mid = wholeValue(memberOf(req.data, "mid"));
    if (!mid || !validStage(*mid)) return Reply::withCode(kInvalid);
    if (infoInt(info, "vipLv") < kSweepVip) return Reply::withCode(kVipTooLow);
    Line& line = lines.of(player);
    Stage& stage = line.stages[static_cast<size_t>(*mid - 1)];
    // A sweep counts as the stage's attack for the day, so the stage must be unlocked and not yet
    // taken. The three stars can only come from an earlier fight.
    if (!attackable(line, infoInt(info, "lv"), *mid) || stage.star < 3) return Reply::withCode(kNotMet);
    const int64_t energy = infoInt(info, "energy");
    if (energy < kSweepEnergy) return Reply::withCode(kNoEnergy);
    stage.taken = true;
    const int64_t exp = supplyExp(*mid), pre = supplyPrestige(*mid);
    world.patchPlayerInfo(player, {{"energy", energy - kSweepEnergy},
                                   {"exp", infoInt(info, "exp") + exp},
                                   {"prestige", infoInt(info, "prestige") + pre}});
    storeTips(world, player, line, info);
    // `energy` is the new balance, while `exp` and `pre` are the amounts gained.
    return Reply::ok(
        {{"energy", energy - kSweepEnergy}, {"state", 1}, {"exp", exp}, {"pre", pre}, {"drops", sweepDrops(*mid)}});
}

}  // namespace

// Builds three comma-separated entries whose counts grow with the stage. Only the first entry's
// unit changes. Stage 5 gives "5:24:1,1:31:2,2:22:3". Ids out of range are clamped to the nearest
// stage.
std::string supplyCamp(int64_t missionId) {
    const int64_t n = std::clamp<int64_t>(missionId, 1, kSupplyStages);
    const int64_t lead = kMainTank[static_cast<size_t>(n - 1)];
    return std::to_string(lead) + ":" + std::to_string(4 + 4 * n) + ":1,1:" + std::to_string(6 + 5 * n) +
           ":2,2:" + std::to_string(2 + 4 * n) + ":3";
}

int64_t supplyExp(int64_t missionId) { return 40 * std::clamp<int64_t>(missionId, 1, kSupplyStages); }

int64_t supplyPrestige(int64_t missionId) { return 3 * std::clamp<int64_t>(missionId, 1, kSupplyStages); }

// Returns 0 when the fight may start. A player without a record counts as level 0 and is refused,
// since the first stage needs level 8.
int32_t supplyFightRefusal(World& world, int64_t playerId, int64_t missionId) {
    if (!validStage(missionId)) return kInvalid;
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    auto lines = linesOf(world);
    std::lock_guard lk(lines->mu);
    return attackable(lines->of(playerId), infoInt(info, "lv"), missionId) ? 0 : kNotMet;
}

// A score of 0 leaves the stage open for another try. Any higher score takes it for the day, and a
// weaker result does not lower the stars.
void recordSupplyFight(World& world, int64_t playerId, int64_t missionId, int64_t score) {
    if (!validStage(missionId)) return;
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    auto lines = linesOf(world);
    std::lock_guard lk(lines->mu);
    Line& line = lines->of(playerId);
    Stage& stage = line.stages[static_cast<size_t>(missionId - 1)];
    stage.star = std::max(stage.star, std::clamp<int64_t>(score, 0, 3));
    if (score > 0) stage.taken = true;
    storeTips(world, playerId, line, info);
}

// Asks for fresh lines, so building a handler set drops the World's stars and resets from the
// registry. An empty `day` selects the UTC day count.
std::map<std::pair<std::string, std::string>, TcpHandler> supplyHandlers(World& world, SupplyDay day) {
    auto lines = linesOf(world, true, std::move(day));
    return {
        {{"SupplyAction", "getSupplyInfo"}, withRole(world, lines, getSupplyInfo)},
        {{"SupplyAction", "reset"}, withRole(world, lines, reset)},
        {{"SupplyAction", "cleanOut"}, withRole(world, lines, cleanOut)},
    };
}

void installSupplyHandlers(DevServer& server, SupplyDay day) {
    for (auto& [key, handler] : supplyHandlers(server.world(), std::move(day)))
        server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
