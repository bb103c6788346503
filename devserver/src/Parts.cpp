/*
 * Keeps each player's parts, fragments, materials and crystals, and answers the requests that
 * upgrade, fit, compose, decompose and trade them. Every request passes through withRole, which
 * finds the role, takes a lock shared by the handler set and loads a repaired copy of the stored
 * state. A handler changes that copy and writes it back with store() at the end, so an early error
 * return drops its changes. Templates are not tabulated but computed from the id, and most costs
 * and yields follow from the quality and slot found that way.
 */
#include "devserver/Parts.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

// Ids 1 to 128 are whole parts: 8 slots with 4 qualities of 4 kinds. Higher ids are fragments and
// materials, which stack.
constexpr int64_t kLastPart = 128;
constexpr int64_t kToolbox = 243;
constexpr int64_t kRestoreDrawing = 242;
constexpr int64_t kKeepDrawings = 5;
constexpr uint32_t kSeed = 35;
// Player level at which a slot opens, indexed by slot - 1; slots 1 and 2 both open at 8.
constexpr std::array<int64_t, 8> kUnlock = {8, 8, 15, 25, 35, 45, 55, 65};
// This table and the next are indexed by quality - 1: the first scales the strengthening price,
// the second lowers the chance for higher qualities.
constexpr std::array<int64_t, 4> kStrengthFactor = {1, 4, 8, 15};
constexpr std::array<double, 4> kChanceFactor = {1, 0.95, 0.9, 0.85};
// Reply fields of the material counts after a reform.
constexpr std::array<std::pair<int64_t, const char*>, 5> kReformCounts = {
    {{238, "blueprint"}, {239, "mineral"}, {240, "electrodrill"}, {241, "component"}, {242, "drawing"}}};

// strengthlv and reformlv are the upper limits for an entry's strLv and relv; the player's own
// level limits them too.
struct Template {
    int kind = 0, quality = 0, slot = 0;
    int64_t reformlv = 0, strengthlv = 0;
};

// Reads id - 1 as mixed digits: kind changes fastest, then quality, then slot. For id 70, 69 % 4 +
// 1 gives kind 2, 69 / 4 % 4 + 1 gives quality 2 and 69 / 16 + 1 gives slot 5. Ids outside 1 to
// 128 give no template, which is how callers tell whole parts from the rest.
std::optional<Template> partTemplate(int64_t id) {
    if (id < 1 || id > kLastPart) return std::nullopt;
    Template t;
    t.kind = static_cast<int>((id - 1) % 4 + 1);
    t.quality = static_cast<int>((id - 1) / 4 % 4 + 1);
    t.slot = static_cast<int>((id - 1) / 16 + 1);
    // Quality 1 parts of kinds 1 to 3 stop at 60; id 4, of kind 4, still reaches 100.
    t.reformlv = t.quality == 1 && t.kind != 4 ? 60 : 100;
    t.strengthlv = 100;
    return t;
}

// An amount added to the strengthening chance, not a factor. The highest threshold is tested
// first, so level 7 gives 0.2.
double vipScale(int64_t vipLv) {
    if (vipLv >= 8) return 0.3;
    if (vipLv >= 6) return 0.2;
    if (vipLv >= 3) return 0.1;
    return 0;
}

// A missing or unusable number reads as 0, so callers cannot tell it from a stored 0.
int64_t infoInt(const Json& info, const char* key) { return intField(info, key).value_or(0); }

// Shared by the handlers of one partsHandlers() call. The mutex is held for a whole handler run,
// so roll needs no lock of its own.
struct Factory {
    std::mutex mu;
    PartsRoll roll;
};

// The role's parts state as stored, made whole (lists and the crystal record present).
Json stateOfBody(const Json& body) {
    // Works on a copy, so the repair reaches the stored body only if a caller writes the result
    // back. Entries that are not objects are dropped, and missing crystal counts become 0.
    Json s = memberOf(body, "partsState");
    if (!s.is_object()) s = Json::object();
    Json list = Json::array();
    for (const Json& e : memberOf(s, "partsVOs").is_array() ? memberOf(s, "partsVOs") : Json::array()) {
        if (e.is_object()) list.push_back(e);
    }
    s["partsVOs"] = std::move(list);
    Json cry = memberOf(s, "crystalVO");
    if (!cry.is_object()) cry = Json::object();
    for (const char* k : {"blueCrystal", "yellowCrystal", "redCrystal"}) cry[k] = intField(cry, k).value_or(0);
    s["crystalVO"] = cry;
    return s;
}

// A player without a stored body starts from an empty state.
Json stateOf(const World& world, int64_t player) {
    const auto body = world.interfaceOf(player);
    return stateOfBody(body ? *body : Json());
}

// The pointer refers into the list itself. Adding entries or replacing the list can leave it
// dangling, so look the entry up again after addStack or removeEntry.
Json* entryById(Json& state, int64_t id) {
    for (Json& e : state["partsVOs"]) {
        if (intField(e, "id") == id) return &e;
    }
    return nullptr;
}

// Just the boolean true counts as fitted; a missing eq, or a number there, means unfitted.
bool fitted(const Json& e) {
    const Json& eq = memberOf(e, "eq");
    return eq.is_boolean() && eq.get<bool>();
}

// The first unfitted stack of a template; null without one.
Json* stackOf(Json& state, int64_t templateId) {
    for (Json& e : state["partsVOs"]) {
        if (intField(e, "templateId") == templateId && !fitted(e)) return &e;
    }
    return nullptr;
}

// Looks at the first unfitted stack alone, the same one that spend() reduces, so a check and the
// spending after it agree.
int64_t countOf(Json& state, int64_t templateId) {
    const Json* e = stackOf(state, templateId);
    return e ? infoInt(*e, "count") : 0;
}

// Never goes below 0 and does not report a shortage, so callers check countOf() first. A stack
// that reaches 0 stays in the list.
void spend(Json& state, int64_t templateId, int64_t n) {
    if (Json* e = stackOf(state, templateId)) (*e)["count"] = std::max<int64_t>(0, infoInt(*e, "count") - n);
}

// One row for each kind, all with the same flags, since the lock depends on slot and level alone.
// At level 20, sets 1 to 3 are open and sets 4 to 8 locked.
Json locks(int64_t lv) {
    Json out = Json::array();
    for (int type = 1; type <= 4; ++type) {
        Json r{{"type", type}};
        for (size_t s = 0; s < kUnlock.size(); ++s) r["set" + std::to_string(s + 1) + "lock"] = lv < kUnlock[s];
        out.push_back(std::move(r));
    }
    return out;
}

using Handler = Reply (*)(World&, Factory&, int64_t player, const Json& info, Json& state, const TcpRequest&);

TcpHandler withRole(World& world, const std::shared_ptr<Factory>& factory, Handler h) {
    // The captured shared pointer keeps the Factory alive as long as any handler exists; the world
    // is held by reference and must outlive them.
    return [&world, factory, h](const TcpRequest& req) {
        const auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t player = role->id;
        const Json& info = role->info();
        // Taken before the state is read and held until the handler returns, so two parts requests
        // through these handlers cannot both load the same state and overwrite each other's
        // result.
        std::lock_guard lk(factory->mu);
        Json state = stateOf(world, player);
        return h(world, *factory, player, info, state, req);
    };
}

// Writes the whole parts state, so it must be given the complete copy and not just the changed
// entries.
void store(World& world, int64_t player, const Json& state) { world.patchInterface(player, {{"partsState", state}}); }

Reply openPartsState(World&, Factory&, int64_t, const Json& info, Json& state, const TcpRequest&) {
    return Reply::ok({{"partsVOs", state["partsVOs"]},
                      {"crystalVO", state["crystalVO"]},
                      {"openPartsStateVOs", locks(infoInt(info, "lv"))}});
}

// The owned whole part the request names, with its template.
Json* partOf(Json& state, const TcpRequest& req, Template& t) {
    // Null for a bad id, an unknown entry, or a fragment or material; t is filled only when an
    // entry is returned.
    const auto id = wholeValue(memberOf(req.data, "id"));
    Json* e = id ? entryById(state, *id) : nullptr;
    if (!e) return nullptr;
    auto tmpl = partTemplate(infoInt(*e, "templateId"));
    if (!tmpl) return nullptr;
    t = *tmpl;
    return e;
}

// Tries to raise strLv by one. Crystal and toolboxes are used up whether or not the roll wins; a
// loss leaves the level as it is.
Reply strengthenParts(World& world, Factory& f, int64_t player, const Json& info, Json& state, const TcpRequest& req) {
    Template t;
    Json* e = partOf(state, req, t);
    if (!e) return Reply::withCode(kInvalid);
    const int64_t boxes = wholeValue(memberOf(req.data, "count")).value_or(0);
    const int64_t lv = infoInt(*e, "strLv");
    if (boxes < 0 || boxes > countOf(state, kToolbox)) return Reply::withCode(kNoItems);
    // A part cannot be raised past the player's level or the template's limit, whichever is lower.
    if (lv >= infoInt(info, "lv") || lv >= t.strengthlv) return Reply::withCode(kNotMet);
    // For strLv 10 and quality 2 this is 10000 + 10 * 4250 * 4 = 180000.
    const int64_t price = 10000 + lv * 4250 * kStrengthFactor[static_cast<size_t>(t.quality - 1)];
    const int64_t crystal = infoInt(info, "crystal");
    if (crystal < price) return Reply::withCode(kNoResources);
    const double chance = partsStrengthChance(lv, t.quality, infoInt(info, "vipLv"), boxes);
    // With rolls from 0 up to but not including 1, a chance of 1 always wins and a chance of 0
    // never does.
    const bool won = f.roll() < chance;
    if (won) (*e)["strLv"] = lv + 1;
    spend(state, kToolbox, boxes);
    world.patchPlayerInfo(player, {{"crystal", crystal - price}});
    const int64_t left = countOf(state, kToolbox);
    store(world, player, state);
    return Reply::ok({{"state", won ? 1 : 0}, {"crystal", crystal - price}, {"boxCount", left}});
}

// Raises relv by one for materials. There is no roll: once the checks pass, it succeeds. A count
// of 1 in the request asks to keep the strength level at the cost of five of item 242.
Reply reformParts(World& world, Factory&, int64_t player, const Json& info, Json& state, const TcpRequest& req) {
    Template t;
    Json* e = partOf(state, req, t);
    if (!e) return Reply::withCode(kInvalid);
    const bool keep = wholeValue(memberOf(req.data, "count")).value_or(0) == 1;
    const int64_t relv = infoInt(*e, "relv"), strLv = infoInt(*e, "strLv");
    if (relv >= infoInt(info, "lv") || relv >= t.reformlv) return Reply::withCode(kNotMet);
    // The price grows with the level aimed for and the quality. From relv 4 at quality 3, n is 15:
    // 37500 of 241, 75 of 238, 150 of 239 and 750 of 240.
    const int64_t n = (relv + 1) * t.quality;
    const std::array<std::pair<int64_t, int64_t>, 4> price = {
        {{241, n * 2500}, {238, n * 5}, {239, n * 10}, {240, n * 50}}};
    // All materials are checked before any is spent, and the drawings as well.
    for (const auto& [id, need] : price) {
        if (countOf(state, id) < need) return Reply::withCode(kNoItems);
    }
    if (keep && countOf(state, kRestoreDrawing) < kKeepDrawings) return Reply::withCode(kNoItems);
    for (const auto& [id, need] : price) spend(state, id, need);
    if (keep) spend(state, kRestoreDrawing, kKeepDrawings);
    // Without keeping, up to 3 strength levels are lost, but never below 0: 10 becomes 7 and 2
    // becomes 0.
    const int64_t newStr = keep ? strLv : strLv - std::min<int64_t>(strLv, 3);
    (*e)["relv"] = relv + 1;
    (*e)["strLv"] = newStr;
    Json reply{{"strlv", newStr}, {"relv", relv + 1}};
    // Read after the spending, so the reply carries what is left; a material without a stack is
    // reported as 0.
    for (const auto& [id, field] : kReformCounts) reply[field] = countOf(state, id);
    store(world, player, state);
    return Reply::ok(std::move(reply));
}

// ---- fit, compose, decompose, exchange -------------------------------------------------

constexpr int64_t kFirstFragment = 129;
// Ids 129 to 224 are 96 fragments, 12 for each of the 8 slots.
constexpr int64_t kLastFragment = 224;
constexpr int64_t kUniversal = 237;
constexpr int64_t kComponents = 241;
// The limit is on unfitted whole parts; fragments, materials and fitted parts take no cell.
constexpr int64_t kWarehouseCells = 128;
// This table and the two after it are indexed by quality - 1. Part crystals are further multiplied
// by the slot.
constexpr std::array<int64_t, 4> kPartComponents = {150, 500, 1600, 2400};
constexpr std::array<int64_t, 4> kFragmentComponents = {50, 100, 200, 300};
constexpr std::array<int64_t, 4> kPartCrystals = {5, 75, 300, 2000};
// The order matters: crystalOfSlot() and the request's currency number less one both index this
// list.
constexpr std::array<const char*, 3> kCrystalFields = {"blueCrystal", "yellowCrystal", "redCrystal"};

// comcount is how many fragments make one part: 10, 20 or 30 for the qualities 2, 3 and 4.
struct Fragment {
    int quality = 0;
    int64_t part = 0;  // the template it composes into
    int64_t comcount = 0;
};

// Fragments of the qualities 2 to 4 of every kind and slot, twelve a slot.
std::optional<Fragment> fragmentTemplate(int64_t id) {
    if (id < kFirstFragment || id > kLastFragment) return std::nullopt;
    const int64_t i = id - kFirstFragment;
    Fragment f;
    // Part ids run 16 to a slot, and the 4 skips the quality 1 parts, which have no fragments. Id
    // 150 gives i = 21, so 1 * 16 + 4 + 9 + 1 = 30: slot 2, quality 4, kind 2.
    f.part = i / 12 * 16 + 4 + i % 12 + 1;
    f.quality = partTemplate(f.part)->quality;
    f.comcount = f.quality * 10 - 10;
    return f;
}

// Which of the three part crystals a slot's decomposition gives (0-based).
size_t crystalOfSlot(int slot) { return slot <= 4 ? 0 : slot <= 6 ? 1 : 2; }

// One above the highest id in the list and at least 7001. It depends on the current list, so ask
// for it again for every entry added.
int64_t nextId(const Json& state) {
    int64_t top = 7000;
    for (const Json& e : state["partsVOs"]) top = std::max(top, infoInt(e, "id"));
    return top + 1;
}

// Ids above 128 join their unfitted stack or start one. Whole parts never merge, because each
// carries its own strLv and relv. A count of 0 or less does nothing.
void addStack(Json& state, int64_t templateId, int64_t n) {
    if (n <= 0) return;
    if (templateId > kLastPart) {
        if (Json* e = stackOf(state, templateId)) {
            (*e)["count"] = infoInt(*e, "count") + n;
            return;
        }
        state["partsVOs"].push_back(
            {{"id", nextId(state)}, {"templateId", templateId}, {"eq", false}, {"strLv", 0}, {"relv", 0}, {"count", n}});
        return;
    }
    // nextId() is evaluated after the previous push, which gives each part its own id.
    for (int64_t k = 0; k < n; ++k) {
        state["partsVOs"].push_back(
            {{"id", nextId(state)}, {"templateId", templateId}, {"eq", false}, {"strLv", 0}, {"relv", 0}, {"count", 1}});
    }
}

// kind is not checked here and must be 0 to 2.
void addCrystal(Json& state, size_t kind, int64_t n) {
    Json& cry = state["crystalVO"];
    cry[kCrystalFields[kind]] = intField(cry, kCrystalFields[kind]).value_or(0) + n;
}

int64_t unfittedParts(const Json& state) {
    int64_t n = 0;
    for (const Json& e : state["partsVOs"]) n += partTemplate(infoInt(e, "templateId")) && !fitted(e) ? 1 : 0;
    return n;
}

// Replaces the whole list, so pointers and references to its entries are no longer valid
// afterwards.
void removeEntry(Json& state, int64_t id) {
    Json kept = Json::array();
    for (const Json& e : state["partsVOs"]) {
        if (infoInt(e, "id") != id) kept.push_back(e);
    }
    state["partsVOs"] = std::move(kept);
}

// What one entry gives back: components and the part crystal of its slot.
void decomposeInto(Json& state, const Json& e) {
    // Just adds the yield; the caller removes the entry itself. A template that is neither part
    // nor fragment yields nothing.
    const int64_t tid = infoInt(e, "templateId");
    if (auto t = partTemplate(tid)) {
        addStack(state, kComponents, kPartComponents[static_cast<size_t>(t->quality - 1)]);
        // A quality 3 part of slot 5 gives 300 * 5 = 1500 yellow crystals, besides 1600
        // components.
        addCrystal(state, crystalOfSlot(t->slot), kPartCrystals[static_cast<size_t>(t->quality - 1)] * t->slot);
    } else if (auto f = fragmentTemplate(tid)) {
        const int64_t n = infoInt(e, "count");
        const auto part = *partTemplate(f->part);
        addStack(state, kComponents, kFragmentComponents[static_cast<size_t>(f->quality - 1)] * n);
        const int64_t per = kPartCrystals[static_cast<size_t>(part.quality - 1)] * part.slot;
        // A fragment's share of its part's crystals is rounded up before it is multiplied by the
        // count. At quality 2 and slot 1, 75 / 10 becomes 8, so three fragments give 24.
        addCrystal(state, crystalOfSlot(part.slot), n * ((per + f->comcount - 1) / f->comcount));
    }
}

// An eqtype of 1 fits the part and 2 takes it off; anything else is invalid. Asking for the state
// the part already has is refused with kNotMet.
Reply eqParts2Parts(World& world, Factory&, int64_t player, const Json& info, Json& state, const TcpRequest& req) {
    Template t;
    Json* e = partOf(state, req, t);
    if (!e) return Reply::withCode(kInvalid);
    const int64_t how = wholeValue(memberOf(req.data, "eqtype")).value_or(0);
    if (how == 2) {
        if (!fitted(*e)) return Reply::withCode(kNotMet);
        (*e)["eq"] = false;
    } else if (how == 1) {
        if (fitted(*e)) return Reply::withCode(kNotMet);
        if (infoInt(info, "lv") < kUnlock[static_cast<size_t>(t.slot - 1)]) return Reply::withCode(kNotMet);
        const int64_t id = infoInt(*e, "id");
        // Takes off whatever fitted part has the same kind and slot before the new one goes on, so
        // one fitted part at most remains there. Parts of other kinds in that slot stay.
        for (Json& other : state["partsVOs"]) {
            auto o = partTemplate(infoInt(other, "templateId"));
            if (o && fitted(other) && o->kind == t.kind && o->slot == t.slot) other["eq"] = false;
        }
        if (Json* again = entryById(state, id)) (*again)["eq"] = true;
    } else {
        return Reply::withCode(kInvalid);
    }
    store(world, player, state);
    return Reply::ok({{"state", 1}});
}

// Turns one part's worth of fragments into a part, filling a gap with universal fragments if the
// request asks for it.
Reply composeParts(World& world, Factory&, int64_t player, const Json&, Json& state, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    Json* e = id ? entryById(state, *id) : nullptr;
    auto f = e ? fragmentTemplate(infoInt(*e, "templateId")) : std::nullopt;
    if (!f) return Reply::withCode(kInvalid);
    const bool universal = wholeValue(memberOf(req.data, "wanneng")).value_or(0) == 1;
    const int64_t own = infoInt(*e, "count");
    // Universal fragments cover just the shortfall. With 15 of 20 owned and 8 universal ones,
    // extra is 5 and all 15 own fragments go; with 20 or more owned it is 0.
    const int64_t extra = universal ? std::min(countOf(state, kUniversal), std::max<int64_t>(0, f->comcount - own)) : 0;
    if (own + extra < f->comcount) return Reply::withCode(kNoItems);
    // One part is about to be added, so at 127 unfitted parts it still fits and at 128 it does
    // not.
    if (unfittedParts(state) >= kWarehouseCells) return Reply::withCode(kNotMet);
    (*e)["count"] = own - (f->comcount - extra);
    spend(state, kUniversal, extra);
    // Emptied stacks go, so no cell shows x0.
    if (infoInt(*entryById(state, *id), "count") == 0) removeEntry(state, *id);
    // Looked up again by template, since removing the fragment stack may have replaced the list.
    if (const Json* u = stackOf(state, kUniversal); u && infoInt(*u, "count") == 0) removeEntry(state, infoInt(*u, "id"));
    addStack(state, f->part, 1);
    store(world, player, state);
    return Reply::ok({{"state", 1}});
}

// Takes the whole entry, so a fragment stack is broken up in full. Materials and fitted parts are
// refused.
Reply decomposeParts(World& world, Factory&, int64_t player, const Json& info, Json& state, const TcpRequest& req) {
    const auto id = wholeValue(memberOf(req.data, "id"));
    Json* e = id ? entryById(state, *id) : nullptr;
    if (!e) return Reply::withCode(kInvalid);
    const int64_t tid = infoInt(*e, "templateId");
    if (!partTemplate(tid) && !fragmentTemplate(tid)) return Reply::withCode(kInvalid);
    if (fitted(*e)) return Reply::withCode(kNotMet);
    // A copy, because removeEntry() replaces the list that e points into and the yield is computed
    // after it.
    const Json entry = *e;
    removeEntry(state, *id);
    decomposeInto(state, entry);
    store(world, player, state);
    return Reply::ok({{"crystal", infoInt(info, "crystal")}});
}

// Composes as many parts as the fragments allow, without using universal ones. Either all of them
// fit into the warehouse or none is made.
Reply batchComposeParts(World& world, Factory&, int64_t player, const Json&, Json& state, const TcpRequest&) {
    int64_t made = 0;
    std::vector<std::pair<int64_t, int64_t>> parts;  // template, number
    for (Json& e : state["partsVOs"]) {
        auto f = fragmentTemplate(infoInt(e, "templateId"));
        if (!f || fitted(e)) continue;
        // Whole parts only: 47 fragments of quality 3 make 2 parts and leave 7 in the stack.
        const int64_t n = infoInt(e, "count") / f->comcount;
        if (n <= 0) continue;
        e["count"] = infoInt(e, "count") - n * f->comcount;
        // Noted here and added later, because addStack() would append to the list this loop is
        // walking.
        parts.emplace_back(f->part, n);
        made += n;
    }
    if (made == 0) return Reply::withCode(kNoItems);
    // The counts have been reduced by now, but on the request's copy; returning without store()
    // keeps the fragments.
    if (unfittedParts(state) + made > kWarehouseCells) return Reply::withCode(kNotMet);
    Json kept = Json::array();
    for (const Json& e : state["partsVOs"]) {
        if (!fragmentTemplate(infoInt(e, "templateId")) || infoInt(e, "count") > 0) kept.push_back(e);
    }
    state["partsVOs"] = std::move(kept);
    for (const auto& [tid, n] : parts) addStack(state, tid, n);
    store(world, player, state);
    return Reply::ok({{"state", 1}, {"count", made}});
}

// Breaks up all unfitted entries of the named qualities: whole parts for type 1, fragments for
// type 2. No match is still a success, with a count of 0.
Reply batchDecomposeParts(World& world, Factory&, int64_t player, const Json&, Json& state, const TcpRequest& req) {
    const int64_t kind = wholeValue(memberOf(req.data, "type")).value_or(0);
    const Json& list = memberOf(req.data, "decomposeType");
    if ((kind != 1 && kind != 2) || !list.is_string()) return Reply::withCode(kInvalid);
    std::set<int> qualities;
    std::string text = list.get<std::string>();
    size_t at = 0;
    // The bound is inclusive so that an empty text or a trailing comma yields an empty piece and
    // is refused. "1,3" gives the pieces 1 and 3, then at is 4, past the size of 3, and the loop
    // ends.
    while (at <= text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string piece = text.substr(at, end - at);
        if (piece.size() != 1 || piece[0] < '1' || piece[0] > '4') return Reply::withCode(kInvalid);
        qualities.insert(piece[0] - '0');
        at = end + 1;
    }
    std::vector<Json> gone;
    Json kept = Json::array();
    for (const Json& e : state["partsVOs"]) {
        const int64_t tid = infoInt(e, "templateId");
        int quality = 0;
        if (kind == 1) {
            if (auto t = partTemplate(tid)) quality = t->quality;
        } else if (auto f = fragmentTemplate(tid)) {
            quality = f->quality;
        }
        if (quality > 0 && !fitted(e) && qualities.count(quality)) {
            gone.push_back(e);
        } else {
            kept.push_back(e);
        }
    }
    state["partsVOs"] = std::move(kept);
    // Runs after the list has been replaced, so the components added here are not lost with the
    // old one.
    for (const Json& e : gone) decomposeInto(state, e);
    store(world, player, state);
    // Counts entries, so a stack of 40 fragments adds 1.
    return Reply::ok({{"count", static_cast<int64_t>(gone.size())}});
}

// crystal holds the price in each of the three currencies, in the order of kCrystalFields. A buyer
// pays one of them, plus the gold; 0 means the offer is not sold for that currency.
struct Offer {
    int64_t item, count, gold;
    std::array<int64_t, 3> crystal;
};
// The request names an offer by its position counted from 1, so inserting a row would shift the
// numbers after it. Number 13 is item 237 for 98 gold and 100000 of one crystal.
constexpr std::array<Offer, 17> kOffers = {{{225, 1, 18, {3000, 0, 0}},
                                            {226, 1, 0, {250, 0, 0}},
                                            {227, 1, 0, {50, 0, 0}},
                                            {228, 1, 18, {9000, 0, 0}},
                                            {229, 1, 0, {750, 0, 0}},
                                            {230, 1, 0, {150, 0, 0}},
                                            {231, 1, 18, {0, 15000, 0}},
                                            {232, 1, 0, {0, 1500, 0}},
                                            {233, 1, 0, {0, 300, 0}},
                                            {234, 1, 18, {0, 0, 20000}},
                                            {235, 1, 0, {0, 0, 2000}},
                                            {236, 1, 0, {0, 0, 400}},
                                            {237, 1, 98, {100000, 100000, 100000}},
                                            {238, 2, 0, {2000, 2000, 2000}},
                                            {239, 5, 0, {1500, 1500, 1500}},
                                            {240, 20, 0, {1250, 1250, 1250}},
                                            {241, 1000, 0, {1000, 1000, 1000}}}};

Reply exchangeParts(World& world, Factory&, int64_t player, const Json& info, Json& state, const TcpRequest& req) {
    const int64_t id = wholeValue(memberOf(req.data, "exchangeId")).value_or(0);
    const int64_t currency = wholeValue(memberOf(req.data, "changeset")).value_or(0);
    if (id < 1 || id > static_cast<int64_t>(kOffers.size()) || currency < 1 || currency > 3)
        return Reply::withCode(kInvalid);
    const Offer& o = kOffers[static_cast<size_t>(id - 1)];
    const int64_t price = o.crystal[static_cast<size_t>(currency - 1)];
    if (price <= 0) return Reply::withCode(kInvalid);  // not sold for this currency
    const int64_t gold = infoInt(info, "gold");
    const char* field = kCrystalFields[static_cast<size_t>(currency - 1)];
    const int64_t owned = intField(state["crystalVO"], field).value_or(0);
    // Both payments are checked before either is taken.
    if (gold < o.gold) return Reply::withCode(kNoGold);
    if (owned < price) return Reply::withCode(kNoResources);
    state["crystalVO"][field] = owned - price;
    addStack(state, o.item, o.count);
    world.patchPlayerInfo(player, {{"gold", gold - o.gold}});
    store(world, player, state);
    return Reply::ok({{"gold", gold - o.gold}, {"id", o.item}});
}

}  // namespace

// Changes the body it is given and stores nothing, so saving is up to the caller. A body that is
// not an object is left alone, and the reward is dropped without notice.
void addPartsToBody(Json& body, int64_t templateId, int64_t n) {
    if (!body.is_object()) return;
    Json state = stateOfBody(body);
    addStack(state, templateId, n);
    body["partsState"] = std::move(state);
}

double partsStrengthChance(int64_t strLv, int quality, int64_t vipLv, int64_t toolboxes) {
    if (quality < 1 || quality > 4) return 0;
    // Levels above 60 count as 60, which holds the first factor at 1 - 61 * 0.015 = 0.085.
    // Unclamped, it would turn negative from level 66 on.
    const int64_t at = std::clamp<int64_t>(strLv, 0, 60);
    const double base =
        (1 - static_cast<double>(at + 1) * 0.015) * kChanceFactor[static_cast<size_t>(quality - 1)] + vipScale(vipLv);
    // Each toolbox adds 0.05, and the sum is capped at 1. Level 10, quality 2, vip level 3 and 2
    // boxes give 0.835 * 0.95 + 0.1 + 0.1 = 0.99325.
    return std::min(1.0, base + 0.05 * static_cast<double>(std::max<int64_t>(0, toolboxes)));
}

// All handlers of one call share a Factory, and with it the lock and the sequence of rolls. A
// given roll replaces the built-in generator, which makes outcomes controllable.
std::map<std::pair<std::string, std::string>, TcpHandler> partsHandlers(World& world, PartsRoll roll) {
    auto factory = std::make_shared<Factory>();
    if (roll) {
        factory->roll = std::move(roll);
    } else {
        // The fixed seed makes the sequence of rolls repeat from one start to the next. The
        // generator is held by shared pointer so that copies of the lambda advance the same one.
        auto gen = std::make_shared<std::mt19937>(kSeed);
        factory->roll = [gen] { return std::uniform_real_distribution<double>(0, 1)(*gen); };
    }
    return {
        {{"PartsAction", "openPartsState"}, withRole(world, factory, openPartsState)},
        {{"PartsAction", "strengthenParts"}, withRole(world, factory, strengthenParts)},
        {{"PartsAction", "reformParts"}, withRole(world, factory, reformParts)},
        {{"PartsAction", "eqParts2Parts"}, withRole(world, factory, eqParts2Parts)},
        {{"PartsAction", "composeParts"}, withRole(world, factory, composeParts)},
        {{"PartsAction", "decomposeParts"}, withRole(world, factory, decomposeParts)},
        {{"PartsAction", "batchComposeParts"}, withRole(world, factory, batchComposeParts)},
        {{"PartsAction", "batchDecomposeParts"}, withRole(world, factory, batchDecomposeParts)},
        {{"PartsAction", "exchangeParts"}, withRole(world, factory, exchangeParts)},
    };
}

// The map is temporary; the handlers handed to the server keep the shared Factory alive after it
// is gone.
void installPartsHandlers(DevServer& server, PartsRoll roll) {
    for (auto& [key, handler] : partsHandlers(server.world(), std::move(roll)))
        server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
