#include "devserver/BagShop.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace devserver {

namespace {

struct Entry {
    int64_t id = 0;
    int64_t templateId = 0;
    int64_t count = 0;
};

// What an item costs and gives when used.
struct Item {
    int64_t price = 0;
    const char* resource = nullptr;  // field of the player record; null: nothing
    int64_t amount = 0;
};

// The client's store prices of these items, and what each pack holds.
const std::map<int64_t, Item>& items() {
    static const std::map<int64_t, Item> m{
        {33, {380, nullptr, 0}},      {45, {4, "crystal", 10000}},    {46, {38, "crystal", 100000}},
        {47, {4, "ferrum", 50000}},   {48, {38, "ferrum", 500000}},   {49, {4, "oil", 50000}},
        {50, {38, "oil", 500000}},    {51, {4, "lead", 50000}},       {52, {38, "lead", 500000}},
        {53, {4, "titanium", 10000}}, {54, {38, "titanium", 100000}},
        // The items of the buff window: what they start is the buffs' (setItemUseListener).
        {1, {210, nullptr, 0}},       {2, {18, nullptr, 0}},          {3, {98, nullptr, 0}},
        {4, {18, nullptr, 0}},        {5, {98, nullptr, 0}},          {6, {18, nullptr, 0}},
        {7, {98, nullptr, 0}},        {8, {18, nullptr, 0}},          {9, {98, nullptr, 0}},
        {10, {18, nullptr, 0}},       {11, {98, nullptr, 0}},         {17, {38, nullptr, 0}},
        {18, {88, nullptr, 0}},       {19, {38, nullptr, 0}},         {20, {88, nullptr, 0}},
        {21, {18, nullptr, 0}},       {22, {88, nullptr, 0}},         {23, {28, nullptr, 0}},
        {24, {48, nullptr, 0}},       {25, {118, nullptr, 0}},
    };
    return m;
}

// The items of each resource tag - 1 (the request's `type`), as the client lists them.
const std::vector<int64_t>& offered(int64_t type) {
    static const std::vector<std::vector<int64_t>> byType{
        {45, 46, 33}, {47, 48, 33}, {49, 50, 33}, {51, 52, 33}, {53, 54, 33}};
    static const std::vector<int64_t> none;
    return type >= 0 && type < static_cast<int64_t>(byType.size()) ? byType[static_cast<size_t>(type)] : none;
}

struct Bags {
    std::mutex mu;
    std::map<int64_t, std::vector<Entry>> byPlayer;
    // Entries made later; below it, every role's starter packs.
    int64_t nextId = 5001;

    // A new role starts with a few packs, the same entries for every role, so
    // a role's record can name them from the start (new_player.json).
    std::vector<Entry>& of(int64_t playerId) {
        auto it = byPlayer.find(playerId);
        if (it != byPlayer.end()) return it->second;
        auto& bag = byPlayer[playerId];
        int64_t id = 1001;
        for (auto [templateId, count] : std::initializer_list<std::pair<int64_t, int64_t>>{{47, 2}, {49, 1}, {45, 1}}) {
            bag.push_back({id++, templateId, count});
        }
        return bag;
    }
};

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
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Bags>> all;
    std::lock_guard lk(mu);
    auto& bags = all[&world];
    if (!bags || fresh) bags = std::make_shared<Bags>();
    return bags;
}

ItemUseListener listenerOf(const World& world, const ItemUseListener* set = nullptr) {
    static std::mutex mu;
    static std::map<const World*, ItemUseListener> all;
    std::lock_guard lk(mu);
    if (set) all[&world] = *set;
    auto it = all.find(&world);
    return it == all.end() ? ItemUseListener() : it->second;
}

}  // namespace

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

bool changeBag(World& world, int64_t playerId, const std::map<int64_t, int64_t>& deltas) {
    auto bags = bagsOf(world);
    std::lock_guard lk(bags->mu);
    auto& bag = bags->of(playerId);
    auto entry = [&bag](int64_t templateId) {
        return std::find_if(bag.begin(), bag.end(),
                            [templateId](const Entry& e) { return e.templateId == templateId; });
    };
    for (auto [templateId, delta] : deltas) {
        auto it = entry(templateId);
        if ((it == bag.end() ? 0 : it->count) + delta < 0) return false;
    }
    for (auto [templateId, delta] : deltas) {
        auto it = entry(templateId);
        if (it == bag.end()) {
            if (delta == 0) continue;
            bag.push_back({bags->nextId++, templateId, 0});
            it = bag.end() - 1;
        }
        it->count += delta;
    }
    return true;
}

std::map<std::pair<std::string, std::string>, TcpHandler> bagShopHandlers(World& world) {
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
            for (int64_t t : wanted) {
                if (e.templateId == t) list.push_back(entryJson(e));
            }
        }
        return Reply::ok(list);
    };

    // {id, count} -> {state, id, templateId, count left}
    h[{"BagAction", "useBagItems"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(-2);
        const int64_t id = intOf(req.data, "id");
        const int64_t count = intOf(req.data, "count");
        Entry used;
        {
            std::lock_guard lk(bags->mu);
            auto& bag = bags->of(player);
            auto it = std::find_if(bag.begin(), bag.end(), [id](const Entry& e) { return e.id == id; });
            if (it == bag.end() || count < 1 || it->count < count) return Reply::ok({{"state", 0}});
            it->count -= count;
            used = *it;
        }
        auto item = items().find(used.templateId);
        if (item != items().end() && item->second.resource) {
            auto info = world.playerInfo(player).value_or(Json::object());
            const int64_t now = intOf(info, item->second.resource);
            world.patchPlayerInfo(player, {{item->second.resource, now + item->second.amount * count}});
        }
        if (auto listener = listenerOf(world)) listener(player, used.templateId, count);
        Json body = entryJson(used);
        body["state"] = 1;
        return Reply::ok(body);
    };

    // {id (item)} -> {state, gold, id (the bag entry holding it), templateId, count}
    h[{"ShopAction", "buyShopItems"}] = [&world, bags](const TcpRequest& req) {
        const int64_t player = world.link(req.connection).playerId;
        if (player <= 0) return Reply::withCode(-2);
        const int64_t templateId = intOf(req.data, "id");
        auto item = items().find(templateId);
        if (item == items().end()) return Reply::ok({{"state", 0}});
        auto info = world.playerInfo(player).value_or(Json::object());
        const int64_t gold = intOf(info, "gold");
        if (gold < item->second.price) return Reply::ok({{"state", 0}, {"gold", gold}});
        world.patchPlayerInfo(player, {{"gold", gold - item->second.price}});
        Entry bought;
        {
            std::lock_guard lk(bags->mu);
            auto& bag = bags->of(player);
            auto it = std::find_if(bag.begin(), bag.end(),
                                   [templateId](const Entry& e) { return e.templateId == templateId; });
            if (it == bag.end()) {
                bag.push_back({bags->nextId++, templateId, 0});
                it = bag.end() - 1;
            }
            ++it->count;
            bought = *it;
        }
        Json body = entryJson(bought);
        body["state"] = 1;
        body["gold"] = gold - item->second.price;
        return Reply::ok(body);
    };
    return h;
}

void installBagShopHandlers(DevServer& server) {
    for (auto& [key, handler] : bagShopHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
