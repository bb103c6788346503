/*
 * Covers the supply stages: which are open, how a fight or a sweep takes one for the day, and how
 * resets free them again. Fights go through the war action, while the state is read back by a
 * supply request and from the stored record. The day is a counter the test raises, which frees the
 * taken stages and refills the resets but keeps the stars. Refusal codes tell the reasons apart,
 * so the tests set up gold, VIP level and energy to leave one reason at a time to be met.
 */
#include "devserver/Supply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: level 23 (stages 1 to 6 open), VIP 3, 1860 gold, 37 energy,
// 340 units of unit 1.
class SupplyTest : public DemoRoleFixture {
protected:
    // The handler holds its own share of the day counter, so the counter stays alive for as long
    // as either side needs it. It is atomic and may be read on another thread while the test
    // raises it.
    void installHandlers(DevServer& s) override {
        installSupplyHandlers(s, [d = day] { return d->load(); });
    }
    Json info() { return request("SupplyAction", "getSupplyInfo", Json()).second; }
    int64_t field(const char* key) {
        return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0);
    }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    // The default of -1 marks a missing field, which a plain 0 would pass off as no stage being
    // open.
    int64_t storedTips() {
        return server->world().interfaceOf(kPlayer).value_or(Json::object())["getGametipsVO"].value("supplyTips", -1);
    }
    // Sends one group of unit 1 against a stage and returns just the reply code. That code is 1
    // for a lost fight too, so the result has to be read from the stage.
    int fight(int64_t mid, int units = 300) {
        return request("WarAction", "supplyMissionFight",
                       {{"mid", mid}, {"t", Json::array({{{"p", 1}, {"i", 1}, {"n", units}, {"ci", 0}}})}})
            .first;
    }
    std::shared_ptr<std::atomic<int64_t>> day = std::make_shared<std::atomic<int64_t>>(100);
};

TEST_F(SupplyTest, TheLadderOpensByLevelAndStartsUntaken) {
    const Json state = info();
    ASSERT_EQ(state["missions"].size(), 19u);
    for (int i = 0; i < 19; ++i) {
        const Json& m = state["missions"][static_cast<size_t>(i)];
        EXPECT_EQ(m["missionId"], i + 1);
        // Stage 6 opens at level 23, stage 7 at 26.
        EXPECT_EQ(m["unlock"], i < 6) << i + 1;
        EXPECT_EQ(m["state"], 0);
        EXPECT_EQ(m["star"], 0);
    }
    EXPECT_EQ(state["reset"], 2) << "VIP 3: two resets a day";
    EXPECT_EQ(state["cost"], 50);
    // The stored tip counts stages that are open and not yet taken: six here, and five after one
    // is won.
    EXPECT_EQ(storedTips(), 6);

    patch({{"lv", 62}});
    EXPECT_EQ(info()["missions"][18]["unlock"], true);
    EXPECT_EQ(storedTips(), 19);
}

TEST_F(SupplyTest, AWonFightKeepsItsStarsAndTakesTheStageForToday) {
    ASSERT_EQ(fight(1), 1);
    Json stage = info()["missions"][0];
    EXPECT_EQ(stage["state"], 1);
    EXPECT_GE(stage["star"].get<int>(), 1);
    EXPECT_EQ(storedTips(), 5);

    struct Refusal {
        int64_t mid;
        int code;
    };
    // Stage 1 is already taken and stage 7 still closed at level 23, both 21; 0 and 20 lie outside
    // the nineteen stages and answer 3.
    for (const Refusal& r : {Refusal{1, 21}, Refusal{7, 21}, Refusal{0, 3}, Refusal{20, 3}}) {
        EXPECT_EQ(fight(r.mid), r.code) << r.mid;
    }
    // A lost fight leaves the stage to be tried again, without stars.
    ASSERT_EQ(fight(2, 1), 1);
    stage = info()["missions"][1];
    EXPECT_EQ(stage["state"], 0);
    EXPECT_EQ(stage["star"], 0);
}

TEST_F(SupplyTest, ResetsAreBoughtAtADoublingPriceAndRunOut) {
    ASSERT_EQ(fight(1), 1);
    auto [code, state] = request("SupplyAction", "reset", Json());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(field("gold"), 1860 - 50);
    EXPECT_EQ(state["missions"][0]["state"], 0);
    EXPECT_EQ(state["reset"], 1);
    EXPECT_EQ(state["cost"], 100);

    // The second reset costs 100. With 99 it is refused and nothing is charged; with exactly 100
    // it goes through, even though no stage was taken since the first.
    patch({{"gold", 99}});
    EXPECT_EQ(request("SupplyAction", "reset", Json()).first, 12);
    EXPECT_EQ(field("gold"), 99);
    patch({{"gold", 100}});
    ASSERT_EQ(request("SupplyAction", "reset", Json()).first, 1);
    EXPECT_EQ(field("gold"), 0);
    // More than enough gold, so code 14 comes from having used both resets of the day.
    patch({{"gold", 1000}});
    EXPECT_EQ(request("SupplyAction", "reset", Json()).first, 14);

    // A new day refills the resets at the first price and keeps the stars.
    const int64_t stars = info()["missions"][0]["star"];
    ++*day;
    state = info();
    EXPECT_EQ(state["reset"], 2);
    EXPECT_EQ(state["cost"], 50);
    EXPECT_EQ(state["missions"][0]["star"], stars);
}

TEST_F(SupplyTest, ASweepNeedsVipFourThreeStarsAndEnergy) {
    // Writes the results straight into the record, without a fight, to get exact stars: three for
    // stage 2 and two for stage 3. Both stages count as taken today.
    recordSupplyFight(server->world(), kPlayer, 2, 3);
    recordSupplyFight(server->world(), kPlayer, 3, 2);
    // Stage 2 is also taken at this point, yet the answer is 15, so the VIP level is checked
    // before the stage.
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 2}}).first, 15) << "VIP 3";
    patch({{"vipLv", 4}});
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 2}}).first, 21) << "taken today";
    ++*day;
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 3}}).first, 21) << "two stars";
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 99}}).first, 3);

    const int64_t exp = field("exp");
    auto [code, swept] = request("SupplyAction", "cleanOut", {{"mid", 2}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(swept["energy"], 36);
    EXPECT_EQ(swept["state"], 1);
    // The reply names the experience gained, not the new total, which is read from the record
    // below. The sweep costs one energy, 37 to 36.
    EXPECT_EQ(swept["exp"], 80);
    EXPECT_EQ(swept["pre"], 6);
    EXPECT_EQ(swept["drops"], Json::parse(R"([{"baseId":239,"num":1}])"));
    EXPECT_EQ(field("energy"), 36);
    EXPECT_EQ(field("exp"), exp + 80);
    EXPECT_EQ(info()["missions"][1]["state"], 1);
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 2}}).first, 21);

    ++*day;
    // On a new day the stage is free again, so only the missing energy stands in the way, and the
    // refused sweep does not take the stage.
    patch({{"energy", 0}});
    EXPECT_EQ(request("SupplyAction", "cleanOut", {{"mid", 2}}).first, 13);
    EXPECT_EQ(info()["missions"][1]["state"], 0);
}

}  // namespace
