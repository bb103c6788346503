/*
 * Tests what a player does to the own record: buying energy, raising the command level and skills,
 * ennoblement, and the merit ranking with its war store. Requests go over the link, and the
 * results are checked in the reply and often again in the stored record. Tests use patch() to set
 * single fields between requests, mostly to reach a limit exactly or to lift one so that another
 * can be seen. Code 21 marks a limit or condition not met, and 3, 4, 10 and 12 mark an unknown id
 * or something the player is short of.
 */
#include "devserver/PlayerInfo.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: level 23, 1860 gold, 80000 crystal, 37 energy at a price of
// 20, command level 8 with 12 books, 35 medals, skills 1 at 3 and 2 at 2,
// rank 4 with 5200 merit, prestige 860 of 1200 at level 4.
class PlayerInfoTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installPlayerInfoHandlers(s); }
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    int64_t field(const char* key) { return info().value(key, 0); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }
    // Returns -1 when the skill is not in the record, so a missing skill cannot pass for one reset
    // to level 0.
    int64_t skillLv(int64_t id) {
        const Json record = info();
        for (const auto& s : record.value("skillVOs", Json::array()))
            if (s.value("id", 0) == id) return s.value("lv", -1);
        return -1;
    }
};

TEST_F(PlayerInfoTest, EnergyIsBoughtForThePriceAndThePriceRises) {
    auto [code, reply] = request("PlayerAction", "buyEnergy", Json());
    ASSERT_EQ(code, 1);
    // 37 + 5 = 42 energy for 20 gold. The next price of 30 is both reported and stored.
    EXPECT_EQ(reply["energy"], 42);
    EXPECT_EQ(reply["gold"], 1840);
    EXPECT_EQ(reply["buyEnergyCost"], 30);
    EXPECT_EQ(field("buyEnergyCost"), 30);
    // One gold below the new price of 30, which shows that the raised price is the one charged.
    patch({{"gold", 29}});
    EXPECT_EQ(request("PlayerAction", "buyEnergy", Json()).first, 12) << "gold short";
    EXPECT_EQ(field("energy"), 42);
}

TEST_F(PlayerInfoTest, CommandLevelUsesABookOrGoldAndStopsAtThePlayerLevel) {
    // Type 1 pays with a command book and type 2 with gold. The level must be below the player's,
    // here 8 against 23.
    auto [code, reply] = request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 1}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["state"], 1) << "level 8 shows 91 %";
    EXPECT_EQ(reply["commandLv"], 9);
    EXPECT_EQ(reply["commandArmyCount"], 22);
    EXPECT_EQ(reply["commandBook"], 11);
    EXPECT_EQ(field("commandLv"), 9);
    patch({{"commandBook", 0}});
    EXPECT_EQ(request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 1}}).first, 10) << "no book";
    reply = request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 2}}).second;
    // At command level 9 the attempt costs 28 gold.
    EXPECT_EQ(reply["gold"], 1860 - 28);
    // Equal to the player level of 23, the first value at which an attempt is refused.
    patch({{"commandLv", 23}});
    EXPECT_EQ(request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 2}}).first, 21) << "past the player level";
    // Below 50 % every second attempt fails, and the book is spent either way.
    patch({{"commandLv", 20}, {"lv", 40}, {"commandBook", 2}});
    // Level 30 replaces the 20 set just before; with the player at 40 the level limit does not get
    // in the way.
    patch({{"commandLv", 30}});
    reply = request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 1}}).second;
    // The result follows a fixed turn and not chance: the first attempt fails and the next one
    // succeeds, paid with the last book.
    EXPECT_EQ(reply["state"], 0);
    EXPECT_EQ(reply["commandLv"], 30);
    EXPECT_EQ(reply["commandBook"], 1);
    EXPECT_EQ(request("PlayerAction", "upCommandLv", {{"id", 43}, {"type", 1}}).second["state"], 1);
}

TEST_F(PlayerInfoTest, SkillsCostTheirLevelInMedalsAndAResetGivesThemBack) {
    auto [code, reply] = request("SkillAction", "upLvSkill", {{"skillId", 2}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["lv"], 3);
    // Going from level 2 to 3 costs 3 medals: 35 - 3 = 32.
    EXPECT_EQ(reply["medal"], 32);
    // 32 medals from level 0: 1 + 2 + ... + 7 = 28.
    reply = request("SkillAction", "autoUpLvSkill", {{"skillId", 6}}).second;
    // Level 8 would need 8 medals and only 32 - 28 = 4 are left, so the automatic raise stops at
    // 7.
    EXPECT_EQ(reply["lv"], 7);
    EXPECT_EQ(reply["medal"], 4);
    EXPECT_EQ(request("SkillAction", "upLvSkill", {{"skillId", 6}}).first, 21) << "8 medals needed";
    // The skills run from 1 to 12, so 13 is unknown.
    EXPECT_EQ(request("SkillAction", "upLvSkill", {{"skillId", 13}}).first, 3);
    reply = request("SkillAction", "resetSkill", Json()).second;
    // Back: skill 1 (3: 6), skill 2 (3: 6), skill 6 (7: 28) and the fixture's other levels.
    int64_t back = 0;
    // A skill at level n has cost 1 + 2 + ... + n = n(n + 1)/2 medals. The twelve levels add up to
    // 68, which with the 4 left makes 72.
    for (int64_t lv : {3, 3, 2, 1, 4, 7, 3, 1, 2, 0, 1, 2}) back += lv * (lv + 1) / 2;
    EXPECT_EQ(reply["medal"], 4 + back);
    // The reset itself costs 28 gold.
    EXPECT_EQ(reply["gold"], 1860 - 28);
    for (int id = 1; id <= 12; ++id) EXPECT_EQ(skillLv(id), 0) << id;
}

TEST_F(PlayerInfoTest, EnnoblementOnceADayRaisesTheLevelOnAFullBar) {
    auto [code, reply] = request("PlayerAction", "upPrestige", {{"type", 4}});
    ASSERT_EQ(code, 1);
    // 860 + 1000 = 1860: level 5 with 660 of 500 left -> level 6 with 160 of 600.
    EXPECT_EQ(reply["preLv"], 6);
    EXPECT_EQ(reply["pre"], 160);
    EXPECT_EQ(reply["preMax"], 600);
    EXPECT_EQ(reply["gold"], 1860 - 90);
    EXPECT_EQ(reply["upPreCount"], 1);
    EXPECT_EQ(request("PlayerAction", "upPrestige", {{"type", 1}}).first, 21);
    // The day's count is cleared, so the refusal now comes from the crystal and not from the daily
    // limit.
    patch({{"upPreCount", 0}, {"crystal", 10}});
    EXPECT_EQ(request("PlayerAction", "upPrestige", {{"type", 1}}).first, 4) << "1000 crystal needed";
}

TEST_F(PlayerInfoTest, MeritRankingAndTheWarStore) {
    const Json ranks = request("RankAction", "getRank", {{"type", 4}}).second["ranks"];
    ASSERT_FALSE(ranks.empty());
    EXPECT_EQ(ranks[0]["num"], 5200) << "the demo role has the most merit of the fixtures";

    Json shop = request("PlayerAction", "openWarShop", Json::object()).second;
    EXPECT_EQ(shop["warcon"], 5200);
    ASSERT_EQ(shop["common"].size(), 12u);
    ASSERT_EQ(shop["gem"].size(), 4u);
    // The same request succeeds further down once the merit is raised, so merit is the only thing
    // missing here.
    EXPECT_EQ(request("PlayerAction", "exchagneWarShopItems", {{"tankId", 25}}).first, 4) << "250000 merit needed";
    patch({{"warcon", 300000}});
    // Merit is plentiful now, but the role is at rank 4.
    EXPECT_EQ(request("PlayerAction", "exchagneWarShopItems", {{"tankId", 13}}).first, 21) << "rank 5 needed";
    auto [code, reply] = request("PlayerAction", "exchagneWarShopItems", {{"tankId", 25}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["state"], 1);
    // 300000 - 250000 = 50000.
    EXPECT_EQ(field("warcon"), 50000);
    shop = request("PlayerAction", "openWarShop", Json::object()).second;
    // After one exchange 9 are left in the store, while the 0 in buycount means this role has none
    // left to make, as the next refusal shows.
    EXPECT_EQ(shop["gem"][0]["lastcount"], 9);
    EXPECT_EQ(shop["gem"][0]["buycount"], 0);
    EXPECT_EQ(request("PlayerAction", "exchagneWarShopItems", {{"tankId", 25}}).first, 21) << "no exchange left";
    // The tank must also have joined the role's troops, not just been paid for.
    bool got = false;
    const Json body = server->world().interfaceOf(kPlayer).value_or(Json::object());
    for (const auto& t : body.value("troops", Json::array())) got = got || t.value("baseId", 0) == 25;
    EXPECT_TRUE(got);
}

}  // namespace
