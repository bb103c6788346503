// The devserver's army groups over a real loopback link: the seeded army
// group as the demo role sees it, the posts checked on every action, and the
// changes each allowed action makes.
#include "devserver/ArmyGroups.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The tests share one pattern: guild() sends a request and returns the reply code with the body,
// and where a request may change something, a second request or the stored record is read to see
// whether it did. The ranks show as the job number: 1 the leader, 2 a deputy, 3 a member.
class ArmyGroupsTest : public DemoRoleFixture {
protected:
    // Left empty because the GuildAction requests here are answered without this fixture adding a
    // handler.
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> guild(const std::string& method, const Json& data = Json::object()) {
        return request("GuildAction", method, data);
    }
    // A body without a job field gives 0, which is none of the three posts, so a comparison with
    // 1, 2 or 3 then fails. The body must be a JSON object, since value() throws on other types.
    int job() { return guild("openGuild").second.value("job", 0); }
    // Reads the world's stored record directly, not through a request, so a test can tell whether
    // the army group's change also reached the role. A missing record becomes an empty object, and
    // comparing one of its fields with a number fails.
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    // The demo role made leader: up to deputy by its contribution, then the
    // long-away leader impeached.
    void becomeLeader() {
        // The promotion has to come first, because a plain member who impeaches the leader is
        // refused with 21. The ASSERT macros return without a value, so this helper must be void,
        // and a failure ends the helper but not the test that called it.
        ASSERT_EQ(guild("promotion").second.value("state", 0), 1);
        ASSERT_EQ(guild("impeGuildLeader", {{"resignId", kSeedLeader}}).second.value("state", 0), 1);
        ASSERT_EQ(job(), 1);
    }
};

// Fixes the starting state the other tests count from: six members, the demo role with job 3, and
// two applications waiting.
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
    // The role's own row comes apart, in guildPlayerVO, so this list has five entries where count
    // says six.
    ASSERT_EQ(members["guildPlayerVOs"].size(), 5u);
    EXPECT_EQ(members["guildPlayerVOs"][0]["job"], 1) << "the leader first";

    auto [acode, applies] = guild("getGuildApplyList");
    ASSERT_EQ(acode, 1);
    // size() on an object would count its keys, so the type is settled before the two applications
    // are counted.
    ASSERT_TRUE(applies.is_array());
    EXPECT_EQ(applies.size(), 2u);
}

// A refusal code alone would not show that the action was left undone, so the state is read back
// after the whole table has run.
TEST_F(ArmyGroupsTest, AMemberIsRefusedEveryRightOfTheLeadersAndNothingChanges) {
    // Each row carries its own request data because the methods name their target under different
    // keys, such as kickId, promoteId and attornId.
    struct Case {
        const char* method;
        Json data;
        int code;
    };
    // The rows are otherwise well formed, so the post decides: attornGuild carries its typed ok,
    // and editGuildInfo has its four fields in range, where a fault in either would give 3. The
    // last row gets 17 although a member may not kick, so the target is looked up before the right
    // is checked.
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
    // The data goes into the failure message because some methods appear in more than one row.
    for (const Case& c : cases) {
        EXPECT_EQ(guild(c.method, c.data).first, c.code) << c.method << " " << c.data.dump();
    }
    EXPECT_EQ(guild("getGuildApplyList").second.size(), 2u);
    EXPECT_EQ(guild("openGuild").second["count"], 6);
    EXPECT_EQ(job(), 3);
}

// One run through the ranks, in which each step relies on the one before: member, deputy, then
// leader. Reordering the calls changes who holds which post and so which code is due.
TEST_F(ArmyGroupsTest, ADeputyKicksOnlyMembersAndTheLeaderRulesEveryone) {
    ASSERT_EQ(guild("promotion").second["state"], 1);
    EXPECT_EQ(info()["job"], 2) << "the role's record follows";
    // The promotion is paid for with 100 of the role's contribution.
    EXPECT_EQ(guild("getGuildPlayerInfo").second["guildPlayerVO"]["contr"], kJoinContribution - 100);
    // A deputy may not remove another deputy, but the ordinary member 930005 goes, which takes the
    // count from 6 to 5.
    EXPECT_EQ(guild("kickGuildPlayer", {{"kickId", kSeedDeputy}}).first, 21);
    EXPECT_EQ(guild("kickGuildPlayer", {{"kickId", 930005}}).second["state"], 1);
    EXPECT_EQ(guild("openGuild").second["count"], 5);

    // The same call is refused with 21 for a member; as a deputy the role may make it, and it
    // takes the leader's post.
    ASSERT_EQ(guild("impeGuildLeader", {{"resignId", kSeedLeader}}).second["state"], 1);
    EXPECT_EQ(job(), 1);
    // The impeached leader is a deputy now, beside the seeded one.
    EXPECT_EQ(guild("promoteGuildPlayer", {{"promoteId", 930003}}).first, 21) << "two deputies at most";
    // Dismissing the seeded deputy leaves the former leader as the one deputy, so the promotion of
    // 930003 refused just above now fits under the limit of two.
    EXPECT_EQ(guild("resignationDeputy", {{"resignId", kSeedDeputy}}).second["state"], 1);
    EXPECT_EQ(guild("promoteGuildPlayer", {{"promoteId", 930003}}).second["state"], 1);
    EXPECT_EQ(guild("resignationDeputy", {{"resignId", 930004}}).first, 21) << "only a deputy is dismissed";
    EXPECT_EQ(guild("agreeGuildApply", {{"applyPlayerId", kSeedApplicant}}).second["state"], 1);
    EXPECT_EQ(guild("agreeGuildApply", {{"applyPlayerId", kSeedApplicant}}).second["state"], 2) << "handled already";
    // One of the two seeded applications was agreed above; after this call the list has to be
    // empty.
    EXPECT_EQ(guild("refuseAllApply").second["state"], 1);
    EXPECT_TRUE(guild("getGuildApplyList").second.empty());
    EXPECT_EQ(guild("quitGuild").first, 21) << "a leader leaves only as the last member";
}

// The confirmation is compared exactly: a missing ok and an upper-case OK both give 3 and leave
// the leadership in place, or the third call would no longer come from the leader.
TEST_F(ArmyGroupsTest, TheLeadershipMovesOnlyWithTheTypedOk) {
    becomeLeader();
    EXPECT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}}).first, 3);
    EXPECT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}, {"ok", "OK"}}).first, 3);
    ASSERT_EQ(guild("attornGuild", {{"attornId", kSeedDeputy}, {"ok", "ok"}}).second["state"], 1);
    // Checks just that the post was given up; which one the former leader holds afterwards is left
    // open.
    EXPECT_NE(job(), 1);
    EXPECT_EQ(guild("openGuild").second["leaderName"], "寒霜猎隼");
}

TEST_F(ArmyGroupsTest, TheNoticeAndRulesAreCheckedAndKept) {
    becomeLeader();
    // Each entry breaks a single rule: a joinType of 3, a level of 101, a combat value of 17
    // digits, a fraction, and a missing notice. The other fields stay acceptable, so the 3 can be
    // traced to that one fault.
    for (const Json& bad : {Json{{"joinType", 3}, {"joinCond", "0,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "101,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1,10000000000000000"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1.5,0"}, {"notice", ""}, {"decl", ""}},
                            Json{{"joinType", 1}, {"joinCond", "1,0"}, {"decl", ""}}}) {
        EXPECT_EQ(guild("editGuildInfo", bad).first, 3) << bad.dump();
    }
    // Both numbers sit on their upper limit: 101 was refused for the level, and one more than
    // these sixteen nines was refused for the combat.
    const Json good{{"joinType", 1}, {"joinCond", "100,9999999999999999"}, {"notice", "新公告"}, {"decl", "新宣言"}};
    ASSERT_EQ(guild("editGuildInfo", good).second["state"], 1);
    // A fresh openGuild shows the values were kept and not merely echoed. The reply spells the key
    // joincond, while the request takes joinCond.
    auto ov = guild("openGuild").second;
    EXPECT_EQ(ov["joincond"], "100,9999999999999999");
    EXPECT_EQ(ov["notice"], "新公告");
    EXPECT_EQ(ov["joinType"], 1);
}

TEST_F(ArmyGroupsTest, SignatureDutyAndLeavingAreKeptInTheRolesRecord) {
    EXPECT_EQ(guild("editGuildPlayerInfo", {{"signature", "守住"}}).second["state"], 1);
    EXPECT_EQ(guild("getGuildPlayerInfo").second["guildPlayerVO"]["signature"], "守住");
    // One character over the limit. The parentheses matter, since braces would build a string from
    // the two listed characters. Plain ASCII keeps the byte count and the character count equal.
    EXPECT_EQ(guild("editGuildPlayerInfo", {{"signature", std::string(kMaxSignature + 1, 'x')}}).first, 3);
    // Duties 0 and 4 and a request without the field give 3, while 2 is accepted below.
    for (const Json& bad : {Json{{"garrison", 0}}, Json{{"garrison", 4}}, Json::object()}) {
        EXPECT_EQ(guild("setGarrison", bad).first, 3) << bad.dump();
    }
    ASSERT_EQ(guild("setGarrison", {{"garrison", 2}}).second["state"], 1);
    EXPECT_EQ(info()["garrison"], 2);

    ASSERT_EQ(guild("quitGuild").second["state"], 1);
    // Leaving clears both fields in the role's record; a guildId of 0 means no army group.
    EXPECT_EQ(info()["guildId"], 0);
    EXPECT_EQ(info()["guildLv"], 0);
    EXPECT_EQ(guild("openGuild").first, 21) << "no army group any more";
}

TEST_F(ArmyGroupsTest, ALeaderAloneLeavesAndTheArmyGroupIsDissolved) {
    becomeLeader();
    // The int64_t{...} wrappers give the braced list one element type, without which the loop does
    // not compile. A leader may kick the former leader and the deputy too, so six members less
    // five leaves the count of 1 checked below.
    for (int64_t id : {kSeedLeader, kSeedDeputy, int64_t{930003}, int64_t{930004}, int64_t{930005}}) {
        ASSERT_EQ(guild("kickGuildPlayer", {{"kickId", id}}).second["state"], 1) << id;
    }
    EXPECT_EQ(guild("openGuild").second["count"], 1);
    ASSERT_EQ(guild("quitGuild").second["state"], 1);
    // Its id in the record again finds no army group.
    server->world().patchPlayerInfo(kPlayer, {{"guildId", kSeedGuild}});
    // Without the patch the refusal could come from the cleared guildId, as after an ordinary
    // quit, and would say nothing about the army group itself.
    EXPECT_EQ(guild("openGuild").first, 21);
}

TEST_F(ArmyGroupsTest, ALinkWithoutARoleIsRefused) {
    // A second link that connects but never logs in, so the server has no role to act for. Its
    // code, -2, differs from the 21 a role without the right gets.
    BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    EXPECT_EQ(requestOn(bare, "GuildAction", "openGuild", Json::object()).first, -2);
}


// Starts from a role outside any army group, which searching, applying and founding need: a member
// who applies or founds is refused with 21.
class ArmyGroupFinderTest : public ArmyGroupsTest {
protected:
    // The base set-up must run first, since quitGuild needs the server and the link. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        ArmyGroupsTest::SetUp();
        ASSERT_EQ(guild("quitGuild").second.value("state", 0), 1);
    }
    // Fields not named keep their values, so a test can lower the level and leave the combat as it
    // was.
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    // A function that returns a value cannot use ASSERT, so a wrong code is recorded and the reply
    // is handed back anyway.
    Json pageOf(const std::string& method, int page, const Json& extra = Json::object()) {
        Json data = extra;
        data["nowPage"] = page;
        auto [code, reply] = guild(method, data);
        EXPECT_EQ(code, 1) << method << " page " << page;
        return reply;
    }
    // Asks for the pages anew on each call, so operate and count show the state after the latest
    // action. Three pages cover the 25 army groups; a name on none of them gives null.
    Json rowNamed(const std::string& name) {
        for (int p = 1; p <= 3; ++p) {
            // The rows are copied out because the reply is a temporary; looping over its data
            // member directly would leave the loop with a dangling reference.
            const Json rows = pageOf("noOpenGuildList", p)["data"];
            for (const auto& row : rows) {
                if (row["guildName"] == name) return row;
            }
        }
        return Json();
    }
};

TEST_F(ArmyGroupFinderTest, TheRankingComesInPagesOfTenAndTheSearchAndTheJoinableListFilterIt) {
    const Json first = pageOf("noOpenGuildList", 1);
    ASSERT_EQ(first["data"].size(), 10u);
    EXPECT_TRUE(first["hasNext"].get<bool>());
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(first["data"][i]["rank"], static_cast<int>(i) + 1);
    // Index 3 on the first page, so the seeded army group is ranked fourth.
    EXPECT_EQ(first["data"][3]["guildId"], kSeedGuild);
    const Json last = pageOf("noOpenGuildList", 3);
    EXPECT_EQ(last["data"].size(), 5u) << "25 army groups";
    EXPECT_FALSE(last["hasNext"].get<bool>());
    EXPECT_EQ(guild("noOpenGuildList", {{"nowPage", 0}}).first, 3);

    // The search matches part of a name: two characters find two army groups.
    const Json found = pageOf("searchGuild", 1, {{"guildName", "钢铁"}});
    ASSERT_EQ(found["data"].size(), 2u);
    EXPECT_EQ(found["data"][0]["guildName"], "钢铁兄弟会");
    EXPECT_TRUE(pageOf("searchGuild", 1, {{"guildName", "无此名"}})["data"].empty());

    // Level 1 with no combat: the full one, the level-60 one and the 500K ones drop out.
    patch({{"lv", 1}, {"comat", 0}});
    // Counted so that the checks in the loop cannot pass on an empty list: above 0 means rows were
    // examined, below 25 means some were filtered out. The shorter list may end before page 3,
    // which must still answer with code 1.
    size_t joinable = 0;
    for (int p = 1; p <= 3; ++p) {
        const Json rows = pageOf("chooseCanJoinGuild", p)["data"];
        for (const auto& row : rows) {
            ++joinable;
            EXPECT_LT(row["count"].get<int>(), row["countMax"].get<int>());
            EXPECT_TRUE(row["joincond"] == "0,0") << row["guildName"];
        }
    }
    EXPECT_GT(joinable, 0u);
    EXPECT_LT(joinable, 25u);
}

// Follows one role through a pending application, its withdrawal, a full army group and one that
// takes it at once.
TEST_F(ArmyGroupFinderTest, ApplyingJoinsAtOnceOrWaitsAndAPendingApplicationIsWithdrawnEvenWhenFull) {
    patch({{"lv", 50}, {"comat", 900000}});
    // The seeded army group approves: pending, shown as operate 2.
    auto [code, reply] = guild("applyGuild", {{"guildId", kSeedGuild}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["state"], 2);
    EXPECT_EQ(rowNamed("钢铁兄弟会")["operate"], 2);
    EXPECT_EQ(info()["guildId"], 0);
    // A condition no longer met does not keep the application in place.
    patch({{"lv", 1}});
    // Level 1 is below the 20 in the seeded condition "20,50000". The refused call leaves the
    // earlier application pending, or the cancel that follows would get 21.
    EXPECT_EQ(guild("applyGuild", {{"guildId", kSeedGuild}}).first, 21);
    EXPECT_EQ(guild("cancelApplyGuild", {{"guildId", kSeedGuild}}).second["state"], 1);
    EXPECT_EQ(rowNamed("钢铁兄弟会")["operate"], 1);
    EXPECT_EQ(guild("cancelApplyGuild", {{"guildId", kSeedGuild}}).first, 21) << "nothing pending";
    EXPECT_EQ(guild("applyGuild", {{"guildId", 999999}}).first, 17);

    // The full army group (rank 1) refuses; an open one takes the role at once at its own level.
    patch({{"lv", 50}});
    const Json full = rowNamed("北境雄狮");
    EXPECT_EQ(full["count"], full["countMax"]);
    // The role meets level 50 and 900000 combat here, and the id comes from the listed row, so no
    // id is fixed in the test.
    EXPECT_EQ(guild("applyGuild", {{"guildId", full["guildId"]}}).first, 21);
    const Json open = rowNamed("雷霆战狼");
    ASSERT_EQ(open["joinType"], 1);
    // State 1 means joined, against the 2 of a pending application, and the record takes the army
    // group's id and level at once.
    auto [jcode, joined] = guild("applyGuild", {{"guildId", open["guildId"]}});
    ASSERT_EQ(jcode, 1);
    EXPECT_EQ(joined["state"], 1);
    EXPECT_EQ(info()["guildId"], open["guildId"]);
    EXPECT_EQ(info()["guildLv"], open["lv"]);
    EXPECT_EQ(guild("openGuild").second["job"], 3);
    EXPECT_EQ(guild("applyGuild", {{"guildId", kSeedGuild}}).first, 21) << "already a member";
}

// The role is short of lead from the start, yet a bad name gives 3 and a taken one 21, so the name
// is judged before the price.
TEST_F(ArmyGroupFinderTest, FoundingChecksTheNameAndThePriceAndMakesTheRoleLeader) {
    patch({{"crystal", 600000}, {"ferrum", 600000}, {"oil", 600000}, {"lead", 499999}, {"gold", 49}, {"vipLv", 0}});
    auto create = [&](const std::string& name, int cost) {
        return guild("createGuild", {{"guildName", name}, {"decl", "<b>hi</b>"}, {"joinType", 1}, {"costType", cost}});
    };
    EXPECT_EQ(create("", 1).first, 3);
    EXPECT_EQ(create("A B", 1).first, 3);
    // The limits fit a CJK character counting as two of twelve: six of them or 12 letters pass,
    // while seven (14) or 13 letters do not.
    EXPECT_EQ(create("ABCDEFGHIJKLM", 1).first, 3) << "13 letters";
    EXPECT_EQ(create("一二三四五六七", 1).first, 3) << "7 CJK";
    EXPECT_EQ(create("钢铁兄弟会", 1).first, 21) << "taken";
    EXPECT_EQ(create("一二三四五六", 1).first, 4) << "lead short";
    EXPECT_EQ(create("一二三四五六", 2).first, 12) << "49 gold";
    // At vipLv 1 the gold founding succeeds with 0 gold, where 49 gold at vipLv 0 was refused with
    // 12.
    patch({{"vipLv", 1}, {"gold", 0}});
    auto [code, reply] = create("一二三四五六", 2);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["guildName"], "一二三四五六");
    const Json me = info();
    EXPECT_EQ(me["guildId"], reply["guildId"]);
    EXPECT_EQ(me["gold"], 0);
    EXPECT_EQ(me["crystal"], 600000) << "gold paid, resources kept";
    EXPECT_EQ(guild("openGuild").second["job"], 1);
    EXPECT_EQ(guild("openGuild").second["decl"], "<b>hi</b>");
    // Lead is still 499999, so a 21 and not a 4 shows that membership is checked before the price.
    EXPECT_EQ(create("ABCDEFGHIJKL", 1).first, 21) << "already in one";
}

TEST_F(ArmyGroupFinderTest, FoundingWithResourcesTakesHalfAMillionOfEach) {
    // Three resources equal the price exactly, which is enough. Ferrum starts higher to show a
    // subtraction and not a reset: 700000 less 500000 leaves 200000.
    patch({{"crystal", 500000}, {"ferrum", 700000}, {"oil", 500000}, {"lead", 500000}, {"gold", 10}});
    ASSERT_EQ(guild("createGuild", {{"guildName", "ABCDEFGHIJKL"}, {"decl", ""}, {"joinType", 2}, {"costType", 1}}).first,
              1);
    const Json me = info();
    EXPECT_EQ(me["crystal"], 0);
    EXPECT_EQ(me["ferrum"], 200000);
    EXPECT_EQ(me["gold"], 10);
}

}  // namespace
