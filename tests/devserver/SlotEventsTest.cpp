/*
 * Plays the draw events of the devserver and compares each reply with what the stored role gained
 * and paid. The outcome of a draw is not fixed by the tests, so they take stock before it, read
 * the winnings from the reply and check that the stored units, parts or gold changed by just that
 * much. Each event begins with a free draw that must leave the gold alone, followed by paid ones.
 * Where a goal needs an unknown number of draws, the test raises the gold and repeats until it is
 * reached.
 */
#include "devserver/SlotEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role holds 1860 gold.
class SlotEventsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        for (auto& [k, h] : slotEventHandlers(s.world())) s.setHandler(k.first, k.second, h);
    }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    void setGold(int64_t g) { server->world().patchPlayerInfo(kPlayer, {{"gold", g}}); }
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    // Adds up all entries of one part, since it may be spread over several; an entry without a
    // count stands for one piece. The key is checked first because a const Json must not be
    // indexed by a key it lacks.
    int64_t parts(int64_t templateId) {
        const Json b = body();
        int64_t n = 0;
        if (!b.contains("partsState")) return 0;
        for (const auto& e : b["partsState"]["partsVOs"])
            if (e.value("templateId", 0) == templateId) n += e.value("count", 1);
        return n;
    }
    // Accepts both forms of a troop entry: "baseId" is preferred to "id" as the unit and "num" to
    // "count" as the amount. Entries of the same unit are added up.
    int64_t units(int64_t baseId) {
        const Json b = body();
        int64_t n = 0;
        if (b.contains("troops") && b["troops"].is_array())
            for (const auto& t : b["troops"])
                if (t.value("baseId", t.value("id", 0)) == baseId) n += t.value("num", t.value("count", 0));
        return n;
    }
};

// A single draw is listed at 40 and ten at 360, the price of nine. The first draw is free, so the
// gold goes from 1860 to 1500 with the ten.
TEST_F(SlotEventsTest, GoldTankDrawsFreeThenPaidAndAssemblesAFullBar) {
    const auto [code, open] = request("GoldTankAction", "open", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(open["freeTimes"], 1);
    EXPECT_EQ(open["drawCost"], 40);
    EXPECT_EQ(open["cDrawCost"], 360);
    ASSERT_EQ(open["tanks"].size(), 2u);

    const auto [c1, free] = request("GoldTankAction", "draw", {{"type", 1}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(free["gold"], 1860) << "the free draw costs nothing";
    EXPECT_EQ(free["freeTimes"], 0);
    ASSERT_EQ(free["rewards"].size(), 1u);

    const auto [c10, ten] = request("GoldTankAction", "draw", {{"type", 2}});
    ASSERT_EQ(c10, 1);
    EXPECT_EQ(ten["gold"], 1860 - 360);
    EXPECT_EQ(gold(), 1860 - 360);
    ASSERT_EQ(ten["rewards"].size(), 10u);
    // Rewards of type 15 are tank pieces. Those of the free draw and of the ten together must
    // equal what the two bars hold, so no piece is lost or counted twice.
    int64_t pieces = 0;
    for (const auto& r : ten["rewards"])
        if (r["rewardType"] == 15) pieces += r["num"].get<int64_t>();
    for (const auto& r : free["rewards"])
        if (r["rewardType"] == 15) pieces += r["num"].get<int64_t>();
    EXPECT_EQ(ten["tanks"][0]["nowPiece"].get<int64_t>() + ten["tanks"][1]["nowPiece"].get<int64_t>(), pieces);

    const auto [short1, refused] = request("GoldTankAction", "install", {{"id", 1}});
    // The draws decide how full the first bar is, so the refusal is checked only if it is short of
    // 30.
    if (ten["tanks"][0]["nowPiece"].get<int64_t>() < 30) {
        EXPECT_EQ(short1, 21) << "a bar short of 30 cannot assemble";
    }

    // Draw until a bar is full, then assemble it.
    setGold(100000);
    Json tanks = ten["tanks"];
    // At most 20 rounds of ten, which cost 7200 of the 100000 gold, so the purse cannot run dry
    // first. The limit keeps an unlucky run from looping on; the check after it then fails the
    // test.
    for (int i = 0; i < 20 && tanks[0]["nowPiece"].get<int64_t>() < 30; ++i)
        tanks = request("GoldTankAction", "draw", {{"type", 2}}).second["tanks"];
    ASSERT_GE(tanks[0]["nowPiece"].get<int64_t>(), 30);
    const int64_t before = units(20), left = tanks[0]["nowPiece"].get<int64_t>();
    const auto [ci, made] = request("GoldTankAction", "install", {{"id", 1}});
    ASSERT_EQ(ci, 1);
    // Assembling takes 30 pieces and keeps the rest: a bar of 34 would be left with 4. The one
    // unit made is added to the stored troops.
    EXPECT_EQ(made, (Json{{"state", 1}, {"id", 1}, {"nowPiece", left - 30}, {"templateId", 20}, {"num", 1}}));
    EXPECT_EQ(units(20), before + 1);
}

TEST_F(SlotEventsTest, ASlotPullCostsTheTablesPriceAndCreditsTheUnitsWon) {
    const auto [code, open] = request("ActivityTankLabaAction", "openLaba", {{"type", 23}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(open["freeCount"], 1);
    // Ten pulls are asked for, yet the free pull is used and nothing is charged.
    const auto [c0, free] = request("ActivityTankLabaAction", "pullLaba", {{"type", 23}, {"ten", 1}});
    ASSERT_EQ(c0, 1);
    EXPECT_EQ(free["gold"], 1860) << "while a free pull is left, a pull is that free pull";

    // Two single pulls at 12 gold, then a ten for 108, the price of nine.
    for (int i = 0; i < 3; ++i) {
        const int64_t before = gold();
        std::map<int64_t, int64_t> held;
        // The stock of units 5 to 16 is noted before the pull, so each win can be compared with
        // what was held of that unit.
        for (int64_t u = 5; u <= 16; ++u) held[u] = units(u);
        const auto [c, r] = request("ActivityTankLabaAction", "pullLaba", {{"type", 23}, {"ten", i == 2 ? 1 : 0}});
        ASSERT_EQ(c, 1);
        EXPECT_EQ(r["gold"], before - (i == 2 ? 108 : 12));
        const std::string stops = r["tankIds"];
        // The stops come as one text of three ids, hence two commas.
        ASSERT_EQ(std::count(stops.begin(), stops.end(), ','), 2) << stops;
        int64_t won = 0;
        for (const auto& e : r["labaEnds"]) {
            const int64_t u = e["rewardTankId"];
            // This holds as long as a unit is listed once per reply; a second entry for it would
            // have to be added to the first before comparing.
            EXPECT_EQ(units(u), held[u] + e["rewardTankCount"].get<int64_t>()) << u;
            won += e["rewardTankCount"].get<int64_t>();
        }
        // A single pull wins at least 2 units, so a ten wins at least 20.
        EXPECT_GE(won, i == 2 ? 20 : 2) << "every pull wins at least tier 3";
    }
    // One gold below the price: the pull is refused and the purse stays untouched.
    setGold(11);
    EXPECT_EQ(request("ActivityTankLabaAction", "pullLaba", {{"type", 23}, {"ten", 0}}).first, 12);
    EXPECT_EQ(gold(), 11);
    EXPECT_EQ(request("ActivityTankLabaAction", "openLaba", {{"type", 85}}).first, 3);
}

// The reward state goes from 0, not yet earned, to 1, ready to claim, and 2, claimed. Claims in
// the first and last state are refused with 21.
TEST_F(SlotEventsTest, PartsExplorationSearchesCreditPartsAndTheRankingRewardOnce) {
    const auto [code, open] = request("ActivityPartsAction", "openActivityParts", {{"type", 31}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(open["costGold"], 20);
    EXPECT_EQ(open["freeCount"], 1);
    EXPECT_EQ(open["state"], 0);
    EXPECT_EQ(request("ActivityPartsAction", "getActivityPartsRankReward", {{"type", 31}}).first, 21);

    const auto [c1, one] = request("ActivityPartsAction", "buyActivityParts", {{"ten", 0}, {"type", 31}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(one["gold"], 1860);
    ASSERT_EQ(one["partsEndVO"].size(), 1u);
    const int64_t part = one["partsEndVO"][0]["rewardId"];
    // The role may already own some of this part, so the stored number can exceed the amount just
    // won.
    EXPECT_GE(parts(part), one["partsEndVO"][0]["rewardCount"].get<int64_t>());

    int64_t supplies = one["supplies"];
    setGold(100000);
    // Supplies build up over all searches and 300 of them open the ranking reward. Each round must
    // succeed, so running out of gold would end the loop with a failure.
    while (supplies < 300) {
        const auto [c, r] = request("ActivityPartsAction", "buyActivityParts", {{"ten", 1}, {"type", 31}});
        ASSERT_EQ(c, 1);
        ASSERT_EQ(r["partsEndVO"].size(), 10u);
        supplies = r["supplies"];
    }
    EXPECT_EQ(request("ActivityPartsAction", "openActivityParts", {{"type", 31}}).second["state"], 1);
    // Noted after the searches, because those may have credited part 241 as well; the difference
    // then belongs to the reward alone.
    const int64_t bagBefore = bagCount(server->world(), kPlayer, 15), partsBefore = parts(241);
    const auto [cc, claim] = request("ActivityPartsAction", "getActivityPartsRankReward", {{"type", 31}});
    ASSERT_EQ(cc, 1);
    EXPECT_EQ(claim["state"], 1);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 15), bagBefore + 1);
    EXPECT_EQ(parts(241), partsBefore + 100);
    EXPECT_EQ(request("ActivityPartsAction", "getActivityPartsRankReward", {{"type", 31}}).first, 21);
    EXPECT_EQ(request("ActivityPartsAction", "openActivityParts", {{"type", 31}}).second["state"], 2);
}

}  // namespace
