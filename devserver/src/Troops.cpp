/*
 * Answers the client's troop requests (defence line-up, saved formations, repairs) and sends march
 * pushes to connected roles. A request handler first finds the role, then checks the whole request
 * against the role's stored body, and writes through the World's patch calls only once nothing can
 * be refused any more. Pushes are driven by a table: each entry supplies default fields, the
 * caller's fields are laid over them, and the result is stored before it goes out, so the stored
 * record and the client tell the same story. Damaged stacks live in `repairs`, healthy ones in
 * `troops`, and withUnits merges units into the latter for other sources too.
 */
#include "devserver/Troops.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

// Positions run from 1 to this number, both ends included.
constexpr int64_t kSlots = 6;
// The VIP level each saved formation needs, presets 1 to 4.
constexpr std::array<int64_t, 4> kPresetVip = {0, 4, 5, 8};

// The unit ids of the bundle's unit table, read once.
const std::set<int64_t>& unitIds() {
    // Built on first use and kept for the life of the process, so a later change of the table is
    // not seen. Keys that are not whole numbers, or not above 0, are left out and such units are
    // refused in line-ups.
    static const std::set<int64_t> ids = [] {
        std::set<int64_t> out;
        for (const auto& [key, row] : cachedBundleTable("Tank.json").items()) {
            if (auto id = intText(key); id && *id > 0) out.insert(*id);
        }
        return out;
    }();
    return ids;
}

// The template ids of the commanders the role holds. A body without the list gives an empty set,
// and then a line-up can only use commander 0.
std::set<int64_t> generalsOf(const Json& body) {
    std::set<int64_t> out;
    const Json& list = memberOf(body, "recruitCommanderVOs");
    if (!list.is_array()) return out;
    for (const Json& g : list) {
        if (auto id = wholeValue(memberOf(g, "templateId"))) out.insert(*id);
    }
    return out;
}

// A line-up sent as `t` ([{p, i, n, ci}], or {} for an empty list, as the
// client writes one) as stored items by slot; none when an item is malformed.
std::optional<Json> lineUp(const Json& t, const Json& body) {
    // Only an empty object stands for an empty list; an object with members falls through to the
    // array check and is refused.
    if (t.is_object() && t.empty()) return Json::array();
    if (!t.is_array()) return std::nullopt;
    const std::set<int64_t> held = generalsOf(body);
    // These sets catch duplicates: insert reports false in `second` when the slot or the commander
    // was already used by an earlier item.
    std::set<int64_t> slots, leaders;
    std::vector<Json> items;
    for (const Json& item : t) {
        const auto p = wholeValue(memberOf(item, "p")), i = wholeValue(memberOf(item, "i")),
                   n = wholeValue(memberOf(item, "n")), ci = wholeValue(memberOf(item, "ci"));
        // All four fields are required. An item without a commander must still send `ci` as 0, or
        // the whole line-up is refused.
        if (!p || !i || !n || !ci) return std::nullopt;
        // The range is tested before the insert. Positions 1 and 6 pass, 0 and 7 do not, and a
        // second item at position 3 fails because the first already took it.
        if (*p < 1 || *p > kSlots || !slots.insert(*p).second) return std::nullopt;
        if (!unitIds().contains(*i) || *n < 1) return std::nullopt;
        // Commander 0 means none and may appear in several slots. Any other must be held by the
        // role and may lead one slot only.
        if (*ci != 0 && (!held.contains(*ci) || !leaders.insert(*ci).second)) return std::nullopt;
        items.push_back({{"baseId", *i}, {"num", *n}, {"position", *p}, {"commander", *ci}});
    }
    // The stored order is by position, whatever order the client sent: items for slots 5, 1, 3 are
    // kept as 1, 3, 5. Positions are unique by now, so there are no ties to settle.
    std::sort(items.begin(), items.end(), [](const Json& a, const Json& b) { return a["position"] < b["position"]; });
    return Json(std::move(items));
}

// Returns a copy, so callers may keep it after the body is patched. Anything that is not an array
// counts as an empty list.
Json listOf(const Json& body, const char* key) {
    const Json& list = memberOf(body, key);
    return list.is_array() ? list : Json::array();
}

// The preset number of a request, checked against its VIP gate: the number or a refusal code.
std::pair<int64_t, int32_t> preset(const Json& data, const Json& body) {
    // The first value of the result is meaningful only when the second, the refusal code, is 0.
    // Callers test the code before they use the number.
    const auto id = wholeValue(memberOf(data, "id"));
    if (!id || *id < 1 || *id > static_cast<int64_t>(kPresetVip.size())) return {0, kInvalid};
    // A role without a VIP level counts as level 0, which opens preset 1 only. Preset 3 looks up
    // kPresetVip[2] and so needs level 5.
    const int64_t vip = intField(memberOf(body, "playerInfoVO"), "vipLv").value_or(0);
    if (vip < kPresetVip[static_cast<size_t>(*id - 1)]) return {0, kVipTooLow};
    return {*id, 0};
}

Reply getTroopInfo(const World& world, const TcpRequest& req) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(kNoSession);
    return Reply::ok({{"defTroops", listOf(role->body, "defTroops")}, {"repairs", listOf(role->body, "repairs")}});
}

// An empty line-up goes without `t`.
Reply setDefTroop(World& world, const TcpRequest& req) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(kNoSession);
    if (!req.data.is_null() && !req.data.is_object()) return Reply::withCode(kInvalid);
    const Json& t = memberOf(req.data, "t");
    // A null `t` clears the defence here and must not reach lineUp, which refuses null because it
    // is neither an object nor an array.
    auto items = t.is_null() ? std::optional<Json>(Json::array()) : lineUp(t, role->body);
    if (!items) return Reply::withCode(kInvalid);
    world.patchInterface(role->id, {{"defTroops", *items}});
    return Reply::ok();
}

Reply getFormation(const World& world, const TcpRequest& req) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(kNoSession);
    auto [id, refused] = preset(req.data, role->body);
    if (refused != 0) return Reply::withCode(refused);
    // Formations are keyed by the preset number as text, the same key setFormation writes. A
    // preset that was never saved is answered as an empty list, not as an error.
    const Json& stored = memberOf(memberOf(role->body, "formations"), std::to_string(id).c_str());
    return Reply::ok({{"formation", stored.is_array() ? stored : Json::array()}});
}

// `t` is always sent, as {} when empty.
Reply setFormation(World& world, const TcpRequest& req) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(kNoSession);
    auto [id, refused] = preset(req.data, role->body);
    if (refused != 0) return Reply::withCode(refused);
    // There is no shortcut for a missing `t` as in setDefTroop: lineUp refuses null, so a request
    // without it cannot wipe a saved preset.
    auto items = lineUp(memberOf(req.data, "t"), role->body);
    if (!items) return Reply::withCode(kInvalid);
    // The whole object is copied, one preset replaced, and the whole written back, so the other
    // saved presets go along unchanged.
    Json formations = memberOf(role->body, "formations");
    if (!formations.is_object()) formations = Json::object();
    formations[std::to_string(id)] = std::move(*items);
    world.patchInterface(role->id, {{"formations", formations}});
    return Reply::ok({{"state", 1}});
}

// ---- repairs ---------------------------------------------------------------------

// The price of the repair type: 1 gold, 2 crystal; the player record's field
// and the code when the role holds too little.
struct Currency {
    // The same name is read in two places: as the price on a damaged stack and as the balance in
    // the player record.
    const char* field;
    int32_t shortCode;
};
std::optional<Currency> currencyOf(const Json& data) {
    // A missing or non-whole type leaves the optional empty, which equals neither 1 nor 2, so it
    // ends as no currency and the request is refused.
    const auto type = wholeValue(memberOf(data, "type"));
    if (type == 1) return Currency{"gold", kNoGold};
    if (type == 2) return Currency{"crystal", kNoResources};
    return std::nullopt;
}

// Repairs the stacks (the request's `baseId` when `single`, else all of
// them): the price taken, the units back in the stock, the stacks out of the list.
Reply repairStacks(World& world, const TcpRequest& req, bool single) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(kNoSession);
    const auto currency = currencyOf(req.data);
    // For repairAll a `baseId` in the request is ignored. Further down, an empty `only` therefore
    // means every stack.
    const auto only = single ? wholeValue(memberOf(req.data, "baseId")) : std::nullopt;
    if (!currency || (single && !only)) return Reply::withCode(kInvalid);
    const Json repairs = listOf(role->body, "repairs");
    // Repairing all with nothing damaged is a normal answer with code 0. A single repair with an
    // empty list goes on and is refused below, since its stack is not found.
    if (!only && repairs.empty()) return Reply::ok({{"code", 0}, {"repairs", Json::array()}});
    // Working copies: the loop changes only these, so a return from inside it or from the price
    // check leaves the stored role as it was.
    Json left = Json::array(), troops = memberOf(role->body, "troops");
    int64_t price = 0;
    bool found = false;
    for (const Json& stack : repairs) {
        const auto baseId = intField(stack, "baseId");
        // A stack that is not asked for is carried over unread, so a malformed stack elsewhere in
        // the list does not block a single repair.
        if (only && baseId != only) {
            left.push_back(stack);
            continue;
        }
        const auto num = intField(stack, "num"), cost = intField(stack, currency->field);
        if (!baseId || !num || !cost || *num < 0 || *cost < 0) {
            std::fprintf(stderr, "[devserver] troops: role %lld has a malformed damaged stack %s\n",
                         static_cast<long long>(role->id), stack.dump().c_str());
            return Reply::withCode(kInvalid);
        }
        found = true;
        // The cost on a stack is for the whole stack and is not multiplied by its number of units.
        // Stacks of 10 units at 30 and 5 units at 20 make a price of 50.
        price += *cost;
        troops = withUnits(std::move(troops), *baseId, *num);
    }
    // Reached only by a single repair whose `baseId` matches no stack; when all are repaired, the
    // list is not empty here and each stack sets the flag.
    if (!found) return Reply::withCode(kInvalid);
    const int64_t held = intField(memberOf(role->body, "playerInfoVO"), currency->field).value_or(0);
    // A balance equal to the price is enough and leaves 0. From here on nothing is refused, so
    // both writes follow: the payment first, then stock and remaining stacks together.
    if (held < price) return Reply::withCode(currency->shortCode);
    world.patchPlayerInfo(role->id, {{currency->field, held - price}});
    world.patchInterface(role->id, {{"troops", troops}, {"repairs", left}});
    return Reply::ok({{"code", 1}, {"repairs", left}});
}

// ---- march pushes ---------------------------------------------------------------

enum class Effect { None, EndsHostileMarch, SetsResources };

// The push's resource fields and the record's.
constexpr std::array<std::pair<const char*, const char*>, 5> kResources = {
    {{"crystal", "crystal"}, {"fe", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"titan", "titanium"}}};

// One kind of push. The defaults function must return an object, because the repair count and the
// caller's fields are merged into it.
struct MarchPush {
    const char* name;
    const char* repairKey;  // the field carrying the number of repair entries; null: none
    Effect effect;
    // The fields read by the client, with values for those the caller leaves out.
    Json (*defaults)(const Json& body, const Json& given);
};

// The troop id of the first march against the role, or 0 when there is none. It lets a push end a
// march without the caller naming one.
int64_t firstHostile(const Json& body) {
    const Json& list = memberOf(body, "atkWorldInfoVOs");
    if (!list.is_array() || list.empty()) return 0;
    return intField(list.front(), "troopId").value_or(0);
}

// Reads the role's present amounts under the record's names and returns them under the push's
// names, so the record's `ferrum` goes out as `fe`. A missing or non-numeric amount becomes 0.
Json resources(const Json& body) {
    const Json& info = memberOf(body, "playerInfoVO");
    Json out = Json::object();
    for (auto [field, key] : kResources) {
        const Json& v = memberOf(info, key);
        out[field] = v.is_number() ? v : Json(0);
    }
    return out;
}

Json garrisonState(int64_t type) { return {{"troopId", 0}, {"type", type}}; }

// The names are matched exactly as spelled here, so they must stay as the client knows them. The
// table is static, which keeps the pointers handed out by marchPush valid.
const std::array<MarchPush, 10>& marchPushes() {
    static const std::array<MarchPush, 10> table = {{
        {"notifyspeedUpWroldTroop", "count", Effect::EndsHostileMarch,
         [](const Json& body, const Json&) {
             return Json{{"troopId", firstHostile(body)}};
         }},
        {"notifyWorldTroopDelete", "repairnum", Effect::None,
         [](const Json&, const Json&) {
             return Json{{"troopId", 0}};
         }},
        {"NotifyWorldTroopGatherState", "repairnum", Effect::None,
         [](const Json&, const Json&) {
             return Json{{"troopId", 0}, {"gather", 0}, {"allGather", 0}, {"nowstate", 2}, {"resGather", 0}};
         }},
        {"notifyWorldTroopDefState", "repairnum", Effect::EndsHostileMarch,
         [](const Json& body, const Json&) {
             return Json{
                 {"troopId", firstHostile(body)}, {"deleteTroopId", ""}, {"nowTroopId", 0}, {"gather", 0}, {"load", 0}};
         }},
        {"notifyAtkPlayerOver", "repairnum", Effect::None,
         [](const Json&, const Json& given) {
             // A single `time` from the caller fills `allTime` as well: with time 30 both are 30.
             // A caller that gives `allTime` too still wins, as its fields are merged later.
             // `given` must already be an object, which pushMarch sees to.
             const Json time = given.contains("time") ? given["time"] : Json(0);
             return Json{{"troopId", 0}, {"time", time}, {"allTime", time}, {"nowstate", 3}, {"armys", Json::array()}};
         }},
        {"notifyDefPlayerOver", "repairnum", Effect::SetsResources,
         [](const Json& body, const Json&) { return resources(body); }},
        {"notfiyGatherArmyOver", "repairnum", Effect::SetsResources,
         [](const Json& body, const Json&) {
             Json out = resources(body);
             out["deleteTroopId"] = 0;
             return out;
         }},
        {"notifyRepatriateGarrison", nullptr, Effect::None, [](const Json&, const Json&) { return garrisonState(7); }},
        {"notifysetGarrisonstate", nullptr, Effect::None, [](const Json&, const Json&) { return garrisonState(5); }},
        {"notifyGarrsionArrive", nullptr, Effect::None, [](const Json&, const Json&) { return garrisonState(4); }},
    }};
    return table;
}

// A linear search over a short table; null means the name is not a known push.
const MarchPush* marchPush(std::string_view name) {
    for (const MarchPush& p : marchPushes()) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

// Stores what the push reports, so that the role's next loadInterface agrees.
void apply(World& world, int64_t playerId, const Json& body, Effect effect, const Json& push) {
    // Only numbers reach the record, under its own names. The push carries the role's present
    // amounts by default, so if the caller gives just `oil`, the other resources are written back
    // with the values they had.
    if (effect == Effect::SetsResources) {
        Json record = Json::object();
        for (auto [field, key] : kResources) {
            if (const Json& v = memberOf(push, field); v.is_number()) record[key] = v;
        }
        world.patchPlayerInfo(playerId, record);
    } else if (effect == Effect::EndsHostileMarch) {
        // Taken from the finished push, so a troop id from the caller decides which march ends,
        // not the default one.
        const auto troopId = wholeValue(memberOf(push, "troopId"));
        const Json marches = listOf(body, "atkWorldInfoVOs");
        Json left = Json::array();
        for (const Json& m : marches) {
            // Without a usable troop id every march is kept. Marches that lack an id of their own
            // are kept as well when one is given.
            if (!troopId || intField(m, "troopId") != troopId) left.push_back(m);
        }
        // A shorter list is the sign that a march was removed; otherwise nothing is written.
        if (left.size() != marches.size()) world.patchInterface(playerId, {{"atkWorldInfoVOs", left}});
    }
}

}  // namespace

// The handlers hold the World by reference, so it must outlive the map and whatever the handlers
// are installed in.
std::map<std::pair<std::string, std::string>, TcpHandler> troopHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"TroopAction", "getTroopInfo"}] = [&world](const TcpRequest& req) { return getTroopInfo(world, req); };
    h[{"TroopAction", "setDefTroop"}] = [&world](const TcpRequest& req) { return setDefTroop(world, req); };
    h[{"TroopAction", "getFormation"}] = [&world](const TcpRequest& req) { return getFormation(world, req); };
    h[{"TroopAction", "setFormation"}] = [&world](const TcpRequest& req) { return setFormation(world, req); };
    h[{"TroopAction", "repair"}] = [&world](const TcpRequest& req) { return repairStacks(world, req, true); };
    h[{"TroopAction", "repairAll"}] = [&world](const TcpRequest& req) { return repairStacks(world, req, false); };
    return h;
}

// Makes the line-up check, which is local to this file, usable elsewhere with the same rules.
std::optional<Json> lineUpOf(const Json& t, const Json& body) { return lineUp(t, body); }

// Adds units to the first entry with this id, or appends a new entry. With 5 of unit 17 in stock,
// adding 3 gives 8 in the same entry. The list is taken by value, so the caller must store the
// result; anything that is not an array starts as an empty list.
Json withUnits(Json troops, int64_t baseId, int64_t num) {
    if (!troops.is_array()) troops = Json::array();
    for (Json& entry : troops) {
        if (intField(entry, "baseId") != baseId) continue;
        entry["num"] = intField(entry, "num").value_or(0) + num;
        return troops;
    }
    troops.push_back({{"baseId", baseId}, {"num", num}});
    return troops;
}

void installTroopHandlers(DevServer& server) {
    for (auto& [key, handler] : troopHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

// False covers two cases: the push was refused (unknown name, wrong fields, no such role) and
// nothing changed, or the role has no game link, in which case its record has been updated all the
// same.
bool pushMarch(DevServer& server, int64_t playerId, std::string_view name, Json fields) {
    const MarchPush* kind = marchPush(name);
    if (!kind || !(fields.is_null() || fields.is_object())) return false;
    const auto body = server.world().interfaceOf(playerId);
    if (!body) return false;
    if (fields.is_null()) fields = Json::object();
    // The order of the merge matters: defaults first, then the repair count, then the caller's
    // fields, so that a caller may override even the count.
    Json push = kind->defaults(*body, fields);
    if (kind->repairKey) push[kind->repairKey] = listOf(*body, "repairs").size();
    push.update(fields);  // what the caller gives wins
    // Stored before sending, so a client that reloads as soon as the push arrives already finds
    // the new state.
    apply(server.world(), playerId, *body, kind->effect, push);
    const auto links = gameLinksOf(server, playerId);
    for (int id : links) server.pushTo(id, kind->name, push);
    return !links.empty();
}

const std::vector<std::string>& marchPushNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const MarchPush& p : marchPushes()) out.emplace_back(p.name);
        return out;
    }();
    return names;
}

// True says only that the name is known, not that anybody received the push.
bool pushMarchToAll(DevServer& server, std::string_view name, const Json& fields) {
    if (!marchPush(name)) return false;
    // A set, because a role may have several game connections and pushMarch already sends to all
    // links of a role; going by connection would repeat the push. Connections without a player id
    // above 0 are passed over.
    std::set<int64_t> roles;
    for (int id : server.connections(Side::Game)) {
        if (const int64_t player = server.world().link(id).playerId; player > 0) roles.insert(player);
    }
    for (int64_t player : roles) pushMarch(server, player, name, fields);
    return true;
}

}  // namespace devserver
