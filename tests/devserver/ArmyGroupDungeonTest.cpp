// The devserver's army-group dungeon and log over a real loopback link: the
// shared hit points, the challenge count, the battle items, the boxes with
// their contribution price, and the log's pages.
#include "devserver/ArmyGroupDungeon.h"

#include <gtest/gtest.h>

#include <set>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// Reads the dungeon and opens boxes through GuildAction but fights through GuildWarAction. The
// checks after a fight ask the server again, so they cover the stored state and not just the
// fight's reply.
class ArmyGroupDungeonTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> guild(const std::string& method, const Json& data = Json::object()) {
        return request("GuildAction", method, data);
    }
    static Json item(int p, int i, int n) { return {{"p", p}, {"i", i}, {"n", n}, {"ci", 0}}; }
    // The strong army beats a first-chapter mission at once; the weak one only dents it.
    std::pair<int, Json> fight(int cid, int mid, int avoid = 0, int support = 0, bool strong = false) {
        // The strong army has 600 units in three stacks, the weak one 5 units in a single stack.
        // Tests that need a mission to survive a fight use the weak one.
        const Json army =
            strong ? Json::array({item(1, 1, 300), item(2, 2, 200), item(3, 5, 100)}) : Json::array({item(1, 1, 5)});
        return request("GuildWarAction", "guildFbFight",
                       {{"cid", cid}, {"mid", mid}, {"avoid", avoid}, {"support", support}, {"t", army}});
    }
    // Mission ids count from 1 and the reply's array from 0. The chapter has to be open, because a
    // locked one is refused and has no missions to index.
    Json mission(int cid, int mid) { return guild("openFbInfo", {{"charId", cid}}).second[mid - 1]; }
    // Adds up the stacks of all unit types, so a loss in any of them changes the sum.
    int64_t units() {
        int64_t sum = 0;
        const Json body = server->world().interfaceOf(kPlayer).value_or(Json::object());
        for (const Json& e : body.value("troops", Json::array())) sum += e["num"].get<int64_t>();
        return sum;
    }
};

TEST_F(ArmyGroupDungeonTest, TheFirstChapterAloneIsOpenWithItsFirstMissionReachable) {
    auto [code, ov] = guild("openGuildFb", Json());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(ov["nowCharId"], 1);
    EXPECT_EQ(ov["atkCount"], 0);
    EXPECT_EQ(ov["atkCountMax"], 5);
    ASSERT_EQ(ov["guildFBVOs"].size(), 5u);
    ASSERT_EQ(ov["guildFBMissionVOs"].size(), 5u);
    EXPECT_EQ(guild("openFbInfo", {{"charId", 2}}).first, 21) << "a locked chapter";
    auto [mcode, missions] = guild("openFbInfo", {{"charId", 1}});
    ASSERT_EQ(mcode, 1);
    ASSERT_EQ(missions.size(), 5u);
    // Only the first mission can be attacked at the start; each later one waits until the one
    // before it is beaten.
    const bool unlock[] = {true, false, false, false, false};
    const size_t stacks[] = {3, 4, 5, 4, 6};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(missions[i]["unlock"], unlock[i]) << i;
        EXPECT_EQ(missions[i]["boxState"], 0) << i;
        EXPECT_EQ(missions[i]["hp"], missions[i]["hpMax"]) << i;
        EXPECT_EQ(missions[i]["troopsInfoVOs"].size(), stacks[i]) << i;
        EXPECT_EQ(missions[i]["jdtempId"], kAvoidItem);
        EXPECT_EQ(missions[i]["kztempId"], kSupportItem);
    }
    EXPECT_EQ(missions[0]["hpMax"], 1500);
    // The last mission has 7000 hit points, against 1500 for the first.
    EXPECT_EQ(missions[4]["hpMax"], 2 * 3500);
}

TEST_F(ArmyGroupDungeonTest, AFightTakesItsDamageOffTheSharedHitPointsAndCountsAgainstTheDay) {
    auto [code, reply] = fight(1, 1);
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply["type"], 3);
    // The damage is taken from the reply rather than fixed here, so the test holds for any result
    // of the battle: a damage of 200 would have to leave 1300 hit points.
    const int64_t damage = reply["damage"].get<int64_t>();
    EXPECT_GT(damage, 0);
    EXPECT_EQ(mission(1, 1)["hp"], 1500 - damage);
    EXPECT_EQ(guild("openGuildFb").second["atkCount"], 1);
    // Five units only dent mission 1, which keeps mission 2 locked.
    EXPECT_EQ(fight(1, 2).first, 21) << "the second mission waits for the first";
    // Code 3 answers a request that can't be valid, such as chapter 9 of five or a flag of 2; code
    // 21 answers a valid one that the current state doesn't allow.
    EXPECT_EQ(fight(9, 1).first, 3);
    EXPECT_EQ(fight(1, 1, 2, 0).first, 3) << "a flag is 0 or 1";
}

TEST_F(ArmyGroupDungeonTest, TheItemsAreTakenFromTheBagAndRefusedWhenNoneIsLeft) {
    EXPECT_EQ(fight(1, 1, 1, 0).first, 21) << "no avoid item held";
    EXPECT_EQ(fight(1, 1, 0, 1).first, 21) << "no support item held";
    EXPECT_EQ(guild("openGuildFb").second["atkCount"], 0) << "a refused fight is no attack";
    // One of each item is put in the bag, so a single fight with both flags set must bring both
    // counts to 0.
    ASSERT_TRUE(changeBag(server->world(), kPlayer, {{kAvoidItem, 1}, {kSupportItem, 1}}));
    EXPECT_EQ(mission(1, 1)["jdcount"], 1);
    // Counted after the refused fights and before the accepted one, so the comparison covers just
    // the fight with the avoid item.
    const int64_t before = units();
    auto [code, reply] = fight(1, 1, 1, 1);
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(bagCount(server->world(), kPlayer, kAvoidItem), 0);
    EXPECT_EQ(bagCount(server->world(), kPlayer, kSupportItem), 0);
    EXPECT_EQ(units(), before) << "the avoid item gives the losses back";
}

TEST_F(ArmyGroupDungeonTest, TheFifthAttackIsTheLastOfTheDay) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(fight(1, 1).first, 1) << i;
    // The count is checked before the sixth attempt because a locked mission would answer the same
    // 21; at 5 of 5 the refusal is due to the daily limit.
    EXPECT_EQ(guild("openGuildFb").second["atkCount"], 5);
    EXPECT_EQ(fight(1, 1).first, 21);
}

TEST_F(ArmyGroupDungeonTest, ABeatenMissionsBoxOpensOnceAndTheFifthCostsTheChaptersContribution) {
    EXPECT_EQ(guild("getBoxReward", {{"charId", 1}, {"missionId", 1}}).first, 21) << "not beaten yet";
    // The missions have to be beaten in order, since each win unlocks the next. One fight apiece
    // uses exactly the five attacks of the day, so a single failure to win would leave the chapter
    // unfinished.
    for (int m = 1; m <= 5; ++m) {
        auto [code, reply] = fight(1, m, 0, 0, true);
        ASSERT_EQ(code, 1) << reply;
        ASSERT_EQ(reply["hp"], 0) << "the army beats mission " << m << " at once";
        // boxState goes from 0, not beaten, to 1, ready to open, and to 2 once the box is taken.
        EXPECT_EQ(mission(1, m)["boxState"], 1) << m;
    }
    EXPECT_EQ(guild("openGuildFb").second["nowCharId"], 2) << "the next chapter opens";
    EXPECT_EQ(guild("openGuildFb").second["guildFBVOs"][0]["winCount"], 5);
    auto [code, box] = guild("getBoxReward", {{"charId", 1}, {"missionId", 1}});
    ASSERT_EQ(code, 1);
    // The first box is free: contr is the contribution left after opening it, still the full
    // amount a member starts with.
    EXPECT_EQ(box, (Json{{"templatId", 41}, {"count", 1}, {"contr", kJoinContribution}}));
    EXPECT_EQ(guild("getBoxReward", {{"charId", 1}, {"missionId", 1}}).first, 21) << "once only";
    EXPECT_EQ(mission(1, 1)["boxState"], 2);
    auto [code5, box5] = guild("getBoxReward", {{"charId", 1}, {"missionId", 5}});
    ASSERT_EQ(code5, 1);
    // The fifth box costs 2 contribution in this chapter, so 120 becomes 118.
    EXPECT_EQ(box5["contr"], kJoinContribution - 2);
    // Two boxes of the chapter have been opened by now, those of missions 1 and 5.
    EXPECT_EQ(guild("openGuildFb").second["guildFBMissionVOs"][0]["getCount"], 2);
    // The log lists the newest entry first, so index 0 is the fifth box opened just before.
    const Json newest = guild("openGuildInfo", {{"nowPage", 1}, {"type", 1}}).second["data"][0];
    EXPECT_EQ(newest["type"], 8);
    EXPECT_EQ(newest["charId"], 1);
    EXPECT_EQ(newest["missionId"], 5);
}

TEST_F(ArmyGroupDungeonTest, TheLogPagesNewestFirstAndTheTerritoryLogIsApart) {
    auto [code, first] = guild("openGuildInfo", {{"nowPage", 1}, {"type", 1}});
    ASSERT_EQ(code, 1);
    // A page holds 10 entries. The seeded log has 15, which gives a full first page and a second
    // one with 5 and no successor.
    ASSERT_EQ(first["data"].size(), 10u);
    EXPECT_EQ(first["hasNext"], true);
    auto [code2, second] = guild("openGuildInfo", {{"nowPage", 2}, {"type", 1}});
    ASSERT_EQ(code2, 1);
    EXPECT_EQ(second["data"].size(), 5u);
    EXPECT_EQ(second["hasNext"], false);
    // The heads of both pages are compared: the first page has to start with the later time.
    EXPECT_GT(first["data"][0]["recordTime"], second["data"][0]["recordTime"]);
    std::set<int> types;
    for (const Json& page : {first, second}) {
        for (const Json& r : page["data"]) types.insert(r["type"].get<int>());
    }
    // Comparing the whole set proves two things at once: each type from 1 to 8 occurs, and no
    // territory entry of type 9 or above has slipped in.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const Json territory = guild("openGuildInfo", {{"nowPage", 1}, {"type", 2}}).second;
    // An empty territory log is accepted; the rule checked is that none of its entries has a type
    // below 9.
    for (const Json& r : territory.value("data", Json::array())) {
        EXPECT_GE(r["type"].get<int>(), 9);
    }
    // Pages count from 1, so page 0 is an invalid request and not an empty page.
    EXPECT_EQ(guild("openGuildInfo", {{"nowPage", 0}, {"type", 1}}).first, 3);
}

TEST_F(ArmyGroupDungeonTest, OnlyMembersReachTheDungeon) {
    // Leaving must succeed first, or the refusals below would say nothing about membership.
    ASSERT_EQ(guild("quitGuild").second.value("state", 0), 1);
    EXPECT_EQ(guild("openGuildFb").first, 21);
    EXPECT_EQ(fight(1, 1).first, 21);
    EXPECT_EQ(guild("openGuildInfo", {{"nowPage", 1}, {"type", 1}}).first, 21);
}

}  // namespace
