/*
 * Sends DeviceFactoryAction requests to a test server and checks both the answer and the role's
 * stored record. The fixture class gives the role known funds and wraps the requests; tests for
 * accepted and refused orders run from tables, and the others follow a queue of jobs through
 * waiting, speed-up, cancel and broken stored data. A job moves from the queue into the item
 * counts once its time has run out. Some tests write jobs or building fields straight into the
 * record to reach states that requests alone would not give quickly.
 */
#include "devserver/Devices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: VIP 3 (queueNum 2: three jobs at once), gold 1860, the
// device workshop (building 8) at level 0 and buildable. Recipes: items 2, 4,
// 6, 8, 10, 21 take 28800 s, 100,000 crystal and 1 medal each, from VIP 0;
// items 3, 5, 7, 9, 11, 22 take 86400 s, 1,000,000 crystal and 5 medals, from VIP 2.
class DevicesTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        for (auto& [key, handler] : deviceHandlers(s.world())) s.setHandler(key.first, key.second, handler);
    }
    // The fixture's own set-up runs first because patch goes through the server. Balances are then
    // set to known amounts, so tests can expect kCrystal or kMedals minus a cost.
    void SetUp() override {
        DemoRoleFixture::SetUp();
        patch({{"crystal", kCrystal}, {"medal", kMedals}});
    }

    // Enough for the dearest orders here: two senior items take 2,000,000 crystal and 10 medals,
    // and six simple jobs take 600,000 and 6.
    static constexpr int64_t kCrystal = 5000000;
    static constexpr int64_t kMedals = 40;

    // Returned by value, so a result kept as "before" does not follow later changes to the record.
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    // A missing field reads as -1, which no test expects as a balance.
    int64_t stat(const char* key) { return body()["playerInfoVO"].value(key, int64_t{-1}); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    std::pair<int, Json> device(const std::string& method, const Json& data) {
        return request("DeviceFactoryAction", method, data);
    }
    // An order accepted: its job.
    Json order(int64_t item, int64_t n) {
        // Code 1 alone does not prove that a job was queued: a full queue answers code 1 too, but
        // with state 2.
        auto [code, r] = device("produce", {{"buildId", 8}, {"baseId", item}, {"num", n}});
        EXPECT_EQ(code, 1) << r;
        EXPECT_EQ(r["state"], 1) << r;
        return r["produce"];
    }
    Json queue() {
        auto [code, r] = device("getProduceQueue", {{"buildId", 8}});
        EXPECT_EQ(code, 1);
        return r["list"];
    }
    // Owned counts by item id.
    std::map<int64_t, int64_t> counts() {
        // A map makes the comparison independent of the order in which the server lists the items.
        auto [code, r] = device("getItemsNum", Json::object());
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(r.is_array()) << r;
        std::map<int64_t, int64_t> out;
        for (const Json& e : r) out[e["templateId"].get<int64_t>()] = e["count"].get<int64_t>();
        return out;
    }
    // Bypasses produce, so no cost is taken and no rule is checked. This lets a test store
    // finished, odd or no jobs.
    void storeJobs(const Json& jobs) { server->world().patchInterface(kPlayer, {{"deviceJobs", jobs}}); }
    // Merges the fields into building 8 and writes the whole building list back. Fields not named
    // keep their values, so a canBuild set earlier survives a later call that changes only
    // buildLv.
    void setWorkshop(const Json& fields) {
        Json list = body()["middleInterfaceVOs"];
        for (auto& b : list) {
            if (b["templateId"] == 8) b.update(fields);
        }
        server->world().patchInterface(kPlayer, {{"middleInterfaceVOs", list}});
    }
};

TEST_F(DevicesTest, ANewRoleHasNoJobsAndNoItems) {
    EXPECT_EQ(queue(), Json::array());
    EXPECT_TRUE(counts().empty());
}

// Costs and seconds are for the whole batch, not for one item.
struct OrderCase {
    const char* name;
    int64_t item, n;
    int64_t crystal, medals, seconds;
};

class DeviceOrderAccepted : public DevicesTest, public ::testing::WithParamInterface<OrderCase> {};

// The costs are checked twice, in the answer and in the stored record, since either could be wrong
// alone. With nothing ahead of it the job's remainTime equals its totalTime, and the queue must
// list the same job as the answer.
TEST_P(DeviceOrderAccepted, TakesTheCostsAndQueuesTheJob) {
    const OrderCase& c = GetParam();
    auto [code, r] = device("produce", {{"buildId", 8}, {"baseId", c.item}, {"num", c.n}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["info"]["crystal"], kCrystal - c.crystal);
    EXPECT_EQ(r["info"]["medal"], kMedals - c.medals);
    EXPECT_EQ(stat("crystal"), kCrystal - c.crystal);
    EXPECT_EQ(stat("medal"), kMedals - c.medals);
    const Json& job = r["produce"];
    EXPECT_EQ(job["baseId"], c.item);
    EXPECT_EQ(job["num"], c.n);
    EXPECT_EQ(job["buildId"], 8);
    EXPECT_EQ(job["totalTime"], c.seconds);
    EXPECT_EQ(job["remainTime"], c.seconds);
    EXPECT_EQ(queue(), Json::array({job}));
}

// Each row is the recipe times n: three of item 21 take 3 x 28800 = 86400 s, two of item 3 take 2
// x 86400 = 172800 s and 10 medals.
INSTANTIATE_TEST_SUITE_P(
    Demo, DeviceOrderAccepted,
    ::testing::Values(OrderCase{"oneBoost", 2, 1, 100000, 1, 28800},
                      OrderCase{"threeMarchSpeedUps", 21, 3, 300000, 3, 86400},
                      OrderCase{"twoSeniorBoosts", 3, 2, 2000000, 10, 172800},
                      OrderCase{"crystalBoost", 10, 1, 100000, 1, 28800}),
    [](const auto& info) { return std::string(info.param.name); });

// remainTime runs to the job's own end and so includes the jobs ahead, while totalTime is the
// job's work alone. The first takes 2 x 28800 = 57600 s, so the second has 57600 + 86400 = 144000
// s to go.
TEST_F(DevicesTest, AJobStartsWhenTheOneAheadEnds) {
    const Json first = order(2, 2);
    const Json second = order(3, 1);
    EXPECT_EQ(second["totalTime"], 86400);
    EXPECT_EQ(second["remainTime"], 57600 + 86400);
    EXPECT_NE(first["id"], second["id"]);
    const Json list = queue();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], first["id"]);
    EXPECT_EQ(list[1]["remainTime"], 144000);
}

TEST_F(DevicesTest, TheQueueHoldsTheVipLevelsQueueNumPlusOneJobs) {
    struct Case {
        int64_t vip;
        size_t slots;
    };
    // The slots stand for queueNum 2, 0 and 5, plus one. Queue and funds are reset for each case,
    // so leftovers of the last one cannot cause the refusal.
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{9, 6}}) {
        SCOPED_TRACE(c.vip);
        storeJobs(Json::array());
        patch({{"vipLv", c.vip}, {"crystal", kCrystal}, {"medal", kMedals}});
        for (size_t i = 0; i < c.slots; ++i) order(2, 1);
        const Json before = body();
        // Item 4 is open from VIP 0 and affordable, which leaves the full queue as the reason. The
        // answer is code 1 with state 2 and nothing else, not an error code.
        auto [code, r] = device("produce", {{"buildId", 8}, {"baseId", 4}, {"num", 1}});
        EXPECT_EQ(code, 1);
        EXPECT_EQ(r, Json({{"state", 2}}));
        EXPECT_EQ(body()["playerInfoVO"], before["playerInfoVO"]);
        EXPECT_EQ(queue().size(), c.slots);
    }
}

struct RefusalCase {
    const char* name;
    const char* method;
    Json data;
    Json playerFields;  // patched into the record first
    int code;
};

class DeviceRefused : public DevicesTest, public ::testing::WithParamInterface<RefusalCase> {};

// Both the player's fields and the queue are checked, so a refusal that took the cost first or
// left a job behind would fail.
TEST_P(DeviceRefused, ChangesNothing) {
    const RefusalCase& c = GetParam();
    if (!c.playerFields.is_null()) patch(c.playerFields);
    const Json before = body();
    auto [code, r] = device(c.method, c.data);
    EXPECT_EQ(code, c.code) << r;
    EXPECT_EQ(body()["playerInfoVO"], before["playerInfoVO"]);
    EXPECT_EQ(queue(), Json::array());
}

// Takes Json rather than integers so that rows can send text or a fraction.
Json orderOf(const Json& item, const Json& n) { return {{"buildId", 8}, {"baseId", item}, {"num", n}}; }

// The short rows miss by exactly one: three of item 2 need 300,000 crystal against 299,999, and
// two of item 3 need 10 medals against 9. A nullptr in the fourth place leaves the role as set up.
INSTANTIATE_TEST_SUITE_P(
    Orders, DeviceRefused,
    ::testing::Values(
        RefusalCase{"anotherBuilding", "produce", {{"buildId", 2}, {"baseId", 2}, {"num", 1}}, nullptr, 3},
        RefusalCase{"noBuilding", "produce", {{"baseId", 2}, {"num", 1}}, nullptr, 3},
        RefusalCase{"noData", "produce", nullptr, nullptr, 3},
        RefusalCase{"itemWithoutRecipe", "produce", orderOf(1, 1), nullptr, 3},
        RefusalCase{"noItems", "produce", orderOf(2, 0), nullptr, 3},
        RefusalCase{"aboveTheBatchLimit", "produce", orderOf(2, 101), nullptr, 3},
        RefusalCase{"sizeNotANumber", "produce", orderOf(2, "x"), nullptr, 3},
        RefusalCase{"sizeAFraction", "produce", orderOf(2, 1.5), nullptr, 3},
        RefusalCase{"seniorBelowVip2", "produce", orderOf(3, 1), {{"vipLv", 1}}, 15},
        RefusalCase{"oneCrystalShort", "produce", orderOf(2, 3), {{"crystal", 299999}}, 4},
        RefusalCase{"oneMedalShort", "produce", orderOf(3, 2), {{"medal", 9}}, 10},
        RefusalCase{"speedUpOfNoJob", "speedUp", {{"buildId", 8}, {"id", 99}}, nullptr, 17},
        RefusalCase{"cancelOfNoJob", "cancel", {{"buildId", 8}, {"id", 99}}, nullptr, 17},
        RefusalCase{"cancelWithoutId", "cancel", {{"buildId", 8}}, nullptr, 3},
        RefusalCase{"queueOfAnotherBuilding", "getProduceQueue", {{"buildId", 11}}, nullptr, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal needs both canBuild false and level 0. Once the level is 1 the order is taken
// although canBuild is still false.
TEST_F(DevicesTest, AWorkshopThatCannotBeBuiltYetTakesNoOrder) {
    setWorkshop({{"canBuild", false}, {"buildLv", 0}});
    EXPECT_EQ(device("produce", orderOf(2, 1)).first, 21);
    EXPECT_EQ(stat("crystal"), kCrystal);
    setWorkshop({{"buildLv", 1}});
    order(2, 1);
}

// 28800 s are 480 minutes, so 479 gold is refused without being taken and 1860 leaves 1380. The
// second job, 2 x 28800 s, then has its full 57600 s to go, as it had not begun.
TEST_F(DevicesTest, ASpeedUpFinishesTheRunningJobForItsMinutesInGold) {
    const Json first = order(2, 1);  // 28800 s: 480 gold
    const Json second = order(4, 2);
    // Only the running job can be sped up.
    EXPECT_EQ(device("speedUp", {{"buildId", 8}, {"id", second["id"]}}).first, 21);
    patch({{"gold", 479}});
    EXPECT_EQ(device("speedUp", {{"buildId", 8}, {"id", first["id"]}}).first, 12);
    EXPECT_EQ(stat("gold"), 479);

    patch({{"gold", 1860}});
    auto [code, r] = device("speedUp", {{"buildId", 8}, {"id", first["id"]}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["gold"], 1380);
    EXPECT_EQ(stat("gold"), 1380);
    // The next job starts now.
    ASSERT_EQ(r["produces"]["list"].size(), 1u);
    EXPECT_EQ(r["produces"]["list"][0]["id"], second["id"]);
    EXPECT_EQ(r["produces"]["list"][0]["remainTime"], 57600);
    EXPECT_EQ(counts(), (std::map<int64_t, int64_t>{{2, 1}}));
}

// With b gone only a and c stay paid, 200,000 crystal and 2 medals, and c drops from 144000 to
// 28800 + 28800 = 57600 s. Cancelling the running job also refunds it in full and yields no item.
TEST_F(DevicesTest, ACancelGivesTheCostsBackAndTheJobsBehindMoveUp) {
    const Json a = order(2, 1);  // 28800 s
    const Json b = order(3, 1);  // 86400 s, waiting
    const Json c = order(4, 1);  // 28800 s, waiting
    auto [code, r] = device("cancel", {{"buildId", 8}, {"id", b["id"]}});
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["crystal"], kCrystal - 200000);
    EXPECT_EQ(r["info"]["medal"], kMedals - 2);
    ASSERT_EQ(r["produces"]["list"].size(), 2u);
    EXPECT_EQ(r["produces"]["list"][1]["id"], c["id"]);
    EXPECT_EQ(r["produces"]["list"][1]["remainTime"], 57600);

    // The running job cancelled: the next one starts now.
    std::tie(code, r) = device("cancel", {{"buildId", 8}, {"id", a["id"]}});
    ASSERT_EQ(code, 1) << r;
    ASSERT_EQ(r["produces"]["list"].size(), 1u);
    EXPECT_EQ(r["produces"]["list"][0]["id"], c["id"]);
    EXPECT_EQ(r["produces"]["list"][0]["remainTime"], 28800);
    EXPECT_EQ(stat("crystal"), kCrystal - 100000);
    EXPECT_TRUE(counts().empty());
}

// Job 7 has no time left and turns into two of item 4. Job 8 then has nothing ahead of it, so its
// stored 86400 s is cut to its own totalTime, 28800 s.
TEST_F(DevicesTest, StoredJobsWhoseTimeRanOutGiveTheirItems) {
    storeJobs(Json::array({{{"id", 7}, {"baseId", 4}, {"num", 2}, {"remainTime", 0}, {"totalTime", 57600}},
                           {{"id", 8}, {"baseId", 6}, {"num", 1}, {"remainTime", 86400}, {"totalTime", 28800}}}));
    EXPECT_EQ(counts(), (std::map<int64_t, int64_t>{{4, 2}}));
    const Json list = queue();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], 8);
    EXPECT_EQ(list[0]["remainTime"], 28800);
    // A new job gets an id no stored job has.
    EXPECT_GT(order(2, 1)["id"].get<int64_t>(), 8);
}

// Entries that are not objects are skipped, and an object or text where a list belongs counts as
// an empty list. The role must still be able to order afterwards.
TEST_F(DevicesTest, BrokenStoredListsAreReadAsFarAsTheyGo) {
    server->world().patchInterface(
        kPlayer, {{"deviceJobs", Json::array({1, "x", {{"id", 3}, {"baseId", 2}, {"num", 1}, {"totalTime", "y"}}})},
                  {"deviceItems", {{"templateId", 2}}}});
    // The job without a time has run out; its item counts.
    EXPECT_EQ(counts(), (std::map<int64_t, int64_t>{{2, 1}}));
    EXPECT_EQ(queue(), Json::array());
    server->world().patchInterface(kPlayer, {{"deviceJobs", "none"}, {"deviceItems", Json::array({7, nullptr})}});
    EXPECT_TRUE(counts().empty());
    order(2, 1);
}

// This link connects but never enters a role, so the request is refused with -2.
TEST_F(DevicesTest, ALinkWithoutARoleIsRefused) {
    BlockingLink other;
    ASSERT_TRUE(other.connect(server->gamePort()));
    EXPECT_EQ(requestOn(other, "DeviceFactoryAction", "getItemsNum", Json::object()).first, -2);
}

}  // namespace
