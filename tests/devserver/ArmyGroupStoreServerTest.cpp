// The army group's store, technologies, donations, welfare and activity
// ranking of the devserver over a real loopback link, as the demo role (a
// member of the seeded army group, level 3, with 120 contribution) sees them.
#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/ArmyGroups.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// Requests go through guild(), while setInfo() writes balances straight into the player's stored
// data, so a test can start from amounts that just cover or just miss a price.
class ArmyGroupStoreServerTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> guild(const std::string& method, const Json& data = Json::object()) {
        return request("GuildAction", method, data);
    }
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    void setInfo(const Json& patch) { server->world().patchPlayerInfo(kPlayer, patch); }
    static Json rowOf(const Json& list, int id) {
        for (const auto& r : list)
            if (r.value("templateId", 0) == id) return r;
        // A missing row comes back as null, so comparing its unlock with true or false fails
        // rather than passing by chance.
        return Json();
    }
};

TEST_F(ArmyGroupStoreServerTest, TheStoreSellsAgainstContributionWithinTheLimitAndTheArmyGroupsLevel) {
    auto [code, shop] = guild("openGuildShop");
    ASSERT_EQ(code, 1);
    EXPECT_EQ(shop["contr"], kJoinContribution);
    EXPECT_EQ(shop["shopVOs"].size(), 19u);
    EXPECT_EQ(shop["gemVOs"].size(), 14u);
    EXPECT_EQ(rowOf(shop["shopVOs"], 44)["unlock"], true) << "level 2 row, army group at 3";
    EXPECT_EQ(rowOf(shop["shopVOs"], 43)["unlock"], false) << "level 4 row";
    // Gem rows have no level condition, so the field is absent instead of true.
    EXPECT_FALSE(rowOf(shop["gemVOs"], 44).contains("unlock"));

    struct Case {
        const char* what;
        const char* method;
        int shopId;
        int code;
        // The contribution left after the case, checked for refusals too, so that a refused
        // exchange is shown to cost nothing.
        int64_t contr;
    };
    // The order matters, as each case starts with what the one before left: 120 - 80 = 40, too
    // little for the 100 of the second. Both lists have a row 44 with its own price, and id 43
    // exists only among the props, so the method decides which list an id refers to.
    const Case cases[] = {
        {"gem 44 costs 80", "exChangeGuildGemShop", 44, 1, 40},
        {"props 44 costs 100, 40 left", "exChangeGuildShop", 44, 21, 40},
        {"props 43 is locked", "exChangeGuildShop", 43, 21, 40},
        {"no such gem row", "exChangeGuildGemShop", 43, 3, 40},
    };
    // Both rows 44 are compared with one count of item 44, so a refused exchange that still handed
    // out goods would show.
    const int64_t held = bagCount(server->world(), kPlayer, 44);
    for (const auto& c : cases) {
        auto [ccode, reply] = guild(c.method, {{"shopId", c.shopId}});
        EXPECT_EQ(ccode, c.code) << c.what;
        if (ccode == 1) {
            EXPECT_EQ(reply["exCount"], 1) << c.what;
        }
        EXPECT_EQ(guild("openGuildShop").second["contr"], c.contr) << c.what;
    }
    // The store lists the count as excount, the exchange's reply as exCount.
    EXPECT_EQ(rowOf(guild("openGuildShop").second["gemVOs"], 44)["excount"], 1);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 44), held + 1) << "the one exchange that went through";
}

TEST_F(ArmyGroupStoreServerTest, ADonationTakesTheStepsCostFromThePlayerAndRaisesTheTechnology) {
    // Crystal covers two donations, 50000 + 400000, and leaves 50000. Iron ore is too low for its
    // first step, and 12 gold pays a first step of 5 but not a third of 15.
    setInfo({{"crystal", 500000}, {"ferrum", 10}, {"gold", 12}});
    auto [code, tech] = guild("openGuildTech");
    ASSERT_EQ(code, 1);
    ASSERT_EQ(tech["guildTechVOs"].size(), 17u);
    // Kept as the starting point, because the seeded experience is not fixed here; the donations
    // are checked as additions to it.
    const Json first = tech["guildTechVOs"][0];
    EXPECT_EQ(tech["guildDonationVO"]["crystalcount"], 0);

    // First crystal donation: 50000 crystal, 1 experience; the second: 400000 for 2.
    auto [c1, d1] = guild("donationTech", {{"type", 1}, {"donaType", 1}, {"id", 1}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(d1["crystal"], 450000);
    EXPECT_EQ(d1["crycount"], 1);
    EXPECT_EQ(d1["exp"], first["exp"].get<int64_t>() + 1);
    EXPECT_EQ(info()["crystal"], 450000);
    auto [c2, d2] = guild("donationTech", {{"type", 1}, {"donaType", 1}, {"id", 1}});
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(d2["crystal"], 50000);
    // 1 from the first donation and 2 from the second give 3 in all.
    EXPECT_EQ(d2["exp"], first["exp"].get<int64_t>() + 3);

    // Refusals change nothing: short of iron ore, gold for the step of 3 (15) above 12, a locked technology.
    struct Case {
        const char* what;
        Json data;
        int code;
    };
    // The locked case would cost only 5 gold at iron ore's first step, which the player has, so
    // its 21 comes from the lock and not from the price. The two shortages have codes of their
    // own: 4 for a resource, 12 for gold.
    const Case cases[] = {
        {"iron ore short", {{"type", 2}, {"donaType", 1}, {"id", 1}}, 4},
        {"gold short at step 3", {{"type", 1}, {"donaType", 2}, {"id", 1}}, 12},
        {"technology 17 locked at level 3", {{"type", 2}, {"donaType", 2}, {"id", 17}}, 21},
        {"no such resource", {{"type", 6}, {"donaType", 1}, {"id", 1}}, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(guild("donationTech", c.data).first, c.code) << c.what;
    EXPECT_EQ(info()["gold"], 12);
    EXPECT_EQ(info()["ferrum"], 10);
    // Iron ore's own count is still 0: gold at its first step costs 5.
    auto [c3, d3] = guild("donationTech", {{"type", 2}, {"donaType", 2}, {"id", 1}});
    ASSERT_EQ(c3, 1);
    EXPECT_EQ(d3["gold"], 7);
    EXPECT_EQ(d3["fecount"], 1);
}

TEST_F(ArmyGroupStoreServerTest, TheWelfareIsClaimedOnceAndTheRankingPutsTheAskerApart) {
    const int64_t titanium = info().value("titanium", int64_t{0});
    auto [code, welfare] = guild("showGuildWelfare");
    ASSERT_EQ(code, 1);
    const int64_t claimable = welfare["welfareTitan"];
    // The amount depends on the seeded data, but it must be above 0, or the first claim would be
    // refused like the second.
    ASSERT_GT(claimable, 0);
    EXPECT_EQ(welfare["getTitan"], 0);

    auto [c1, claimed] = guild("getWelfareRes");
    ASSERT_EQ(c1, 1);
    // The claim moves the whole amount from welfareTitan to getTitan and adds it to the player's
    // titanium.
    EXPECT_EQ(claimed["welfareTitan"], 0);
    EXPECT_EQ(claimed["getTitan"], claimable);
    EXPECT_EQ(info()["titanium"], titanium + claimable);
    EXPECT_EQ(guild("getWelfareRes").first, 21) << "nothing left to claim";
    // Read again after the refused second claim, to show that it paid nothing.
    EXPECT_EQ(info()["titanium"], titanium + claimable);

    auto [c2, rank] = guild("showGuildActiveRank");
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(rank["guildPlayerVO"]["playerId"], kPlayer);
    // The list has the six other entries; the asker's own comes separately in guildPlayerVO.
    EXPECT_EQ(rank["guildPlayerVOs"].size(), 6u);
    // Starting at the largest value lets the first row pass. From then on each row may equal the
    // one before it but not exceed it, so ties are allowed.
    int64_t last = INT64_MAX;
    for (const auto& m : rank["guildPlayerVOs"]) {
        EXPECT_LE(m["dayActive"].get<int64_t>(), last);
        last = m["dayActive"];
    }
}

}  // namespace
