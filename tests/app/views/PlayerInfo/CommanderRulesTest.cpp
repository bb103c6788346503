// The numbers the player information window works out before it asks the
// server: command troops and chance, the automatic skill level-up, the
// builder list's order and its idle rows' states.
#include <gtest/gtest.h>

#include "PlayerInfoFixture.h"
#include "app/data/GameTables.h"
#include "app/unit/Commander.h"

namespace {

using engine::Json;

BasicData player(int64_t lv, int64_t medal, std::vector<std::pair<int64_t, int64_t>> skills) {
    BasicData b;
    b.lv = lv;
    b.medal = medal;
    for (auto [id, l] : skills) b.skillVOs.push_back({id, l, Json::object()});
    return b;
}

TEST(CommanderRules, CommandTroopsAndTheirGain) {
    const long long troops[] = {0, 3, 5, 7, 9, 11, 14, 16, 19, 22, 25};
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(Commander::troopsOfLevel(n), troops[n]) << "level " << n;
    EXPECT_EQ(Commander::troopsGained(0, 1), 3);
    EXPECT_EQ(Commander::troopsGained(5, 6), 3);
    EXPECT_EQ(Commander::troopsGained(6, 7), 2);
}

TEST(CommanderRules, ChanceIsClampedBeforeTheBonus) {
    const std::pair<int, const char*> cases[] = {{0, "100%"}, {5, "100%"}, {6, "97%"}, {7, "94%"}, {10, "85%"},
                                                 {20, "55%"}, {30, "25%"}, {36, "7%"}, {37, "4%"}, {38, "4%"}};
    for (auto [level, text] : cases) {
        EXPECT_EQ(Commander::chanceText(Commander::levelUpChance(level, 0)), text) << "level " << level;
    }
    EXPECT_EQ(Commander::chanceText(Commander::levelUpChance(6, 0.05)), "102%");
    EXPECT_EQ(Commander::chanceText(Commander::levelUpChance(0, 0.05)), "105%") << "the bonus may pass 100";
}

TEST(CommanderRules, AutomaticLevelUpPicksTheLowestSkillAndSpendsLevelByLevel) {
    // Equal lowest levels: the lower id, wherever it stands in the list.
    auto pick = Commander::getMinSkill(player(10, 5, {{7, 1}, {3, 1}, {5, 2}}));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->id, 3);
    // Level 2 with 12 medals: 3 + 4 + 5 reach level 5; player level 4 stops at 4.
    pick = Commander::getMinSkill(player(10, 12, {{1, 2}}));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->upgradeLv, 5);
    pick = Commander::getMinSkill(player(4, 12, {{1, 2}}));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->upgradeLv, 4);
    // Medals just enough for the next level: exactly that level.
    pick = Commander::getMinSkill(player(10, 3, {{1, 2}, {2, 4}}));
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->upgradeLv, 3);
    // At the player's level, or too few medals, or no records: none.
    EXPECT_FALSE(Commander::getMinSkill(player(4, 100, {{1, 4}})));
    EXPECT_FALSE(Commander::getMinSkill(player(10, 2, {{1, 2}})));
    EXPECT_FALSE(Commander::getMinSkill(player(10, 100, {})));
    EXPECT_FALSE(Commander::canRaiseSkill(player(4, 100, {}), 4));
    EXPECT_TRUE(Commander::canRaiseSkill(player(4, 4, {}), 3));
}

class BuilderRules : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
    }
    static BaseBuildVO base(int64_t id, int64_t lv, int64_t dbId, double time = 0) {
        return buildingRecord(id, lv, dbId, time, time);
    }
    PlayerState s;
};

TEST_F(BuilderRules, RunningFirstThenLowerLevelThenHigherId) {
    s.baseBuild = {base(1, 10, 1), base(2, 3, 2), base(5, 3, 3), base(6, 8, 4, 100), base(7, 9, 5, 50), base(8, 0, 6)};
    OutsideBlockVO plot;
    plot.templateId = 14;
    plot.buildLv = 2;
    plot.blockId = 21;
    plot.dbId = 7;
    s.outSideBuild = {plot};
    const auto entries = Commander::builderEntries(s);
    std::vector<int64_t> order;
    for (const auto& e : entries) order.push_back(e.templateId);
    // The two running builds (lower level first), then the idle ones by level,
    // then the higher id; the unbuilt building 8 is left out.
    EXPECT_EQ(order, (std::vector<int64_t>{6, 7, 14, 5, 2, 1}));
    EXPECT_EQ(entries[2].Type, 2);
    EXPECT_EQ(entries[2].blockId, 21);
    EXPECT_EQ(entries[0].blockId, 0);
}

TEST_F(BuilderRules, IdleStateTakesTheFirstMatch) {
    s.baseBuild = {base(1, 5, 1), base(2, 5, 2), base(5, 3, 3)};
    s.basicData = Json{{"ferrum", 0}, {"oil", 0}, {"lead", 0}};
    auto entries = Commander::builderEntries(s);
    auto of = [&](int64_t id) {
        for (const auto& e : entries) {
            if (e.templateId == id) return Commander::idleState(s, e);
        }
        ADD_FAILURE() << "no entry " << id;
        return Commander::IdleState::Top;
    };
    // Building 2 at the command centre's level with no resources: the level, not the resources.
    EXPECT_EQ(of(2), Commander::IdleState::Level);
    EXPECT_EQ(of(5), Commander::IdleState::Short);
    s.basicData = Json{{"ferrum", 100000000}, {"oil", 100000000}, {"lead", 100000000}};
    EXPECT_EQ(of(5), Commander::IdleState::Ready) << "enough again: ready";
    s.basicData["buildLimit"] = 3;
    EXPECT_EQ(of(5), Commander::IdleState::Top);
}

}  // namespace
