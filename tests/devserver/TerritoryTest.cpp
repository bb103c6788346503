/*
 * Runs the army group war requests against the demo role: owners and ranks, strongpoints, the
 * attack cooldown, spying, buffs and the log. A fight is not requested but reported through
 * recordStrongpointFight, and later replies show it as a new owner, a cooldown and a log entry.
 * Time comes from a clock that moves only when a test stores a new value, so waits can be compared
 * exactly. Code 3 answers bad arguments, 4 too little crystal and 12 too little gold.
 */
#include "devserver/Territory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role belongs to army group 301, which holds territories 1 and 3.
class TerritoryTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        // The lambda holds its own shared pointer, so the clock outlives the fixture's member if
        // the handlers are still around. It is atomic so that a test may store a new time while a
        // handler reads it on another thread.
        installTerritoryHandlers(s, [c = clock] { return c->load(); });
    }
    std::pair<int, Json> war(const std::string& method, const Json& data = Json()) {
        return request("GuildwarAction", method, data);
    }
    int64_t field(const char* key) { return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(1000);
};

TEST_F(TerritoryTest, TheWarListsOwnersAndRanksTheArmyGroups) {
    auto [code, reply] = war("openGuildwar");
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["count"], 2);
    ASSERT_EQ(reply["territoryVOs"].size(), 20u);
    // The list is in id order, so index 0 is territory 1 and index 2 is territory 3. A guildId of
    // 0 means that nobody holds the territory.
    EXPECT_EQ(reply["territoryVOs"][0]["guildId"], 301);
    EXPECT_EQ(reply["territoryVOs"][2]["guildId"], 301);
    EXPECT_EQ(reply["territoryVOs"][3]["guildId"], 0);
    EXPECT_EQ(reply["territoryRankVO"]["rank"], 1);
    EXPECT_EQ(reply["territoryRankVOs"].size(), 2u);

    // A role without an army group holds nothing and is not ranked.
    patch({{"guildId", 0}});
    reply = war("openGuildwar").second;
    EXPECT_EQ(reply["count"], 0);
    EXPECT_EQ(reply["territoryRankVO"]["rank"], 0);
}

TEST_F(TerritoryTest, ATerritoryHasNineStrongpointsOfItsOwnIdRange) {
    auto [code, t] = war("openTerritory", {{"terrId", 4}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(t["strongpointVOs"].size(), 9u);
    // Territory n has the ids from (n - 1) * 9 + 1 to n * 9. For territory 4 that is 28 to 36, and
    // 37 is already the first of territory 5.
    EXPECT_EQ(t["strongpointVOs"][0]["id"], 28);
    EXPECT_EQ(t["strongpointVOs"][8]["id"], 36);
    EXPECT_EQ(t["atkCD"], 0);
    for (const Json& bad : {Json{{"terrId", 0}}, Json{{"terrId", 21}}, Json{{"terrId", "4"}}, Json()})
        EXPECT_EQ(war("openTerritory", bad).first, 3) << bad.dump();
    EXPECT_EQ(war("canatkStrongpoint", {{"terrId", 4}, {"sId", 37}}).first, 3) << "strongpoint of territory 5";
}

TEST_F(TerritoryTest, AFightStartsTheCooldownThatGoldOrTimeEnds) {
    EXPECT_EQ(war("canatkStrongpoint", {{"terrId", 4}, {"sId", 30}}).second["state"], 1);
    recordStrongpointFight(server->world(), kPlayer, 4, 30, true);
    EXPECT_EQ(war("canatkStrongpoint", {{"terrId", 4}, {"sId", 30}}).second["state"], 0);
    Json t = war("openTerritory", {{"terrId", 4}}).second;
    EXPECT_EQ(t["atkCD"], kAttackCooldown);
    // Strongpoint 30 is at index 2 because territory 4 starts at 28.
    EXPECT_EQ(t["strongpointVOs"][2]["playerId"], kPlayer);

    const int64_t gold = field("gold");
    auto [code, reset] = war("resetGuildWarAtkCd", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reset["state"], 1);
    EXPECT_EQ(reset["gold"], gold - kResetCooldownPrice);
    EXPECT_EQ(field("gold"), gold - kResetCooldownPrice);
    EXPECT_EQ(war("canatkStrongpoint", {{"terrId", 4}, {"sId", 30}}).second["state"], 1);

    recordStrongpointFight(server->world(), kPlayer, 4, 30, false);
    // This is the very moment the cooldown ends: at 1000 + kAttackCooldown the remaining time is
    // already 0.
    clock->store(1000 + kAttackCooldown);
    EXPECT_EQ(war("openTerritory", {{"terrId", 4}}).second["atkCD"], 0);
    patch({{"gold", 0}});
    // The clock has passed the earlier cooldown, so a new fight is recorded before the reset is
    // tried without gold.
    recordStrongpointFight(server->world(), kPlayer, 4, 30, false);
    EXPECT_EQ(war("resetGuildWarAtkCd", Json::object()).first, 12);
}

TEST_F(TerritoryTest, SpyingCostsCrystalAndReportsTheStrongpoint) {
    patch({{"crystal", 800}});
    auto [code, spy] = war("spyStrongpoint", {{"terrId", 4}, {"sId", 30}});
    ASSERT_EQ(code, 1);
    // Spying takes 500: 800 leaves 300, which is too little for the second try below.
    EXPECT_EQ(spy["crystal"], 300);
    EXPECT_EQ(field("crystal"), 300);
    EXPECT_EQ(spy["warRecordInfoVO"]["type"], 8);
    EXPECT_EQ(spy["warRecordInfoVO"]["x"], 4);
    EXPECT_EQ(spy["warRecordInfoVO"]["y"], 30);
    EXPECT_EQ(war("spyStrongpoint", {{"terrId", 4}, {"sId", 30}}).first, 4);
}

TEST_F(TerritoryTest, ABoughtBuffWaitsAnHourAndIsLogged) {
    patch({{"gold", 1000}});
    Json shop = war("openBuffShop").second["buffShopVOs"];
    ASSERT_EQ(shop.size(), 3u);
    EXPECT_EQ(shop[1]["buycd"], 0);
    auto [code, bought] = war("buyBuff", {{"terrId", 4}, {"buffId", 2}});
    ASSERT_EQ(code, 1);
    // The price is read from the shop's own list, where buff 2 is at index 1, so the test holds
    // for other prices too.
    EXPECT_EQ(bought["gold"], 1000 - shop[1]["cost"].get<int64_t>());
    EXPECT_EQ(bought["buffShopVOs"][1]["buycd"], kBuffWait);
    EXPECT_EQ(war("buyBuff", {{"terrId", 4}, {"buffId", 2}}).first, 21);
    EXPECT_EQ(war("openTerritory", {{"terrId", 4}}).second["buff2"], 1);
    EXPECT_EQ(war("buyBuff", {{"terrId", 4}, {"buffId", 4}}).first, 3);
    patch({{"gold", 0}});
    // Buff 1 is used because buff 2 is still waiting and would be refused with 21 before the
    // missing gold could show.
    EXPECT_EQ(war("buyBuff", {{"terrId", 4}, {"buffId", 1}}).first, 12);

    auto [logCode, log] = request("GuildAction", "openGuildInfo", {{"nowPage", 1}, {"type", 2}});
    ASSERT_EQ(logCode, 1);
    // One entry for four tries: the three refused purchases leave nothing in the log.
    ASSERT_EQ(log["data"].size(), 1u);
    EXPECT_EQ(log["data"][0]["type"], 11);
    EXPECT_EQ(log["data"][0]["buffId"], 2);
    EXPECT_EQ(log["hasNext"], false);
}

TEST_F(TerritoryTest, TheLogComesInPagesOfTen) {
    // The ids run from 28 to 36 and then from 28 to 30 again. The clock stands still meanwhile, so
    // recording a fight does not wait for the cooldown.
    for (int i = 0; i < 12; ++i) recordStrongpointFight(server->world(), kPlayer, 4, 28 + i % 9, true);
    auto page1 = request("GuildAction", "openGuildInfo", {{"nowPage", 1}, {"type", 2}}).second;
    EXPECT_EQ(page1["data"].size(), 10u);
    EXPECT_EQ(page1["hasNext"], true);
    auto page2 = request("GuildAction", "openGuildInfo", {{"nowPage", 2}, {"type", 2}}).second;
    EXPECT_EQ(page2["data"].size(), 2u);
    EXPECT_EQ(page2["hasNext"], false);
    EXPECT_EQ(request("GuildAction", "openGuildInfo", {{"nowPage", 0}, {"type", 2}}).first, 3);
}

}  // namespace
