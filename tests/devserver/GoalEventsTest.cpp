/*
 * Drives the ranking and goal events of a dev server through their open and claim requests. A test
 * patches the demo role's stored record to reach a certain standing, opens the event to read its
 * state, claims, and compares gold, bag or units with the values read before. Claims that must
 * fail are repeated or sent too early, and are turned down either by a state of 0 in a normal
 * answer or by a result code, depending on the event. Both request helpers empty the link
 * afterwards, so that pushes do not pile up between requests.
 */
#include "devserver/GoalEvents.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role (level 23, 1860 gold, 150000 oil, in an army group) on a server
// with the ranking and goal events and the bag.
class GoalEventsTest : public DemoRoleFixture {
protected:
    // The handlers come as a map keyed by action and method, registered one by one beside those of
    // the bag.
    void installHandlers(DevServer& s) override {
        installBagShopHandlers(s);
        for (auto& [key, handler] : goalEventHandlers(s.world())) s.setHandler(key.first, key.second, handler);
    }
    // For requests that must succeed. The check is not fatal, so the body is returned even after a
    // failure. Without data an empty object is sent, which is not the same as the null some calls
    // pass.
    Json call(const std::string& action, const std::string& method, const Json& data = Json::object()) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << method;
        drain();
        return body;
    }
    // For requests that may be refused: hands back the result code and leaves the judgement to the
    // caller.
    int code(const std::string& action, const std::string& method, const Json& data) {
        const int c = request(action, method, data).first;
        drain();
        return c;
    }
    // The pushes that follow a claim (the player record).
    void drain() {
        // Ends at the first wait of 30 ms that brings nothing, so each request costs at least that
        // long.
        while (link.receive(std::chrono::milliseconds{30})) {
        }
    }
    // Read from the server's world and not from an answer, so it shows what was really stored. A
    // role without a record makes value() throw and fails the test.
    Json info() { return server->world().interfaceOf(kPlayer).value()["playerInfoVO"]; }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    int64_t bag(int64_t item) { return bagCount(server->world(), kPlayer, item); }
    // Replaces the whole unit list and writes the rest of the record back unchanged.
    void setTroops(const Json& troops) {
        Json body = server->world().interfaceOf(kPlayer).value();
        body["troops"] = troops;
        server->world().setInterface(kPlayer, body);
    }
    int64_t units(int64_t baseId) {
        const Json body = server->world().interfaceOf(kPlayer).value();
        for (const Json& e : body["troops"]) {
            if (e["baseId"] == baseId) return e["num"];
        }
        // A unit without an entry counts as none held, so a reward of a new unit is counted from
        // 0.
        return 0;
    }
};

// With 300 stars the role stands fifth, which is entry 4 of the list and falls in the 4-10 band.
// `isget` runs from 1 (to be claimed) to 2 (claimed), and is 0 for the honour race, whose claim is
// turned down.
TEST_F(GoalEventsTest, TheEndedStarRacePaysTheRanksBandOnceAndTheRunningHonourRaceNothing) {
    patch({{"starNum", 300}});
    Json open = call("RankActivityAction", "openStarRank", nullptr);
    EXPECT_EQ(open["type"], 2);
    EXPECT_EQ(open["info"]["rownum"], 5) << "300 stars after 420, 390, 352 and 310";
    EXPECT_EQ(open["info"]["isget"], 1);
    // Fatal on failure, because entry 4 is read next.
    ASSERT_EQ(open["rank"].size(), 9u);
    EXPECT_EQ(open["rank"][4]["num"], 300);
    const int64_t gold = info()["gold"];
    const int64_t chests = bag(58);
    Json claim = call("RankActivityAction", "getStarRankGift", nullptr);
    EXPECT_EQ(claim["state"], 1);
    EXPECT_EQ(claim["gold"], gold + 200) << "the 4-10 band: 200 gold and one item 58";
    EXPECT_EQ(info()["gold"], gold + 200);
    EXPECT_EQ(bag(58), chests + 1);
    EXPECT_EQ(call("RankActivityAction", "openStarRank", nullptr)["info"]["isget"], 2);
    // A second claim is still answered with code 1; only state 0 and the unchanged gold show that
    // nothing was paid.
    EXPECT_EQ(call("RankActivityAction", "getStarRankGift", nullptr)["state"], 0);
    EXPECT_EQ(info()["gold"], gold + 200);

    Json honour = call("RankActivityAction", "openHonourRank", nullptr);
    EXPECT_EQ(honour["type"], 1);
    EXPECT_EQ(honour["info"]["isget"], 0);
    EXPECT_EQ(call("RankActivityAction", "getHonourRankGift", nullptr)["state"], 0);
}

TEST_F(GoalEventsTest, TheNumberOneArmyGroupPaysAMemberOfTheSecondPlaceOnce) {
    // Takes the role out of its army group, so the first half can show that neither opening nor
    // claiming pays anything.
    patch({{"guildId", 0}, {"guildName", ""}});
    Json open = call("ActivityNO1GuildAction", "openActivityNO1Guild");
    EXPECT_EQ(open["state"], 3) << "no army group: nothing to claim";
    EXPECT_FALSE(open.contains("activityNO1GuildRankInfo"));
    const int64_t gold = info()["gold"];
    EXPECT_EQ(call("ActivityNO1GuildAction", "getActivityNO1GuildReward")["gold"], 0);

    patch({{"guildId", 5}, {"guildName", "Tigers"}, {"guildLv", 3}});
    open = call("ActivityNO1GuildAction", "openActivityNO1Guild");
    EXPECT_EQ(open["state"], 1);
    EXPECT_EQ(open["activityNO1GuildRankInfo"]["rank"], 2);
    EXPECT_EQ(open["activityNO1GuildRankInfo"]["guildName"], "Tigers");
    Json claim = call("ActivityNO1GuildAction", "getActivityNO1GuildReward");
    // `gold` is the amount paid by this claim and `playerGold` the new total, so a repeated claim
    // shows 0 here while the total stays.
    EXPECT_EQ(claim["gold"], 3000);
    EXPECT_EQ(claim["state"], 2);
    EXPECT_EQ(claim["playerGold"], gold + 3000);
    claim = call("ActivityNO1GuildAction", "getActivityNO1GuildReward");
    EXPECT_EQ(claim["gold"], 0);
    EXPECT_EQ(info()["gold"], gold + 3000);
}

TEST_F(GoalEventsTest, AttackStepsAreClaimedOnceWhenReached) {
    Json open = call("ActivityPVPCountAction", "openPVPCount", nullptr);
    EXPECT_EQ(open["dayCount"], 3);
    EXPECT_EQ(open["allCount"], 12);
    std::vector<int64_t> states;
    for (const Json& s : open["pvpCountRewardVOs"]) states.push_back(s["state"]);
    // 1 is a step that can be claimed and 0 one not yet reached. With 12 attacks in all the step
    // of 10 is open and that of 20 is not.
    EXPECT_EQ(states, (std::vector<int64_t>{1, 1, 0, 0}));
    const int64_t chests = bag(57);
    call("ActivityPVPCountAction", "getPVPCountReward", {{"count", 10}});
    EXPECT_EQ(bag(57), chests + 2);
    struct Case {
        Json data;
        int code;
    };
    // 21 answers a step that exists but cannot be paid: 10 is already claimed and 20 is out of
    // reach. 3 answers a count that is no step, or none at all.
    const Case cases[] = {{{{"count", 10}}, 21}, {{{"count", 20}}, 21}, {{{"count", 7}}, 3}, {Json::object(), 3}};
    for (const Case& c : cases)
        EXPECT_EQ(code("ActivityPVPCountAction", "getPVPCountReward", c.data), c.code) << c.data;
    EXPECT_EQ(call("ActivityPVPCountAction", "openPVPCount", nullptr)["pvpCountRewardVOs"][1]["state"], 2);
}

TEST_F(GoalEventsTest, AnArmsRaceCountsTheUnitsHeldAndPaysUnitsIntoTheLog) {
    // Leaves unit 1 as the only one held. Its 12 units pass the first target of 10 and fall short
    // of the second, and the reward unit starts from nothing.
    setTroops(Json::array({{{"baseId", 1}, {"num", 12}}}));
    Json list = call("ActivityArmsRaceAction", "open", {{"type", 45}})["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["num"], 10) << "capped at the target";
    EXPECT_EQ(list[0]["state"], 1);
    EXPECT_EQ(list[1]["num"], 12);
    EXPECT_EQ(list[1]["state"], 0);
    EXPECT_EQ(call("ActivityArmsRaceAction", "getLogs", {{"type", 45}})["logs"].size(), 0u);
    // The unit is taken from the list, so the checks on stock and log hold whichever unit the race
    // gives.
    const int64_t reward = list[0]["rewardId"];
    Json claim = call("ActivityArmsRaceAction", "getReward", {{"id", 1}, {"type", 45}});
    EXPECT_EQ(claim["state"], 1);
    EXPECT_EQ(claim["option"]["state"], 2);
    EXPECT_EQ(units(reward), 2);
    EXPECT_EQ(call("ActivityArmsRaceAction", "getReward", {{"id", 1}, {"type", 45}})["state"], 0);
    // Goal 2 is not reached yet. This claim and the repeat before it must add nothing to the log,
    // which is why it holds one entry below.
    EXPECT_EQ(call("ActivityArmsRaceAction", "getReward", {{"id", 2}, {"type", 45}})["state"], 0);
    Json logs = call("ActivityArmsRaceAction", "getLogs", {{"type", 45}})["logs"];
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["baseId"], reward);
    EXPECT_EQ(logs[0]["num"], 2);
    EXPECT_EQ(call("ActivityArmsRaceAction", "getLogs", {{"type", 46}})["logs"].size(), 0u) << "each race its own log";
    // Types 44 and 52 and a missing type are refused with a code, not with a state as a failed
    // claim is.
    for (const Json& bad : {Json{{"type", 44}}, Json{{"type", 52}}, Json::object()}) {
        EXPECT_EQ(code("ActivityArmsRaceAction", "open", bad), 3) << bad;
    }
}

TEST_F(GoalEventsTest, FundsGoalsNeedAnArmyGroupAndPayOnceReached) {
    patch({{"guildId", 0}});
    EXPECT_EQ(code("ActivityRecruitmentoffundsAction", "openActivityRecruitmentoffunds", Json::object()), 21);
    patch({{"guildId", 5}});
    Json rec = call("ActivityRecruitmentoffundsAction", "openActivityRecruitmentoffunds");
    EXPECT_EQ(rec["timeState"], 1);
    EXPECT_EQ(rec["resState"], 0);
    EXPECT_EQ(rec["goldstate"], 1);
    rec = call("ActivityRecruitmentoffundsAction", "getReward", {{"type", 3}});
    EXPECT_EQ(rec["capital"], 300);
    EXPECT_EQ(rec["goldstate"], 2);
    EXPECT_EQ(rec["timeState"], 1);
    // 21 meets both the repeat of type 3 and the claim of type 2, while 4 is no type at all and
    // gets 3.
    EXPECT_EQ(code("ActivityRecruitmentoffundsAction", "getReward", {{"type", 3}}), 21);
    EXPECT_EQ(code("ActivityRecruitmentoffundsAction", "getReward", {{"type", 2}}), 21);
    EXPECT_EQ(code("ActivityRecruitmentoffundsAction", "getReward", {{"type", 4}}), 3);
}

TEST_F(GoalEventsTest, BoxesComeFromTheBagAndEachOpeningCreditsItsContent) {
    Json kinds = call("ActivitySupplyInterceptAction", "open", nullptr)["rewards"];
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0]["baseId"], 57);
    const int64_t held = kinds[0]["num"];
    // Fatal on failure: with fewer boxes the loop would prove little, and with none it would not
    // run.
    ASSERT_GE(held, 3);
    EXPECT_EQ(kinds[2]["num"], bag(59));
    const int64_t oil = info()["oil"];
    // `left` is what must remain after each opening: with 3 boxes held it runs 2, 1, 0.
    for (int64_t left = held - 1; left >= 0; --left) {
        Json r = call("ActivitySupplyInterceptAction", "useBox", {{"baseId", 57}});
        EXPECT_EQ(r["state"], 1);
        EXPECT_EQ(r["remainNum"], left);
        EXPECT_EQ(r["gift"]["num"], 5000);
    }
    // Each box credits 5000 oil, so 3 boxes would lift 150000 to 165000.
    EXPECT_EQ(info()["oil"], oil + 5000 * held);
    // An empty stock gives state 0 in a normal answer, whereas item 60 below is refused with code
    // 3.
    EXPECT_EQ(call("ActivitySupplyInterceptAction", "useBox", {{"baseId", 57}})["state"], 0);
    EXPECT_EQ(call("ActivitySupplyInterceptAction", "open", nullptr)["rewards"][0]["num"], 0) << "boxes are given once";
    EXPECT_EQ(code("ActivitySupplyInterceptAction", "useBox", {{"baseId", 60}}), 3);
}

}  // namespace
