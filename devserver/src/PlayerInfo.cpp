/*
 * Turns a player's spending requests into changes of the stored player record: energy, command
 * level, skills, prestige and warcon exchanges, plus a ranking that only reads. A spending handler
 * finds the role, reads its numbers through num, refuses with a code before it has written
 * anything, then sends the new values to patchPlayerInfo and back in the reply. The two shop
 * handlers and upCommandLv share one Store, which lives in memory as long as the handlers that
 * hold it and is guarded by its mutex.
 */
#include "devserver/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int64_t kMaxEnergy = 50;
constexpr int64_t kEnergyPerPurchase = 5;
constexpr int64_t kEnergyPriceStep = 10;
constexpr int64_t kBookPrice = 28;
constexpr int64_t kResetPrice = 28;
constexpr int64_t kSkillCount = 12;
constexpr int64_t kCombatPerTroop = 100;
constexpr int64_t kCombatPerUnit = 50;

struct Purchase {
    int64_t pre, crystal, gold;
};
// Indexed by the request's type minus 1, so the order is part of the protocol: type 3 costs 40
// gold and gives 400 prestige.
constexpr Purchase kPurchases[] = {{20, 1000, 0}, {80, 0, 10}, {400, 0, 40}, {1000, 0, 90}};

struct Offer {
    int64_t tankId, warcon, warlv, count, allcount, buycount;
};
// The limits count exchanges, not units: buycount 5 with count 10 lets one player take at most 50
// of tank 13.
constexpr Offer kOffers[] = {
    {13, 20000, 5, 10, 100, 5},   {14, 20000, 6, 10, 100, 5},   {15, 20000, 7, 10, 100, 5},
    {16, 40000, 8, 10, 100, 5},   {17, 60000, 9, 10, 100, 5},   {18, 80000, 9, 10, 100, 5},
    {19, 100000, 9, 10, 100, 5},  {20, 120000, 9, 10, 100, 5},  {21, 140000, 10, 10, 100, 5},
    {22, 160000, 10, 10, 100, 5}, {23, 180000, 10, 10, 100, 5}, {24, 200000, 10, 10, 100, 5},
    {25, 250000, 1, 1, 10, 1},    {26, 250000, 1, 1, 10, 1},    {27, 250000, 1, 1, 10, 1},
    {28, 250000, 1, 1, 10, 1},
};
// Offers from this tankId upward are listed under gem, the lower ones under common.
constexpr int64_t kFirstRare = 25;

const Offer* offerOf(int64_t tankId) {
    for (const Offer& o : kOffers) {
        if (o.tankId == tankId) return &o;
    }
    return nullptr;
}

// What the store keeps: the stock sold of each offer and each role's exchanges.
struct Store {
    // Held for each access to the maps below.
    std::mutex mu;
    std::map<int64_t, int64_t> sold;
    std::map<std::pair<int64_t, int64_t>, int64_t> bought;  // (player, tank) -> exchanges
    // Runs on across levels and is not reset on success; only its parity is used.
    std::map<int64_t, int64_t> commandTries;                // low-chance attempts per player
};

// A missing field counts as 0, so a record without gold cannot pay a price above 0.
int64_t num(const Json& obj, const char* key) { return intField(obj, key).value_or(0); }

long long troopsOfLevel(int64_t level) {
    if (level <= 0) return 0;
    // Level 10 gives 22.39 + 2, rounded up to 25. The cap on the level keeps the result well
    // inside the integer range.
    return static_cast<long long>(std::ceil(std::pow(static_cast<double>(std::min<int64_t>(level, 100000)), 1.35) + 2));
}

// Falls 3 points per level: level 21 gives 52 and level 22 gives 49. Below level 5 the formula
// passes 100 and above 37 it drops under 4, hence the clamp.
double chance(int64_t level) {
    double c = (1 - static_cast<double>(level - 5) * 0.03) * 100;
    return std::clamp(c, 4.0, 100.0);
}


// Returns a copy. Callers edit it and write the whole list back through patchPlayerInfo.
Json skillsOf(const Json& info) {
    Json list = info.value("skillVOs", Json::array());
    return list.is_array() ? list : Json::array();
}

// The pointer leads into list and holds only until the list grows.
Json* skillIn(Json& list, int64_t id) {
    for (Json& s : list) {
        if (s.is_object() && num(s, "id") == id) return &s;
    }
    return nullptr;
}

// Until a record has its own warcon the total allWarCon serves as the balance. The first exchange
// writes warcon, and from then on spending leaves the total, which getRank sorts by, untouched.
int64_t warconOf(const Json& info) { return info.contains("warcon") ? num(info, "warcon") : num(info, "allWarCon"); }

Json storeReply(Store& store, const Role& role) {
    Json common = Json::array();
    Json gem = Json::array();
    // Indexing the maps below inserts a zero for an unseen offer or player, so even this listing
    // changes the store and needs the lock.
    std::lock_guard lk(store.mu);
    for (const Offer& o : kOffers) {
        const int64_t left = std::max<int64_t>(0, o.allcount - store.sold[o.tankId]);
        const int64_t may = std::max<int64_t>(0, o.buycount - store.bought[{role.id, o.tankId}]);
        Json entry{
            {"tankId", o.tankId}, {"count", o.count}, {"lastcount", left}, {"allcount", o.allcount}, {"buycount", may}};
        (o.tankId >= kFirstRare ? gem : common).push_back(std::move(entry));
    }
    return {{"warcon", warconOf(role.info())}, {"common", common}, {"gem", gem}};
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> playerInfoHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    // Handlers hold this by shared pointer, so it outlives this function. Another call of
    // playerInfoHandlers would start a new Store with full stock.
    auto store = std::make_shared<Store>();

    h[{"PlayerAction", "buyEnergy"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t price = num(role->info(), "buyEnergyCost");
        const int64_t gold = num(role->info(), "gold");
        if (gold < price) return Reply::withCode(kNoGold);
        const int64_t energy = num(role->info(), "energy") + kEnergyPerPurchase;
        // Each purchase raises the next price by 10. Going from 47 to 52 energy passes the maximum
        // and sets energyTime to 0, while going from 40 to 45 keeps the running value.
        Json patch{{"energy", energy},
                   {"gold", gold - price},
                   {"energyTime", energy >= kMaxEnergy ? Json(0) : role->info().value("energyTime", Json(0))},
                   {"buyEnergyCost", price + kEnergyPriceStep}};
        world.patchPlayerInfo(role->id, patch);
        return Reply::ok(patch);
    };

    h[{"PlayerAction", "upCommandLv"}] = [&world, store](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const Json& info = role->info();
        const int64_t level = num(info, "commandLv");
        // The command level may reach the player's level but not pass it.
        if (level + 1 > num(info, "lv")) return Reply::withCode(kNotMet);
        int64_t gold = num(info, "gold");
        int64_t books = num(info, "commandBook");
        // Type 2 pays in gold; any other type uses up one book. The payment is kept even if the
        // attempt fails.
        if (num(req.data, "type") == 2) {
            if (gold < kBookPrice) return Reply::withCode(kNoGold);
            gold -= kBookPrice;
        } else {
            if (books < 1) return Reply::withCode(kNoItems);
            --books;
        }
        // No random draw is made: up to level 21 the chance is at least 50 and the attempt
        // succeeds outright.
        bool done = chance(level) >= 50;
        if (!done) {
            std::lock_guard lk(store->mu);
            // From level 22 on, a player's attempts fail and succeed in turn, beginning with a
            // failure.
            done = ++store->commandTries[role->id] % 2 == 0;
        }
        const int64_t now = done ? level + 1 : level;
        const int64_t troops = troopsOfLevel(now);
        // Only the change in troops moves the combat value: from 22 troops at level 9 to 25 at
        // level 10 adds 300. A failed attempt adds nothing if the stored count already fits the
        // level.
        const int64_t combat = num(info, "comat") + (troops - num(info, "commandArmyCount")) * kCombatPerTroop;
        world.patchPlayerInfo(role->id, {{"commandLv", now},
                                         {"commandArmyCount", troops},
                                         {"gold", gold},
                                         {"commandBook", books},
                                         {"comat", combat}});
        return Reply::ok({{"state", done ? 1 : 0},
                          {"commandLv", now},
                          {"commandArmyCount", troops},
                          {"gold", gold},
                          {"commandBook", books},
                          {"combat", combat}});
    };

    // Shared by the single and the automatic upgrade. The two handlers copy it, because this local
    // is gone once the function returns.
    auto raise = [&world](const TcpRequest& req, bool asFarAsPossible) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t id = num(req.data, "skillId");
        if (id < 1 || id > kSkillCount) return Reply::withCode(kInvalid);
        Json list = skillsOf(role->info());
        Json* skill = skillIn(list, id);
        if (!skill) {
            list.push_back({{"id", id}, {"lv", 0}});
            // Taken after the push, since growing the list can move its elements.
            skill = &list.back();
        }
        int64_t medal = num(role->info(), "medal");
        const int64_t cap = num(role->info(), "lv");
        int64_t lv = num(*skill, "lv");
        const int64_t start = lv;
        // Going to level n costs n medals and n may not exceed the player's level. With 10 medals
        // at level 2, the automatic run pays 3 and 4 and stops at level 4 with 3 left.
        while (lv + 1 <= medal && lv + 1 <= cap) {
            medal -= lv + 1;
            ++lv;
            if (!asFarAsPossible) break;
        }
        if (lv == start) return Reply::withCode(kNotMet);
        (*skill)["lv"] = lv;
        world.patchPlayerInfo(role->id, {{"medal", medal}, {"skillVOs", list}});
        return Reply::ok({{"medal", medal}, {"lv", lv}});
    };
    h[{"SkillAction", "upLvSkill"}] = [raise](const TcpRequest& req) { return raise(req, false); };
    h[{"SkillAction", "autoUpLvSkill"}] = [raise](const TcpRequest& req) { return raise(req, true); };

    h[{"SkillAction", "resetSkill"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t gold = num(role->info(), "gold");
        if (gold < kResetPrice) return Reply::withCode(kNoGold);
        Json list = skillsOf(role->info());
        int64_t medal = num(role->info(), "medal");
        for (Json& s : list) {
            if (!s.is_object()) continue;
            const int64_t lv = std::clamp<int64_t>(num(s, "lv"), 0, 1000000);
            // Gives back the sum 1 + 2 + ... + lv, exactly what raise took: level 4 returns 10
            // medals. The clamp above keeps the product from overflowing.
            medal += lv * (lv + 1) / 2;
            s["lv"] = 0;
        }
        world.patchPlayerInfo(role->id, {{"medal", medal}, {"gold", gold - kResetPrice}, {"skillVOs", list}});
        return Reply::ok({{"medal", medal}, {"gold", gold - kResetPrice}});
    };

    h[{"PlayerAction", "upPrestige"}] = [&world](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const int64_t type = num(req.data, "type");
        if (type < 1 || type > 4) return Reply::withCode(kInvalid);
        const Json& info = role->info();
        // One purchase is let through while the count is 0; the patch below then sets it to 1.
        if (num(info, "upPreCount") > 0) return Reply::withCode(kNotMet);
        const Purchase& p = kPurchases[type - 1];
        const int64_t crystal = num(info, "crystal");
        const int64_t gold = num(info, "gold");
        if (crystal < p.crystal) return Reply::withCode(kNoResources);
        if (gold < p.gold) return Reply::withCode(kNoGold);
        int64_t pre = num(info, "prestige") + p.pre;
        int64_t level = std::max<int64_t>(1, num(info, "prestigeLv"));
        // At least 1, so that the loop below subtracts something in each round and comes to an
        // end.
        int64_t top = std::max<int64_t>(1, num(info, "preMax"));
        // One purchase can pass several levels. 1000 points at level 1 with a limit of 100 use up
        // 100, 200, 300 and 400, which ends at level 5 with 0 points and a limit of 500.
        while (pre >= top) {
            pre -= top;
            ++level;
            top = 100 * level;
        }
        // The reply and the record name the same values differently (pre and prestige, preLv and
        // prestigeLv), so both lists must be changed together.
        Json reply{{"pre", pre},
                   {"preLv", level},
                   {"preMax", top},
                   {"crystal", crystal - p.crystal},
                   {"gold", gold - p.gold},
                   {"upPreCount", num(info, "upPreCount") + 1}};
        world.patchPlayerInfo(role->id, {{"prestige", pre},
                                         {"prestigeLv", level},
                                         {"preMax", top},
                                         {"crystal", crystal - p.crystal},
                                         {"gold", gold - p.gold},
                                         {"upPreCount", reply["upPreCount"]}});
        return Reply::ok(reply);
    };

    h[{"RankAction", "getRank"}] = [&world](const TcpRequest& req) {
        if (!roleOf(world, req)) return Reply::withCode(kNoSession);
        Json ranks = Json::array();
        // Other types get an empty list, not an error.
        if (num(req.data, "type") == 4) {
            auto infos = world.playerInfos();
            // Stable, so players with equal values keep the order in which the world lists them.
            std::stable_sort(infos.begin(), infos.end(),
                             [](const Json& a, const Json& b) { return num(a, "allWarCon") > num(b, "allWarCon"); });
            for (const Json& i : infos) {
                ranks.push_back({{"name", i.value("name", "")}, {"lv", num(i, "lv")}, {"num", num(i, "allWarCon")}});
            }
        }
        return Reply::ok({{"ranks", ranks}});
    };

    h[{"PlayerAction", "openWarShop"}] = [&world, store](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        return Reply::ok(storeReply(*store, *role));
    };

    h[{"PlayerAction", "exchagneWarShopItems"}] = [&world, store](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        const Offer* o = offerOf(num(req.data, "tankId"));
        if (!o) return Reply::withCode(kInvalid);
        const int64_t warcon = warconOf(role->info());
        {
            // Checking and counting happen under one lock, so two requests cannot both take the
            // last exchange. A refusal returns before the counters move.
            std::lock_guard lk(store->mu);
            if (store->sold[o->tankId] >= o->allcount || store->bought[{role->id, o->tankId}] >= o->buycount ||
                num(role->info(), "warLv") < o->warlv) {
                return Reply::withCode(kNotMet);
            }
            if (warcon < o->warcon) return Reply::withCode(kNoResources);
            ++store->sold[o->tankId];
            ++store->bought[{role->id, o->tankId}];
        }
        const int64_t combat = num(role->info(), "comat") + o->count * kCombatPerUnit;
        world.patchPlayerInfo(role->id, {{"warcon", warcon - o->warcon}, {"comat", combat}});
        if (auto body = world.interfaceOf(role->id)) {
            Json troops = body->value("troops", Json::array());
            if (!troops.is_array()) troops = Json::array();
            bool added = false;
            // Adds to the existing row of this tank, so that a second exchange does not create a
            // second row.
            for (Json& t : troops) {
                if (t.is_object() && num(t, "baseId") == o->tankId) {
                    t["num"] = num(t, "num") + o->count;
                    added = true;
                }
            }
            if (!added) troops.push_back({{"baseId", o->tankId}, {"num", o->count}});
            world.patchInterface(role->id, {{"troops", troops}});
        }
        return Reply::ok({{"state", 1}, {"combat", combat}});
    };
    return h;
}

void installPlayerInfoHandlers(DevServer& server) {
    // The map is built once for the whole loop, so the installed handlers share one Store.
    for (auto& [key, handler] : playerInfoHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
