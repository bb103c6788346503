/*
 * Runs a ranked arena for a World: a ladder of ids that starts with computer opponents and is
 * joined by players at the bottom. Requests enter through withRole, which finds the role, takes
 * the arena's lock and calls a handler; the handlers share the ladder, the per-player Entrant, the
 * battle reports and the set of public records. A player has to call openArena before a fight,
 * because it stores the opponents that fightOne accepts. A win over a higher rank swaps the two
 * places, and the records of both players lead to one report by its id.
 */
#include "devserver/Arena.h"
#include "devserver/Reports.h"

#include "devserver/Activities.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Fights.h"

namespace devserver {

namespace {

using namespace codes;

// Ids from here up to kArenaBots further on count as computer opponents. A player's id must stay
// outside this range, or isBot would give that player a made-up name and camp and no record of
// being challenged.
constexpr int64_t kBotBase = 900001;
constexpr int64_t kDay = 86400;
constexpr int64_t kSettleAt = 21 * 3600;
constexpr int64_t kFirstTicketPrice = 50;
constexpr int64_t kTicketStep = 25;
constexpr int kArenaBattle = 4;
// Six places above, the role's own and one below make up the eight rows of kDefiers.
constexpr size_t kDefiersAbove = 6;
constexpr size_t kDefiers = 8;
constexpr size_t kTop = 100;
constexpr size_t kLucky = 10;
constexpr size_t kMaxRecords = 150;
// The medal item an arena fight drops (two for a win).
constexpr int64_t kMedalItem = 65;

// The bots' names, in the language of the client's interface.
constexpr std::array<const char*, 16> kFirst = {"钢铁", "铁血", "赤色", "灰色", "风暴", "寒霜", "沙丘", "暗夜",
                                                "磐石", "雷霆", "银色", "灰烬", "黑色", "青铜", "余烬", "花岗"};
constexpr std::array<const char*, 10> kSecond = {"狐狸", "铁锤", "长枪", "猎隼", "棕熊",
                                                 "毒蛇", "铁砧", "猎犬", "乌鸦", "野牛"};
// Sixteen first words and ten second words give 160 different names; with more bots than that,
// some would have to share one.
static_assert(kFirst.size() * kSecond.size() >= static_cast<size_t>(kArenaBots));

// What the arena keeps of a role taking part.
struct Entrant {
    // Minus one marks a role not seen before: the first call of Arena::of then sets up its day
    // without owing it a settlement reward.
    int64_t day = -1;
    int64_t fightCount = 0;
    int64_t ticket = kArenaFreeTickets;
    int64_t buyTimes = 0;
    // An absolute time in clock seconds; zero or a time already past means that no wait is left.
    int64_t coolUntil = 0;
    // Wins in a row in the role's own challenges. A lost challenge sets it back to zero, while
    // being challenged by others does not touch it.
    int64_t steak = 0;
    int64_t oldRank = 0;
    int64_t settled = 0;        // a settlement's rank whose reward is not handed yet
    std::vector<Json> records;  // newest first
    std::set<int64_t> defiers;  // the ids offered by the last openArena
};

struct Arena {
    std::mutex mu;
    ArenaClock clock;
    std::vector<int64_t> ladder;  // ids by rank, rank 1 first
    std::map<int64_t, Entrant> roles;
    // One report serves both sides of a fight. delRecord removes the player's own entry and not
    // the report, so the opponent can still replay the battle.
    std::map<int64_t, Json> reports;            // by record id
    std::set<std::pair<int64_t, int64_t>> pub;  // (owner, record id) made public
    int64_t nextRecord = 1;

    int64_t now() const { return clock ? clock() : 0; }

    // Asking for a rank has a side effect: an id not yet on the ladder is appended and gets the
    // last place. With three ids on the ladder, an unknown one becomes the fourth and the result
    // is 4. Ranks start at 1, so the ladder's index is the rank minus one.
    int64_t rankOf(int64_t id) {
        auto it = std::find(ladder.begin(), ladder.end(), id);
        if (it == ladder.end()) {
            ladder.push_back(id);
            return static_cast<int64_t>(ladder.size());
        }
        return static_cast<int64_t>(it - ladder.begin()) + 1;
    }

    // The role's arena as of today: a new day gives the free challenges again.
    Entrant& of(int64_t id) {
        const int64_t rank = rankOf(id);
        // std::map keeps references valid when other elements are inserted. fightOne relies on
        // this, as it holds its own Entrant while it fetches the opponent's.
        Entrant& r = roles[id];
        const int64_t today = now() / kDay;
        if (r.day != today) {
            // The day changes on the first access after the clock's midnight and not by a timer. A
            // role that was away for several days is owed one reward, for the rank it holds at
            // that access.
            if (r.day >= 0) r.settled = rank;
            r.day = today;
            r.fightCount = 0;
            r.ticket = kArenaFreeTickets;
            r.buyTimes = 0;
            r.oldRank = rank;
        }
        return r;
    }
};

int64_t wallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Arena> arenaOf(const World& world, bool fresh = false, ArenaClock clock = {}) {
    // This mutex guards the map of arenas, which is keyed by the World's address; the contents of
    // an arena are guarded by Arena::mu. With fresh set, a new arena takes the entry, while
    // handlers that hold the former shared_ptr go on using the former arena.
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Arena>> all;
    std::lock_guard lk(mu);
    auto& arena = all[&world];
    if (!arena || fresh) {
        arena = std::make_shared<Arena>();
        arena->clock = clock ? std::move(clock) : ArenaClock(wallSeconds);
        for (int64_t i = 0; i < kArenaBots; ++i) arena->ladder.push_back(kBotBase + i);
    }
    return arena;
}

bool isBot(int64_t id) { return id >= kBotBase && id < kBotBase + kArenaBots; }

struct Holder {
    std::string name;
    int64_t lv = 0;
    int64_t power = 0;
};

// A bot's level and power come from the rank it holds at the moment, not from its id, so they
// change as it moves. Rank 1 gives level 60 and power 397800, rank 100 gives level 35 and power
// 180000. For a player the stored info is read, with an empty name or zero where a field is
// missing.
Holder holderOf(const World& world, int64_t id, int64_t rank) {
    if (isBot(id)) {
        // For i = 17, first is 1 and second is (1 + 1) % 10 = 2. Adding first shifts the second
        // word along, so neighbours on the starting ladder differ in both words.
        const auto i = static_cast<size_t>(id - kBotBase);
        // Each first word meets each second word once.
        const size_t first = i % kFirst.size(), second = (i / kFirst.size() + first) % kSecond.size();
        return {std::string(kFirst[first]) + kSecond[second], std::max<int64_t>(5, 60 - rank / 4),
                std::max<int64_t>(5000, 400000 - rank * 2200)};
    }
    const Json info = world.playerInfo(id).value_or(Json::object());
    const Json& name = memberOf(info, "name");
    return {name.is_string() ? name.get<std::string>() : "", intField(info, "lv").value_or(0),
            intField(info, "comat").value_or(0)};
}

// The gold a rank is given at the settlement.
int64_t rewardOf(int64_t rank) { return std::max<int64_t>(10, 500 - rank * 3); }

// A computer opponent's camp: three stacks, larger toward the top.
Json botCamp(int64_t rank) {
    // Swaps with players can move a bot to a rank beyond kArenaBots, where s would be zero or
    // less. The floor of 1 keeps its stacks at 20, 15 and 10 units.
    const int64_t s = std::max<int64_t>(1, kArenaBots + 1 - rank);
    return Json::array({{{"baseId", 1}, {"num", 20 + s / 2}, {"position", 1}, {"commander", 0}},
                        {{"baseId", 2}, {"num", 15 + s / 3}, {"position", 2}, {"commander", 0}},
                        {{"baseId", 3}, {"num", 10 + s / 4}, {"position", 3}, {"commander", 0}}});
}

// A role's arena line-up; without one, up to three of its home stacks of at most 50.
Json lineUpOf(const World& world, int64_t id) {
    const Json body = world.interfaceOf(id).value_or(Json::object());
    const Json& stored = memberOf(body, "arenaTroops");
    if (stored.is_array() && !stored.empty()) return stored;
    Json out = Json::array();
    const Json& stock = memberOf(body, "troops");
    if (!stock.is_array()) return out;
    for (const Json& e : stock) {
        const int64_t num = wholeValue(memberOf(e, "num")).value_or(0),
                      baseId = wholeValue(memberOf(e, "baseId")).value_or(0);
        // Entries with a missing, zero or negative number or baseId take up no position, so the
        // positions run from 1 without gaps. If no stack is usable, the result is an empty array.
        if (num <= 0 || baseId <= 0) continue;
        out.push_back({{"baseId", baseId},
                       {"num", std::min<int64_t>(num, 50)},
                       {"position", static_cast<int64_t>(out.size()) + 1},
                       {"commander", 0}});
        if (out.size() == 3) break;
    }
    return out;
}

// Formats seconds since the epoch in UTC, whatever the server's time zone. gmtime_r fills the
// local tm and not a shared static buffer, so calls from several threads do not overwrite each
// other.
std::string timeText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// Seconds to the next 21:00 by the clock. At 20:00 the result is 3600; at 22:00 the difference is
// -3600, which adding kDay turns into 82800. At 21:00 sharp a whole day is left, so the result
// runs from 1 to kDay.
int64_t untilSettlement(int64_t now) {
    const int64_t left = ((kSettleAt - now % kDay) % kDay + kDay) % kDay;
    return left == 0 ? kDay : left;
}

// The mixing steps of SplitMix64: nearby inputs give very different results, and equal inputs give
// equal ones. Unsigned products wrap by definition, so overflow is expected here. Zero maps to
// zero.
uint64_t mixed(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The day's ten lucky ranks with their gold, the same for the same day.
std::vector<std::pair<int64_t, int64_t>> luckyRanks(int64_t day) {
    std::vector<std::pair<int64_t, int64_t>> out;
    std::set<int64_t> taken;
    // Repeated ranks are skipped, so more than ten tries may be needed; the limit ends the loop
    // even if ten different ranks do not turn up. It also keeps k below 131, so that two days
    // share no input: day 2 uses 262 to 361, and day 3 starts at 393.
    for (uint64_t k = 0; out.size() < kLucky && k < 100; ++k) {
        const uint64_t h = mixed(static_cast<uint64_t>(day) * 131 + k);
        const int64_t rank = 1 + static_cast<int64_t>(h % static_cast<uint64_t>(kArenaBots));
        if (!taken.insert(rank).second) continue;
        // The gold comes from higher bits of the same hash and runs from 50 to 500 in steps of 50;
        // a remainder of 3 gives 200.
        out.emplace_back(rank, 50 * (1 + static_cast<int64_t>((h >> 20) % 10)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Picks the rows to show and replaces role.defiers, against which fightOne checks its target. The
// role's own row is shown but kept out of that set. At rank 5 the rows are ranks 1 to 8; at rank
// 20 they are 14 to 19, then 20, then 21 if the ladder goes that far.
Json defiersOf(const World& world, Arena& arena, Entrant& role, int64_t id) {
    const size_t rank = static_cast<size_t>(arena.rankOf(id));
    std::vector<size_t> places;  // ranks from 1
    if (rank <= kDefiers) {
        for (size_t r = 1; r <= std::min(kDefiers, arena.ladder.size()); ++r) places.push_back(r);
    } else {
        // The rank is at least 9 here, so rank - k is at least 3 and the unsigned subtraction
        // cannot wrap.
        for (size_t k = kDefiersAbove; k >= 1; --k) places.push_back(rank - k);
        places.push_back(rank);
        if (rank < arena.ladder.size()) places.push_back(rank + 1);
    }
    Json out = Json::array();
    role.defiers.clear();
    for (size_t r : places) {
        const int64_t who = arena.ladder[r - 1];
        const auto rankNo = static_cast<int64_t>(r);
        const Holder h = holderOf(world, who, rankNo);
        out.push_back({{"id", who}, {"rank", rankNo}, {"name", h.name}, {"lv", h.lv}, {"reward", rewardOf(rankNo)}});
        if (who != id) role.defiers.insert(who);
    }
    return out;
}

Json recordsOf(const Entrant& role) {
    Json out = Json::array();
    for (const Json& r : role.records) out.push_back(r);
    return out;
}

// More than a read: through defiersOf it also renews the set of opponents the role may fight.
Json stateOf(World& world, Arena& arena, Entrant& role, int64_t id) {
    const int64_t now = arena.now();
    const Json body = world.interfaceOf(id).value_or(Json::object());
    const Json& troops = memberOf(body, "arenaTroops");
    return {{"fightCount", role.fightCount},
            {"ticket", role.ticket},
            {"buyTimes", role.buyTimes},
            {"fightRemain", std::max<int64_t>(0, role.coolUntil - now)},
            {"nextReward", untilSettlement(now)},
            {"steak", role.steak},
            {"oldRank", role.oldRank},
            {"defiers", defiersOf(world, arena, role, id)},
            {"records", recordsOf(role)},
            {"defTroops", troops.is_array() ? troops : Json::array()}};
}

void addRecord(Entrant& role, Json record) {
    // Inserting at the front makes the cut below drop the oldest records.
    role.records.insert(role.records.begin(), std::move(record));
    if (role.records.size() > kMaxRecords) role.records.resize(kMaxRecords);
}

// The pointer leads into role.records and holds until that vector is next changed, so it must be
// used while the arena's lock is held.
const Json* findRecord(const Entrant& role, int64_t recordId) {
    for (const Json& r : role.records) {
        if (wholeValue(memberOf(r, "id")) == recordId) return &r;
    }
    return nullptr;
}

using Handler = Reply (*)(World&, Arena&, int64_t playerId, const Json& info, const TcpRequest&);

// The world is captured by reference and must outlive the returned handler, while the shared_ptr
// keeps the arena alive. A request without a role gets kNoSession before its data is looked at.
TcpHandler withRole(World& world, const std::shared_ptr<Arena>& arena, Handler h) {
    return [&world, arena, h](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        if (!req.data.is_null() && !req.data.is_object()) return Reply::withCode(kInvalid);
        // Held for the whole handler, so that reading ranks, swapping places and writing records
        // happen as one step. A handler must not call arenaRank, which would lock the same
        // non-recursive mutex again.
        std::lock_guard lk(arena->mu);
        return h(world, *arena, player, info, req);
    };
}

int64_t infoInt(const Json& info, const char* key) { return intField(info, key).value_or(0); }

Reply openArena(World& world, Arena& arena, int64_t player, const Json&, const TcpRequest&) {
    Entrant& role = arena.of(player);
    Json tips;
    // Zero means that nothing is owed, as ranks start at 1. The exchange clears the debt while
    // reading it, so a second openArena on the same day does not hand the reward again.
    const int64_t settled = std::exchange(role.settled, 0);
    const bool handed =
        settled > 0 &&
        handReward(world, player, Json::array({{{"type", 4}, {"baseId", 0}, {"num", rewardOf(settled)}}}),
                   timeText(arena.now()), &tips);
    Json state = stateOf(world, arena, role, player);
    Reply reply = Reply::ok(state);
    // The reward goes to the reward centre; the hints and the arena window hear of it.
    if (handed) reply.thenPush("notifyGameTips", tips).thenPush(kRewardPush, state);
    return reply;
}

Reply fightOne(World& world, Arena& arena, int64_t player, const Json& info, const TcpRequest& req) {
    const auto target = wholeValue(memberOf(req.data, "tarId"));
    Entrant& role = arena.of(player);
    // The ladder may have moved since the opponents were offered, which is why both ranks are
    // looked up afresh below.
    if (!target || *target == player || !role.defiers.count(*target)) return Reply::withCode(kInvalid);
    const int64_t now = arena.now();
    // Tested before a record number is drawn or a ticket spent, so a refused fight costs nothing.
    if (role.ticket <= 0 || role.coolUntil > now) return Reply::withCode(kNotMet);

    const int64_t myRank = arena.rankOf(player), theirRank = arena.rankOf(*target);
    const Holder me = holderOf(world, player, myRank), them = holderOf(world, *target, theirRank);
    const int64_t recordId = arena.nextRecord++;
    // The record id is part of the seed, so a rematch of the same two does not simply repeat the
    // seed of their last fight.
    const uint64_t seed = mixed(static_cast<uint64_t>(player) * 7919 + static_cast<uint64_t>(*target) * 31 +
                                static_cast<uint64_t>(recordId));
    auto [report, won] = lineUpBattle(
        {lineUpOf(world, player), me.name, me.lv},
        {isBot(*target) ? botCamp(theirRank) : lineUpOf(world, *target), them.name, them.lv}, seed, kArenaBattle);
    int64_t gained = 0;
    // Places are swapped when the winner stood lower. From rank 20, a win over rank 17 gives
    // gained = 3, recorded as -3 for the opponent; a win over rank 21 leaves the ladder alone and
    // gained at 0.
    if (won && theirRank < myRank) {
        std::swap(arena.ladder[static_cast<size_t>(myRank - 1)], arena.ladder[static_cast<size_t>(theirRank - 1)]);
        gained = myRank - theirRank;
    }
    // A lost fight costs a ticket and starts the wait as well.
    --role.ticket;
    ++role.fightCount;
    role.coolUntil = now + kArenaCooldown;
    role.steak = won ? role.steak + 1 : 0;
    arena.reports[recordId] = report;
    const std::string when = timeText(now);
    addRecord(role, {{"id", recordId},
                     {"state", 1},
                     {"type", 1},
                     {"tarPlayerName", them.name},
                     {"rankChange", gained},
                     {"result", won ? 1 : 0},
                     {"recordTime", when}});
    // A player who was challenged gets a mirrored record under the same id: type 2 for 1, the
    // result reversed and the rank change negated. recordInfo later tells the two sides apart by
    // that type.
    if (!isBot(*target)) {
        addRecord(arena.of(*target), {{"id", recordId},
                                      {"state", 0},
                                      {"type", 2},
                                      {"tarPlayerName", me.name},
                                      {"rankChange", -gained},
                                      {"result", won ? 0 : 1},
                                      {"recordTime", when}});
    }
    const Json drops = Json::array({{{"baseId", kMedalItem}, {"num", won ? 2 : 1}}});
    changeBag(world, player, {{kMedalItem, won ? 2 : 1}});
    const Json body = world.interfaceOf(player).value_or(Json::object());
    const Json& stock = memberOf(body, "troops");
    return Reply::ok({{"res", report},
                      {"type", kArenaBattle},
                      {"info", info},
                      {"troops", stock.is_array() ? stock : Json::array()},
                      {"drops", drops},
                      {"exp", 0},
                      {"pre", 0}});
}

Reply speedUp(World& world, Arena& arena, int64_t player, const Json& info, const TcpRequest&) {
    Entrant& role = arena.of(player);
    const int64_t left = role.coolUntil - arena.now();
    const int64_t gold = infoInt(info, "gold");
    // With no wait left nothing is charged, and state 0 tells this from a paid speed-up.
    if (left <= 0) return Reply::ok({{"state", 0}, {"remainGold", gold}});
    // One gold for each minute begun: 60 seconds cost 1, 61 seconds cost 2.
    const int64_t cost = (left + 59) / 60;
    if (gold < cost) return Reply::withCode(kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - cost}});
    role.coolUntil = 0;
    return Reply::ok({{"state", 1}, {"remainGold", gold - cost}});
}

Reply buyTicket(World& world, Arena& arena, int64_t player, const Json& info, const TcpRequest&) {
    Entrant& role = arena.of(player);
    // The first ticket of a day costs 50, the next 75, then 100; Arena::of sets buyTimes back to
    // zero on a new day.
    const int64_t price = kFirstTicketPrice + kTicketStep * role.buyTimes;
    const int64_t gold = infoInt(info, "gold");
    if (gold < price) return Reply::withCode(kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - price}});
    ++role.buyTimes;
    ++role.ticket;
    return Reply::ok({{"ticket", role.ticket}, {"remainGold", gold - price}});
}

Reply getRank(World& world, Arena& arena, int64_t player, const Json&, const TcpRequest&) {
    // Called for its effects: a new player joins the ladder before it is read below, and the day
    // rolls over if it is due.
    arena.of(player);
    Json top = Json::array();
    for (size_t i = 0; i < arena.ladder.size() && i < kTop; ++i) {
        const auto rank = static_cast<int64_t>(i) + 1;
        const Holder h = holderOf(world, arena.ladder[i], rank);
        top.push_back({{"rownum", rank}, {"name", h.name}, {"lv", h.lv}, {"num", h.power}});
    }
    // The time of the next settlement divided by kDay numbers the period. At 20:00 on day 5 that
    // gives 5, at 22:00 it gives 6, so the lucky ranks change at 21:00 and not at midnight.
    const int64_t now = arena.now();
    // Today's settlement still ahead: the period running began at yesterday's.
    const int64_t period = (now + untilSettlement(now)) / kDay;
    Json last = Json::array(), current = Json::array();
    for (const auto& [rank, gold] : luckyRanks(period - 1)) {
        // Keeps the index below inside the ladder. The name added is that of the rank's present
        // holder, as the ladder keeps no past standings.
        if (rank > static_cast<int64_t>(arena.ladder.size())) continue;
        const Holder h = holderOf(world, arena.ladder[static_cast<size_t>(rank - 1)], rank);
        last.push_back({{"rank", rank}, {"gold", gold}, {"name", h.name}});
    }
    for (const auto& [rank, gold] : luckyRanks(period)) current.push_back({{"rank", rank}, {"gold", gold}});
    return Reply::ok(
        {{"rank", top}, {"lastLuckRank", last}, {"thisLuckRank", current}, {"nextCashUp", untilSettlement(now)}});
}

Reply delRecord(World&, Arena& arena, int64_t player, const Json&, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id) return Reply::withCode(kInvalid);
    auto& records = arena.of(player).records;
    // An id that matches nothing also gets an ok reply, so repeating the request changes nothing.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const Json& r) { return wholeValue(memberOf(r, "id")) == *id; }),
                  records.end());
    return Reply::ok();
}

// The owner's record asked for: the role's own, or another's public copy; the
// request's `type` grants nothing.
const Json* askedRecord(Arena& arena, int64_t player, const TcpRequest& req, int64_t& id, int64_t& owner) {
    // On success id and owner tell the caller whose record was found; a request without a pid
    // means the player's own.
    const auto asked = wholeValue(memberOf(req.data, "id"));
    if (!asked) return nullptr;
    id = *asked;
    owner = wholeValue(memberOf(req.data, "pid")).value_or(player);
    if (owner != player && !arena.pub.count({owner, id})) return nullptr;
    // Arena::of would create an Entrant for an unknown owner and put it on the ladder, so such an
    // owner is refused first.
    if (owner != player && !arena.roles.count(owner)) return nullptr;
    // A record its owner has deleted is not found here, even if its pair is still in pub.
    return findRecord(arena.of(owner), id);
}

Reply recordInfo(World& world, Arena& arena, int64_t player, const Json& info, const TcpRequest& req) {
    int64_t id = 0, owner = player;
    const Json* record = askedRecord(arena, player, req, id, owner);
    if (!record) return Reply::withCode(kInvalid);
    // Type 1 marks the challenger's copy. It decides who is named as attacker and which side's
    // losses are the owner's: the challenger is side 1, the opponent side 2, and 3 - ownSide gives
    // the other one.
    const bool challenged = wholeValue(memberOf(*record, "type")) == 1;
    const Json ownInfo = owner == player ? info : world.playerInfo(owner).value_or(Json::object());
    const Json& own = memberOf(ownInfo, "name");
    // This is the name of the record's owner, who need not be the player asking.
    const std::string me = own.is_string() ? own.get<std::string>() : "";
    const std::string other =
        memberOf(*record, "tarPlayerName").is_string() ? memberOf(*record, "tarPlayerName").get<std::string>() : "";
    const auto battle = arena.reports.find(id);
    // The conditional yields a temporary, either a copy of the report or an empty object, and the
    // const reference keeps it alive to the end of the function.
    const Json& fought = battle == arena.reports.end() ? Json::object() : battle->second;
    const int ownSide = challenged ? 1 : 2;
    return Reply::ok({{"id", id},
                      {"type", challenged ? 98 : 99},
                      {"atkName", challenged ? me : other},
                      {"defName", challenged ? other : me},
                      {"playerName", me},
                      {"tarPlayerName", other},
                      {"result", memberOf(*record, "result")},
                      {"rankChange", memberOf(*record, "rankChange")},
                      {"recordTime", memberOf(*record, "recordTime")},
                      {"costTroops", unitLosses(fought, ownSide)},
                      {"tarCostTroops", unitLosses(fought, 3 - ownSide)},
                      {"haveReplay", battle != arena.reports.end() ? 1 : 0}});
}

Reply replayRecord(World&, Arena& arena, int64_t player, const Json&, const TcpRequest& req) {
    int64_t id = 0, owner = player;
    if (!askedRecord(arena, player, req, id, owner)) return Reply::withCode(kInvalid);
    const auto it = arena.reports.find(id);
    if (it == arena.reports.end()) return Reply::withCode(kInvalid);
    return Reply::ok({{"res", it->second}, {"type", kArenaBattle}});
}

Reply addPubRecord(World&, Arena& arena, int64_t player, const Json&, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    if (!id || !findRecord(arena.of(player), *id)) return Reply::withCode(kInvalid);
    if (wholeValue(memberOf(req.data, "pid")).value_or(player) != player) return Reply::withCode(kInvalid);
    // The pair includes the owner, so publishing one side's copy does not open the opponent's copy
    // of the same fight.
    arena.pub.insert({player, *id});
    return Reply::ok();
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> arenaHandlers(World& world, ArenaClock clock) {
    // Passing true starts a new arena: after a second call for the same world, arenaRank answers
    // from the new ladder.
    auto arena = arenaOf(world, true, std::move(clock));
    return {
        {{"ArenaAction", "openArena"}, withRole(world, arena, openArena)},
        {{"ArenaAction", "fight"}, withRole(world, arena, fightOne)},
        {{"ArenaAction", "speedUp"}, withRole(world, arena, speedUp)},
        {{"ArenaAction", "buyTicket"}, withRole(world, arena, buyTicket)},
        {{"ArenaAction", "getRank"}, withRole(world, arena, getRank)},
        {{"ArenaAction", "delRecord"}, withRole(world, arena, delRecord)},
        {{"ArenaAction", "getArenaRecordInfo"}, withRole(world, arena, recordInfo)},
        {{"ArenaAction", "replayRecord"}, withRole(world, arena, replayRecord)},
        {{"ArenaAction", "addPubRecord"}, withRole(world, arena, addPubRecord)},
    };
}

void installArenaHandlers(DevServer& server, ArenaClock clock) {
    for (auto& [key, handler] : arenaHandlers(server.world(), std::move(clock)))
        server.setHandler(key.first, key.second, handler);
}

// Uses the arena last made for this world, or creates one on the wall clock if there is none. The
// question alone puts an unknown player at the bottom of the ladder.
int64_t arenaRank(World& world, int64_t playerId) {
    auto arena = arenaOf(world);
    std::lock_guard lk(arena->mu);
    return arena->rankOf(playerId);
}

}  // namespace devserver
