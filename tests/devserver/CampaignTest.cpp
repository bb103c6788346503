/*
 * Drives the campaign requests of a running dev server as the logged-in demo role and checks the
 * replies together with the stored record. Requests travel over the fixture's link, while states
 * are prepared by patching the world directly. recordStageFight and stageFightRefusal are called
 * on the world without a request, and missionFight then shows the same rules over the link. The
 * chapter and chest tests start from the fixture's progress; fight tests that need another
 * position or energy patch it first. Buff pushes are frames of their own, read with receive()
 * after the step that causes them.
 */
#include "devserver/Campaign.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role has reached stage 5 of chapter 3 with 48, 41 and 12 stars in
// chapters 1 to 3, 37 energy and no buffs. Chapter 1's chests hold 1 and 2
// command books (item 43) and buff 1; chapter 8's third chest buff 2.
class CampaignTest : public DemoRoleFixture {
protected:
    // Nothing is installed here, so the requests are answered by the handlers the server comes
    // with.
    void installHandlers(DevServer&) override {}
    // An unknown role gives an empty object, so a lookup yields null and the expectation fails,
    // where reading an empty optional would be undefined.
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    // Keeps the order of starsVOs, so index i of the result is stage i + 1.
    std::vector<int64_t> stageCounts(const Json& reply) {
        std::vector<int64_t> out;
        for (const Json& e : reply["starsVOs"]) out.push_back(e["count"].get<int64_t>());
        return out;
    }
    Json chapter(int c) {
        auto [code, reply] = request("PveAction", "openMission", {{"charId", c}});
        EXPECT_EQ(code, 1) << reply;
        return reply;
    }
    // Numbers the types by position from 1: buffs({0, 0, 0, 0, 14, 0, 0}) puts id 14 at type 5.
    // The expected lists therefore check the order of the kinds as well as their ids.
    static Json buffs(std::initializer_list<int> ids) {
        Json out = Json::array();
        int kind = 1;
        for (int id : ids) out.push_back({{"id", id}, {"type", kind++}});
        return out;
    }
};

TEST_F(CampaignTest, TheCampaignOpensWithOneBuffEntryAKind) {
    auto [code, reply] = request("PveAction", "openPve", nullptr);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply, buffs({0, 0, 0, 0, 0, 0, 0}));
    // The stored list names kind 5 alone. The reply must still have seven entries, with id 0 for
    // the kinds that are not stored.
    server->world().patchInterface(kPlayer, {{"pveBuffs", Json::array({{{"id", 14}, {"type", 5}}})}});
    std::tie(code, reply) = request("PveAction", "openPve", nullptr);
    EXPECT_EQ(reply, buffs({0, 0, 0, 0, 14, 0, 0}));
}

TEST_F(CampaignTest, AChapterGivesItsSixteenStagesAndChestStates) {
    // Chapter 1: all 48 stars, every chest to claim.
    Json one = chapter(1);
    // 16 stages at 3 stars each make the 48 of the chapter total.
    EXPECT_EQ(stageCounts(one), std::vector<int64_t>(16, 3));
    // charId in a stage's entry is the chapter, so the fifth stage of chapter 1 still says 1; the
    // stage is known by its place in the list.
    EXPECT_EQ(one["starsVOs"][4], (Json{{"charId", 1}, {"count", 3}}));
    // A chest's state is 0 while its stars are missing and 1 when it can be claimed; after a claim
    // it reads 2.
    EXPECT_EQ(one["pveRewardVO"], (Json{{"reward1", 1}, {"reward2", 1}, {"reward3", 1}}));
    // Chapter 2: 41 stars, the third chest not yet.
    EXPECT_EQ(chapter(2)["pveRewardVO"], (Json{{"reward1", 1}, {"reward2", 1}, {"reward3", 0}}));
    // Chapter 3: 12 stars over the four stages won.
    std::vector<int64_t> three(16, 0);
    // The role stands at stage 5, so stages 1 to 4 are won, and 4 times 3 stars give the chapter's
    // 12.
    std::fill(three.begin(), three.begin() + 4, 3);
    Json third = chapter(3);
    EXPECT_EQ(stageCounts(third), three);
    EXPECT_EQ(third["pveRewardVO"], (Json{{"reward1", 0}, {"reward2", 0}, {"reward3", 0}}));

    // Chapter 4 exists but lies beyond the progress, which gives code 21. The bodies below are
    // malformed instead and give 3: chapters 0 and 22 fall outside 1 to 21, one number is sent as
    // text, and one body is null.
    EXPECT_EQ(request("PveAction", "openMission", {{"charId", 4}}).first, 21) << "not reached yet";
    for (const Json& bad : {Json{{"charId", 0}}, Json{{"charId", 22}}, Json{{"charId", "1"}}, Json()}) {
        EXPECT_EQ(request("PveAction", "openMission", bad).first, 3) << bad.dump();
    }
}

TEST_F(CampaignTest, AClaimableChestIsTakenOnceAndItsContentsArrive) {
    // Read before the claim, so the checks compare gains and do not depend on how many books the
    // fixture starts with.
    const int64_t books = bagCount(server->world(), kPlayer, 43);
    auto [code, reply] = request("PveAction", "getCharReward", {{"charId", 1}, {"rewardId", 2}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["state"], 1);
    EXPECT_EQ(reply["playerInfoVO"]["playerId"], kPlayer);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 43), books + 2);
    EXPECT_EQ(chapter(1)["pveRewardVO"]["reward2"], 2);

    // A well-formed claim that cannot be granted is answered with state 0 and no playerInfoVO; the
    // bad chest number and the missing fields further down give code 3.
    std::tie(code, reply) = request("PveAction", "getCharReward", {{"charId", 1}, {"rewardId", 2}});
    EXPECT_EQ(reply, (Json{{"state", 0}})) << "taken already";
    std::tie(code, reply) = request("PveAction", "getCharReward", {{"charId", 2}, {"rewardId", 3}});
    EXPECT_EQ(reply, (Json{{"state", 0}})) << "41 of 48 stars";
    std::tie(code, reply) = request("PveAction", "getCharReward", {{"charId", 5}, {"rewardId", 1}});
    EXPECT_EQ(reply, (Json{{"state", 0}})) << "a chapter not reached";
    // Still 2 above the start: the three refused claims added no books.
    EXPECT_EQ(bagCount(server->world(), kPlayer, 43), books + 2);
    for (const Json& bad : {Json{{"charId", 1}, {"rewardId", 4}}, Json{{"charId", 1}}, Json{{"rewardId", 1}}}) {
        EXPECT_EQ(request("PveAction", "getCharReward", bad).first, 3) << bad.dump();
    }
}

TEST_F(CampaignTest, TheBuffChestRaisesTheKindAndPushesTheBuffs) {
    auto [code, reply] = request("PveAction", "getCharReward", {{"charId", 1}, {"rewardId", 3}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["state"], 1);
    // The reply to the claim holds the state, while the full list of kinds arrives in a separate
    // push.
    auto pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->callback, "notifyPVEBuff");
    EXPECT_EQ(Json::parse(pushed->json), buffs({1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(request("PveAction", "openPve", nullptr).second, buffs({1, 0, 0, 0, 0, 0, 0}));
    // A lower level of a kind already held does not replace it.
    server->world().patchInterface(
        kPlayer, {{"pveBuffs", buffs({3, 0, 0, 0, 0, 0, 0})}, {"pveChests", {{"1", Json::array({0, 0, 0})}}}});
    // Zeroing chapter 1's chest states makes the third chest claimable a second time. The claim
    // counts as taken, yet kind 1 stays at the held 3 because the chest offers 1, and the
    // unchanged list is pushed all the same.
    EXPECT_EQ(request("PveAction", "getCharReward", {{"charId", 1}, {"rewardId", 3}}).second["state"], 1);
    pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(Json::parse(pushed->json), buffs({3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(request("PveAction", "openPve", nullptr).second, buffs({3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CampaignTest, AStageFightRecordsStarsEnergyAndProgress) {
    struct Case {
        const char* name;
        int charId, missionId;  // before
        // The stage fought and the stars won there; a score of 0 is a loss.
        int cid, mid, score;
        int charAfter, missionAfter;
    };
    // Progress moves on when the stage reached is won: 3/5 becomes 3/6, and 3/16 becomes 4/1.
    // Winning an earlier stage or losing leaves it in place. After 21/16 there is no next chapter,
    // so the position becomes 21/17, one past the last stage.
    const Case cases[] = {
        {"TheStageReachedWon", 3, 5, 3, 5, 2, 3, 6},
        {"AnEarlierStageWon", 3, 5, 2, 4, 3, 3, 5},
        {"TheLastStageOfAChapter", 3, 16, 3, 16, 1, 4, 1},
        {"TheLastStageOfTheCampaign", 21, 16, 21, 16, 3, 21, 17},
        {"ALoss", 3, 5, 3, 5, 0, 3, 5},
    };
    for (const Case& c : cases) {
        // Progress and energy are set anew for each case, so neither carries over from the case
        // before.
        server->world().patchPlayerInfo(kPlayer, {{"charId", c.charId}, {"missionId", c.missionId}, {"energy", 10}});
        const Json after = recordStageFight(server->world(), kPlayer, c.cid, c.mid, c.score);
        EXPECT_EQ(after["charId"], c.charAfter) << c.name;
        EXPECT_EQ(after["missionId"], c.missionAfter) << c.name;
        // The energy is charged in the lost fight too.
        EXPECT_EQ(after["energy"], 10 - kStageEnergy) << c.name;
        // The returned record must be the stored one, field for field, since callers can pass it
        // on to the client.
        EXPECT_EQ(after, info()) << c.name;
    }
}

TEST_F(CampaignTest, AStagesBestStarsAreKeptAndTheChapterTotalFollows) {
    recordStageFight(server->world(), kPlayer, 3, 5, 2);
    // The 12 stars of stages 1 to 4 plus 2 for stage 5.
    EXPECT_EQ(info()["stars"][2]["count"], 14);
    recordStageFight(server->world(), kPlayer, 3, 5, 1);
    EXPECT_EQ(info()["stars"][2]["count"], 14) << "a worse win keeps the best";
    recordStageFight(server->world(), kPlayer, 3, 5, 3);
    // The better win replaces the 2 stars with 3, so the total rises by 1 from 14; adding the
    // whole score would give 17.
    EXPECT_EQ(info()["stars"][2]["count"], 15);
    EXPECT_EQ(stageCounts(chapter(3))[4], 3);
    // A chapter beyond the list gets its entry.
    server->world().patchPlayerInfo(kPlayer, {{"charId", 5}, {"missionId", 1}});
    recordStageFight(server->world(), kPlayer, 5, 1, 3);
    // The list had three chapters. Chapter 4 is filled in with 0 stars so that a chapter's index
    // stays its number minus 1.
    ASSERT_EQ(info()["stars"].size(), 5u);
    EXPECT_EQ(info()["stars"][3]["count"], 0);
    EXPECT_EQ(info()["stars"][4]["count"], 3);
}

TEST_F(CampaignTest, AStageFightIsRefusedBeyondTheProgressOrWithoutEnergy) {
    // 0 means the fight may go ahead.
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 3, 5), 0);
    // Every stage of a chapter already passed is open, even one numbered above the current stage
    // 5.
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 2, 16), 0);
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 3, 6), 21);
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 4, 1), 21);
    // Stage 17 does not exist in a chapter, so this is code 3 and not the 21 of a stage still to
    // be reached.
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 3, 17), 3);
    server->world().patchPlayerInfo(kPlayer, {{"energy", 0}});
    // Stage 1/1 is open by progress, which leaves the empty energy as the reason for 13.
    EXPECT_EQ(stageFightRefusal(server->world(), kPlayer, 1, 1), 13);

    // Through the fight request: refused before any battle.
    const Json army = Json::array({{{"p", 1}, {"i", 1}, {"n", 100}, {"ci", 0}}});
    EXPECT_EQ(request("WarAction", "missionFight", {{"cid", 1}, {"mid", 1}, {"t", army}}).first, 13);
    server->world().patchPlayerInfo(kPlayer, {{"energy", 5}});
    // With energy back at 5, the refusal can come from the progress alone.
    EXPECT_EQ(request("WarAction", "missionFight", {{"cid", 3}, {"mid", 6}, {"t", army}}).first, 21);
    auto [code, reply] = request("WarAction", "missionFight", {{"cid", 1}, {"mid", 1}, {"t", army}});
    ASSERT_EQ(code, 1);
    // One fight takes 1 of the 5 energy. The fought stage lies behind the progress, so the chapter
    // stays 3 whatever the result.
    EXPECT_EQ(reply["info"]["energy"], 4);
    EXPECT_EQ(reply["info"]["charId"], 3);
    EXPECT_EQ(reply["info"], info());
}

TEST_F(CampaignTest, AScriptedBuffPushGoesToEveryRoleAndIsKept) {
    // A second role on its own link shows that the push reaches more than the demo role.
    BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    const Json list = buffs({2, 0, 7, 0, 0, 0, 0});
    // False tells the caller that the callback is not a buff push and was not handled here.
    EXPECT_FALSE(pushPveBuffToAll(*server, "notifyTaskWorld", list));
    ASSERT_TRUE(pushPveBuffToAll(*server, "notifyPVEBuff", list));
    for (BlockingLink* on : {&link, &novice}) {
        auto pushed = on->receive();
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->callback, "notifyPVEBuff");
        EXPECT_EQ(Json::parse(pushed->json), list);
    }
    EXPECT_EQ(request("PveAction", "openPve", nullptr).second, list);
    // An object in place of a list still counts as handled, but the kept buffs must survive it, as
    // the next request shows.
    EXPECT_TRUE(pushPveBuffToAll(*server, "notifyPVEBuff", Json{{"id", 1}})) << "no list: logged";
    EXPECT_EQ(request("PveAction", "openPve", nullptr).second, list);
}

}  // namespace
