// The devserver's army groups over a real loopback link: the seeded army
// group as the demo role sees it, the posts checked on every action, and the
// changes each allowed action makes.
#include "devserver/ArmyGroups.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

class ArmyGroupsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> guild(const std::string& method, const Json& data = Json::object()) {
        return request("GuildAction", method, data);
    }
    int job() { return guild("openGuild").second.value("job", 0); }
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    // The demo role made leader: up to deputy by its contribution, then the
    // long-away leader impeached.
    void becomeLeader() {
        ASSERT_EQ(guild("promotion").second.value("state", 0), 1);
        ASSERT_EQ(guild("impeGuildLeader", {{"resignId", kSeedLeader}}).second.value("state", 0), 1);
        ASSERT_EQ(job(), 1);
    }
};

TEST_F(ArmyGroupsTest, TheDemoRoleIsAMemberOfTheSeededArmyGroupWithItsMembersAndApplications) {
    auto [code, ov] = guild("openGuild");
    ASSERT_EQ(code, 1);
    EXPECT_EQ(ov["guildName"], "钢铁兄弟会");
    EXPECT_EQ(ov["job"], 3);
    EXPECT_EQ(ov["count"], 6) << "five seeded and the demo role";
    EXPECT_EQ(ov["joincond"], "20,50000");

    auto [mcode, members] = guild("getGuildPlayerInfo");
    ASSERT_EQ(mcode, 1);
    EXPECT_EQ(members["guildPlayerVO"]["playerId"], kPlayer);
    EXPECT_EQ(members["guildPlayerVO"]["contr"], kJoinContribution);
    ASSERT_EQ(members["guildPlayerVOs"].size(), 5u);
    EXPECT_EQ(members["guildPlayerVOs"][0]["job"], 1) << "the leader first";

    auto [acode, applies] = guild("getGuildApplyList");
    ASSERT_EQ(acode, 1);
    ASSERT_TRUE(applies.is_array());
    EXPECT_EQ(applies.size(), 2u);
}

TEST_F(ArmyGroupsTest, AMemberIsRefusedEveryRightOfTheLeadersAndNothingChanges) {
    struct Case {
        const char* method;
        Json data;
        int code;
    };
    const Case cases[] = {
        {"refuseApply", {{"applyPlayerId", kSeedApplicant}}, 21},
        {"agreeGuildApply", {{"applyPlayerId", kSeedApplicant}}, 21},
        {"refuseAllApply", Json::object(), 21},
        {"kickGuildPlayer", {{"kickId", 930003}}, 21},
        {"promoteGuildPlayer", {{"promoteId", 930003}}, 21},
        {"resignationDeputy", {{"resignId", kSeedDeputy}}, 21},
        {"attornGuild", {{"attornId", 930003}, {"ok", "ok"}}, 21},
        {"impeGuildLeader", {{"resignId", kSeedLeader}}, 21},  // a member impeaches a deputy, not the leader
        {"impeGuildLeader", {{"resignId", kSeedDeputy}}, 21},  // the deputy has not been away
        {"editGuildInfo", {{"joinType", 1}, {"joinCond", "0,0"}, {"notice", "x"}, {"decl", "y"}}, 21},
        {"kickGuildPlayer", {{"kickId", 424242}}, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guild(c.method, c.data).first, c.code) << c.method << " " << c.data.dump();
    }
    EXPECT_EQ(guild("getGuildApplyList").second.size(), 2u);
    EXPECT_EQ(guild("openGuild").second["count"], 6);
    EXPECT_EQ(job(), 3);
}

TEST_F(ArmyGroupsTest, ADeputyKicksOnlyMembersAndTheLeaderRulesEveryone) {
    ASSERT_EQ(guild("promotion").second["state"], 1);
    EXPECT_EQ(info()["job"], 2) << "the role's record follows";
    EXPECT_EQ(guild("getGuildPlayerInfo").second["guildPlayerVO"]["contr"], kJoinContribution - 100);
    EXPECT_EQ(guild("kickGuildPlayer", {{"kickId", kSeedDeputy}}).first, 21);
    EXPECT_EQ(guild("kickGuildPlayer", {{"kickId", 930005}}).second["state"], 1);
    EXPECT_EQ(guild("openGuild").second["count"], 5);

    ASSERT_EQ(guild("impeGuildLeader", {{"resignId", kSeedLeader}}).second["state"], 1);
    EXPECT_EQ(job(), 1);
    // The impeached leader is a deputy now, beside the seeded one.
    EXPECT_EQ(guild("promoteGuildPlayer", {{"promoteId", 930003}}).first, 21) << "two deputies at most";
    EXPECT_EQ(guild("resignationDeputy", {{"resignId", kSeedDeputy}}).second["state"], 1);
    EXPECT_EQ(guild("promoteGuildPlayer", {{"promoteId", 930003}}).second["state"], 1);
    EXPECT_EQ(guild("resignationDeputy", {{"resignId", 930004}}).first, 21) << "only a deputy is dismissed";
    EXPECT_EQ(guild("agreeGuildApply", {{"applyPlayerId", kSeedApplicant}}).second["state"], 1);
    EXPECT_EQ(guild("agreeGuildApply", {{"applyPlayerId", kSeedApplicant}}).second["state"], 2) << "handled already";
    EXPECT_EQ(guild("refuseAllApply").second["state"], 1);
    EXPECT_TRUE(guild("getGuildApplyList").second.empty());
    EXPECT_EQ(guild("quitGuild").first, 21) << "a leader leaves only as the last member";
}

TEST_F(ArmyGroupsTest, TheLeadershipMovesOnlyWithTheTypedOk) {
    becomeLeader();
    EXPECT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}}).first, 3);
    EXPECT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}, {"ok", "OK"}}).first, 3);
    ASSERT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}, {"ok", "ok"}}).second["state"], 1);
    EXPECT_NE(job(), 1);
    EXPECT_EQ(guild("openGuild").second["leaderName"], "寒霜猎隼");
}

TEST_F(ArmyGroupsTest, TheNoticeAndRulesAreCheckedAndKept) {
    becomeLeader();
    for (const Json& bad : {Json{{"joinType", 3}, {"joinCond", "0,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "101,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1,10000000000000000"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1.5,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1,0"}, {"decl", ""}}}) {
        EXPECT_EQ(guild("editGuildInfo", bad).first, 3) << bad.dump();
    }
    const Json good{{"joinType", 1}, {"joinCond", "100,9999999999999999"}, {"notice", "新公告"}, {"decl", "新宣言"}};
    ASSERT_EQ(guild("editGuildInfo", good).second["state"], 1);
    auto ov = guild("openGuild").second;
    EXPECT_EQ(ov["joincond"], "100,9999999999999999");
    EXPECT_EQ(ov["notice"], "新公告");
    EXPECT_EQ(ov["joinType"], 1);
}

TEST_F(ArmyGroupsTest, SignatureDutyAndLeavingAreKeptInTheRolesRecord) {
    EXPECT_EQ(guild("editGuildPlayerInfo", {{"signature", "守住"}}).second["state"], 1);
    EXPECT_EQ(guild("getGuildPlayerInfo").second["guildPlayerVO"]["signature"], "守住");
    EXPECT_EQ(guild("editGuildPlayerInfo", {{"signature", std::string(kMaxSignature + 1, 'x')}}).first, 3);
    for (const Json& bad : {Json{{"garrison", 0}}, Json{{"garrison", 4}}, Json::object()}) {
        EXPECT_EQ(guild("setGarrison", bad).first, 3) << bad.dump();
    }
    ASSERT_EQ(guild("setGarrison", {{"garrison", 2}}).second["state"], 1);
    EXPECT_EQ(info()["garrison"], 2);

    ASSERT_EQ(guild("quitGuild").second["state"], 1);
    EXPECT_EQ(info()["guildId"], 0);
    EXPECT_EQ(info()["guildLv"], 0);
    EXPECT_EQ(guild("openGuild").first, 21) << "no army group any more";
}

TEST_F(ArmyGroupsTest, ALeaderAloneLeavesAndTheArmyGroupIsDissolved) {
    becomeLeader();
    for (int64_t id : {kSeedLeader, kSeedDeputy, int64_t{930003}, int64_t{930004}, int64_t{930005}}) {
        ASSERT_EQ(guild("kickGuildPlayer", {{"kickId", id}}).second["state"], 1) << id;
    }
    EXPECT_EQ(guild("openGuild").second["count"], 1);
    ASSERT_EQ(guild("quitGuild").second["state"], 1);
    // Its id in the record again finds no army group.
    server->world().patchPlayerInfo(kPlayer, {{"guildId", kSeedGuild}});
    EXPECT_EQ(guild("openGuild").first, 21);
}

TEST_F(ArmyGroupsTest, ALinkWithoutARoleIsRefused) {
    BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    EXPECT_EQ(requestOn(bare, "GuildAction", "openGuild", Json::object()).first, -2);
}

}  // namespace
