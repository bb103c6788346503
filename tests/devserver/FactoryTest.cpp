/*
 * Sends orders for tank factories and the refit workshop to a test server and checks answers,
 * stock, resources and bag. The server's queues read a clock that only advance moves, so remaining
 * times can be compared exactly and no test sleeps. Ended jobs reach the stock when a request
 * comes in, not when the clock moves, so tests send a request after advance before they count
 * units. Costs are taken at the order and given back on cancel; a speed-up or refWarUnits can end
 * the running job early, and the next one starts at that moment.
 */
#include "devserver/Factory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role: tank factory 2 at level 10, factory 3 and the refit
// workshop 11 at level 0, ferrum 100000, oil 150000, lead 60000, titanium
// 40000, gold 1860, produceFreeGold 5, VIP 3 (queueNum 2: three jobs a
// building), 340 units of kind 1. The queues run on a clock the test moves.
//
// Catalogue rows used: unit 1 costs 162/81/81/7 and 5 s (4 s at level 10),
// unit 2 costs 162/324/162/27 and 53 s (36 s at level 10), unit 6 unlocks at
// 11, unit 29 is made in the refit workshop only; unit 13 (unlock 18) is
// refitted from unit 9 for 531/266/266/23 and 12 s, unit 21 (unlock 26)
// needs one item 42 a unit.
class FactoryTest : public DemoRoleFixture {
protected:
    // The clock function holds its own copy of the shared pointer, so the counter lives as long as
    // the function does. Time is a fixed start plus the counter: after advance(30) the server sees
    // exactly 30 s more, however long the test really ran.
    void installHandlers(DevServer& s) override {
        auto at = millis;
        const auto start = std::chrono::steady_clock::now();
        installFactoryHandlers(s, [at, start] { return start + std::chrono::milliseconds(at->load()); });
    }
    // Moves the clock only. Jobs that became due are settled by the next request, so units read
    // right after this still shows the old stock.
    void advance(int64_t seconds) { *millis += seconds * 1000; }

    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    int64_t stat(const char* key) { return body()["playerInfoVO"].value(key, int64_t{-1}); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    // A kind with no entry in the stock counts as 0.
    int64_t units(int64_t baseId) {
        const Json b = body();
        for (const Json& e : b["troops"]) {
            if (e["baseId"] == baseId) return e["num"].get<int64_t>();
        }
        return 0;
    }
    // Appends an entry and does not look for an existing one, while units reads the first match.
    // Use it only for a kind the role does not have yet.
    void setUnits(int64_t baseId, int64_t n) {
        Json b = body();
        b["troops"].push_back({{"baseId", baseId}, {"num", n}});
        server->world().setInterface(kPlayer, b);
    }
    // Rewrites the whole record with the level changed. A building missing from the list is not
    // added.
    void setLevel(int64_t templateId, int64_t lv) {
        Json b = body();
        for (Json& r : b["middleInterfaceVOs"]) {
            if (r["templateId"] == templateId) r["buildLv"] = lv;
        }
        server->world().setInterface(kPlayer, b);
    }
    void setAddition(const Json& fields) { server->world().patchInterface(kPlayer, {{"playerAddition", fields}}); }
    int64_t items(int64_t id) { return bagCount(server->world(), kPlayer, id); }

    static const char* actionOf(int64_t buildId) { return buildId == 11 ? "ReformFactoryAction" : "TankFactoryAction"; }
    // Building 11 differs in both action and method: it takes ReformFactoryAction.reform, the
    // others TankFactoryAction.produce. The data has the same shape.
    std::pair<int, Json> order(int64_t buildId, int64_t baseId, int64_t n) {
        return request(actionOf(buildId), buildId == 11 ? "reform" : "produce",
                       {{"buildId", buildId}, {"baseId", baseId}, {"num", n}});
    }
    // The job's id of an accepted order.
    int64_t ordered(int64_t buildId, int64_t baseId, int64_t n) {
        // State must be checked besides the code, because a full queue also answers code 1, with
        // state 2 and no job.
        auto [code, r] = order(buildId, baseId, n);
        EXPECT_EQ(code, 1) << r;
        EXPECT_EQ(r["state"], 1) << r;
        return r["produce"].value("id", int64_t{0});
    }
    // Besides reading the list, this request lets the server move ended jobs into the stock, which
    // several tests rely on before calling units.
    Json queue(int64_t buildId) {
        auto [code, r] = request(actionOf(buildId), "getProduceQueue", {{"buildId", buildId}});
        EXPECT_EQ(code, 1) << r;
        return r["list"];
    }
    // (remainTime, totalTime) of each job listed.
    using Times = std::vector<std::pair<int64_t, int64_t>>;
    // Drops the ids so that a whole queue can be compared with a short literal, in queue order.
    static Times times(const Json& list) {
        Times out;
        for (const Json& j : list) out.emplace_back(j["remainTime"].get<int64_t>(), j["totalTime"].get<int64_t>());
        return out;
    }
    std::pair<int, Json> onJob(int64_t buildId, const char* method, int64_t id) {
        return request(actionOf(buildId), method, {{"buildId", buildId}, {"id", id}});
    }

    // Created with the fixture object, so it exists before installHandlers copies the pointer.
    // Atomic, because the server may read it on another thread than the one that calls advance.
    std::shared_ptr<std::atomic<int64_t>> millis = std::make_shared<std::atomic<int64_t>>(0);
};

// ---- produce ------------------------------------------------------------------------

struct OrderCase {
    // A tankAdd of 0 leaves the role's additions untouched. The times are for the whole batch,
    // like the costs.
    const char* name;
    Json data;
    double tankAdd;
    int64_t fe, oil, lead, titanium;  // the whole batch's cost
    int64_t totalTime;
};

class OrderAccepted : public FactoryTest, public ::testing::WithParamInterface<OrderCase> {};

// Crystal must stay at 80000, as these units cost none. needItems gives the bag's count of items
// 42, 65 and 66 after the order, here all zero.
TEST_P(OrderAccepted, TakesCostTimesBatchAndTimesTheBatchByTheLevelFormula) {
    const OrderCase& c = GetParam();
    if (c.tankAdd != 0) setAddition({{"tankAdd", c.tankAdd}});
    auto [code, r] = request("TankFactoryAction", "produce", c.data);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["produce"]["remainTime"], c.totalTime);
    EXPECT_EQ(r["produce"]["totalTime"], c.totalTime);
    EXPECT_EQ(r["produce"]["buildId"], 2);
    EXPECT_EQ(r["info"]["ferrum"], 100000 - c.fe);
    EXPECT_EQ(r["info"]["oil"], 150000 - c.oil);
    EXPECT_EQ(r["info"]["lead"], 60000 - c.lead);
    EXPECT_EQ(r["info"]["titanium"], 40000 - c.titanium);
    EXPECT_EQ(r["info"]["crystal"], 80000);
    EXPECT_EQ(stat("ferrum"), 100000 - c.fe);
    EXPECT_EQ(stat("titanium"), 40000 - c.titanium);
    EXPECT_EQ(r["needItems"], "42:0,65:0,66:0");
    EXPECT_EQ(times(queue(2)), (Times{{c.totalTime, c.totalTime}}));
}

// Level 10 gives the divisor 1 + 0.05 x 10 = 1.5, and tankAdd is added to it: 1.5 + 0.5 = 2.
// Rounding up is done per unit, before the batch: ten of unit 1 take 10 x 4 = 40 s, where rounding
// 50 / 1.5 once would give 34. Numbers sent as text or as whole floats are accepted.
INSTANTIATE_TEST_SUITE_P(
    Demo, OrderAccepted,
    ::testing::Values(
        // ceil(5 / 1.5) = 4 s a unit
        OrderCase{"unit1x10", {{"buildId", 2}, {"baseId", 1}, {"num", 10}}, 0, 1620, 810, 810, 70, 40},
        // ceil(7 / 1.5) = 5 s a unit
        OrderCase{"fieldsAsText", {{"buildId", "2"}, {"baseId", "5"}, {"num", "3"}}, 0, 777, 390, 390, 33, 15},
        OrderCase{"wholeFloat", {{"buildId", 2.0}, {"baseId", 1}, {"num", 1.0}}, 0, 162, 81, 81, 7, 4},
        // ceil(53 / 1.5) = 36 s; with tankAdd 0.5 ceil(53 / 2) = 27 s
        OrderCase{"batchOf100", {{"buildId", 2}, {"baseId", 2}, {"num", 100}}, 0, 16200, 32400, 16200, 2700, 3600},
        OrderCase{"withBonus", {{"buildId", 2}, {"baseId", 2}, {"num", 100}}, 0.5, 16200, 32400, 16200, 2700, 2700}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* action;
    const char* method;
    Json data;
    int code;
};

class OrderRefused : public FactoryTest, public ::testing::WithParamInterface<RefusalCase> {};

// The whole record is compared, so no part of it may change on a refusal. The low titanium is set
// for every row, which also shows that batch101 is refused for its size, code 3, before its cost
// is looked at.
TEST_P(OrderRefused, ChangesNothing) {
    const RefusalCase& c = GetParam();
    patch({{"titanium", 69}});  // ten units of kind 1 need 70
    const Json before = body();
    auto [code, r] = request(c.action, c.method, c.data);
    EXPECT_EQ(code, c.code) << r;
    EXPECT_EQ(body(), before);
    EXPECT_TRUE(queue(2).empty());
}

// Code 21 covers locked units and unbuilt buildings, 3 covers data that names no valid order or
// building, 4 a short resource and 17 an unknown job. The fraction 2.5 is refused and not rounded.
INSTANTIATE_TEST_SUITE_P(
    Demo, OrderRefused,
    ::testing::Values(
        RefusalCase{"locked", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 6}, {"num", 1}}, 21},
        RefusalCase{"refitOnlyUnit", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 29}, {"num", 1}}, 3},
        RefusalCase{"noSuchUnit", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 999}, {"num", 1}}, 3},
        RefusalCase{"noUnit", "TankFactoryAction", "produce", {{"buildId", 2}, {"num", 1}}, 3},
        RefusalCase{"batch0", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 0}}, 3},
        RefusalCase{"batch101", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 101}}, 3},
        RefusalCase{"batchFraction", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 2.5}}, 3},
        RefusalCase{"batchText", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", "x"}}, 3},
        RefusalCase{"unbuiltFactory", "TankFactoryAction", "produce", {{"buildId", 3}, {"baseId", 1}, {"num", 1}}, 21},
        RefusalCase{
            "refitOnFactoryAction", "TankFactoryAction", "produce", {{"buildId", 11}, {"baseId", 1}, {"num", 1}}, 3},
        RefusalCase{"otherBuilding", "TankFactoryAction", "produce", {{"buildId", 5}, {"baseId", 1}, {"num", 1}}, 3},
        RefusalCase{"titaniumShort", "TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 10}}, 4},
        RefusalCase{"unbuiltRefit", "ReformFactoryAction", "reform", {{"buildId", 11}, {"baseId", 13}, {"num", 1}}, 21},
        RefusalCase{"queueOfOtherBuilding", "TankFactoryAction", "getProduceQueue", {{"buildId", 1}}, 3},
        RefusalCase{"speedUpNoJob", "TankFactoryAction", "speedUp", {{"buildId", 2}, {"id", 1}}, 17},
        RefusalCase{"cancelNoId", "TankFactoryAction", "cancel", {{"buildId", 2}}, 3},
        RefusalCase{"refWarUnitsOtherBuilding", "ReformFactoryAction", "refWarUnits", {{"buildId", 2}}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The link is connected but has entered no role, so there is no player whose queue could be
// answered.
TEST_F(FactoryTest, ALinkWithoutARoleIsRefused) {
    BlockingLink other;
    ASSERT_TRUE(other.connect(server->gamePort()));
    EXPECT_EQ(requestOn(other, "TankFactoryAction", "getProduceQueue", {{"buildId", 2}}).first, -2);
}

TEST_F(FactoryTest, UnitItemsAreTakenFromTheBagAndRefusedWhenShort) {
    setLevel(2, 26);  // unit 21 unlocks at 26
    const Json before = body();
    // The bag holds no item 42 yet. With five, an order for six still fails as a whole; an order
    // for three leaves two, and the cancel brings back five.
    EXPECT_EQ(order(2, 21, 3).first, 10);
    EXPECT_EQ(body(), before);

    ASSERT_TRUE(changeBag(server->world(), kPlayer, {{42, 5}}));
    EXPECT_EQ(order(2, 21, 6).first, 10);
    auto [code, r] = order(2, 21, 3);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["needItems"], "42:2,65:0,66:0");
    EXPECT_EQ(items(42), 2);
    // Cancel gives them back.
    auto [cancelled, c] = onJob(2, "cancel", r["produce"]["id"]);
    ASSERT_EQ(cancelled, 1) << c;
    EXPECT_EQ(c["needItems"], "42:5,65:0,66:0");
    EXPECT_EQ(items(42), 5);
    EXPECT_EQ(request("TankFactoryAction", "getProduceQueue", {{"buildId", 2}}).second["needItems"], "42:5,65:0,66:0");
}

// ---- queue slots and times ------------------------------------------------------------

TEST_F(FactoryTest, TheQueueHoldsQueueNumOfTheVipLevelPlusOneJobs) {
    struct Case {
        int64_t vipLv, jobs;
    };
    // VIP.json queueNum: 0 at level 0, 2 at 3, 3 at 5.
    for (const Case& c : {Case{0, 1}, Case{3, 3}, Case{5, 4}}) {
        SCOPED_TRACE(c.vipLv);
        patch({{"vipLv", c.vipLv}});
        // Each batch takes only 4 s, so even the longest queue here, 16 s, is over after the 1000
        // s below and the next case starts empty.
        for (int64_t i = 0; i < c.jobs; ++i) ordered(2, 1, 1);
        const Json before = body();
        auto [code, r] = order(2, 1, 1);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(r, Json({{"state", 2}}));
        EXPECT_EQ(body(), before);
        advance(1000);  // every job ends
    }
    // The other factory has a queue of its own.
    for (int i = 0; i < 4; ++i) ordered(2, 1, 1);
    // Factory 3 is at level 0 in the demo and would refuse with 21, so it is raised first. Factory
    // 2 is full at this point, with the four jobs VIP 5 allows.
    setLevel(3, 1);
    EXPECT_EQ(order(3, 1, 1).second["state"], 1);
}

// At 45 s the first job has been over for 5 s. The second counts from the first one's end at 40 s,
// not from the request that noticed it, so 15 of its 20 s are left. Both checks of the stock come
// after queue, which settles the ended jobs.
TEST_F(FactoryTest, AQueuedJobWaitsBehindTheOneAheadAndEndsIntoTheStock) {
    ordered(2, 1, 10);  // 40 s
    auto [code, r] = order(2, 1, 5);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["produce"]["remainTime"], 60);
    EXPECT_EQ(r["produce"]["totalTime"], 20);
    EXPECT_EQ(times(queue(2)), (Times{{40, 40}, {60, 20}}));

    advance(30);
    EXPECT_EQ(times(queue(2)), (Times{{10, 40}, {30, 20}}));
    EXPECT_EQ(units(1), 340);

    advance(15);
    EXPECT_EQ(times(queue(2)), (Times{{15, 20}}));
    EXPECT_EQ(units(1), 350);

    advance(15);
    EXPECT_TRUE(queue(2).empty());
    EXPECT_EQ(units(1), 355);
}

// ---- speed-up ---------------------------------------------------------------------

struct SpeedUpCase {
    // The gold is what is really paid, 0 when the allowance covers the price.
    const char* name;
    int64_t baseId, num;
    int64_t seconds;  // the job's time
    int64_t gold;     // paid
};

class ProductionSpeedUp : public FactoryTest, public ::testing::WithParamInterface<SpeedUpCase> {};

// The price is one gold per started minute. Up to produceFreeGold it is waived; above that the
// full price is due, not just the excess: 304 s make 6 gold, and 6 is paid, not 1.
TEST_P(ProductionSpeedUp, FinishesTheRunningJobForOneGoldAStartedMinuteBeyondTheAllowance) {
    const SpeedUpCase& c = GetParam();
    auto [ordered, job] = order(2, c.baseId, c.num);
    ASSERT_EQ(ordered, 1) << job;
    ASSERT_EQ(job["produce"]["totalTime"], c.seconds);
    const int64_t id = job["produce"]["id"];
    // Read before the speed-up because the role may already own units of this kind, as with the
    // 340 of kind 1.
    const int64_t before = units(c.baseId);
    auto [code, r] = onJob(2, "speedUp", id);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["gold"], 1860 - c.gold);
    EXPECT_EQ(stat("gold"), 1860 - c.gold);
    EXPECT_EQ(r["produces"]["list"], Json::array());
    EXPECT_EQ(units(c.baseId), before + c.num);
    bool listed = false;
    // Searches the list, as the position of the kind in troops is not fixed.
    for (const Json& e : r["troops"]) listed = listed || (e["baseId"] == c.baseId && e["num"] == before + c.num);
    EXPECT_TRUE(listed) << r["troops"];
}

// At level 10 the times are 75 x 4 = 300 s, 76 x 4 = 304 s and 100 x 36 = 3600 s. The first two
// lie on either side of the free limit of 5 minutes.
INSTANTIATE_TEST_SUITE_P(Demo, ProductionSpeedUp,
                         ::testing::Values(
                             // 5 gold is within produceFreeGold 5
                             SpeedUpCase{"withinAllowance", 1, 75, 300, 0},
                             SpeedUpCase{"oneSecondBeyond", 1, 76, 304, 6}, SpeedUpCase{"anHour", 2, 100, 3600, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// After 10 s the first job has 30 s left, one started minute, which the allowance covers. The
// second starts at the speed-up with its full 20 s, and the finished job's id is unknown from then
// on, code 17.
TEST_F(FactoryTest, ASpeedUpMovesTheJobsBehindUpAndRefusesAWaitingJobOrShortGold) {
    const int64_t first = ordered(2, 1, 10);  // 40 s
    const int64_t second = ordered(2, 1, 5);  // 20 s behind it
    advance(10);
    EXPECT_EQ(onJob(2, "speedUp", second).first, 21);

    auto [code, r] = onJob(2, "speedUp", first);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(times(r["produces"]["list"]), (Times{{20, 20}}));
    EXPECT_EQ(units(1), 350);
    EXPECT_EQ(onJob(2, "speedUp", first).first, 17);

    ordered(2, 2, 100);  // 3600 s behind the 20 s: 60 gold once it runs
    // The 20 s job must go first, since only the running job can be sped up. The long one then
    // runs with 3600 s left and costs 60, so 59 gold must fail with 12 and change nothing.
    ASSERT_EQ(onJob(2, "speedUp", second).first, 1);
    patch({{"gold", 59}});
    const Json before = body();
    const Json list = queue(2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(onJob(2, "speedUp", list[0]["id"]).first, 12);
    EXPECT_EQ(body(), before);
}

// ---- cancel -------------------------------------------------------------------------

TEST_F(FactoryTest, CancelGivesTheCostBackAndMovesTheJobsBehindUp) {
    // The refund is the full cost although 5 s of the first job had run, so only the second job's
    // 777/390/390/33 stay taken. The second starts at the cancel and has its full 15 s left. No
    // finished part of the batch reaches the stock.
    const int64_t first = ordered(2, 1, 10);  // 40 s, 1620/810/810/70
    const int64_t second = ordered(2, 5, 3);  // 15 s, 777/390/390/33
    advance(5);
    auto [code, r] = onJob(2, "cancel", first);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["ferrum"], 100000 - 777);
    EXPECT_EQ(r["info"]["oil"], 150000 - 390);
    EXPECT_EQ(r["info"]["lead"], 60000 - 390);
    EXPECT_EQ(r["info"]["titanium"], 40000 - 33);
    EXPECT_EQ(stat("ferrum"), 100000 - 777);
    EXPECT_EQ(times(r["produces"]["list"]), (Times{{15, 15}}));
    EXPECT_EQ(r["needItems"], "42:0,65:0,66:0");
    EXPECT_EQ(units(1), 340);

    ASSERT_EQ(onJob(2, "cancel", second).first, 1);
    EXPECT_EQ(stat("ferrum"), 100000);
    EXPECT_EQ(stat("titanium"), 40000);
    EXPECT_EQ(onJob(2, "cancel", second).first, 17);
}

// ---- refit --------------------------------------------------------------------------

class RefitOrders : public FactoryTest {
protected:
    // The two levels differ on purpose: factory 3 at 18 decides which units are unlocked, the
    // workshop at 20 sets the speed. Five units of kind 9 are the source for unit 13.
    void SetUp() override {
        FactoryTest::SetUp();
        setLevel(11, 20);
        setLevel(3, 18);  // unit 13 unlocks at 18: the higher factory counts, not the workshop
        setUnits(9, 5);
    }
};

// One source unit goes into each refit, on top of the costs: three take 3 of the 5 units and 3 x
// 531 = 1593 ferrum, 3 x 266 = 798 oil and lead and 3 x 23 = 69 titanium. The cancel must return
// both.
TEST_F(RefitOrders, TakesTheSourceUnitsAndTheRefitCostsAndCancelGivesThemBack) {
    // ceil(12 / (1 + 0.05 x 20)) = 6 s a unit, at the workshop's level
    auto [code, r] = order(11, 13, 3);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["produce"]["totalTime"], 18);
    EXPECT_EQ(r["produce"]["buildId"], 11);
    EXPECT_EQ(units(9), 2);
    EXPECT_EQ(stat("ferrum"), 100000 - 1593);
    EXPECT_EQ(stat("oil"), 150000 - 798);
    EXPECT_EQ(stat("lead"), 60000 - 798);
    EXPECT_EQ(stat("titanium"), 40000 - 69);

    auto [cancelled, c] = onJob(11, "cancel", r["produce"]["id"]);
    ASSERT_EQ(cancelled, 1) << c;
    EXPECT_EQ(units(9), 5);
    EXPECT_EQ(stat("ferrum"), 100000);
    EXPECT_EQ(stat("titanium"), 40000);
}

TEST_F(RefitOrders, EndsIntoTheStockOfTheNewKind) {
    // The divisor is 1 + 0.05 x 20 + 0.5 = 2.5, from reformAdd alone. Were tankAdd counted too it
    // would be 5.5, and a unit would take 3 s instead of 5.
    setAddition({{"reformAdd", 0.5}, {"tankAdd", 3.0}});
    ordered(11, 13, 5);  // ceil(12 / 2.5) = 5 s a unit
    EXPECT_EQ(units(9), 0);
    EXPECT_EQ(times(queue(11)), (Times{{25, 25}}));
    advance(25);
    auto [code, r] = request("ReformFactoryAction", "refWarUnits", {{"buildId", 11}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(units(13), 5);
    EXPECT_EQ(units(9), 0);
}

// Unit 17 is tried twice. At first it is refused as locked, 21, although its source is missing as
// well, so the lock is checked before the source. With factory 3 at 22 the lock is gone and the
// missing source answers 11.
TEST_F(RefitOrders, RefusesWhatTheWorkshopCannotDo) {
    struct Case {
        const char* name;
        int64_t baseId, num;
        int code;
    };
    for (const Case& c : {Case{"factoryOnlyUnit", 1, 1, 3}, Case{"lockedAbove18", 14, 1, 21},
                          Case{"sourceShort", 13, 6, 11}, Case{"lockedAt22", 17, 1, 21}}) {
        SCOPED_TRACE(c.name);
        const Json before = body();
        EXPECT_EQ(order(11, c.baseId, c.num).first, c.code);
        EXPECT_EQ(body(), before);
    }
    // Unit 17 (unlock 22) with its source 13 owned but none of it.
    setLevel(3, 22);
    EXPECT_EQ(order(11, 17, 1).first, 11);
}

// ---- refWarUnits --------------------------------------------------------------------

TEST_F(FactoryTest, RefWarUnitsAfterTheEndOnTheServersClockEndsNoOtherJob) {
    // The first job ended at 40 s by the server's clock, so at 41 s this request settles it and
    // must not end the second as well. The second keeps running with 19 of its 20 s left; 355
    // units would mean both had ended.
    ordered(2, 1, 10);  // 40 s
    ordered(2, 1, 5);   // 20 s behind
    advance(41);
    auto [code, r] = request("TankFactoryAction", "refWarUnits", {{"buildId", 2}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(units(1), 350);
    EXPECT_EQ(times(queue(2)), (Times{{19, 20}}));
}

// The request ends the running job although the server still counts 40 s for it, and gives its ten
// units. The job behind starts at that moment, so its full 20 s remain.
TEST_F(FactoryTest, RefWarUnitsAheadOfTheServersClockEndsTheRunningJob) {
    // The client's virtual clock ran the 40 s; the server's did not move.
    ordered(2, 1, 10);
    ordered(2, 1, 5);
    auto [code, r] = request("TankFactoryAction", "refWarUnits", {{"buildId", "2"}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(units(1), 350);
    bool listed = false;
    for (const Json& e : r["troops"]) listed = listed || (e["baseId"] == 1 && e["num"] == 350);
    EXPECT_TRUE(listed) << r["troops"];
    EXPECT_EQ(times(queue(2)), (Times{{20, 20}}));

    // With nothing queued it only answers the stock.
    ASSERT_EQ(request("TankFactoryAction", "refWarUnits", {{"buildId", 2}}).first, 1);
    // The call above ended the 20 s job, which makes 355 units. From here the queue is empty, and
    // asking again must not add units a second time.
    EXPECT_EQ(request("TankFactoryAction", "refWarUnits", {{"buildId", 2}}).second["troops"], body()["troops"]);
    EXPECT_EQ(units(1), 355);
    EXPECT_EQ(request("ReformFactoryAction", "refWarUnits", {{"buildId", 11}}).second["troops"], body()["troops"]);
}

// Here the old job was over 20 s before and was already settled by the queue request. The later
// refWarUnits is therefore about the new job and must end it: 350 + 5 = 355. Were the old end
// still taken as its answer, the stock would stay at 350.
TEST_F(FactoryTest, AJobThatEndedLongAgoOnTheServersClockDoesNotAnswerALaterAsk) {
    ordered(2, 1, 10);  // 40 s, ends into the stock at the next request
    advance(60);
    EXPECT_TRUE(queue(2).empty());
    EXPECT_EQ(units(1), 350);
    ordered(2, 1, 5);
    ASSERT_EQ(request("TankFactoryAction", "refWarUnits", {{"buildId", 2}}).first, 1);
    EXPECT_EQ(units(1), 355);
}

}  // namespace
