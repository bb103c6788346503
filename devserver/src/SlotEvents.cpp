/*
 * Answers the requests of three chance-based events: a draw for tank pieces, a three-reel slot
 * machine and a search for parts. Each handler runs through `with`, which gets the role from
 * onRole and then holds the events mutex while the handler checks its arguments, takes the price,
 * rolls the rewards and builds the reply. Free draws, collected pieces, supplies and claims live
 * in process memory per World, while gold, units, parts and bag items belong to the role or its
 * bag. The price has to be settled before the first roll, so that a refused request changes
 * nothing.
 */
#include "devserver/SlotEvents.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <random>
#include <set>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Parts.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

// `id` is what an install request names and `templateId` is the unit it pays out. Draws raise
// `nowPiece`, and an install takes `maxPiece` off it.
struct Featured {
    int64_t id, templateId, nowPiece, maxPiece;
};

// The initial values are the starting state of a new role, which gets one free draw and two tanks
// at 0 of 30 pieces.
struct GoldTankState {
    int64_t free = 1;
    std::array<Featured, 2> tanks{{{1, 20, 0, 30}, {2, 24, 0, 30}}};
};

struct Slot {
    int64_t free = 1;
};

// `supplies` only grows, and claiming the reward does not spend it. `claimed` goes from 0 to 1
// once and is kept per activity and role.
struct Search {
    int64_t free = 1;
    int64_t supplies = 0;
    int64_t claimed = 0;
};

// `mu` guards the maps and the generator alike. Handlers look entries up with operator[], so the
// first request of a role creates its default state. The pair keys are activity type first, then
// role id. The generator has a fixed seed, so the rolls depend on the order of requests since the
// state was made.
struct SlotEvents {
    std::mutex mu;
    std::map<int64_t, GoldTankState> goldTank;
    std::map<std::pair<int64_t, int64_t>, Slot> slots;
    std::map<std::pair<int64_t, int64_t>, Search> searches;
    std::mt19937_64 rng{20261230};
    // Both bounds are included. Each call advances the shared generator, so the caller must hold
    // `mu`.
    int64_t roll(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
};

// The state is keyed by the World's address, and the static mutex guards only this registry, not
// the state it returns. A second call for the same World gets the existing state, so building the
// handlers again does not hand out new free draws.
std::shared_ptr<SlotEvents> eventsOf(const World& world) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<SlotEvents>> all;
    std::lock_guard lk(mu);
    auto& e = all[&world];
    if (!e) e = std::make_shared<SlotEvents>();
    return e;
}

// An argument without a whole value reads as 0. The handlers refuse 0 as a type, but accept it for
// `ten`, where it means a single pull.
int64_t argOf(const TcpRequest& req, const char* key) { return wholeValue(memberOf(req.data, key)).value_or(0); }

// Without the Tank.json table no unit counts as known.
bool unitKnown(int64_t id) {
    const Json* units = bundleTable("Tank.json");
    return units && memberOf(*units, std::to_string(id).c_str()).is_object();
}

// A troops value that is missing or not an array is treated as an empty stock. The body is edited
// directly here, so `changed` has to be set by hand.
void creditUnits(Role& role, int64_t unit, int64_t n) {
    const Json& stock = memberOf(role.body, "troops");
    role.body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), unit, n);
    role.changed = true;
}

// Takes the price, or nothing for a free draw; the refusal code otherwise.
std::optional<int32_t> pay(Role& role, int64_t& free, bool useFree, int64_t price) {
    // A free draw that was asked for but is already used up falls through to the gold price, so
    // callers pass the price every time. An empty result means the draw may go ahead. The balance
    // is checked before the deduction, so a refusal leaves both gold and `free` as they were.
    if (useFree && free > 0) {
        --free;
        return std::nullopt;
    }
    if (role.get("gold") < price) return kNoGold;
    role.add("gold", -price);
    return std::nullopt;
}

// --- gold tank ---

constexpr int64_t kGoldTankSingle = 40, kGoldTankTen = 360;
// Pairs of item id and count, picked with equal chance. As half of the draws give pieces instead,
// each pair comes up in one draw out of eight.
constexpr std::array<std::pair<int64_t, int64_t>, 4> kGoldTankItems{{{46, 2}, {13, 1}, {12, 3}, {48, 1}}};

Json tanksJson(const GoldTankState& g) {
    Json out = Json::array();
    for (const auto& t : g.tanks)
        out.push_back({{"id", t.id}, {"templateId", t.templateId}, {"nowPiece", t.nowPiece}, {"maxPiece", t.maxPiece}});
    return out;
}

Reply goldTankOpen(World&, SlotEvents& ev, Role& role, const TcpRequest&) {
    const GoldTankState& g = ev.goldTank[role.id];
    return Reply::ok({{"startTime", "2026-12-28 00:00"},
                      {"endTime", "2027-01-04 23:59"},
                      {"drawCost", kGoldTankSingle},
                      {"cDrawCost", kGoldTankTen},
                      {"freeTimes", g.free},
                      {"tanks", tanksJson(g)}});
}

Reply goldTankDraw(World& world, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t type = argOf(req, "type");
    // Type 1 is a single draw that may use the free one. Type 2 is ten draws for 360 instead of
    // 400 and leaves a free draw untouched.
    if (type != 1 && type != 2) return Reply::withCode(kInvalid);
    GoldTankState& g = ev.goldTank[role.id];
    if (auto refused = pay(role, g.free, type == 1, type == 2 ? kGoldTankTen : kGoldTankSingle))
        return Reply::withCode(*refused);
    Json rewards = Json::array();
    std::map<int64_t, int64_t> items;
    for (int i = 0; i < (type == 2 ? 10 : 1); ++i) {
        // An even roll decides between tank pieces and a bag item. Pieces go to either featured
        // tank with equal chance, one to three at a time.
        if (ev.roll(0, 1) == 0) {
            Featured& t = g.tanks[static_cast<size_t>(ev.roll(0, 1))];
            const int64_t n = ev.roll(1, 3);
            // The count is not capped at `maxPiece`. With 29 pieces a draw of 3 gives 32, and an
            // install then leaves 2 towards the next tank.
            t.nowPiece += n;
            rewards.push_back({{"rewardType", 15}, {"baseId", t.templateId}, {"num", n}});
        } else {
            const auto& [id, n] = kGoldTankItems[static_cast<size_t>(ev.roll(0, kGoldTankItems.size() - 1))];
            // Equal items are summed here for one bag change, while `rewards` keeps one row for
            // each draw.
            items[id] += n;
            rewards.push_back({{"rewardType", 1}, {"baseId", id}, {"num", n}});
        }
    }
    // Ten draws can all give pieces, in which case the bag is left alone.
    if (!items.empty()) changeBag(world, role.id, items);
    return Reply::ok(
        {{"freeTimes", g.free}, {"gold", role.get("gold")}, {"tanks", tanksJson(g)}, {"rewards", rewards}});
}

Reply goldTankInstall(World&, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t id = argOf(req, "id");
    GoldTankState& g = ev.goldTank[role.id];
    for (size_t i = 0; i < g.tanks.size(); ++i) {
        Featured& t = g.tanks[i];
        if (t.id != id) continue;
        // Too few pieces refuse the install before anything is taken. One request installs one
        // tank, even if the pieces would pay for more.
        if (t.nowPiece < t.maxPiece) return Reply::withCode(kNotMet);
        t.nowPiece -= t.maxPiece;
        creditUnits(role, t.templateId, 1);
        return Reply::ok({{"state", 1},
                          {"id", static_cast<int64_t>(i) + 1},
                          {"nowPiece", t.nowPiece},
                          {"templateId", t.templateId},
                          {"num", 1}});
    }
    return Reply::withCode(kInvalid);
}

// --- tank slot machine ---

struct SlotTable {
    // Price of one pull. A paid request for ten costs nine times this.
    int64_t gold;
    // Indexed by tier, then by symbol minus 1. Tier 0 is three equal reels, tier 1 is two equal
    // reels and tier 2 is no match.
    std::array<std::array<int64_t, 4>, 3> ids;
    // Units given per pull, indexed by the same tier as `ids`.
    std::array<int64_t, 3> counts;
};

// Four consecutive unit ids, one for each reel symbol: run4(37) gives 37, 38, 39 and 40.
std::array<int64_t, 4> run4(int64_t a) { return {a, a + 1, a + 2, a + 3}; }

// The keys are the activity types that slotOpen and slotPull accept, so a new entry here opens a
// new machine. The map is built once, on first use, and is constant afterwards.
const std::map<int64_t, SlotTable>& slotTables() {
    static const std::map<int64_t, SlotTable> m = [] {
        const std::array<int64_t, 3> c{5, 3, 2};
        std::map<int64_t, SlotTable> t;
        t[2] = {58, {run4(37), run4(33), run4(29)}, {3, 2, 1}};
        t[23] = {12, {run4(13), run4(9), run4(5)}, c};
        t[24] = {28, {run4(17), run4(13), run4(9)}, c};
        t[25] = {38, {run4(21), run4(17), run4(13)}, c};
        t[26] = {48, {run4(25), run4(21), run4(17)}, c};
        t[27] = {50, {run4(29), run4(21), run4(17)}, c};
        t[28] = {52, {run4(33), run4(21), run4(17)}, c};
        t[79] = {54, {run4(37), run4(21), run4(17)}, c};
        t[80] = {56, {run4(41), run4(21), run4(17)}, c};
        // The last row is written out because its ids do not form a consecutive run.
        t[81] = {66, {run4(29), run4(25), {21, 22, 23, 14}}, c};
        t[82] = {76, {run4(33), run4(29), run4(25)}, c};
        t[83] = {86, {run4(37), run4(33), run4(29)}, c};
        t[84] = {96, {run4(41), run4(37), run4(33)}, c};
        return t;
    }();
    return m;
}

Reply slotOpen(World&, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type");
    if (!slotTables().count(a)) return Reply::withCode(kInvalid);
    return Reply::ok({{"startTime", "2026-12-28 00:00:00"},
                      {"endTime", "2027-01-04 23:59:59"},
                      {"freeCount", ev.slots[{a, role.id}].free}});
}

Reply slotPull(World&, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type"), ten = argOf(req, "ten");
    auto it = slotTables().find(a);
    if (it == slotTables().end() || (ten != 0 && ten != 1)) return Reply::withCode(kInvalid);
    const SlotTable& table = it->second;
    Slot& s = ev.slots[{a, role.id}];
    // While a free pull is left, any pull is that one free pull.
    const bool free = s.free > 0;
    // A request for ten made while a free pull is left runs only one pull. `free` has to be read
    // before pay, which lowers `s.free`.
    const int pulls = free || ten == 0 ? 1 : 10;
    // Passing true lets either kind of request use the free pull. For type 23, whose price is 12,
    // ten paid pulls cost 108.
    if (auto refused = pay(role, s.free, true, ten == 1 ? table.gold * 9 : table.gold))
        return Reply::withCode(*refused);
    std::map<int64_t, int64_t> won;
    std::string shown;
    for (int p = 0; p < pulls; ++p) {
        // The braces make the three rolls happen from left to right, which keeps the reel order
        // tied to the generator's sequence.
        std::array<int64_t, 3> v{ev.roll(1, 4), ev.roll(1, 4), ev.roll(1, 4)};
        // Only the first pull's reels are shown, each moved up by 4, so rolls of 1, 3, 4 are sent
        // as "5,7,8".
        if (p == 0) shown = std::to_string(v[0] + 4) + "," + std::to_string(v[1] + 4) + "," + std::to_string(v[2] + 4);
        size_t tier = 2;
        // The first reel names the symbol unless the pair is on reels two and three. For type 23,
        // rolls 2, 4, 4 are tier 1 with symbol 4 and pay three of unit 12. Rolls 3, 1, 4 match
        // nothing and pay two of unit 7.
        int64_t symbol = v[0];
        if (v[0] == v[1] && v[1] == v[2]) {
            tier = 0;
        } else if (v[0] == v[1] || v[0] == v[2]) {
            tier = 1;
        } else if (v[1] == v[2]) {
            tier = 1;
            symbol = v[1];
        }
        const int64_t unit = table.ids[tier][static_cast<size_t>(symbol - 1)];
        // Units that Tank.json does not list are left out, so `labaEnds` can be shorter than the
        // number of pulls or empty. Repeated wins of one unit are summed.
        if (unitKnown(unit)) won[unit] += table.counts[tier];
    }
    Json ends = Json::array();
    for (const auto& [unit, n] : won) {
        creditUnits(role, unit, n);
        ends.push_back({{"rewardTankId", unit}, {"rewardTankCount", n}});
    }
    return Reply::ok({{"gold", role.get("gold")}, {"tankIds", shown}, {"labaEnds", ends}});
}

// --- parts exploration ---

constexpr int64_t kSearchCost = 20, kRankEntry = 300;

// One line of the search grid, made of four part cells with eight candidates each and a fifth cell
// for the material. `lo` to `hi` is the supplies range of a part cell, and the material cell has
// its own count and range.
struct CellLine {
    std::array<std::array<int64_t, 8>, 4> parts;
    int64_t count, lo, hi;
    int64_t material, materialCount, materialLo, materialHi;
};

// Any type other than 90 gets the first grid, so callers check searchActivity beforehand.
const std::array<CellLine, 4>& gridOf(int64_t a) {
    using P = std::array<int64_t, 8>;
    static const P p205{133, 134, 135, 136, 181, 193, 205, 217}, p206{145, 146, 147, 148, 182, 194, 206, 218},
        p207{169, 170, 171, 172, 183, 195, 207, 219}, p208{157, 158, 159, 160, 184, 196, 208, 220},
        p209{137, 138, 139, 140, 185, 197, 209, 221}, p210{149, 150, 151, 152, 186, 198, 210, 222},
        p211{173, 174, 175, 176, 187, 199, 211, 223}, p212{161, 162, 163, 164, 188, 200, 212, 224},
        p252{137, 149, 161, 173, 185, 197, 209, 221}, p253{138, 150, 162, 174, 186, 198, 210, 222},
        p254{139, 151, 163, 175, 187, 199, 211, 223}, p255{140, 152, 164, 176, 188, 200, 212, 224},
        p256{13, 29, 45, 61, 77, 93, 109, 125}, p257{14, 30, 46, 62, 78, 94, 110, 126},
        p258{15, 31, 47, 63, 79, 95, 111, 127}, p259{16, 32, 48, 64, 80, 96, 112, 128};
    static const std::array<CellLine, 4> first{{{{p205, p206, p207, p208}, 1, 6, 10, 240, 5, 3, 5},
                                                {{p205, p206, p207, p208}, 2, 12, 20, 239, 2, 6, 10},
                                                {{p205, p206, p207, p208}, 3, 18, 30, 238, 1, 6, 10},
                                                {{p209, p210, p211, p212}, 1, 24, 40, 237, 1, 48, 80}}};
    static const std::array<CellLine, 4> second{{{{p252, p253, p254, p255}, 1, 6, 10, 240, 10, 3, 5},
                                                 {{p252, p253, p254, p255}, 1, 6, 10, 239, 6, 6, 10},
                                                 {{p252, p253, p254, p255}, 1, 6, 10, 238, 2, 6, 10},
                                                 {{p256, p257, p258, p259}, 1, 24, 40, 237, 2, 48, 80}}};
    return a == 90 ? second : first;
}

bool searchActivity(int64_t a) { return a == 31 || a == 90; }

// Kept in falling order of supplies, because searchOpen gives out ranks by position in this list.
const std::vector<std::pair<const char*, int64_t>>& searchBots() {
    static const std::vector<std::pair<const char*, int64_t>> list = {
        {"Iron Vanguard", 2400}, {"Steel Fox", 1800},  {"Desert Hawk", 1250}, {"Red Thunder", 900},
        {"Night Lancer", 640},   {"Blue Falcon", 480}, {"Grey Wolf", 350}};
    return list;
}

// 0 means not enough supplies, 1 ready to claim and 2 claimed. `claimed` is tested first because
// the supplies stay above the limit after the claim.
int64_t searchState(const Search& s) {
    if (s.claimed) return 2;
    return s.supplies >= kRankEntry ? 1 : 0;
}

Reply searchOpen(World&, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type");
    if (!searchActivity(a)) return Reply::withCode(kInvalid);
    const Search& s = ev.searches[{a, role.id}];
    Json rows = Json::array();
    int64_t rank = 1, above = 0;
    for (const auto& [name, supplies] : searchBots()) {
        rows.push_back({{"rank", rank},
                        {"playerName", name},
                        {"lv", 40 - rank},
                        {"combat", 800000 - rank * 50000},
                        {"supplies", supplies}});
        // Only rows with strictly more supplies count as above, so a tie ranks the player first.
        // With 1000 supplies three rows are above and the own rank is 4. Below 300 supplies it is
        // sent as 0.
        above += supplies > s.supplies ? 1 : 0;
        ++rank;
    }
    const int64_t ownRank = s.supplies >= kRankEntry ? above + 1 : 0;
    return Reply::ok({{"costGold", kSearchCost},
                      {"freeCount", s.free},
                      {"state", searchState(s)},
                      {"getStartTime", "2027-01-05 00:00"},
                      {"getEndTime", "2027-01-06 23:59"},
                      {"activityPartsVO",
                       {{"rank", ownRank},
                        {"playerName", role.info().value("name", std::string("Commander"))},
                        {"lv", role.get("lv")},
                        {"combat", role.get("combat")},
                        {"supplies", s.supplies}}},
                      {"activityPartsVOs", rows}});
}

Reply searchBuy(World&, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type"), ten = argOf(req, "ten");
    if (!searchActivity(a) || (ten != 0 && ten != 1)) return Reply::withCode(kInvalid);
    Search& s = ev.searches[{a, role.id}];
    // Only a single search may use the free one. Ten searches cost 180 instead of 200.
    if (auto refused = pay(role, s.free, ten == 0, ten == 1 ? kSearchCost * 9 : kSearchCost))
        return Reply::withCode(*refused);
    Json results = Json::array();
    for (int i = 0; i < (ten == 1 ? 10 : 1); ++i) {
        const CellLine& line = gridOf(a)[static_cast<size_t>(ev.roll(0, 3))];
        const int64_t cell = ev.roll(0, 4);
        int64_t part, count, supplies;
        // Lines and cells are rolled evenly, so each of the 20 cells has the same chance, and the
        // material takes one search in five.
        if (cell == 4) {
            part = line.material;
            count = line.materialCount;
            supplies = ev.roll(line.materialLo, line.materialHi);
        } else {
            part = line.parts[static_cast<size_t>(cell)][static_cast<size_t>(ev.roll(0, 7))];
            count = line.count;
            supplies = ev.roll(line.lo, line.hi);
        }
        addPartsToBody(role.body, part, count);
        role.changed = true;
        s.supplies += supplies;
        results.push_back({{"rewardId", part}, {"rewardCount", count}, {"supplies", supplies}});
    }
    return Reply::ok(
        {{"gold", role.get("gold")}, {"freeCount", s.free}, {"supplies", s.supplies}, {"partsEndVO", results}});
}

// The reply repeats the reward as literal numbers, so they must be changed together with the bag
// and parts calls. Setting `claimed` under the events lock keeps a second claim from passing the
// state check.
Reply searchClaim(World& world, SlotEvents& ev, Role& role, const TcpRequest& req) {
    const int64_t a = argOf(req, "type");
    if (!searchActivity(a)) return Reply::withCode(kInvalid);
    Search& s = ev.searches[{a, role.id}];
    if (searchState(s) != 1) return Reply::withCode(kNotMet);
    s.claimed = 1;
    changeBag(world, role.id, {{15, 1}});
    addPartsToBody(role.body, 241, 100);
    role.changed = true;
    return Reply::ok({{"state", 1},
                      {"type1", 1},
                      {"templateId1", 15},
                      {"count1", 1},
                      {"type2", 2},
                      {"templateId2", 241},
                      {"count2", 100}});
}

using Handler = Reply (*)(World&, SlotEvents&, Role&, const TcpRequest&);

// The handler shares ownership of the event state but holds the World by reference, so the World
// must outlive it. The lock is taken inside the callback, so it is held only while a handler is
// working on a role.
TcpHandler with(World& world, const std::shared_ptr<SlotEvents>& ev, Handler h) {
    return [&world, ev, h](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(ev->mu);
            return h(world, *ev, role, req);
        });
    };
}

}  // namespace

// All the handlers share one state object and so one mutex, which means that requests of different
// roles take turns.
std::map<std::pair<std::string, std::string>, TcpHandler> slotEventHandlers(World& world) {
    auto ev = eventsOf(world);
    return {
        {{"GoldTankAction", "open"}, with(world, ev, goldTankOpen)},
        {{"GoldTankAction", "draw"}, with(world, ev, goldTankDraw)},
        {{"GoldTankAction", "install"}, with(world, ev, goldTankInstall)},
        {{"ActivityTankLabaAction", "openLaba"}, with(world, ev, slotOpen)},
        {{"ActivityTankLabaAction", "pullLaba"}, with(world, ev, slotPull)},
        {{"ActivityPartsAction", "openActivityParts"}, with(world, ev, searchOpen)},
        {{"ActivityPartsAction", "buyActivityParts"}, with(world, ev, searchBuy)},
        {{"ActivityPartsAction", "getActivityPartsRankReward"}, with(world, ev, searchClaim)},
    };
}

}  // namespace devserver
