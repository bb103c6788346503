/*
 * Keeps each player's item bag in memory and answers the game requests that list, use, buy and
 * draw items. A handler resolves the connection to a player, changes the bag under its mutex, then
 * records the other effects (gold, resources, troops, parts, counters) in the world. Opened chests
 * and drawn prizes both become gains, which one shared function applies. The handler set and the
 * free functions meet in one bag store per world, and building a handler set replaces that store,
 * so handlers come before any bag change that should last.
 */
#include "devserver/BagShop.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "devserver/Parts.h"
#include "devserver/Troops.h"
#include "devserver/WorldMap.h"

namespace devserver {

namespace {

// One stack in a bag. The id names the stack in requests, templateId says which item it holds; a
// stack used up stays with count 0, so its id remains valid.
struct Entry {
    int64_t id = 0;
    int64_t templateId = 0;
    int64_t count = 0;
};

// What a resource pack adds to the player record when used.
struct Item {
    // Also the key that is patched, so it must match the record's field name exactly.
    const char* resource = nullptr;  // field of the player record
    int64_t amount = 0;
};

// Using count packs adds amount times count: two of item 47 add 100000 ferrum. An item missing
// here changes no resource.
const std::map<int64_t, Item>& items() {
    static const std::map<int64_t, Item> m{
        {45, {"crystal", 10000}},  {46, {"crystal", 100000}},  {47, {"ferrum", 50000}}, {48, {"ferrum", 500000}},
        {49, {"oil", 50000}},      {50, {"oil", 500000}},      {51, {"lead", 50000}},   {52, {"lead", 500000}},
        {53, {"titanium", 10000}}, {54, {"titanium", 100000}},
    };
    return m;
}

// What a chest gives: {type (1 item, 2 part, 3 unit), templateId, count}.
struct Gain {
    int64_t type = 0;
    int64_t templateId = 0;
    int64_t count = 0;
};

// Counts are for one chest and are multiplied by the number opened: two of item 12 give 6 of item
// 46. The items inside go into the bag unopened, even when they are packs or chests themselves.
const std::map<int64_t, std::vector<Gain>>& chests() {
    static const std::map<int64_t, std::vector<Gain>> m{
        {12, {{1, 46, 3}}},
        {13, {{1, 48, 3}}},
        {14, {{1, 50, 3}}},
        {15, {{1, 52, 3}}},
        {16, {{1, 54, 3}}},
        {32, {{1, 48, 1}, {1, 50, 1}, {1, 52, 1}}},
        {34, {{1, 48, 2}, {1, 50, 2}, {1, 52, 2}}},
        {35, {{1, 46, 3}, {1, 48, 3}, {1, 50, 3}, {1, 52, 3}, {1, 54, 3}}},
        {36, {{3, 9, 20}}},
        {37, {{3, 10, 20}}},
        {38, {{3, 11, 20}}},
        {39, {{3, 12, 20}}},
        {55, {{2, 129, 3}, {2, 130, 3}}},
        {57, {{1, 2, 1}, {1, 45, 2}}},
        {58, {{1, 47, 2}, {1, 17, 1}}},
        {59, {{1, 3, 1}, {1, 19, 1}}},
        {60, {{1, 43, 1}, {1, 42, 5}}},
        {61, {{1, 80, 1}}},
        {62, {{1, 80, 2}, {1, 42, 3}}},
        {63, {{1, 45, 2}, {1, 47, 2}, {1, 28, 2}}},
        {64, {{3, 17, 10}, {1, 26, 1}}},
        {102, {{2, 201, 3}}},
        {146, {{3, 16, 5}, {1, 43, 2}}},
        {148, {{1, 67, 3}, {1, 69, 1}}},
    };
    return m;
}

// Has its own request, userTrans, and is refused by useBagItems.
constexpr int64_t kRelocationItem = 40;
constexpr int64_t kLuckyCoin = 56;
// More coins than this in one purchase is no purchase a player makes.
constexpr int64_t kMostCoinsBought = 999;

// A number of a bundle table's row (store.json, item.json, CommonData.json); absent without one.
std::optional<int64_t> tableInt(const char* file, int64_t row, const char* key) {
    // Rows are keyed by the decimal text of their number, so row 46 is looked up as "46".
    const Json& table = cachedBundleTable(file);
    const Json& r = memberOf(table, std::to_string(row).c_str());
    return intField(r, key);
}
// Reads a key at the top level of the table, with no row in between.
std::optional<int64_t> setting(const char* key) { return intField(cachedBundleTable("CommonData.json"), key); }

// The items of each resource tag - 1 (the request's `type`), as the client lists them.
const std::vector<int64_t>& offered(int64_t type) {
    // The position is the request's type: 0 gives the crystal packs 45 and 46 plus 33, 1 the
    // ferrum packs 47 and 48 plus 33. A request without a type reads as 0 and so gets the first
    // list.
    static const std::vector<std::vector<int64_t>> byType{
        {45, 46, 33}, {47, 48, 33}, {49, 50, 33}, {51, 52, 33}, {53, 54, 33}};
    static const std::vector<int64_t> none;
    // The range is checked before the cast, as a negative type would turn into a huge index. Any
    // other type gets the static empty list, so the returned reference stays valid.
    return type >= 0 && type < static_cast<int64_t>(byType.size()) ? byType[static_cast<size_t>(type)] : none;
}

// All bags of one world. The methods do not lock: the caller holds mu for the call and for as long
// as it uses a returned reference. Each player has at most one stack per item, since a new one is
// made only when the search finds none.
struct Bags {
    // Guards every member below. It is not recursive, and calls that read or patch the world's
    // records are made with it released.
    std::mutex mu;
    std::map<int64_t, std::vector<Entry>> byPlayer;
    // Entries made later; below it, every role's starter packs.
    int64_t nextId = 5001;
    // The draws' prizes and the relocations' cells, the same on every run.
    std::mt19937_64 rng{20260101};
    // Counts relocation attempts that passed the first check; each takes the next number as part
    // of its seed, so a repeat attempt gets a different one.
    uint64_t relocations = 0;

    // A new role starts with a few packs, the same entries for every role, so
    // a role's record can name them from the start (new_player.json).
    std::vector<Entry>& of(int64_t playerId) {
        // The bag is made on first access, even by a call that just reads. Handlers therefore turn
        // away player ids of 0 or less before they get here.
        auto it = byPlayer.find(playerId);
        if (it != byPlayer.end()) return it->second;
        auto& bag = byPlayer[playerId];
        // Ids run from 1001 in list order, so the relocation item 40 is entry 1006 and the two
        // lucky coins are entry 1007. These ids repeat between players, which works because an id
        // is looked up within one player's bag.
        int64_t id = 1001;
        for (auto [templateId, count] : std::initializer_list<std::pair<int64_t, int64_t>>{{47, 2}, {49, 1}, {45, 1}, {12, 2}, {57, 1}, {40, 1}, {56, 2}, {26, 3}}) {
            bag.push_back({id++, templateId, count});
        }
        return bag;
    }
    // The entry holding the item, made (empty) when there is none.
    Entry& stackOf(int64_t playerId, int64_t templateId) {
        auto& bag = of(playerId);
        auto it = std::find_if(bag.begin(), bag.end(), [templateId](const Entry& e) { return e.templateId == templateId; });
        if (it != bag.end()) return *it;
        bag.push_back({nextId++, templateId, 0});
        return bag.back();
    }
    int64_t count(int64_t playerId, int64_t templateId) {
        int64_t n = 0;
        for (const auto& e : of(playerId)) n += e.templateId == templateId ? e.count : 0;
        return n;
    }
};

// Reads a number leniently: a fraction is cut (2.9 gives 2) and text is parsed (" 12" gives 12). A
// missing key, unparsable or out-of-range text and other types give 0, so callers cannot tell
// absent from 0 and check ranges themselves.
int64_t intOf(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) return 0;
    const Json& v = obj[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return static_cast<int64_t>(v.get<double>());
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

Json entryJson(const Entry& e) { return {{"id", e.id}, {"templateId", e.templateId}, {"count", e.count}}; }

// The bags of each world, shared by its handler set and the count calls; a
// new handler set starts with empty bags, as a new server does.
std::shared_ptr<Bags> bagsOf(const World& world, bool fresh = false) {
    // Protects the lookup table alone; the bags have their own mutex, taken by the caller after
    // this returns.
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Bags>> all;
    std::lock_guard lk(mu);
    auto& bags = all[&world];
    // A replaced store lives on while older handlers hold it. Those handlers then work on
    // different bags from the free functions, which look up the current store on each call.
    if (!bags || fresh) bags = std::make_shared<Bags>();
    return bags;
}

// Stores the listener when one is given, and in either case returns the current one, empty if none
// was set. It returns a copy, so the listener runs after the lock here is released and may itself
// set a new listener.
ItemUseListener listenerOf(const World& world, const ItemUseListener* set = nullptr) {
    static std::mutex mu;
    static std::map<const World*, ItemUseListener> all;
    std::lock_guard lk(mu);
    if (set) all[&world] = *set;
    auto it = all.find(&world);
    return it == all.end() ? ItemUseListener() : it->second;
}


// The role's new-item counters (itemsType1 to itemsType4), 0 where absent.
Json newCounts(const World& world, int64_t player) {
    // A role without a stored record reads as an empty object, which makes all four counters 0.
    const Json body = world.interfaceOf(player).value_or(Json::object());
    const Json& stored = memberOf(body, "notifyItesmCountVO");
    Json counts = Json::object();
    for (int t = 1; t <= 4; ++t) {
        const std::string key = "itemsType" + std::to_string(t);
        counts[key] = intOf(stored, key.c_str());
    }
    return counts;
}

// Puts gains into the role's state: items into the bag (counted as new in
// their category, with the counters pushed), units into its stock, parts into
// its parts factory. The gains as a use reply lists them.
Json grant(World& world, Bags& bags, int64_t player, const std::vector<Gain>& gains, Reply& reply) {
    Json list = Json::array();
    Json counts = newCounts(world, player);
    bool newItems = false;
    // A working copy that collects all unit and part gains, so two gains of the same unit add up
    // and the record is patched once at the end.
    Json body = world.interfaceOf(player).value_or(Json::object());
    bool bodyChanged = false;
    for (const Gain& g : gains) {
        // Gains without a positive count, and those of an unknown type below, are left out of the
        // list too.
        if (g.count <= 0) continue;
        if (g.type == 1) {
            {
                std::lock_guard lk(bags.mu);
                bags.stackOf(player, g.templateId).count += g.count;
            }
            // Items whose btype is absent or outside 1 to 4 still enter the bag but count towards
            // no category.
            if (const auto btype = tableInt("item.json", g.templateId, "btype"); btype && *btype >= 1 && *btype <= 4) {
                const std::string key = "itemsType" + std::to_string(*btype);
                // The counter rises by the number of items, not of gains: {1, 46, 3} in category 2
                // raises itemsType2 by 3.
                counts[key] = intOf(counts, key.c_str()) + g.count;
                newItems = true;
            }
        } else if (g.type == 2) {
            addPartsToBody(body, g.templateId, g.count);
            bodyChanged = true;
        } else if (g.type == 3) {
            const Json& stock = memberOf(body, "troops");
            body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), g.templateId, g.count);
            bodyChanged = true;
        } else {
            continue;
        }
        list.push_back({{"type", g.type}, {"templateId", g.templateId}, {"getCount", g.count}});
    }
    // Both fields are written even if one changed; the other goes back as it was read, or empty if
    // the role had none.
    if (bodyChanged) world.patchInterface(player, {{"troops", body.value("troops", Json::array())},
                                                   {"partsState", body.value("partsState", Json::object())}});
    if (newItems) {
        world.patchInterface(player, {{"notifyItesmCountVO", counts}});
        reply.thenPush("notifyItesmCount", counts);
    }
    return list;
}

// The gain of a prize row ("item:42_3" or "warunit:9_5"); absent for anything else.
std::optional<Gain> prizeOf(int64_t rowId) {
    // A missing row or a row without a text reward ends in the same absent result as malformed
    // text.
    const Json& row = memberOf(cachedBundleTable("draw.json"), std::to_string(rowId).c_str());
    const Json& reward = memberOf(row, "reward");
    if (!reward.is_string()) return std::nullopt;
    const std::string text = reward.get<std::string>();
    const size_t colon = text.find(':'), under = text.find('_');
    // The underscore must come after the colon. In "item:42_3" the colon is at 4 and the
    // underscore at 7, so the kind is "item", the two characters from 5 give 42 and the rest gives
    // 3.
    if (colon == std::string::npos || under == std::string::npos || under < colon) return std::nullopt;
    Gain g;
    const std::string kind = text.substr(0, colon);
    // An unknown kind becomes type 0, which is turned into an absent result once the numbers are
    // parsed.
    g.type = kind == "item" ? 1 : kind == "warunit" ? 3 : 0;
    try {
        g.templateId = std::stoll(text.substr(colon + 1, under - colon - 1));
        g.count = std::stoll(text.substr(under + 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (g.type == 0) return std::nullopt;
    return g;
}

}  // namespace

// Includes used-up stacks with count 0, unlike openBag.
Json bagEntries(World& world, int64_t playerId) {
    auto bags = bagsOf(world);
    std::lock_guard lk(bags->mu);
    Json list = Json::array();
    for (const auto& e : bags->of(playerId)) list.push_back(entryJson(e));
    return list;
}

void setItemUseListener(World& world, ItemUseListener listener) { listenerOf(world, &listener); }

int64_t bagCount(World& world, int64_t playerId, int64_t templateId) {
    auto bags = bagsOf(world);
    std::lock_guard lk(bags->mu);
    int64_t n = 0;
    for (const auto& e : bags->of(playerId)) n += e.templateId == templateId ? e.count : 0;
    return n;
}

// Applies all deltas or none. With the starter bag, {56: -1, 57: -2} fails because just one of
// item 57 is held, and both coins stay.
bool changeBag(World& world, int64_t playerId, const std::map<int64_t, int64_t>& deltas) {
    auto bags = bagsOf(world);
    std::lock_guard lk(bags->mu);
    auto& bag = bags->of(playerId);
    auto entry = [&bag](int64_t templateId) {
        return std::find_if(bag.begin(), bag.end(),
                            [templateId](const Entry& e) { return e.templateId == templateId; });
    };
    // Every delta is checked before the first is applied, under the one lock, so a refusal needs
    // no undoing. An item without a stack counts as 0.
    for (auto [templateId, delta] : deltas) {
        auto it = entry(templateId);
        if ((it == bag.end() ? 0 : it->count) + delta < 0) return false;
    }
    for (auto [templateId, delta] : deltas) {
        auto it = entry(templateId);
        if (it == bag.end()) {
            // A zero delta does not create an empty stack.
            if (delta == 0) continue;
            bag.push_back({bags->nextId++, templateId, 0});
            // Adding the stack may move the vector's storage, so the iterator has to be taken
            // again.
            it = bag.end() - 1;
        }
        it->count += delta;
    }
    return true;
}

std::map<std::pair<std::string, std::string>, TcpHandler> bagShopHandlers(World& world) {
    // Starts empty bags, discarding for later lookups what this world's previous store held. The
    // handlers share this store and keep a reference to the world, which must outlive them.
    auto bags = bagsOf(world, true);
    std::map<std::pair<std::string, std::string>, TcpHandler> h;

    // {type} -> the bag entries of the items offered for that resource.
    h[{"PlayerAction", "getPlayerItemsByResourse"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(-2);
        const auto& wanted = offered(intOf(req.data, "type"));
        Json list = Json::array();
        std::lock_guard lk(bags->mu);
        for (const auto& e : bags->of(player)) {
            // The outer loop runs over the bag, so the reply follows the bag's order, not the
            // offered list's. Stacks with count 0 are included.
            for (int64_t t : wanted) {
                if (e.templateId == t) list.push_back(entryJson(e));
            }
        }
        return Reply::ok(list);
    };

    // {} -> the entries held, in the order made.
    h[{"BagAction", "openBag"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        Json list = Json::array();
        std::lock_guard lk(bags->mu);
        for (const auto& e : bags->of(player)) {
            if (e.count > 0) list.push_back(entryJson(e));
        }
        return Reply::ok(list);
    };

    // {type: category 1-4} -> {}; that category's new-item counter is 0.
    h[{"BagAction", "resetItemsNewCount"}] = [&world](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        const int64_t type = intOf(req.data, "type");
        if (type < 1 || type > 4) return Reply::withCode(codes::kInvalid);
        // All four counters are written back because the patch carries the whole object; the other
        // three keep their values.
        Json counts = newCounts(world, player);
        counts["itemsType" + std::to_string(type)] = 0;
        world.patchInterface(player, {{"notifyItesmCountVO", counts}});
        return Reply::ok(Json::object());
    };

    // {id, count} -> {state, id, templateId, count left, getBagItemsVOs}; a
    // chest's contents go into the bag, the units or the parts.
    h[{"BagAction", "useBagItems"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(-2);
        const int64_t id = intOf(req.data, "id");
        const int64_t count = intOf(req.data, "count");
        // Filled after the deduction, so it carries the count left for the reply, while the local
        // count is the number used.
        Entry used;
        {
            std::lock_guard lk(bags->mu);
            auto& bag = bags->of(player);
            auto it = std::find_if(bag.begin(), bag.end(), [id](const Entry& e) { return e.id == id; });
            // The relocation item goes through userTrans; items that are not usable stay.
            const bool usable = it != bag.end() && it->templateId != kRelocationItem &&
                                tableInt("item.json", it->templateId, "use").value_or(0) == 1;
            // A count below 1 must be refused: subtracting a negative one would add items. Check
            // and deduction share one lock, so simultaneous requests cannot spend the same items
            // twice.
            if (!usable || count < 1 || it->count < count) return Reply::ok({{"state", 0}});
            it->count -= count;
            used = *it;
        }
        auto item = items().find(used.templateId);
        if (item != items().end()) {
            auto info = world.playerInfo(player).value_or(Json::object());
            const int64_t now = intOf(info, item->second.resource);
            world.patchPlayerInfo(player, {{item->second.resource, now + item->second.amount * count}});
        }
        Json body = entryJson(used);
        body["state"] = 1;
        // The body is filled in last. The reply is made first because the chest's grant may attach
        // a push to it.
        Reply reply = Reply::ok(nullptr);
        auto chest = chests().find(used.templateId);
        if (chest != chests().end()) {
            std::vector<Gain> gains = chest->second;
            // Scales a copy; the chest table is shared and must keep its counts for one chest.
            for (auto& g : gains) g.count *= count;
            body["getBagItemsVOs"] = grant(world, *bags, player, gains, reply);
        }
        // Runs after the item's effects and without the bag lock, so a listener may call bagCount
        // or changeBag.
        if (auto listener = listenerOf(world)) listener(player, used.templateId, count);
        reply.frames.front().body = std::move(body);
        return reply;
    };

    // {id: the relocation item's entry} -> {state, x, y, id, count left}: the
    // base moves to empty land the server picks.
    h[{"BagAction", "userTrans"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        const int64_t id = intOf(req.data, "id");
        uint64_t draw = 0;
        {
            std::lock_guard lk(bags->mu);
            auto& bag = bags->of(player);
            auto it = std::find_if(bag.begin(), bag.end(), [id](const Entry& e) { return e.id == id; });
            if (it == bag.end() || it->templateId != kRelocationItem || it->count < 1) return Reply::ok({{"state", 0}});
            // The number is taken under the lock, but the item is not spent yet: if no land is
            // found, the player keeps it.
            draw = ++bags->relocations;
        }
        // The seed mixes attempt and player: the first attempt by player 7 gives 1 * 1000003 + 7 =
        // 1000010.
        const auto cell = randomEmptyLand(world, draw * 1000003 + static_cast<uint64_t>(player));
        if (!cell) return Reply::ok({{"state", 0}});
        Entry left;
        {
            std::lock_guard lk(bags->mu);
            auto& bag = bags->of(player);
            auto it = std::find_if(bag.begin(), bag.end(), [id](const Entry& e) { return e.id == id; });
            // The lock was released while the land was picked, so another request may have used
            // the last item. The entry is therefore found and checked again before it is spent.
            if (it == bag.end() || it->count < 1) return Reply::ok({{"state", 0}});
            --it->count;
            left = *it;
        }
        Reply reply = Reply::ok({{"state", 1}, {"x", cell->first}, {"y", cell->second}, {"id", left.id},
                                 {"count", left.count}});
        moveBase(world, player, cell->first, cell->second, reply);
        return reply;
    };

    // {} -> {ids}: every item with a shop price.
    h[{"ShopAction", "openShop"}] = [&world](const TcpRequest& req) {
        if (world.link(req.connection).playerId <= 0) return Reply::withCode(codes::kNoSession);
        Json ids = Json::array();
        for (const auto& [key, row] : cachedBundleTable("store.json").items()) {
            if (auto id = intField(row, "id")) ids.push_back(*id);
        }
        return Reply::ok({{"ids", ids}});
    };

    // {id (item)} -> {state, gold, id (the bag entry holding it), templateId, count}
    h[{"ShopAction", "buyShopItems"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(-2);
        const int64_t templateId = intOf(req.data, "id");
        const auto price = tableInt("store.json", templateId, "price");
        // An item without a price is not for sale; a negative price is refused because subtracting
        // it would add gold.
        if (!price || *price < 0) return Reply::ok({{"state", 0}});
        auto info = world.playerInfo(player).value_or(Json::object());
        const int64_t gold = intOf(info, "gold");
        if (gold < *price) return Reply::ok({{"state", 0}, {"gold", gold}});
        world.patchPlayerInfo(player, {{"gold", gold - *price}});
        Entry bought;
        {
            std::lock_guard lk(bags->mu);
            Entry& e = bags->stackOf(player, templateId);
            ++e.count;
            // Copied under the lock, since the reference must not be used after it is released.
            bought = e;
        }
        Json body = entryJson(bought);
        body["state"] = 1;
        body["gold"] = gold - *price;
        return Reply::ok(body);
    };

    // {} -> {baseId: the lucky coin, count held}
    h[{"DrawAction", "getCostItemNum"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        std::lock_guard lk(bags->mu);
        return Reply::ok({{"baseId", kLuckyCoin}, {"count", bags->count(player, kLuckyCoin)}});
    };

    // {id: the lucky coin, num} -> {state, gold, count}: num coins for lukymoney gold each.
    h[{"DrawAction", "buyCostItems"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        const int64_t num = intOf(req.data, "num");
        const auto each = setting("lukymoney");
        // The upper limit also keeps the cost product below small; without a configured price
        // nothing can be bought.
        if (intOf(req.data, "id") != kLuckyCoin || num < 1 || num > kMostCoinsBought || !each) {
            return Reply::withCode(codes::kInvalid);
        }
        const int64_t cost = *each * num;
        const int64_t gold = intOf(world.playerInfo(player).value_or(Json::object()), "gold");
        // The refusal reports the current gold and changes nothing.
        if (gold < cost) return Reply::ok({{"state", 0}, {"gold", gold}});
        world.patchPlayerInfo(player, {{"gold", gold - cost}});
        std::lock_guard lk(bags->mu);
        bags->stackOf(player, kLuckyCoin).count += num;
        return Reply::ok({{"state", 1}, {"gold", gold - cost}, {"count", bags->count(player, kLuckyCoin)}});
    };

    // {index 1-9, type 0 normal | 1 senior} -> {id: the prize row won, count: coins left}.
    // A free draw of the badge counters goes first; else the page's coins are taken.
    h[{"DrawAction", "draw"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(codes::kNoSession);
        const int64_t index = intOf(req.data, "index");
        // Type 0 becomes page 1 and type 1 page 2; the page number ends the setting names and
        // matches the type in the draw table. The index is checked for range but has no effect on
        // the prize.
        const int64_t page = intOf(req.data, "type") + 1;
        if (index < 1 || index > 9 || page < 1 || page > 2) return Reply::withCode(codes::kInvalid);
        const std::string suffix = std::to_string(page);
        const auto unlock = setting(("lettery_unlock" + suffix).c_str());
        const auto perDraw = setting(("lottery" + suffix).c_str());
        const Json body = world.interfaceOf(player).value_or(Json::object());
        // A missing setting counts as not unlocked, the same as a level that is too low.
        if (!unlock || !perDraw || intOf(memberOf(body, "playerInfoVO"), "lv") < *unlock) {
            return Reply::withCode(codes::kNotMet);
        }
        std::vector<int64_t> rows;
        for (const auto& [key, row] : cachedBundleTable("draw.json").items()) {
            // Rows without a type match no page.
            if (intField(row, "type") == page) rows.push_back(intField(row, "id").value_or(0));
        }
        if (rows.empty()) return Reply::withCode(codes::kInvalid);
        Json tips = memberOf(body, "getGametipsVO").is_object() ? memberOf(body, "getGametipsVO") : Json::object();
        const char* freeKey = page == 2 ? "seniorDraw" : "normalDraw";
        const bool free = intOf(tips, freeKey) > 0;
        int64_t won = 0;
        {
            std::lock_guard lk(bags->mu);
            if (!free) {
                // This may create an empty coin stack, which then fails the check below unless a
                // draw costs nothing.
                Entry& coins = bags->stackOf(player, kLuckyCoin);
                if (coins.count < *perDraw) return Reply::withCode(codes::kNoItems);
                coins.count -= *perDraw;
            }
            // Each row of the page is equally likely. All players draw from one generator, so a
            // prize depends on how many draws came before it; the lock keeps its state consistent.
            won = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(bags->rng)];
        }
        if (free) {
            // One free draw is used up and no coins were taken for it.
            tips[freeKey] = intOf(tips, freeKey) - 1;
            world.patchInterface(player, {{"getGametipsVO", tips}});
        }
        Reply reply = Reply::ok(nullptr);
        // Called after the lock is released, as the grant takes it again for item prizes. A row
        // whose reward cannot be read grants nothing, but its id is still reported.
        if (auto gain = prizeOf(won)) grant(world, *bags, player, {*gain}, reply);
        int64_t left = 0;
        {
            std::lock_guard lk(bags->mu);
            // Counted after the grant because the prize may itself be lucky coins.
            left = bags->count(player, kLuckyCoin);
        }
        reply.frames.front().body = Json{{"id", won}, {"count", left}};
        return reply;
    };
    return h;
}

// Registers each handler under its action and method names. Calling it again for the same world
// starts the bags anew.
void installBagShopHandlers(DevServer& server) {
    for (auto& [key, handler] : bagShopHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
