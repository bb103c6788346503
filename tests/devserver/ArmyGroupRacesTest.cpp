// The level, dungeon and gathering races of the devserver over a real
// loopback link, as the demo role (a member of the seeded army group) sees them.
#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/ArmyGroupRaces.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// Its own request() hides the fixture's, because joining, leaving or being rewarded may put pushes
// on the link ahead of the reply.
class ArmyGroupRacesTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    // A request whose reply may come behind the pushes it makes.
    std::pair<int, Json> request(const std::string& action, const std::string& method, const Json& data) {
        // The counter makes the callback name unique, so a reply can't be mistaken for a push or
        // for the answer to an earlier call of the same method.
        const std::string callback = method + std::to_string(++number);
        if (!link.send(action, method, data.dump(), callback)) return {0, Json()};
        // Frames with another callback are dropped, up to eight in all. If the reply is not among
        // them, or the link yields nothing, the result is code 0, which no test here expects, so
        // the check that follows fails.
        for (int frames = 0; frames < 8; ++frames) {
            auto r = link.receive();
            if (!r) break;
            if (r->callback == callback) return {r->code, Json::parse(r->json, nullptr, false)};
        }
        return {0, Json()};
    }
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    // Returns the count of the first stack of that unit, or 0 when the role holds none.
    int64_t units(int64_t id) {
        const Json body = server->world().interfaceOf(kPlayer).value_or(Json::object());
        for (const auto& t : body.value("troops", Json::array()))
            if (t.value("baseId", 0) == id) return t.value("num", 0);
        return 0;
    }
};

TEST_F(ArmyGroupRacesTest, TheLevelRacePlacesTheArmyGroupFourthAndItsMemberClaimsOnce) {
    auto [code, race] = request("ActivityGuildLvAction", "openActivityGuildLv", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(race["state"], 1);
    EXPECT_EQ(race["activityGuildLvRankInfo"]["rank"], 4);
    ASSERT_EQ(race["guildLvRankInfos"].size(), 10u);
    // Rank 4 sits at index 3 of the list, and has to be the same army group as the role's own
    // entry.
    EXPECT_EQ(race["guildLvRankInfos"][3]["guildName"], race["activityGuildLvRankInfo"]["guildName"]);
    const int64_t gold = info().value("gold", 0);
    const int64_t items = bagCount(server->world(), kPlayer, 42);
    // Rank 4, a member: 10 of item 42 and 1 of item 19, no gold.
    auto [c1, got] = request("ActivityGuildLvAction", "getGuildLvRankReward", Json::object());
    ASSERT_EQ(c1, 1);
    // The state moves from 1, claimable, to 2, claimed, and stays there when the race is opened
    // again.
    EXPECT_EQ(got["state"], 2);
    EXPECT_EQ(got["rank"], 4);
    EXPECT_EQ(got["job"], 3);
    // gold in the reply is the balance after the claim, not the prize. This prize holds none, so
    // the balance is unchanged.
    EXPECT_EQ(got["gold"], gold);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 42), items + 10);
    EXPECT_EQ(request("ActivityGuildLvAction", "getGuildLvRankReward", Json::object()).first, 21);
    EXPECT_EQ(request("ActivityGuildLvAction", "openActivityGuildLv", Json::object()).second["state"], 2);
}

TEST_F(ArmyGroupRacesTest, TheDungeonRacesSecondPlaceGivesThreeMillionOfEachResource) {
    auto [code, race] = request("ActivityGuildFBAction", "openActivityGuildFB", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(race["state"], 1);
    EXPECT_EQ(race["activityGuildFBRankInfo"]["rank"], kSeedFbRank);
    // Read before the claim, since the reply carries new balances and the prize shows only as the
    // difference.
    const Json before = info();
    auto [c1, got] = request("ActivityGuildFBAction", "getGuildFBRankReward", Json::object());
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(got["rank"], 2);
    // The reply and the stored player use different names for some resources, such as fe and
    // ferrum, so each pair links the two.
    const std::pair<const char*, const char*> fields[] = {
        {"crystal", "crystal"}, {"fe", "ferrum"}, {"oil", "oil"}, {"lead", "lead"}, {"titan", "titanium"}};
    for (const auto& [reply, field] : fields) {
        // With 500000 iron ore before, for example, both the reply's fe and the stored ferrum
        // would have to be 3500000.
        EXPECT_EQ(got[reply], before.value(field, 0) + 3000000) << field;
        EXPECT_EQ(info()[field], got[reply]) << field;
    }
    EXPECT_EQ(request("ActivityGuildFBAction", "getGuildFBRankReward", Json::object()).first, 21);
}

TEST_F(ArmyGroupRacesTest, OutsideAnArmyGroupBothRacesAreNotEntitledAndRefuseTheClaim) {
    ASSERT_EQ(request("GuildAction", "quitGuild", Json::object()).first, 1);
    struct Case {
        const char* action;
        const char* open;
        const char* claim;
        // The key of the entry for the asker's own army group. Without an army group the reply
        // leaves it out.
        const char* own;
    };
    const Case cases[] = {
        {"ActivityGuildLvAction", "openActivityGuildLv", "getGuildLvRankReward", "activityGuildLvRankInfo"},
        {"ActivityGuildFBAction", "openActivityGuildFB", "getGuildFBRankReward", "activityGuildFBRankInfo"},
    };
    for (const Case& c : cases) {
        auto [code, race] = request(c.action, c.open, Json::object());
        // Looking at the race is still allowed outside an army group; only state 3 tells that the
        // role has no claim.
        ASSERT_EQ(code, 1) << c.open;
        EXPECT_EQ(race["state"], 3) << c.open;
        EXPECT_FALSE(race.contains(c.own)) << c.open;
        EXPECT_EQ(request(c.action, c.claim, Json::object()).first, 21) << c.claim;
        // The role isn't entitled either way, so getting 3 here and not 21 shows that the form of
        // the data is checked before the right to claim.
        EXPECT_EQ(request(c.action, c.claim, Json::array()).first, 3) << c.claim;
    }
}

TEST_F(ArmyGroupRacesTest, AReachedTargetIsClaimedOnceForItsUnitsAndGatheringsRaiseTheRecord) {
    // The type selects the edition of the race: 20 and 89 exist side by side, while 7 is unknown
    // and refused below.
    auto [code, race] = request("ActivityGatherAction", "openActivityGather", {{"type", 20}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(race["activityGatherTargetVOs"].size(), 5u);
    // 25 million crystal reach the first two targets (4 and 20 million).
    EXPECT_EQ(
        race["activityGatherTargetVOs"][0],
        (Json{{"resType", 1}, {"gather", 25000000}, {"target1", 1}, {"target2", 1}, {"target3", 0}, {"target4", 0}}));
    EXPECT_EQ(race["cryGatherRanks"].size(), 30u);
    // The role's entry in the crystal ranking shows the same amount as its target row.
    EXPECT_EQ(race["cryGatherRank"]["gather"], 25000000);
    const int64_t before = units(12);
    auto [c1, rec] =
        request("ActivityGatherAction", "getGatherTargetReward", {{"resType", 1}, {"target", 2}, {"type", 20}});
    ASSERT_EQ(c1, 1);
    // A target is 0 while not reached, 1 when it can be claimed and 2 after the claim.
    EXPECT_EQ(rec["target2"], 2);
    EXPECT_EQ(units(12), before + 20);
    struct Case {
        const char* what;
        Json data;
        int code;
    };
    // Each row changes what matters for one refusal: a claimed or unreached target answers 21, an
    // unknown edition, resource or target 3.
    const Case cases[] = {
        {"claimed already", {{"resType", 1}, {"target", 2}, {"type", 20}}, 21},
        {"not reached", {{"resType", 1}, {"target", 3}, {"type", 20}}, 21},
        {"no such edition", {{"resType", 1}, {"target", 1}, {"type", 7}}, 3},
        {"no such resource", {{"resType", 6}, {"target", 1}, {"type", 20}}, 3},
        {"no such target", {{"resType", 1}, {"target", 5}, {"type", 20}}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(request("ActivityGatherAction", "getGatherTargetReward", c.data).first, c.code) << c.what;
    // The other edition keeps its own claims: its target 2 of crystal is still open, for 30 of unit 20.
    const int64_t other = units(20);
    ASSERT_EQ(
        request("ActivityGatherAction", "getGatherTargetReward", {{"resType", 1}, {"target", 2}, {"type", 89}}).first,
        1);
    EXPECT_EQ(units(20), other + 30);
    // Oil starts at nothing; 4 million brought home reach its first target.
    noteGathered(server->world(), kPlayer, 3, 4000000);
    auto after = request("ActivityGatherAction", "openActivityGather", {{"type", 20}}).second;
    EXPECT_EQ(after["activityGatherTargetVOs"][2]["target1"], 1);
    EXPECT_EQ(after["activityGatherTargetVOs"][2]["gather"], 4000000);
}

}  // namespace
