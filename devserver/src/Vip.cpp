/*
 * Hands out the packages of the VIP levels, the limited VIP boxes and the gift for a first
 * payment. What a role has already taken is kept in memory, one state per World, while gold,
 * troops and the first-payment mark are in the role's own record. The handlers run inside onRole
 * and, where they use the shared state, lock it there. A purchase goes through its refusals first,
 * then the bag, then the gold, and is counted last.
 */
#include "devserver/Vip.h"

#include <memory>
#include <mutex>
#include <set>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

// The price of the package for sale of each VIP level 0 to 10: {orgprice, discprice}.
constexpr std::pair<int64_t, int64_t> kPrices[] = {{100, 20},    {300, 60},    {600, 120},  {1000, 200},
                                                   {1500, 300},  {2000, 500},  {3000, 800}, {4000, 1000},
                                                   {5000, 1500}, {6000, 2000}, {8000, 2800}};

// An offer in the box shop: `vipLv` is the lowest level that may buy it and `purchases` the number
// of times one role may do so.
struct Box {
    int64_t type, itemId, cost, vipLv, purchases;
    std::vector<std::pair<int64_t, int64_t>> contents;  // item, count
};
// The second box, for example, costs 800 gold, needs VIP 2 and can be bought 3 times.
const Box kBoxes[] = {{1, 36, 200, 0, 5, {{42, 10}, {43, 2}, {65, 10}}},
                      {2, 37, 800, 2, 3, {{42, 30}, {43, 5}, {68, 20}, {102, 5}}},
                      {3, 38, 2000, 4, 2, {{42, 60}, {43, 10}, {102, 20}, {86, 10}}}};

// The unit, and below it the number of them, that the first-payment gift adds to the troops.
constexpr int64_t kUnitReward = 17;
constexpr int64_t kUnitRewardCount = 5;

// Free and bought packages share one set, so a package id can be taken once, whichever way.
struct Taken {
    std::set<int64_t> packages;
    std::map<int64_t, int64_t> boxesBought;  // box type -> purchases made
};

// The records are keyed by role id and are to be touched only with `mu` held.
struct VipState {
    std::mutex mu;
    std::map<int64_t, Taken> roles;
};

// The static mutex covers only the lookup; the state has its own. With `fresh` the entry is
// replaced, which matters when a new World gets the address of an earlier one. Handlers made
// before keep their old state alive through their shared_ptr.
std::shared_ptr<VipState> stateOf(const World& world, bool fresh = false) {
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<VipState>> all;
    std::lock_guard lk(mu);
    auto& s = all[&world];
    if (!s || fresh) s = std::make_shared<VipState>();
    return s;
}

// Points to the row itself, not to a copy; null when the id has no row.
const Json* packageRow(int64_t id) {
    const Json& table = cachedBundleTable("VIPPackage.json");
    const Json& row = memberOf(table, std::to_string(id).c_str());
    return row.is_object() ? &row : nullptr;
}

// "42:5,43:1" as item/count pairs; malformed pieces are skipped.
std::vector<std::pair<int64_t, int64_t>> contentsOf(const std::string& text) {
    std::vector<std::pair<int64_t, int64_t>> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        // The last piece has no comma behind it and runs to the end of the text. For "42:5,43:1"
        // the pieces are at 0 to 4 and 5 to 9; `start` then becomes 10, past the length of 9, and
        // the loop ends.
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const size_t colon = piece.find(':');
        if (colon != std::string::npos) {
            const auto id = intText(piece.substr(0, colon));
            const auto count = intText(piece.substr(colon + 1));
            if (id && count && *id > 0 && *count > 0) out.emplace_back(*id, *count);
        }
        start = end + 1;
    }
    return out;
}

Json itemsJson(const std::vector<std::pair<int64_t, int64_t>>& contents) {
    Json items = Json::array();
    for (const auto& [id, count] : contents) items.push_back({{"baseId", id}, {"num", count}});
    return items;
}

// Sums repeated items, since a map holds one entry for each id: "42:5,42:3" becomes 8 of item 42.
std::map<int64_t, int64_t> deltas(const std::vector<std::pair<int64_t, int64_t>>& contents) {
    std::map<int64_t, int64_t> d;
    for (const auto& [id, count] : contents) d[id] += count;
    return d;
}

// Serves both the free claim and the purchase; `buying` selects which kind of package is accepted
// and whether a price applies.
Reply takePackage(World& world, VipState& state, const TcpRequest& req, bool buying) {
    const auto id = intField(req.data, "id");
    const Json* row = id ? packageRow(*id) : nullptr;
    if (!row) return Reply::withCode(kInvalid);
    // The fallbacks are chosen to fail: -1 is neither free (0) nor for sale (1), and 99 lies
    // outside the levels. A row lacking either field is refused.
    const int64_t got = wholeValue(memberOf(*row, "got")).value_or(-1);
    const int64_t viplv = wholeValue(memberOf(*row, "viplv")).value_or(99);
    // Stops a package that is for sale from being claimed for nothing. The range check also keeps
    // the index into kPrices within its 11 entries.
    if (got != (buying ? 1 : 0) || viplv < 0 || viplv > 10) return Reply::withCode(kInvalid);
    return onRole(world, req, [&](Role& role) {
        // Held from the check of `packages` to the insert, so two equal requests at once cannot
        // both pass.
        std::lock_guard lk(state.mu);
        Taken& taken = state.roles[role.id];
        if (taken.packages.count(*id)) return Reply::withCode(kNotMet);
        if (role.get("vipLv") < viplv) return Reply::withCode(kVipTooLow);
        const int64_t price = buying ? kPrices[viplv].second : 0;
        if (role.get("gold") < price) return Reply::withCode(kNoGold);
        const auto contents =
            contentsOf(memberOf(*row, "item").is_string() ? memberOf(*row, "item").get<std::string>() : std::string());
        // The bag comes first because it can still fail; gold is taken and the package marked only
        // after it has accepted the items.
        if (!changeBag(world, role.id, deltas(contents))) return Reply::withCode(kInvalid);
        if (price > 0) role.add("gold", -price);
        taken.packages.insert(*id);
        return Reply::ok({{"state", buying ? 2 : 1}, {"items", itemsJson(contents)}, {"commanders", Json::array()}});
    });
}

Json boxJson(const Box& box, int64_t bought) {
    Json gifts = Json::array();
    for (const auto& [id, count] : box.contents) gifts.push_back({{"type", 1}, {"baseId", id}, {"num", count}});
    return {{"itemId", box.itemId},
            {"type", box.type},
            {"cost", box.cost},
            {"remain", std::max<int64_t>(0, box.purchases - bought)},
            {"gifts", gifts}};
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> vipHandlers(World& world) {
    // Each call starts with nothing taken. The handlers made by one call share that one state.
    auto state = stateOf(world, true);
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"VipAction", "getVipPackagesInfo"}] = [&world, state](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(state->mu);
            const Taken& taken = state->roles[role.id];
            Json packages = Json::array();
            // The rows are walked from id 1 until the first missing one, so package ids must be
            // consecutive. Taken packages are skipped without ending the walk.
            for (int64_t id = 1;; ++id) {
                const Json* row = packageRow(id);
                if (!row) break;
                if (taken.packages.count(id)) continue;
                // Clamped so that the level is a valid index into kPrices. Packages not for sale
                // are listed with both prices 0.
                const int64_t lv = std::clamp<int64_t>(wholeValue(memberOf(*row, "viplv")).value_or(0), 0, 10);
                const bool forSale = wholeValue(memberOf(*row, "got")).value_or(0) == 1;
                packages.push_back({{"id", id},
                                    {"orgprice", forSale ? kPrices[lv].first : 0},
                                    {"discprice", forSale ? kPrices[lv].second : 0}});
            }
            return Reply::ok({{"packages", packages}});
        });
    };
    h[{"VipAction", "getVipPackage"}] = [&world, state](const TcpRequest& req) {
        return takePackage(world, *state, req, false);
    };
    h[{"VipAction", "buyVipPackage"}] = [&world, state](const TcpRequest& req) {
        return takePackage(world, *state, req, true);
    };
    h[{"GiftAction", "getFirstPayGift"}] = [&world](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            // 1 means the gift is waiting and 2 that it was taken. As the mark is in the role's
            // record, this gift does not depend on the shared state.
            if (role.get("firstPay") != 1) return Reply::withCode(kNotMet);
            if (!changeBag(world, role.id, {{33, 1}, {64, 1}})) return Reply::withCode(kInvalid);
            // The gold equals the role's VIP experience: 300 points give 300 gold. A negative
            // value gives none.
            const int64_t bonus = std::max<int64_t>(0, role.get("vipExp"));
            role.add("gold", bonus);
            role.info()["firstPay"] = 2;
            const Json& stock = memberOf(role.body, "troops");
            role.body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), kUnitReward, kUnitRewardCount);
            // The troops were edited directly in the body, so the change has to be flagged here.
            role.changed = true;
            return Reply::ok({{"getGold", bonus}});
        });
    };
    h[{"VipBoxAction", "open"}] = [&world, state](const TcpRequest& req) {
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(state->mu);
            Taken& taken = state->roles[role.id];
            Json gifts = Json::array();
            // Looking up a box that was never bought creates its counter at 0, which shows the
            // full number as remaining.
            for (const Box& box : kBoxes) gifts.push_back(boxJson(box, taken.boxesBought[box.type]));
            return Reply::ok({{"startTime", "2026-12-25 00:00"}, {"endTime", "2027-01-07 23:59"}, {"gifts", gifts}});
        });
    };
    h[{"VipBoxAction", "buyVipBox"}] = [&world, state](const TcpRequest& req) {
        const auto type = intField(req.data, "type");
        const Box* box = nullptr;
        for (const Box& b : kBoxes)
            if (type && b.type == *type) box = &b;
        // A missing or unknown type ends here, before the role is looked up.
        if (!box) return Reply::withCode(kInvalid);
        return onRole(world, req, [&](Role& role) {
            std::lock_guard lk(state->mu);
            // A reference into the map, so the increment below is what records the purchase. It
            // stays behind the bag change, so a refused purchase does not use up the limit.
            int64_t& bought = state->roles[role.id].boxesBought[box->type];
            if (bought >= box->purchases) return Reply::withCode(kNotMet);
            if (role.get("vipLv") < box->vipLv) return Reply::withCode(kVipTooLow);
            if (role.get("gold") < box->cost) return Reply::withCode(kNoGold);
            if (!changeBag(world, role.id, deltas(box->contents))) return Reply::withCode(kInvalid);
            role.add("gold", -box->cost);
            ++bought;
            // The remainder is computed after the increment: the first purchase of box 3, limited
            // to 2, answers 1.
            return Reply::ok({{"gold", role.get("gold")}, {"remain", box->purchases - bought}});
        });
    };
    return h;
}

void installVipHandlers(DevServer& server) {
    for (auto& [key, handler] : vipHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
