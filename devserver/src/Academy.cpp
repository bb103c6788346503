/*
 * Answers the war college's requests: recruiting generals, building them from fragments, and
 * raising their level, quality and skills. Each request passes through withRole, which finds the
 * link's role and holds the State's mutex while the handler runs. Recruiting counts, timers and
 * fragment sets live in Recruits, read from the role's body on first use. The generals stay in the
 * body: generalsOf copies them out, a handler changes the copy, and patchInterface stores it, so a
 * change that is not patched back is lost. academyHandlers starts a fresh State, so scripted
 * results have to be queued after it has run.
 */
#include "devserver/Academy.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int64_t kCommonUses = 5;
constexpr int64_t kFirstGeneral = 1;
constexpr int64_t kLastGeneral = 24;
// Stands in when a general's row has no positive `uppirace`, so a set can never be completed for
// nothing.
constexpr int64_t kDefaultFragments = 10;
constexpr int64_t kOwnedFragments = 5;  // what a general already owned turns into, per quality step
// Runs parallel to kBookFields: name i gives the reply keys for item i. Places 3 to 5 are the
// experience books bookExp knows, and updateCommanderLv reports counts from place 3 on, so both
// arrays must keep this order.
constexpr std::array<int64_t, 6> kBookItems = {43, 65, 66, 67, 68, 69};
constexpr std::array<const char*, 6> kBookFields = {"commandBook",   "elitemedal",    "violetmedal",
                                                    "juniorExpBook", "middleExpBook", "seniorExpBook"};
// Keys of a general's record. The row in General.json holds the starting values under the same
// names with "base" in front, such as `basehit` for `hit`.
constexpr std::array<const char*, 6> kAttributes = {"hit", "dodge", "crit", "armor", "pierce", "def"};
// Indexed by quality less one: quality 1 gives 1 and quality 5 gives 2.6. Users clamp the quality
// to 1..5 first, since another index would read outside the array.
constexpr std::array<double, 5> kQualityFactor = {1, 1.4, 1.8, 2.2, 2.6};

// What the war college keeps of a role's recruiting.
struct Recruits {
    // Needed because a map entry may exist before the body was read: queueAcademyDraws creates one
    // just by adding to `queued`.
    bool loaded = false;
    int64_t commonCount = 0;
    double commonReadyAt = 0;  // clock time from which a free common use may be taken
    int64_t eliteCount = 0;
    double eliteGrantAt = 0;  // clock time of the next free elite grant; 0 none
    // Fragment sets, one record per general, for generals the role did not own when the fragments
    // came. Once read from the body they are kept here, so a later patch of the body's
    // `piraceCommanderVOs` has no effect on this State.
    Json sets = Json::array();
    // Recruit requests carried out so far; part of the random seed, so each request draws from a
    // new one.
    int64_t recruits = 0;
    // Results set in advance, taken from the front before anything is drawn at random.
    std::deque<Json> queued;
};

// One per World and set of handlers. `mu` guards `roles` and also makes each handler's reading,
// changing and storing of the generals one step, so two links cannot overwrite each other's change
// through these handlers.
struct State {
    std::mutex mu;
    AcademyClock now;
    std::map<int64_t, Recruits> roles;
};

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Finds the World's State, or makes one when there is none or `fresh` asks for it; `clock` counts
// only when one is made. The static mutex covers just the lookup, while the State's own covers its
// contents. Handlers made earlier share ownership of the State they were given, so replacing the
// entry here does not pull it from under them.
std::shared_ptr<State> stateOf(const World& world, bool fresh = false, AcademyClock clock = {}) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<State>> all;
    std::lock_guard lk(mu);
    auto& s = all[&world];
    if (!s || fresh) {
        s = std::make_shared<State>();
        s->now = clock ? std::move(clock) : AcademyClock(steadySeconds);
    }
    return s;
}

int64_t intOf(const Json& obj, const char* key, int64_t def = 0) { return intField(obj, key).value_or(def); }

double numberOf(const Json& obj, const char* key) {
    const Json& v = memberOf(obj, key);
    return v.is_number() ? v.get<double>() : 0;
}

const Json& generalRow(int64_t templateId) {
    return memberOf(cachedBundleTable("General.json"), std::to_string(templateId).c_str());
}

int64_t fragmentsNeeded(int64_t templateId) {
    const int64_t n = intOf(generalRow(templateId), "uppirace", kDefaultFragments);
    return n > 0 ? n : kDefaultFragments;
}

// Rounds up, so 0.2 seconds left is reported as 1 and a reported 0 means the time has really come.
int64_t secondsLeft(double at, double now) { return at > now ? static_cast<int64_t>(std::ceil(at - now)) : 0; }

// The role's state, read from its interface body on first use; a due elite grant is given.
Recruits& recruitsOf(State& s, World& world, int64_t player, double now) {
    Recruits& r = s.roles[player];
    if (!r.loaded) {
        r.loaded = true;
        const auto body = world.interfaceOf(player);
        const Json rs = body ? memberOf(*body, "recruitState") : Json();
        // A body without the count gives the full daily-style allowance of kCommonUses, while a
        // stored 0 stays 0; negative numbers become 0.
        r.commonCount = std::max<int64_t>(0, intOf(rs, "freeCommonRecruitCount", kCommonUses));
        r.commonReadyAt = now + static_cast<double>(std::max<int64_t>(0, intOf(rs, "freeCommonRecruitTime")));
        r.eliteCount = std::max<int64_t>(0, intOf(rs, "freeEliteRecruitCount"));
        // A role with no `recruitState` at all starts with the first elite grant under way. When
        // the record exists but lacks this field, no grant is pending.
        const int64_t elite = intOf(rs, "freeEliteRecruitTime", rs.is_object() ? 0 : kEliteRecruitGrant);
        r.eliteGrantAt = elite > 0 ? now + static_cast<double>(elite) : 0;
        const Json sets = body ? memberOf(*body, "piraceCommanderVOs") : Json();
        if (sets.is_array()) r.sets = sets;
    }
    // A due grant gives one use however long ago it fell due, then the timer stops. It starts
    // again when recruitCommander spends a free elite use, so grants do not pile up while the role
    // is idle.
    if (r.eliteGrantAt > 0 && now >= r.eliteGrantAt) {
        ++r.eliteCount;
        r.eliteGrantAt = 0;
    }
    return r;
}

Json recruitState(const Recruits& r, double now) {
    return {{"freeCommonRecruitCount", r.commonCount},
            {"freeCommonRecruitTime", r.commonCount > 0 ? secondsLeft(r.commonReadyAt, now) : 0},
            {"freeEliteRecruitCount", r.eliteCount},
            {"freeEliteRecruitTime", secondsLeft(r.eliteGrantAt, now)}};
}

// What one level of a skill adds: the number after ":" of its `effect`.
double perLevel(int64_t skillId) {
    const Json& e = memberOf(memberOf(cachedBundleTable("Generalskill.json"), std::to_string(skillId).c_str()), "effect");
    const std::string text = e.is_string() ? e.get<std::string>() : "";
    const size_t cut = text.find(':');
    if (cut == std::string::npos) return 0;
    try {
        // Reads the number at the start of the rest, so "x:0.5" gives 0.5. Text that starts with
        // no number throws and counts as 0, as does a missing skill or effect.
        return std::stod(text.substr(cut + 1));
    } catch (const std::exception&) {
        return 0;
    }
}

// Completes the general's skill records from its row's `skillids`: the record
// at place k (or a new one) gets slot k's skill id, its slot, a cap of 10, its
// lock state from the general's quality and, when missing, level 1 and the
// effect of its level. Says whether anything was added.
bool completeSkills(Json& g) {
    const Json& ids = memberOf(generalRow(intOf(g, "templateId")), "skillids");
    const std::string text = ids.is_string() ? ids.get<std::string>() : "";
    const int64_t que = std::clamp<int64_t>(intOf(g, "que", 1), 1, 5);
    Json& skills = g["commanderSkillVOs"];
    if (!skills.is_array()) skills = Json::array();
    bool changed = false;
    int64_t slot = 0;
    size_t start = 0;
    // Walks entries of the form "x:id:y" parted by commas and takes the middle part as the skill
    // id. `slot` counts the well-formed entries, so a malformed one takes up no slot, and at most
    // four slots are filled.
    while (start < text.size() && slot < 4) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, end - start);
        const size_t a = piece.find(':'), b = piece.find(':', a == std::string::npos ? a : a + 1);
        start = end + 1;
        if (a == std::string::npos || b == std::string::npos) continue;
        const auto skill = intText(piece.substr(a + 1, b - a - 1)).value_or(0);
        ++slot;
        if (skills.size() < static_cast<size_t>(slot)) skills.push_back(Json::object());
        Json& rec = skills[static_cast<size_t>(slot - 1)];
        if (!rec.is_object()) rec = Json::object();
        // A record with both fields is complete and keeps its level and lock. Without this check,
        // each call would report a change and rewrite the body.
        if (rec.contains("templateId") && rec.contains("unlock")) continue;
        const int64_t lv = std::max<int64_t>(1, intOf(rec, "lv", 1));
        rec["templateId"] = skill;
        rec["skillindex"] = slot;
        rec["lv"] = lv;
        if (!rec.contains("maxlv")) rec["maxlv"] = 10;
        // The effect is per-level value times level, rounded to two places: 0.125 at level 3 is
        // 0.375 and is stored as 0.38.
        if (!rec.contains("effect")) rec["effect"] = std::round(perLevel(skill) * static_cast<double>(lv) * 100) / 100;
        // Slot k opens at quality k, so a quality 2 general has slots 1 and 2 unlocked and the
        // others locked.
        rec["unlock"] = que >= slot ? 1 : 0;
        changed = true;
    }
    return changed;
}

// The role's generals, each with the fields the war college reads filled in
// where the body lacks them; written back so every reader sees the same uuids.
Json generalsOf(World& world, int64_t player) {
    const auto body = world.interfaceOf(player);
    Json list = body ? memberOf(*body, "recruitCommanderVOs") : Json();
    if (!list.is_array()) list = Json::array();
    bool changed = false;
    for (Json& g : list) {
        if (!g.is_object()) continue;
        const int64_t id = intOf(g, "templateId");
        const int64_t que = std::clamp<int64_t>(intOf(g, "que", 1), 1, 5);
        // The uuid is derived from the templateId, so it comes out the same on every call, which
        // suits a list that holds one general per templateId. The level cap follows the quality:
        // quality 3 gives 20 + 30 = 50.
        const std::pair<const char*, Json> defaults[] = {{"uuid", "g" + std::to_string(id)},
                                                         {"maxlv", 20 + 10 * que},
                                                         {"exp", 0},
                                                         {"maxexp", 100},
                                                         {"pirace", 0},
                                                         {"send", 0}};
        for (const auto& [key, value] : defaults) {
            if (!g.contains(key)) {
                g[key] = value;
                changed = true;
            }
        }
        changed |= completeSkills(g);
    }
    if (changed) world.patchInterface(player, {{"recruitCommanderVOs", list}});
    return list;
}

// Points into `generals`, so the pointer must not be used after a general is appended, which may
// move the elements.
Json* ownedOf(Json& generals, int64_t templateId) {
    for (Json& g : generals) {
        if (intOf(g, "templateId") == templateId) return &g;
    }
    return nullptr;
}

Json newGeneral(int64_t templateId, int64_t que) {
    const Json& row = generalRow(templateId);
    const double f = kQualityFactor[static_cast<size_t>(std::clamp<int64_t>(que, 1, 5) - 1)];
    Json g = {{"uuid", "g" + std::to_string(templateId)},
              {"templateId", templateId},
              {"que", que},
              {"lv", 1},
              {"maxlv", 20 + 10 * que},
              {"exp", 0},
              {"maxexp", 100},
              {"pirace", 0},
              {"send", 0}};
    for (const char* key : kAttributes) {
        const double base = numberOf(row, (std::string("base") + key).c_str());
        // 1.08 is the level factor 0.08 x level + 1 at level 1, the formula updateCommanderLv uses
        // later. A base of 100 at quality 2 gives 100 x 1.4 x 1.08 = 151.2. The two places must
        // change together, or the first level gained would make the values jump.
        g[key] = std::round(base * f * 1.08 * 100) / 100;
    }
    g["commanderSkillVOs"] = Json::array();
    completeSkills(g);
    return g;
}

Json* setOf(Recruits& r, int64_t templateId) {
    for (Json& s : r.sets) {
        if (intOf(s, "templateId") == templateId) return &s;
    }
    return nullptr;
}

// Fragments of an owned general go onto its own record, where they pay for quality; otherwise they
// add to its set, or open a new one. The new set takes its quality from the general's row, and
// comCommander builds the general at that quality. The caller stores `generals`.
void addFragments(Recruits& r, Json& generals, int64_t templateId, int64_t count) {
    if (Json* g = ownedOf(generals, templateId)) {
        (*g)["pirace"] = intOf(*g, "pirace") + count;
        return;
    }
    if (Json* s = setOf(r, templateId)) {
        (*s)["pirace"] = intOf(*s, "pirace") + count;
        return;
    }
    r.sets.push_back({{"uuid", "p" + std::to_string(templateId)},
                      {"templateId", templateId},
                      {"pirace", count},
                      {"que", std::clamp<int64_t>(intOf(generalRow(templateId), "que", 1), 1, 5)}});
}

// The seeded draw of one result of a kind.
Json draw(std::mt19937_64& rng, int kind, int slot) {
    std::uniform_int_distribution<int64_t> general(kFirstGeneral, kLastGeneral);
    std::uniform_int_distribution<int> roll(0, 99);
    const int r = roll(rng);
    // The first of a premium recruit's three results is a general: type 4 for a roll below 30,
    // type 3 above. The third is an item, 43 or 65, and the second falls through to the last line
    // as 3 to 5 fragments.
    if (kind == 3 && slot == 0) return {{"type", r < 30 ? 4 : 3}, {"templateId", general(rng)}, {"count", 1}};
    if (kind == 2 && r < 15) return {{"type", 3}, {"templateId", general(rng)}, {"count", 1}};
    if (kind == 1 && r < 50) {
        // Item and count come from the same remainder, so they go together: a roll of 4 gives two
        // of item 68, a roll of 5 three of item 69.
        return {{"type", 1}, {"templateId", 67 + r % 3}, {"count", 1 + r % 3}};
    }
    if (kind == 3 && slot == 2) return {{"type", 1}, {"templateId", 43 + (r % 2) * 22}, {"count", 1 + r % 2}};
    return {{"type", 2}, {"templateId", general(rng)}, {"count", kind == 1 ? 1 + r % 3 : 3 + r % 3}};
}

// Gives one result to the role and says what the client shows of it.
Json grant(World& world, int64_t player, Recruits& r, Json& generals, const Json& result) {
    // Type 1 is an item, 2 fragments, and from 3 on a whole general whose quality is the type less
    // 2. Items go to the bag at once, but changes to `generals` and `r` are made in memory, and
    // the caller must store the generals afterwards.
    const int64_t type = intOf(result, "type"), id = intOf(result, "templateId");
    const int64_t count = std::max<int64_t>(1, intOf(result, "count", 1));
    if (type == 1) {
        changeBag(world, player, {{id, count}});
        return {{"type", 1}, {"templateId", id}, {"count", count}};
    }
    if (type == 2) {
        addFragments(r, generals, id, count);
        return {{"type", 2}, {"templateId", id}, {"count", count}};
    }
    if (Json* g = ownedOf(generals, id)) {
        // A general already owned is not added twice; it becomes 5 fragments for type 3 or 10 for
        // type 4, and `ispirace` 1 tells the client of the exchange.
        const int64_t fragments = kOwnedFragments * (type - 2);
        (*g)["pirace"] = intOf(*g, "pirace") + fragments;
        return {{"type", type}, {"templateId", id}, {"count", 1}, {"ispirace", 1}, {"piraceCount", fragments}};
    }
    generals.push_back(newGeneral(id, type - 2));
    return {{"type", type}, {"templateId", id}, {"count", 1}, {"ispirace", 0}, {"piraceCount", 0}};
}

using Handler = Reply (*)(World&, State&, int64_t player, const Json& info, const TcpRequest&);

TcpHandler withRole(World& world, const std::shared_ptr<State>& state, Handler h) {
    return [&world, state, h](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        // Held until the handler returns, which keeps the references it takes into State valid and
        // unshared. Code run under it must not call queueAcademyDraws, which locks the same mutex.
        std::lock_guard lk(state->mu);
        return h(world, *state, player, info, req);
    };
}

Reply openCommanderRecruit(World& world, State& s, int64_t player, const Json&, const TcpRequest&) {
    const double now = s.now();
    return Reply::ok(recruitState(recruitsOf(s, world, player, now), now));
}

Reply recruitCommander(World& world, State& s, int64_t player, const Json& info, const TcpRequest& req) {
    const auto kind = wholeValue(memberOf(req.data, "recruitType"));
    if (!kind || *kind < 1 || *kind > 3) return Reply::withCode(kInvalid);
    const double now = s.now();
    Recruits& r = recruitsOf(s, world, player, now);
    int64_t gold = intOf(info, "gold");
    // Settles the price before anything is given. Kind 1 has no paid form and is refused without a
    // use or during its cooldown. Kind 2 spends a free use if there is one, else gold; kind 3
    // always costs gold.
    if (*kind == 1) {
        if (r.commonCount <= 0 || now < r.commonReadyAt) return Reply::withCode(kNotMet);
        --r.commonCount;
        r.commonReadyAt = now + kCommonRecruitCooldown;
    } else if (*kind == 2 && r.eliteCount > 0) {
        --r.eliteCount;
        // Starts the wait for the next grant only if none is running, so spending a second free
        // use does not push back the time already counting.
        if (r.eliteGrantAt <= 0) r.eliteGrantAt = now + kEliteRecruitGrant;
    } else {
        const int64_t price = *kind == 2 ? kEliteRecruitPrice : kPremiumRecruitPrice;
        if (gold < price) return Reply::withCode(kNoGold);
        gold -= price;
        world.patchPlayerInfo(player, {{"gold", gold}});
    }
    Json generals = generalsOf(world, player);
    // The seed depends on the role and its recruit number alone, so a fresh State repeats the same
    // series. Role 20001 starts at 20001 x 7919 = 158387919 and its next request uses one more.
    std::mt19937_64 rng(static_cast<uint64_t>(player) * 7919u + static_cast<uint64_t>(r.recruits));
    ++r.recruits;
    Json results = Json::array();
    const int count = *kind == 3 ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        Json pick;
        // A queued result replaces a single draw and leaves the generator where it was. A premium
        // recruit with two queued results takes both, then draws the third with its own slot
        // number 2.
        if (!r.queued.empty()) {
            pick = r.queued.front();
            r.queued.pop_front();
        } else {
            pick = draw(rng, static_cast<int>(*kind), i);
        }
        results.push_back(grant(world, player, r, generals, pick));
    }
    // Stored once after all the results, so a later result sees a general added by an earlier one
    // and turns a duplicate into fragments. The patch replaces just this part of the body and
    // leaves the bag changes made by grant in place.
    world.patchInterface(player, {{"recruitCommanderVOs", generals}});
    Json reply = recruitState(r, now);
    reply["gold"] = gold;
    reply["recruitVOs"] = results;
    return Reply::ok(reply);
}

Reply openCommanderList(World& world, State& s, int64_t player, const Json&, const TcpRequest&) {
    Recruits& r = recruitsOf(s, world, player, s.now());
    Json reply = {{"recruitCommanderVOs", generalsOf(world, player)}, {"piraceCommanderVOs", r.sets}};
    for (size_t i = 0; i < kBookItems.size(); ++i) {
        // Gives pairs such as `commandBookId` 43 and `commandBookCount` with the number in the
        // bag.
        reply[std::string(kBookFields[i]) + "Id"] = kBookItems[i];
        reply[std::string(kBookFields[i]) + "Count"] = bagCount(world, player, kBookItems[i]);
    }
    return Reply::ok(reply);
}

Reply comCommander(World& world, State& s, int64_t player, const Json&, const TcpRequest& req) {
    Recruits& r = recruitsOf(s, world, player, s.now());
    const Json& uuid = memberOf(req.data, "uuid");
    auto it =
        std::find_if(r.sets.begin(), r.sets.end(), [&](const Json& set) { return memberOf(set, "uuid") == uuid; });
    // The null test keeps a request without a uuid from matching a set that has none. Here an
    // unknown set or too few fragments is answered with state 0 and not with a code.
    if (uuid.is_null() || it == r.sets.end()) return Reply::ok({{"state", 0}});
    const int64_t id = intOf(*it, "templateId");
    const int64_t need = fragmentsNeeded(id), have = intOf(*it, "pirace");
    if (have < need) return Reply::ok({{"state", 0}});
    Json generals = generalsOf(world, player);
    // Read before the set may be erased below, as erasing ends the use of `it`. With 13 fragments
    // and a need of 10 the set stays with 3; with exactly 10 it goes.
    const int64_t que = std::clamp<int64_t>(intOf(*it, "que", 1), 1, 5);
    if (have > need) {
        (*it)["pirace"] = have - need;
    } else {
        r.sets.erase(it);
    }
    // The set may belong to a general that was recruited meanwhile. The spent fragments then move
    // to that general's record and no second copy is made.
    if (Json* g = ownedOf(generals, id)) {
        (*g)["pirace"] = intOf(*g, "pirace") + need;
    } else {
        generals.push_back(newGeneral(id, que));
    }
    world.patchInterface(player, {{"recruitCommanderVOs", generals}});
    return Reply::ok({{"state", 1}});
}

// The experience of each book (items 67, 68, 69, as their descriptions say)
// and of one level: 100 x the level.
int64_t bookExp(int64_t item) { return item == 67 ? 1000 : item == 68 ? 5000 : item == 69 ? 20000 : 0; }

Json* generalByUuid(Json& generals, const Json& uuid) {
    if (uuid.is_null()) return nullptr;
    for (Json& g : generals) {
        if (memberOf(g, "uuid") == uuid) return &g;
    }
    return nullptr;
}

// One book into a general: its experience raises levels up to the cap
// (`maxexp` is what the present level still needs); at the cap both are 0.
// The attributes follow the new level.
Reply updateCommanderLv(World& world, State&, int64_t player, const Json&, const TcpRequest& req) {
    Json generals = generalsOf(world, player);
    Json* g = generalByUuid(generals, memberOf(req.data, "uuid"));
    const int64_t item = intOf(req.data, "itemId");
    int64_t gain = bookExp(item);
    if (!g || gain <= 0) return Reply::withCode(kInvalid);
    int64_t lv = intOf(*g, "lv", 1);
    const int64_t maxlv = intOf(*g, "maxlv", lv);
    if (lv >= maxlv) return Reply::withCode(kMaxLevel);
    // Taking the book is the last check, after the general, the item and the cap, so a refusal for
    // one of those costs no book.
    if (!changeBag(world, player, {{item, -1}})) return Reply::withCode(kNoItems);
    int64_t exp = std::max<int64_t>(0, intOf(*g, "exp")), need = std::max<int64_t>(1, intOf(*g, "maxexp", 100));
    // Each pass pays off one level, and the next needs 100 x the new level. A 5000 book at level 1
    // with 100 to go spends 4500 to reach level 10, and the 500 left make `exp` 500 and `maxexp`
    // 500. Experience beyond the cap is dropped.
    while (lv < maxlv && gain >= need) {
        gain -= need;
        ++lv;
        exp = 0;
        need = 100 * lv;
    }
    if (lv >= maxlv) {
        exp = need = 0;
    } else {
        exp += gain;
        need -= gain;
    }
    (*g)["lv"] = lv;
    (*g)["exp"] = exp;
    (*g)["maxexp"] = need;
    const Json& row = generalRow(intOf(*g, "templateId"));
    const double f = kQualityFactor[static_cast<size_t>(std::clamp<int64_t>(intOf(*g, "que", 1), 1, 5) - 1)];
    for (const char* key : kAttributes) {
        const double base = numberOf(row, (std::string("base") + key).c_str());
        // Worked out afresh from the row's base, so rounding does not add up over levels: base 100
        // at quality 2 and level 10 gives 100 x 1.4 x 1.8 = 252. An attribute without a positive
        // base keeps its stored value.
        if (base > 0) (*g)[key] = std::round(base * f * (0.08 * static_cast<double>(lv) + 1) * 100) / 100;
    }
    Json reply = {{"commanderVO", *g}};
    world.patchInterface(player, {{"recruitCommanderVOs", generals}});
    for (size_t i = 3; i < kBookItems.size(); ++i)
        reply[std::string(kBookFields[i]) + "Count"] = bagCount(world, player, kBookItems[i]);
    return Reply::ok(reply);
}

// The pairs of a "id:count,id:count" cost.
std::vector<std::pair<int64_t, int64_t>> costPairs(const Json& cost) {
    std::vector<std::pair<int64_t, int64_t>> out;
    const std::string text = cost.is_string() ? cost.get<std::string>() : "";
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, end - start);
        const size_t cut = piece.find(':');
        start = end + 1;
        // A piece without a colon, or with a part that is no number, is passed over;
        // "43:2,x,65:10" gives (43, 2) and (65, 10).
        if (cut == std::string::npos) continue;
        const auto id = intText(piece.substr(0, cut)), n = intText(piece.substr(cut + 1));
        if (id && n) out.emplace_back(*id, *n);
    }
    return out;
}

// One star grade: the next quality's cost (Generalbreachcost.json) in the
// general's fragments and the three items named by the request; the general
// gains a quality, ten levels of cap and the skill of the new slot.
Reply updateCommanderQue(World& world, State&, int64_t player, const Json&, const TcpRequest& req) {
    Json generals = generalsOf(world, player);
    Json* g = generalByUuid(generals, memberOf(req.data, "uuid"));
    if (!g) return Reply::withCode(kInvalid);
    const int64_t que = std::clamp<int64_t>(intOf(*g, "que", 1), 1, 5);
    // Rows are keyed by the quality to be reached, so a quality 2 general pays row "3". A missing
    // row counts as the top quality.
    const Json& cost = memberOf(cachedBundleTable("Generalbreachcost.json"), std::to_string(que + 1).c_str());
    if (que >= 5 || !cost.is_object()) return Reply::withCode(kMaxLevel);
    if (intOf(*g, "pirace") < intOf(cost, "uppirace")) return Reply::withCode(kNoItems);
    std::map<int64_t, int64_t> taken;
    // Counts are negative because changeBag takes differences, and an item listed twice is summed.
    // The amounts come from the table; the request's three ids must merely be among the items, and
    // everything in the cost is taken.
    for (const auto& [item, n] : costPairs(memberOf(cost, "cost"))) taken[item] -= n;
    for (const char* key : {"itemId1", "itemId2", "itemId3"}) {
        if (!taken.count(intOf(req.data, key))) return Reply::withCode(kInvalid);
    }
    if (!changeBag(world, player, taken)) return Reply::withCode(kNoItems);
    (*g)["pirace"] = intOf(*g, "pirace") - intOf(cost, "uppirace");
    (*g)["que"] = que + 1;
    (*g)["maxlv"] = intOf(*g, "maxlv", 20 + 10 * que) + 10;
    Json& skills = (*g)["commanderSkillVOs"];
    if (skills.is_array()) {
        for (Json& rec : skills) {
            // Opens the slots up to the new quality and leaves each skill's level as it is.
            if (rec.is_object() && intOf(rec, "skillindex") <= que + 1) rec["unlock"] = 1;
        }
    }
    world.patchInterface(player, {{"recruitCommanderVOs", generals}});
    return Reply::ok({{"commanderVO", *g}});
}

// A skill record of the general by its skill id, and its next level's cost.
Json* skillOf(Json& general, int64_t skillId) {
    Json& skills = general["commanderSkillVOs"];
    if (!skills.is_array()) return nullptr;
    for (Json& rec : skills) {
        if (rec.is_object() && intOf(rec, "templateId") == skillId) return &rec;
    }
    return nullptr;
}

// Rows are keyed by skill and the level to be reached, so going from level 3 to 4 of skill 101
// reads "101_4".
const Json& skillCost(int64_t skillId, int64_t level) {
    const std::string key = std::to_string(skillId) + "_" + std::to_string(level);
    return memberOf(memberOf(cachedBundleTable("Generalskillup.json"), key.c_str()), "cost");
}

// The items of the skill's next level with the counts held.
Reply openCommanderSkillUp(World& world, State&, int64_t player, const Json&, const TcpRequest& req) {
    Json generals = generalsOf(world, player);
    Json* g = generalByUuid(generals, memberOf(req.data, "uuid"));
    const int64_t skillId = intOf(req.data, "skillId");
    Json* skill = g ? skillOf(*g, skillId) : nullptr;
    if (!skill) return Reply::withCode(kInvalid);
    Json held = Json::array();
    // Reports what the bag holds, not what the level costs; the list is empty when the table has
    // no next level.
    for (const auto& [item, n] : costPairs(skillCost(skillId, intOf(*skill, "lv", 1) + 1)))
        held.push_back({{"templateId", item}, {"count", bagCount(world, player, item)}});
    return Reply::ok({{"commanderSkillUpVOs", held}, {"skillTemplateId", skillId}});
}

// One level of an unlocked skill below its cap, for its next level's cost.
Reply commanderSkilllvUp(World& world, State&, int64_t player, const Json&, const TcpRequest& req) {
    Json generals = generalsOf(world, player);
    Json* g = generalByUuid(generals, memberOf(req.data, "uuid"));
    const int64_t skillId = intOf(req.data, "skillId");
    Json* skill = g ? skillOf(*g, skillId) : nullptr;
    if (!skill || intOf(*skill, "unlock") != 1) return Reply::withCode(kInvalid);
    const int64_t lv = intOf(*skill, "lv", 1);
    if (lv >= intOf(*skill, "maxlv", 10)) return Reply::withCode(kMaxLevel);
    const auto pairs = costPairs(skillCost(skillId, lv + 1));
    // No cost row means no further level, even below `maxlv`; without this test such a level would
    // be free.
    if (pairs.empty()) return Reply::withCode(kMaxLevel);
    std::map<int64_t, int64_t> taken;
    for (const auto& [item, n] : pairs) taken[item] -= n;
    if (!changeBag(world, player, taken)) return Reply::withCode(kNoItems);
    (*skill)["lv"] = lv + 1;
    (*skill)["effect"] = std::round(perLevel(skillId) * static_cast<double>(lv + 1) * 100) / 100;
    world.patchInterface(player, {{"recruitCommanderVOs", generals}});
    return Reply::ok({{"commanderVO", *g}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> academyHandlers(World& world, AcademyClock clock) {
    // Always a fresh State, so making the handlers again forgets counts, timers and queued results
    // and reads each role's body anew.
    auto state = stateOf(world, true, std::move(clock));
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"WarCollegeAction", "openCommanderRecruit"}] = withRole(world, state, openCommanderRecruit);
    h[{"WarCollegeAction", "recruitCommander"}] = withRole(world, state, recruitCommander);
    h[{"WarCollegeAction", "openCommanderList"}] = withRole(world, state, openCommanderList);
    h[{"WarCollegeAction", "comCommander"}] = withRole(world, state, comCommander);
    h[{"WarCollegeAction", "updateCommanderLv"}] = withRole(world, state, updateCommanderLv);
    h[{"WarCollegeAction", "updateCommanderQue"}] = withRole(world, state, updateCommanderQue);
    h[{"WarCollegeAction", "openCommanderSkillUp"}] = withRole(world, state, openCommanderSkillUp);
    h[{"WarCollegeAction", "commanderSkilllvUp"}] = withRole(world, state, commanderSkilllvUp);
    return h;
}

void installAcademyHandlers(DevServer& server, AcademyClock clock) {
    for (auto& [key, handler] : academyHandlers(server.world(), std::move(clock))) {
        server.setHandler(key.first, key.second, handler);
    }
}

void queueAcademyDraws(World& world, int64_t playerId, const Json& results) {
    if (!results.is_array()) return;
    // Uses the State of the handlers made last. Results queued before academyHandlers runs would
    // be left behind in the State it replaces. Each result has the form grant reads: type,
    // templateId and count.
    auto state = stateOf(world);
    std::lock_guard lk(state->mu);
    for (const Json& r : results) state->roles[playerId].queued.push_back(r);
}

}  // namespace devserver
