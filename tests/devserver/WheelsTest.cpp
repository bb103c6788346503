/*
 * Checks the supplies draw, the daily wheel and the activity roulette: what a draw costs, what it
 * credits and what is refused. Prizes are random, so the tests do not expect a certain one; they
 * note the holdings before a draw, read from the reply which slot was won, and compare the world
 * with the old holding plus that prize. Gold carries over between the draws of a test, so each
 * expected balance depends on the free and paid draws before it.
 */
#include "devserver/Wheels.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role holds 1860 gold.
class WheelsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installWheelHandlers(s); }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    void setGold(int64_t g) { server->world().patchPlayerInfo(kPlayer, {{"gold", g}}); }
    int64_t bag(int64_t item) { return bagCount(server->world(), kPlayer, item); }
    // Materials and parts of a template held (count of the stack or of single parts).
    int64_t parts(int64_t templateId) {
        const Json body = server->world().interfaceOf(kPlayer).value_or(Json::object());
        int64_t n = 0;
        // A role that has no parts yet holds zero of every template.
        if (!body.contains("partsState")) return 0;
        // An entry without a count is one single part, so it adds 1; a stack adds its count.
        for (const auto& e : body["partsState"]["partsVOs"])
            if (e.value("templateId", 0) == templateId) n += e.value("count", 1);
        return n;
    }
    // Sums the troops of one unit over all entries. The unit is read from baseId, or from id where
    // that is absent, and the number from num, or else from count.
    int64_t units(int64_t baseId) {
        const Json body = server->world().interfaceOf(kPlayer).value_or(Json::object());
        int64_t n = 0;
        if (body.contains("troops") && body["troops"].is_array())
            for (const auto& t : body["troops"])
                if (t.value("baseId", t.value("id", 0)) == baseId) n += t.value("num", t.value("count", 0));
        return n;
    }
};

// Supplies-draw slots as the devserver gives them: kind, id, count.
struct Slot {
    int64_t kind, id, count;
};
// The order is that of the server's slots: a reply names a slot by its one-based number, so slot 3
// is entry 2 here, three of unit 5. Moving an entry would compare the wrong prize.
const Slot kSupplies[] = {{1, 46, 2}, {1, 13, 1}, {2, 5, 3},  {1, 23, 1}, {1, 12, 5},
                          {1, 40, 1}, {2, 9, 1},  {1, 48, 2}, {1, 16, 3}, {1, 14, 1}};

TEST_F(WheelsTest, SuppliesDrawIsFreeOnceThenCostsGoldAndCreditsTheSlots) {
    const auto [code, open] = request("MilitarySupplyAction", "open", {{"atype", 1}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(open["gifts"].size(), 10u);
    EXPECT_EQ(open["free"], 1);
    EXPECT_EQ(open["normalCost"], 50);
    EXPECT_EQ(open["tenCost"], 450);

    // Round 0 uses the free draw and leaves the gold alone; round 1 pays 50.
    for (int round = 0; round < 2; ++round) {
        const int64_t before = gold();
        std::map<int64_t, int64_t> items, troops;
        // Every possible prize is counted before the draw, as the winner is known only from the
        // reply. Items and units go into separate maps because their ids are separate number
        // ranges.
        for (const auto& s : kSupplies) (s.kind == 1 ? items : troops)[s.id] = s.kind == 1 ? bag(s.id) : units(s.id);
        const auto [c, r] = request("MilitarySupplyAction", "draw", {{"atype", 1}, {"type", 1}});
        ASSERT_EQ(c, 1);
        ASSERT_EQ(r["ids"].size(), 1u);
        EXPECT_FALSE(r.contains("free")) << "no free draw left after the first";
        EXPECT_EQ(r["gold"], round == 0 ? before : before - 50);
        EXPECT_EQ(gold(), r["gold"].get<int64_t>());
        const Slot& won = kSupplies[r["ids"][0].get<size_t>() - 1];
        if (won.kind == 1) {
            EXPECT_EQ(bag(won.id), items[won.id] + won.count);
        } else {
            EXPECT_EQ(units(won.id), troops[won.id] + won.count);
        }
    }
    // The free draw, one at 50 and this one at 450 leave 1860 - 500 = 1360.
    const auto [ten, r10] = request("MilitarySupplyAction", "draw", {{"atype", 59}, {"type", 2}});
    ASSERT_EQ(ten, 1);
    EXPECT_EQ(r10["ids"].size(), 10u);
    EXPECT_EQ(gold(), 1860 - 50 - 450) << "a ten draw never takes the free draw of another activity";
}

TEST_F(WheelsTest, RefusalsChangeNothing) {
    struct Case {
        const char* action;
        const char* method;
        Json data;
        int code;
    };
    // Code 3 answers a request value that is not accepted, 12 too little gold, and 21 a reward
    // that cannot be claimed now.
    const Case cases[] = {
        {"MilitarySupplyAction", "draw", {{"atype", 2}, {"type", 1}}, 3},
        {"MilitarySupplyAction", "draw", {{"atype", 1}, {"type", 3}}, 3},
        {"EveryDayRouletteAction", "open", {{"aType", 69}}, 3},
        {"ActivityRouletteAction", "buyRoulette", {{"type", "../36"}, {"ten", 0}}, 3},
        {"ActivityRouletteAction", "buyRoulette", {{"type", 36}, {"ten", 1}}, 12},
        {"EveryDayRouletteAction", "getDayReward", {{"aType", 70}}, 21},
        {"EveryDayRouletteAction", "getRankReward", {{"aType", 70}}, 21},
        {"ActivityRouletteAction", "getRouletteRankReward", {{"type", 96}}, 21},
    };
    // 100 gold is too little for the ten draw below, yet above zero, so that a wrongful charge
    // would show.
    setGold(100);
    for (const auto& c : cases) {
        EXPECT_EQ(request(c.action, c.method, c.data).first, c.code) << c.method << " " << c.data.dump();
        EXPECT_EQ(gold(), 100) << c.method;
    }
}

TEST_F(WheelsTest, DailyWheelGivesSuppliesInTheSlotRangeAndTracksTheDay) {
    const auto [code, open] = request("EveryDayRouletteAction", "open", {{"aType", 70}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(open["gifts"].size(), 12u);
    EXPECT_EQ(open["gifts"][0]["baseId"], 46);
    EXPECT_EQ(open["daySuppliesMax"], 200);
    EXPECT_EQ(open["freeCount"], 1);
    // Slot ranges of everydayroulette1.
    const std::pair<int, int> ranges[] = {{4, 6},   {4, 6}, {4, 6}, {4, 6}, {4, 6}, {3, 5},
                                          {23, 25}, {6, 8}, {1, 3}, {1, 3}, {2, 4}, {2, 4}};
    int64_t total = 0;
    const auto [c1, free] = request("EveryDayRouletteAction", "draw", {{"aType", 70}, {"type", 1}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(free["gold"], 1860);
    const auto [c2, paid] = request("EveryDayRouletteAction", "draw", {{"aType", 70}, {"type", 2}});
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(paid["gold"], 1860 - 540);
    EXPECT_EQ(paid["dayGoldCost"], 540);
    // The day counts the free draw as well: 1 + 10 = 11, while its gold cost is the 540 of the ten
    // draw alone.
    EXPECT_EQ(paid["dayDrawTimes"], 11);
    ASSERT_EQ(paid["rewards"].size(), 10u);
    for (const Json* r : {&free, &paid}) {
        for (const auto& e : (*r)["rewards"]) {
            const int slot = e["id"].get<int>();
            // The bounds must hold before the slot indexes the table of 12 ranges, so these checks
            // end the test instead of only noting a failure.
            ASSERT_GE(slot, 1);
            ASSERT_LE(slot, 12);
            EXPECT_GE(e["supplies"], ranges[slot - 1].first);
            EXPECT_LE(e["supplies"], ranges[slot - 1].second);
            total += e["supplies"].get<int64_t>();
        }
    }
    // The day's total spans both replies, the one free reward and the ten paid ones, and the
    // ranking shown on reopening has to agree with it.
    EXPECT_EQ(paid["daySupplies"], total);
    EXPECT_EQ(request("EveryDayRouletteAction", "open", {{"aType", 70}}).second["rankInfo"]["supplies"], total);
}

TEST_F(WheelsTest, RouletteDrawsCreditThePrizeOfItsTableAndTheTenPriceFollowsTheActivity) {
    const auto [code, open] = request("ActivityRouletteAction", "openActivityRoulette", {{"type", 96}});
    ASSERT_EQ(code, 1);
    EXPECT_FALSE(open.contains("mulCostGold"));
    EXPECT_EQ(open["costGold"], 50);
    EXPECT_EQ(open["rankRewardState"], 0) << "nothing to claim while the draws run";

    // Holdings of the items and parts this table can give, taken before the draw. An id left out
    // here would be compared with a holding of zero, since the map's index operator creates a
    // missing entry as 0.
    std::map<int64_t, int64_t> heldItems, heldParts;
    for (int64_t i : {46, 16}) heldItems[i] = bag(i);
    for (int64_t p = 238; p <= 243; ++p) heldParts[p] = parts(p);
    const auto [c1, free] = request("ActivityRouletteAction", "buyRoulette", {{"type", 96}, {"ten", 0}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(free["gold"], 1860);
    ASSERT_EQ(free["rouletteEndVOs"].size(), 1u);
    const Json& won = free["rouletteEndVOs"][0];
    const int64_t id = won["rewardId"], count = won["rewardCount"];
    // Type 2 is a part, kept in the parts state; otherwise the prize is an item in the bag.
    if (won["type"] == 2) {
        EXPECT_EQ(parts(id), heldParts[id] + count);
    } else {
        EXPECT_EQ(bag(id), heldItems[id] + count);
    }
    EXPECT_EQ(free["supplies"], won["supplies"]);

    const auto [c2, single] = request("ActivityRouletteAction", "buyRoulette", {{"type", 96}, {"ten", 0}});
    ASSERT_EQ(c2, 1);
    // The free draw is used up, so this one takes the single price: 1860 - 50 = 1810.
    EXPECT_EQ(single["gold"], 1810);
    const auto [c3, ten] = request("ActivityRouletteAction", "buyRoulette", {{"type", 96}, {"ten", 1}});
    ASSERT_EQ(c3, 1);
    EXPECT_EQ(ten["gold"], 1810 - 450) << "activity 96 has no package price: nine single prices";
    EXPECT_EQ(ten["rouletteEndVOs"].size(), 10u);
}

}  // namespace
