/*
 * Runs construction requests against a dev server holding the demo role and checks both the reply
 * and the stored record. A typical test prepares the record through the world, sends a request to
 * BuildAction or PlayerAction, and reads back the reply's code and data, then the building or
 * player fields. Refusal tests compare the whole record before and after, so a partial change also
 * fails. The expected amounts are differences from the demo role's starting stocks, so a change to
 * that role's data changes many numbers here. Parameterised suites carry the prices, times and
 * codes; the plain tests cover sequences where one request depends on the state left by another.
 */
#include "devserver/Construction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: command centre 10, ferrum 100000, oil 150000, lead 60000,
// crystal 80000, titanium 40000, gold 1860, lvUpFreeGold 5, VIP 3 with
// buyBuild 1 (three build queues), two builds running: the science centre
// (dbId 1005, level 9, 86 s stored) and the lead mine's first construction
// on plot 7 (dbId 2007).
class ConstructionTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installConstructionHandlers(s); }

    // Returns the record by value, so each call is a snapshot. Changing the result does not touch
    // the server until it is written back, as editBase does.
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    // A field missing from playerInfoVO reads as -1, which no test expects, so a misspelt key
    // fails instead of passing for a real 0.
    int64_t stat(const char* key) { return body()["playerInfoVO"].value(key, int64_t{-1}); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }

    // The stored record of a building by dbId (base or plot); null when none.
    Json record(int64_t dbId) {
        // The copy needs a name: looping over body()["middleInterfaceVOs"] directly would leave
        // the loop with a reference into a temporary that is already destroyed.
        Json b = body();
        for (const Json& r : b["middleInterfaceVOs"]) {
            if (r["dbId"] == dbId) return r;
        }
        // The base holds no such dbId, so the plots are searched. Block id -1 makes that search go
        // by dbId alone.
        return plot(-1, dbId);
    }
    // Finds a plot by blockId, or by dbId when one is given. The first match wins, and null comes
    // back when nothing matches.
    Json plot(int64_t blockId, int64_t dbId = -1) {
        Json b = body();
        for (const Json& r : b["outskirtsInterfaceVO"]["outskirtsBlockVOs"]) {
            // Empty plots store dbId 0, so only a positive dbId may match; otherwise a search for
            // 0 would return whichever empty plot comes first.
            if (r["blockId"] == blockId || (dbId > 0 && r["dbId"] == dbId)) return r;
        }
        return Json();
    }
    // Sets fields of a stored base record.
    void editBase(int64_t dbId, const Json& fields) {
        // Works on a copy and writes the whole interface back. Only base buildings are searched,
        // so a plot's dbId leaves the record as it was, without an error.
        Json b = body();
        for (Json& r : b["middleInterfaceVOs"]) {
            if (r["dbId"] == dbId) r.update(fields);
        }
        server->world().setInterface(kPlayer, b);
    }

    // The first construction row of every outskirts building: 1 of each resource, 1 s.
    static constexpr int64_t kFirstBuildCost = 1;
    // One second is also the shortest time an upgrade can get, as the buildAtLevel0 case shows.
    static constexpr int64_t kFirstBuildSeconds = 1;
};

// ---- buildinglvup ----------------------------------------------------------------

struct UpgradeCase {
    const char* name;
    int64_t dbId;
    // The request as the client would send it; numbers may also come as text, which the
    // fieldsAsText case covers.
    Json data;
    int64_t blockId;  // 0: a base building
    // Expected cost of the next level, subtracted from the starting stocks of 100000, 150000 and
    // 60000.
    int64_t fe, oil, lead;
    int64_t seconds;
    // Build speed bonus as a fraction, 0.5 being 50% faster; 0 leaves the player's record
    // untouched.
    double buildAdd;
};

// TEST_P needs a fixture that also carries the parameter type, so each case struct in this file
// has its own class on top of ConstructionTest.
class UpgradeAccepted : public ConstructionTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeAccepted, TakesTheCostRowAndStartsTheTimeOfTheNextLevel) {
    const UpgradeCase& c = GetParam();
    // The bonus must be stored before the request, because the build time is fixed when the
    // upgrade starts.
    if (c.buildAdd != 0) server->world().patchInterface(kPlayer, {{"playerAddition", {{"buildAdd", c.buildAdd}}}});
    auto [code, r] = request("BuildAction", "buildinglvup", c.data);
    ASSERT_EQ(code, 1) << r;
    // Type 1 means the build started. A full queue also answers code 1 but with type 0, so the
    // code alone does not tell the two apart.
    EXPECT_EQ(r["type"], 1);
    EXPECT_EQ(r["time"], c.seconds);
    EXPECT_EQ(r["allTime"], c.seconds);
    // The reply names a plot only for outskirts buildings; for a base building the key must be
    // absent, not 0.
    EXPECT_EQ(r.contains("blockId"), c.blockId != 0);
    if (c.blockId) {
        EXPECT_EQ(r["blockId"], c.blockId);
    }
    EXPECT_EQ(r["ferrum"], 100000 - c.fe);
    EXPECT_EQ(r["oil"], 150000 - c.oil);
    EXPECT_EQ(r["lead"], 60000 - c.lead);
    // These cost rows take no crystal or titanium, so both stay at their starting amounts.
    EXPECT_EQ(r["crystal"], 80000);
    EXPECT_EQ(r["titanium"], 40000);
    EXPECT_EQ(stat("ferrum"), 100000 - c.fe);
    EXPECT_EQ(stat("lead"), 60000 - c.lead);
    // The record must agree with the reply, since later requests such as a speed-up or a cancel
    // work from the stored build.
    const Json stored = record(c.dbId);
    EXPECT_EQ(stored["time"], c.seconds);
    EXPECT_EQ(stored["allTime"], c.seconds);
    EXPECT_EQ(r["templateId"], stored["templateId"]);
}

// The bonus divides the time before the fixed 3 s come off: for the warehouse 7^2.7 x 3 x 0.37 is
// about 212.4, divided by 1.5 about 141.6, rounded up 142, less 3 gives 139. Dividing the finished
// 210 s by 1.5 would give 140. The resource cost is the same with and without the bonus.
INSTANTIATE_TEST_SUITE_P(
    Demo, UpgradeAccepted,
    ::testing::Values(
        // timecoe 3, level 7: ceil(7^2.7 x 3 x 0.37) - 3
        UpgradeCase{"warehouse", 1006, {{"type", 6}, {"dbId", 1006}}, 0, 1362, 1360, 817, 210, 0},
        UpgradeCase{"fieldsAsText", 1010, {{"type", "10"}, {"dbId", "1010"}}, 0, 3459, 2960, 3953, 415, 0},
        UpgradeCase{"commandCentre", 1001, {{"type", 1}, {"dbId", 1001}}, 0, 20840, 20821, 20862, 1326, 0},
        UpgradeCase{"ironMinePlot", 2001, {{"type", 14}, {"dbId", 2001}}, 1, 2706, 4054, 4064, 599, 0},
        // Level 1 of timecoe 4 gives -1 s, raised to 1.
        UpgradeCase{"buildAtLevel0", 1008, {{"type", 8}, {"dbId", 1008}}, 0, 8000, 8000, 6000, 1, 0},
        UpgradeCase{"withBuildBonus", 1006, {{"type", 6}, {"dbId", 1006}}, 0, 1362, 1360, 817, 139, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, AFullQueueAnswersType0AndABoughtQueueLetsTheBuildStart) {
    // Two builds run and buyBuild 1 gives a third queue: one more starts.
    ASSERT_EQ(request("BuildAction", "buildinglvup", {{"type", 6}, {"dbId", 1006}}).second["type"], 1);
    // Taken after the first start, so the comparison below covers only the request that finds the
    // queue full.
    const Json before = body();
    auto [code, r] = request("BuildAction", "buildinglvup", {{"type", 10}, {"dbId", 1010}});
    EXPECT_EQ(code, 1);
    // The whole reply is compared: a full queue sends no resources, times or templateId.
    EXPECT_EQ(r, Json({{"type", 0}}));
    EXPECT_EQ(body(), before);

    // Without a bought queue two is the limit.
    ASSERT_EQ(request("BuildAction", "cancelBuildLvup", {{"type", 6}, {"dbId", 1006}}).first, 1);
    // The cancel brings the running builds back to two, so with buyBuild 0 the next request meets
    // the basic limit exactly.
    patch({{"buyBuild", 0}});
    EXPECT_EQ(request("BuildAction", "buildinglvup", {{"type", 6}, {"dbId", 1006}}).second["type"], 0);
    // At VIP 3 this purchase is possible from buyBuild 0, and the same request that was just
    // turned away then starts.
    ASSERT_EQ(request("PlayerAction", "buyBuildCount", Json()).first, 1);
    EXPECT_EQ(request("BuildAction", "buildinglvup", {{"type", 6}, {"dbId", 1006}}).second["type"], 1);
}

struct RefusalCase {
    const char* name;
    const char* method;
    Json data;
    Json playerFields;  // patched into the record first
    // The reply code expected. In these suites 3 goes with missing or mismatched fields, 4 with
    // short resources, 7 with a build in progress, 12 with short gold and 17 with a building or
    // plot that is not found.
    int code;
};

// Shared by three instantiations below. Google Test tells them apart by their prefix, so a new
// group of refusals needs a prefix of its own.
class Refused : public ConstructionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refused, ChangesNothing) {
    const RefusalCase& c = GetParam();
    if (!c.playerFields.is_null()) patch(c.playerFields);
    // Taken after the patch, so the case's own preparation does not count as a change.
    const Json before = body();
    auto [code, r] = request("BuildAction", c.method, c.data);
    EXPECT_EQ(code, c.code) << r;
    // Comparing the whole record catches a refusal that comes after some resource or gold has
    // already been taken.
    EXPECT_EQ(body(), before);
}

// A valid upgrade as it stands: level 6 to 7 for 1362 iron ore, 1360 oil and 817 lead. Refusals
// that use it therefore come from the patched player fields or from the building's state, not from
// the request.
const Json kWarehouse = {{"type", 6}, {"dbId", 1006}};

// Several cases sit right at a limit: 1361 iron ore is one below the warehouse's 1362, 816 lead
// one below its 817, and buildLimit 6 equals its current level, so a level equal to the limit
// already blocks the next one. The dbId 0 case matters because empty plots store 0 and must not be
// taken for a building.
INSTANTIATE_TEST_SUITE_P(
    Upgrades, Refused,
    ::testing::Values(
        RefusalCase{"unknownBuilding", "buildinglvup", {{"type", 5}, {"dbId", 9999}}, nullptr, 17},
        RefusalCase{"emptyPlotDbId", "buildinglvup", {{"type", 0}, {"dbId", 0}}, nullptr, 17},
        RefusalCase{"alreadyRunning", "buildinglvup", {{"type", 5}, {"dbId", 1005}}, nullptr, 7},
        RefusalCase{"aboveCommandCentre", "buildinglvup", {{"type", 2}, {"dbId", 1002}}, nullptr, 9},
        // Unlocked from command centre 13.
        RefusalCase{"notYetOpen", "buildinglvup", {{"type", 3}, {"dbId", 1003}}, nullptr, 9},
        // The army group building has no level-2 cost row.
        RefusalCase{"noNextCostRow", "buildinglvup", {{"type", 4}, {"dbId", 1004}}, nullptr, 8},
        RefusalCase{"atBuildLimit", "buildinglvup", kWarehouse, {{"buildLimit", 6}}, 8},
        RefusalCase{"oneIronOreShort", "buildinglvup", kWarehouse, {{"ferrum", 1361}}, 4},
        RefusalCase{"leadShort", "buildinglvup", kWarehouse, {{"lead", 816}}, 4},
        RefusalCase{"typeOfAnotherBuilding", "buildinglvup", {{"type", 7}, {"dbId", 1006}}, nullptr, 3},
        RefusalCase{"dbIdNotANumber", "buildinglvup", {{"type", 6}, {"dbId", "10x6"}}, nullptr, 3},
        RefusalCase{"dbIdFraction", "buildinglvup", {{"type", 6}, {"dbId", 1006.5}}, nullptr, 3},
        RefusalCase{"noType", "buildinglvup", {{"dbId", 1006}}, nullptr, 3},
        RefusalCase{"noData", "buildinglvup", nullptr, nullptr, 3},
        RefusalCase{"nowRunning", "buildinglvupNow", {{"type", 5}, {"dbId", 1005}}, nullptr, 7},
        RefusalCase{"nowAboveCommandCentre", "buildinglvupNow", {{"type", 2}, {"dbId", 1002}}, nullptr, 9},
        RefusalCase{"nowAtBuildLimit", "buildinglvupNow", kWarehouse, {{"buildLimit", 6}}, 8},
        // 210 s: 4 gold.
        RefusalCase{"nowGoldShort", "buildinglvupNow", kWarehouse, {{"gold", 3}}, 12},
        // 4 gold for the time and 1 for 1362 iron ore missing.
        RefusalCase{"nowGoldShortOfTheResources", "buildinglvupNow", kWarehouse, {{"gold", 4}, {"ferrum", 0}}, 12},
        RefusalCase{"nowBadDbId", "buildinglvupNow", {{"type", 6}, {"dbId", true}}, nullptr, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- buildinglvupNow --------------------------------------------------------------

struct NowCase {
    const char* name;
    int64_t dbId, type;
    // Patched in first to make resources short. Gold must not be set here, as the test counts from
    // 1860.
    Json playerFields;
    // Gold for the time, a started minute each, plus gold for each resource that falls short.
    int64_t price;
    // Amounts left afterwards. A resource that fell short ends at 0: what was owned is used up and
    // gold covers the rest.
    int64_t ferrum, oil, lead;  // after
    int64_t lv;
};

class UpgradeNow : public ConstructionTest, public ::testing::WithParamInterface<NowCase> {};

TEST_P(UpgradeNow, CostsTheTimesAndTheMissingResourcesGold) {
    const NowCase& c = GetParam();
    if (!c.playerFields.is_null()) patch(c.playerFields);
    auto [code, r] = request("BuildAction", "buildinglvupNow", {{"type", c.type}, {"dbId", c.dbId}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["gold"], 1860 - c.price);
    EXPECT_EQ(r["lv"], c.lv);
    // The level rises within the request, so no time is left and the building holds no build queue
    // afterwards.
    EXPECT_EQ(r["time"], 0);
    EXPECT_EQ(r["allTime"], 0);
    EXPECT_EQ(r["ferrum"], c.ferrum);
    EXPECT_EQ(r["oil"], c.oil);
    EXPECT_EQ(r["lead"], c.lead);
    // The storage limits come with the reply. They are the same for the three cases, also when the
    // warehouse itself rises.
    EXPECT_EQ(r["feMax"], 400000);
    EXPECT_EQ(r["titanMax"], 200000);
    EXPECT_EQ(r["crystalMax"], 200000);
    EXPECT_EQ(stat("gold"), 1860 - c.price);
    EXPECT_EQ(stat("oil"), c.oil);
    EXPECT_EQ(record(c.dbId)["buildLv"], c.lv);
    EXPECT_EQ(record(c.dbId)["time"], 0);
}

// The shortage is rounded up for each resource on its own: in the second case 2459 and 2960
// missing cost 1 gold each, making 7 + 1 + 1 = 9. The third pays 23 + 1 + 2 = 26, where 20000
// missing still costs 1 gold but 20821 costs 2.
INSTANTIATE_TEST_SUITE_P(
    Demo, UpgradeNow,
    ::testing::Values(
        // 210 s: 4 gold; everything owned.
        NowCase{"warehouse", 1006, 6, nullptr, 4, 98638, 148640, 59183, 7},
        // 415 s: 7 gold; 2459 iron ore and 2960 oil missing: 1 each.
        NowCase{"crystalFactoryShort", 1010, 10, {{"ferrum", 1000}, {"oil", 0}}, 9, 0, 0, 56047, 8},
        // 1326 s: 23 gold; 20000 iron ore missing: 1; 20821 oil: 2.
        NowCase{"commandCentreShort", 1001, 1, {{"ferrum", 840}, {"oil", 0}}, 26, 0, 0, 39138, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- speed-ups ---------------------------------------------------------------------

struct SpeedUpCase {
    const char* name;
    const char* method;
    int64_t secondsLeft;
    // The allowance in gold, compared with the price: up to 5 gold of remaining time is free when
    // this is 5.
    int64_t freeGold;
    int64_t price;
};

class SpeedUp : public ConstructionTest, public ::testing::WithParamInterface<SpeedUpCase> {};

TEST_P(SpeedUp, FinishesTheRunningBuildForOneGoldAStartedMinute) {
    const SpeedUpCase& c = GetParam();
    // Replaces the demo's 86 s on the science centre, which is already being built, so no start
    // request is needed.
    editBase(1005, {{"time", c.secondsLeft}});
    patch({{"lvUpFreeGold", c.freeGold}});
    auto [code, r] = request("BuildAction", c.method, {{"type", 5}, {"dbId", 1005}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["templateId"], 5);
    EXPECT_FALSE(r.contains("blockId"));
    // The running upgrade was from 9 to 10, and a speed-up finishes it within the request.
    EXPECT_EQ(r["lv"], 10);
    EXPECT_EQ(r["gold"], 1860 - c.price);
    EXPECT_EQ(r["oilMax"], 400000);
    EXPECT_EQ(stat("gold"), 1860 - c.price);
    EXPECT_EQ(record(1005)["buildLv"], 10);
    EXPECT_EQ(record(1005)["time"], 0);
    EXPECT_EQ(record(1005)["allTime"], 0);
}

// The allowance is a threshold, not a discount: 300 s is 5 gold and free with an allowance of 5,
// while 301 s is 6 gold and costs the full 6, not 1. Started minutes count whole, so 59 s costs 1
// gold and 61 s costs 2.
INSTANTIATE_TEST_SUITE_P(Demo, SpeedUp,
                         ::testing::Values(SpeedUpCase{"storedTimeFree", "buildOverSpeedUpFree", 86, 5, 0},
                                           SpeedUpCase{"fiveMinutesFree", "buildOverSpeedUpFree", 300, 5, 0},
                                           SpeedUpCase{"aboveTheAllowancePaysAll", "buildOverSpeedUpFree", 301, 5, 6},
                                           SpeedUpCase{"noAllowance", "buildOverSpeedUpFree", 59, 0, 1},
                                           SpeedUpCase{"justAboveOneMinute", "buildOverSpeedUp", 61, 1, 2},
                                           SpeedUpCase{"theBuilderListsRequest", "buildOverSpeedUp", 3600, 5, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, ASpeedUpPricesABuildStartedHereByTheServersClock) {
    // The command centre to 11: 1326 s, 23 gold (above the 5 free).
    ASSERT_EQ(request("BuildAction", "buildinglvup", {{"type", 1}, {"dbId", 1001}}).first, 1);
    // The price follows the time left. 1326 s is 22.1 minutes, so it stays at 23 gold as long as
    // more than 1320 s remain, which leaves the test a few seconds between the two requests.
    auto [code, r] = request("BuildAction", "buildOverSpeedUpFree", {{"type", 1}, {"dbId", 1001}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["gold"], 1860 - 23);
    EXPECT_EQ(r["lv"], 11);
    // The command centre at 11 does not open the tank factory (13).
    EXPECT_EQ(record(1003)["canBuild"], false);
}

TEST_F(ConstructionTest, ARisenCommandCentreOpensTheBuildingsItUnlocks) {
    // Puts the command centre one level below the parts factory's unlock, so the next upgrade
    // crosses it.
    editBase(1001, {{"buildLv", 11}});
    EXPECT_EQ(request("BuildAction", "buildinglvup", {{"type", 12}, {"dbId", 1012}}).first, 9);
    ASSERT_EQ(request("BuildAction", "buildinglvupNow", {{"type", 1}, {"dbId", 1001}}).second["lv"], 12);
    // The parts factory opens at 12, the tank factory (right) at 13.
    EXPECT_EQ(record(1012)["canBuild"], true);
    EXPECT_EQ(record(1003)["canBuild"], false);
    // The instant upgrade took no queue, so the third one is still free for this build.
    EXPECT_EQ(request("BuildAction", "buildinglvup", {{"type", 12}, {"dbId", 1012}}).second["type"], 1);
}

TEST_F(ConstructionTest, ASpeedUpIsRefusedWithoutGoldOrWithoutABuild) {
    editBase(1005, {{"time", 3600}});
    // An hour costs 60 gold, so 59 is one short, and the price is far above the free allowance.
    patch({{"gold", 59}});
    const Json before = body();
    EXPECT_EQ(request("BuildAction", "buildOverSpeedUpFree", {{"type", 5}, {"dbId", 1005}}).first, 12);
    // The warehouse is idle here; a speed-up without a running build answers 21, not a free
    // success.
    EXPECT_EQ(request("BuildAction", "buildOverSpeedUpFree", kWarehouse).first, 21);
    EXPECT_EQ(request("BuildAction", "buildOverSpeedUp", {{"type", 5}}).first, 3);
    EXPECT_EQ(body(), before);
}

// ---- completions ------------------------------------------------------------------

TEST_F(ConstructionTest, ACompletedUpgradeRaisesTheLevelOnce) {
    // The science centre is being raised from 9 to 10 in the demo role. Completion raises the
    // stored level and clears the time.
    auto [code, up] = request("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 1005}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(up["templateId"], 5);
    EXPECT_EQ(up["lv"], 10);
    EXPECT_EQ(up["feMax"], 400000);
    EXPECT_EQ(up["leadMax"], 400000);
    EXPECT_EQ(up["titanMax"], 200000);
    EXPECT_EQ(up["gold"], 1860);
    EXPECT_EQ(record(1005)["buildLv"], 10);
    EXPECT_EQ(record(1005)["time"], 0);

    // The tick's request after a speed-up, or twice: the level stays.
    auto [code2, again] = request("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 1005}});
    EXPECT_EQ(code2, 1);
    EXPECT_EQ(again["lv"], 10);
    EXPECT_EQ(record(1005)["buildLv"], 10);

    ASSERT_EQ(request("BuildAction", "buildOverSpeedUpFree", {{"type", 14}, {"dbId", 2001}}).first, 21);
    // The iron mine goes from 9 to 10 in 599 s, which costs 10 gold to finish. The late completion
    // after it must also leave level 10.
    ASSERT_EQ(request("BuildAction", "buildinglvup", {{"type", 14}, {"dbId", 2001}}).first, 1);
    ASSERT_EQ(request("BuildAction", "buildOverSpeedUpFree", {{"type", 14}, {"dbId", 2001}}).second["lv"], 10);
    auto [code3, plotUp] = request("BuildAction", "buildlvUpTimeOver", {{"type", 14}, {"dbId", 2001}});
    EXPECT_EQ(code3, 1);
    EXPECT_EQ(plotUp["blockId"], 1);
    EXPECT_EQ(plotUp["lv"], 10);
    EXPECT_EQ(plot(1)["buildLv"], 10);

    // Unlike a repeated completion, an unknown dbId or missing data is an error.
    EXPECT_EQ(request("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 9999}}).first, 17);
    EXPECT_EQ(request("BuildAction", "buildlvUpTimeOver", Json()).first, 3);
}

TEST_F(ConstructionTest, AFinishedFirstConstructionReachesLevel1Once) {
    // A first construction goes from level 0 to 1 and has its own completion request, which names
    // the plot as well as the building and answers with the whole plot record.
    auto [code, r] = request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2007}, {"blockId", 7}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["outskirtsBlockVO"]["blockId"], 7);
    EXPECT_EQ(r["outskirtsBlockVO"]["buildLv"], 1);
    EXPECT_EQ(r["outskirtsBlockVO"]["time"], 0);
    EXPECT_EQ(r["playerInfoVO"]["gold"], 1860);
    EXPECT_EQ(plot(7)["buildLv"], 1);
    // The second request for the same building must report level 1 again, not 2.
    EXPECT_EQ(request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2007}, {"blockId", 7}})
                  .second["outskirtsBlockVO"]["buildLv"],
              1);
    EXPECT_EQ(plot(7)["buildLv"], 1);

    // The building must be the one standing on the named plot: plot 7 holds 2007, so 2006 is
    // refused.
    EXPECT_EQ(request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2006}, {"blockId", 7}}).first, 3);
    EXPECT_EQ(request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2007}}).first, 3);
    EXPECT_EQ(request("BuildAction", "buildingTimeOver", Json()).first, 3);
}

// ---- cancel ---------------------------------------------------------------------------

TEST_F(ConstructionTest, CancellingAnUpgradeGivesItsCostBack) {
    // Starting first takes the cost, so the full starting amounts after the cancel show that the
    // refund is complete.
    ASSERT_EQ(request("BuildAction", "buildinglvup", kWarehouse).first, 1);
    auto [code, r] = request("BuildAction", "cancelBuildLvup", kWarehouse);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["templateId"], 6);
    EXPECT_EQ(r["lv"], 6);
    EXPECT_EQ(r["ferrum"], 100000);
    EXPECT_EQ(r["oil"], 150000);
    EXPECT_EQ(r["lead"], 60000);
    EXPECT_EQ(r["crystal"], 80000);
    EXPECT_EQ(record(1006)["time"], 0);
    EXPECT_EQ(record(1006)["allTime"], 0);
    EXPECT_EQ(record(1006)["buildLv"], 6);

    // The science centre's upgrade to 10 was running already: the row "5_10" comes back.
    auto [code2, s] = request("BuildAction", "cancelBuildLvup", {{"type", 5}, {"dbId", 1005}});
    ASSERT_EQ(code2, 1);
    EXPECT_EQ(s["lv"], 9);
    // The demo role's stocks were already counted with this upgrade under way, so the refund goes
    // above the starting amounts.
    EXPECT_EQ(stat("ferrum"), 100000 + 8117);
    EXPECT_EQ(stat("oil"), 150000 + 9459);
    EXPECT_EQ(stat("lead"), 60000 + 12190);
    EXPECT_EQ(record(1005)["buildLv"], 9);
    EXPECT_EQ(record(1005)["time"], 0);

    // The first cancel cleared the build, so asking again finds nothing running and cannot refund
    // twice.
    EXPECT_EQ(request("BuildAction", "cancelBuildLvup", kWarehouse).first, 21);
}

TEST_F(ConstructionTest, CancellingAFirstConstructionEmptiesThePlot) {
    // The request carries no blockId: the plot is found from the dbId, and the reply names it.
    auto [code, r] = request("BuildAction", "cancelBuildLvup", {{"type", 16}, {"dbId", 2007}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["templateId"], 16);
    EXPECT_EQ(r["blockId"], 7);
    EXPECT_EQ(r["lv"], 0);
    // The construction was under way before the test began, so its cost of 1 comes on top of the
    // starting stock.
    EXPECT_EQ(r["ferrum"], 100000 + kFirstBuildCost);
    EXPECT_EQ(r["lead"], 60000 + kFirstBuildCost);
    const Json p = plot(7);
    // The plot goes back to its empty form with dbId 0, but keeps canBuild, as later constructions
    // are checked against that list.
    EXPECT_EQ(p, Json({{"blockId", 7},
                       {"templateId", 0},
                       {"buildLv", 0},
                       {"time", 0},
                       {"allTime", 0},
                       {"buildType", 0},
                       {"dbId", 0},
                       {"canBuild", "14,15,16,17"}}));
}

// ---- demolish --------------------------------------------------------------------------

TEST_F(ConstructionTest, DemolishingEmptiesThePlotAndKeepsWhatItAllows) {
    auto [code, r] =
        request("BuildAction", "removeOutskirtsBuilding", {{"blockId", 1}, {"buildType", 14}, {"dbId", 2001}});
    ASSERT_EQ(code, 1);
    const Json empty = {{"blockId", 1}, {"templateId", 0}, {"buildLv", 0}, {"time", 0},
                        {"allTime", 0}, {"buildType", 0},  {"dbId", 0},    {"canBuild", "14,15,16,17"}};
    EXPECT_EQ(r["outskirtsBlockVO"], empty);
    EXPECT_EQ(plot(1), empty);
    // Demolishing gives nothing back; the iron ore stays at the starting amount.
    EXPECT_EQ(r["playerInfoVO"]["ferrum"], 100000);
    EXPECT_EQ(r["playerInfoVO"]["playerId"], kPlayer);
    // Built again, the plot's building is new.
    ASSERT_EQ(request("BuildAction", "buildingOutskirtsBuild", {{"buildType", 17}, {"blockId", 1}}).first, 1);
    EXPECT_EQ(plot(1)["templateId"], 17);
}

// An empty plot is refused with 17 even though its dbId 0 matches the request. A building still
// under construction cannot be demolished, only cancelled, and a dbId from another plot is refused
// even though plot 1 does hold a building of that type.
INSTANTIATE_TEST_SUITE_P(
    Demolish, Refused,
    ::testing::Values(
        RefusalCase{
            "emptyPlot", "removeOutskirtsBuilding", {{"blockId", 8}, {"buildType", 0}, {"dbId", 0}}, nullptr, 17},
        RefusalCase{"unknownPlot",
                    "removeOutskirtsBuilding",
                    {{"blockId", 99}, {"buildType", 14}, {"dbId", 2001}},
                    nullptr,
                    17},
        RefusalCase{"underConstruction",
                    "removeOutskirtsBuilding",
                    {{"blockId", 7}, {"buildType", 16}, {"dbId", 2007}},
                    nullptr,
                    7},
        RefusalCase{"anotherPlotsBuilding",
                    "removeOutskirtsBuilding",
                    {{"blockId", 1}, {"buildType", 14}, {"dbId", 2005}},
                    nullptr,
                    3},
        RefusalCase{"noBlockId", "removeOutskirtsBuilding", {{"buildType", 14}, {"dbId", 2001}}, nullptr, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- outskirts construction ---------------------------------------------------------------

TEST_F(ConstructionTest, AConstructionTakesAnEmptyPlotThenItsCompletionGivesLevel1) {
    auto [code, r] = request("BuildAction", "buildingOutskirtsBuild", {{"buildType", 15}, {"blockId", 8}});
    ASSERT_EQ(code, 1) << r;
    const Json built = r["outskirtsBlockVO"];
    EXPECT_EQ(built["blockId"], 8);
    EXPECT_EQ(built["templateId"], 15);
    EXPECT_EQ(built["buildType"], 15);
    // The building stands on the plot at level 0 until its completion request arrives.
    EXPECT_EQ(built["buildLv"], 0);
    EXPECT_EQ(built["time"], kFirstBuildSeconds);
    EXPECT_EQ(built["allTime"], kFirstBuildSeconds);
    EXPECT_EQ(built["canBuild"], "14,15,16,17");
    // Above every dbId of the base and the plots (2020).
    EXPECT_EQ(built["dbId"], 2021);
    EXPECT_EQ(plot(8), built);
    EXPECT_EQ(r["playerInfoVO"]["ferrum"], 100000 - kFirstBuildCost);
    EXPECT_EQ(r["playerInfoVO"]["oil"], 150000 - kFirstBuildCost);
    EXPECT_EQ(stat("lead"), 60000 - kFirstBuildCost);

    // The completion must use the dbId given out above, as it is checked against the plot.
    auto [code2, done] =
        request("BuildAction", "buildingTimeOver", {{"buildType", 15}, {"dbId", 2021}, {"blockId", 8}});
    ASSERT_EQ(code2, 1);
    EXPECT_EQ(done["outskirtsBlockVO"]["buildLv"], 1);
    EXPECT_EQ(done["outskirtsBlockVO"]["time"], 0);
    EXPECT_EQ(plot(8)["buildLv"], 1);
    EXPECT_EQ(plot(8)["allTime"], 0);
}

TEST_F(ConstructionTest, AConstructionNeedsAFreeQueue) {
    ASSERT_EQ(request("BuildAction", "buildinglvup", kWarehouse).first, 1);
    const Json before = body();
    // A full queue is an error here, code 6, while buildinglvup answers code 1 with type 0 for the
    // same state.
    EXPECT_EQ(request("BuildAction", "buildingOutskirtsBuild", {{"buildType", 15}, {"blockId", 8}}).first, 6);
    EXPECT_EQ(body(), before);
}

// Type 5 fails because plot 8 lists only 14, 15, 16 and 17 in canBuild; it shares code 21 with a
// plot that is already taken. Even a cost of 1 is checked, so 0 iron ore is refused.
INSTANTIATE_TEST_SUITE_P(
    Construction, Refused,
    ::testing::Values(
        RefusalCase{"plotTaken", "buildingOutskirtsBuild", {{"buildType", 15}, {"blockId", 1}}, nullptr, 21},
        RefusalCase{"notAllowedThere", "buildingOutskirtsBuild", {{"buildType", 5}, {"blockId", 8}}, nullptr, 21},
        RefusalCase{"unknownPlot", "buildingOutskirtsBuild", {{"buildType", 15}, {"blockId", 99}}, nullptr, 17},
        RefusalCase{"noIronOre", "buildingOutskirtsBuild", {{"buildType", 15}, {"blockId", 8}}, {{"ferrum", 0}}, 4},
        RefusalCase{"noBuildType", "buildingOutskirtsBuild", {{"blockId", 8}}, nullptr, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- buyBuildCount -------------------------------------------------------------------------

struct BuyCase {
    const char* name;
    // buyBuild holds the VIP level at the last purchase, not a number of queues; 0 means nothing
    // bought yet.
    int64_t vipLv, buyBuild, gold;
    int code;
};

class BuyQueue : public ConstructionTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyQueue, SellsOneQueueAVipTierFor100Gold) {
    const BuyCase& c = GetParam();
    patch({{"vipLv", c.vipLv}, {"buyBuild", c.buyBuild}, {"gold", c.gold}});
    auto [code, r] = request("PlayerAction", "buyBuildCount", nullptr);
    EXPECT_EQ(code, c.code) << r;
    const bool sold = c.code == 1;
    EXPECT_EQ(stat("gold"), sold ? c.gold - 100 : c.gold);
    // A sale stores the current VIP level, which then blocks another sale until a higher tier is
    // reached.
    EXPECT_EQ(stat("buyBuild"), sold ? c.vipLv : c.buyBuild);
    if (sold) {
        EXPECT_EQ(r, Json({{"gold", c.gold - 100}, {"buyBuild", c.vipLv}}));
    }
}

// VIP levels are grouped into tiers: 3 and 4 share one, so buying at 3 blocks a sale at 4, while 5
// lies in a higher tier. In the same way 10 adds nothing after 9, and VIP 0 has no queue to sell.
// Exactly 100 gold is enough and leaves 0.
INSTANTIATE_TEST_SUITE_P(Tiers, BuyQueue,
                         ::testing::Values(BuyCase{"demo", 3, 1, 1860, 1}, BuyCase{"neverBought", 3, 0, 1860, 1},
                                           BuyCase{"aTierHigher", 5, 3, 1860, 1},
                                           BuyCase{"exactly100Gold", 3, 1, 100, 1},
                                           BuyCase{"sameLevel", 3, 3, 1860, 15}, BuyCase{"sameTier", 4, 3, 1860, 15},
                                           BuyCase{"topTier", 10, 9, 1860, 15}, BuyCase{"vip0", 0, 0, 1860, 15},
                                           BuyCase{"goldShort", 3, 1, 99, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstructionTest, ALinkWithoutARoleIsRefused) {
    // A second connection that never enters a role. The requests are the ones that work on the
    // demo role's link, so -2 comes from the link and not from the data.
    BlockingLink stranger;
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    EXPECT_EQ(requestOn(stranger, "BuildAction", "buildinglvup", kWarehouse).first, -2);
    EXPECT_EQ(requestOn(stranger, "PlayerAction", "buyBuildCount", nullptr).first, -2);
}

}  // namespace
