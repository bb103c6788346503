/*
 * Checks what one level of a technology costs, how long it takes, and whether a stock of goods
 * covers that cost. A row is fetched by id and handed to levelInfo with a level, the centre's
 * level and a bonus; the needs and seconds that come back are compared with known figures, and met
 * weighs such needs against a lookup of owned amounts. The fixture loads the tables before each
 * test. Two tests then patch a table file, which shows only after loadGameTables runs again, and
 * rows have to be fetched anew after that.
 */
#include "app/data/ScienceStudyCfg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/data/TablesFixture.h"

namespace {

using ScienceStudyCfg::Need;
using Needs = std::vector<Need>;
using ScienceStudyCfgTest = TablesFixture;

// What one level of one technology takes, as the game's figures have it.
struct LevelCase {
    const char* name;
    int id, level;
    long long centre;
    double techAdd;
    Needs cost;
    long long seconds;
};

// The "5" count is the larger of the row's unlock and the level: unlock 3 at level 2 gives 3,
// unlock 1 at level 2 gives 2. The seconds fit a divisor of 1 + 0.05 per centre level + bonus,
// rounded up: 180 / 1.05 = 171.4 gives 172, and 180 / 1.15 = 156.5 gives 157.
const LevelCase kLevels[] = {
    {"first level, centre 1",
     1,
     1,
     1,
     0,
     {{"5", 1}, {"prestige", 1}, {"crystal", 19}, {"oil", 114}, {"lead", 76}},
     172},
    {"first level, centre 3",
     1,
     1,
     3,
     0,
     {{"5", 1}, {"prestige", 1}, {"crystal", 19}, {"oil", 114}, {"lead", 76}},
     157},
    // The oil product lies just above 858 in double precision.
    {"second level", 1, 2, 1, 0, {{"5", 2}, {"prestige", 2}, {"crystal", 146}, {"oil", 859}, {"lead", 568}}, 485},
    // Lead factor 2.5 and time factor 2; the centre needs its unlock level 3.
    {"factor 2.5", 3, 2, 5, 0, {{"5", 3}, {"prestige", 2}, {"crystal", 146}, {"lead", 355}, {"titanium", 291}}, 815},
    // A research bonus of 0.2 adds to the divisor: 180 / 1.25.
    {"research bonus", 1, 1, 1, 0.2, {{"5", 1}, {"prestige", 1}, {"crystal", 19}, {"oil", 114}, {"lead", 76}}, 144},
    // Only crystal has a factor: the other resources are not asked for.
    {"one resource", 16, 1, 10, 0, {{"5", 16}, {"prestige", 1}, {"crystal", 19}}, 120},
};

TEST_F(ScienceStudyCfgTest, TheRequirementsOfALevel) {
    for (const auto& c : kLevels) {
        SCOPED_TRACE(c.name);
        const auto* row = ScienceStudyCfg::get(c.id);
        ASSERT_NE(row, nullptr);
        const auto info = ScienceStudyCfg::levelInfo(*row, c.level, c.centre, c.techAdd);
        ASSERT_TRUE(info);
        // The vectors compare in order: "5" first, then prestige, then the resources in the order
        // of the row's cost list.
        EXPECT_EQ(info->cost, c.cost);
        EXPECT_EQ(info->time, c.seconds);
    }
}

TEST_F(ScienceStudyCfgTest, NoLevelBelowOneNorBeyondTheOutputTable) {
    const ScienceStudyCfg::Row* row = ScienceStudyCfg::get(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(ScienceStudyCfg::levelInfo(*row, 0, 1, 0));
    // Only levels 0 and 1 are left in this table, so level 1 still has its figures and level 2 has
    // none.
    patchTable("dataResourse.json", R"({"0": {"1": 0, "10": 0, "14": 0, "15": 0, "16": 0, "17": 0},
        "1": {"1": 300, "10": 60, "14": 240, "15": 180, "16": 120, "17": 60}})");
    ASSERT_TRUE(loadGameTables());
    row = ScienceStudyCfg::get(1);  // the tables were read again
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(ScienceStudyCfg::levelInfo(*row, 1, 1, 0));
    EXPECT_FALSE(ScienceStudyCfg::levelInfo(*row, 2, 1, 0));
}

TEST_F(ScienceStudyCfgTest, ANonsenseBonusFallsBackToTheTableTime) {
    const auto* row = ScienceStudyCfg::get(1);
    ASSERT_NE(row, nullptr);
    // With centre 0 and bonus -1 nothing is left to divide by, so the 180 seconds of level 1 come
    // back undivided and a log line tells why.
    const auto info = ScienceStudyCfg::levelInfo(*row, 1, 0, -1);  // divisor 0
    ASSERT_TRUE(info);
    EXPECT_EQ(info->time, 180);
    EXPECT_TRUE(logContains("gives no time factor"));
}

TEST_F(ScienceStudyCfgTest, MetWhenNothingOwnedIsBelowItsCount) {
    const ScienceStudyCfg::LevelInfo info{10, {{"5", 3}, {"prestige", 2}, {"oil", 859}}};
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, long long, std::less<>> owned = {{"5", 3}, {"prestige", 2}, {"oil", 859}};
    auto have = [&](std::string_view type) {
        auto it = owned.find(type);
        return it == owned.end() ? 0LL : it->second;
    };
    EXPECT_TRUE(ScienceStudyCfg::met(info, have));
    for (const char* type : {"5", "prestige", "oil"}) {
        SCOPED_TRACE(type);
        // One type at a time falls one short, such as oil at 858 against 859. The copy puts it
        // back, so each shortage is tested alone.
        auto before = owned;
        --owned[type];
        EXPECT_FALSE(ScienceStudyCfg::met(info, have));
        owned = before;
    }
}

TEST_F(ScienceStudyCfgTest, SeventeenRowsWithTheirIconsTextsAndFiveCosts) {
    ASSERT_EQ(ScienceStudyCfg::rows().size(), 17u);
    const std::vector<std::string> order = {"crystal", "ferrum", "oil", "lead", "titanium"};
    for (int id = 1; id <= 17; ++id) {
        SCOPED_TRACE(id);
        const auto* row = ScienceStudyCfg::get(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->unlock, id);
        ASSERT_EQ(row->cost.size(), 5u);
        // The factor checks at the end read by position, so index 0 has to be crystal and index 3
        // lead.
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(row->cost[i].type, order[i]);
        EXPECT_EQ(row->icon.rfind("res/pic/research_center/technology/", 0), 0u) << row->icon;
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(TANK_SOURCE_DIR "/bundle/" + row->icon)) << row->icon;
        EXPECT_EQ(row->name, "tech_name_" + std::to_string(id));
        EXPECT_EQ(row->descript, "tech_descript_" + std::to_string(id));
        for (int language : {StringRes::kEnglish, StringRes::kTraditionalChinese, StringRes::kSimplifiedChinese}) {
            StringRes::setLanguage(language);
            EXPECT_FALSE(StringRes::text(row->name).empty()) << language;
            EXPECT_FALSE(StringRes::text(row->descript).empty()) << language;
        }
    }
    // Factors the figures above rest on.
    EXPECT_EQ(ScienceStudyCfg::get(3)->cost[3].count, 2.5);
    EXPECT_EQ(ScienceStudyCfg::get(3)->time, 2);
    EXPECT_EQ(ScienceStudyCfg::get(14)->cost[0].count, 0);
}

TEST_F(ScienceStudyCfgTest, ABrokenCostListIsLoggedAndItsNonsenseFactorsNotAsked) {
    // Oil with factor 4 costs 114, lead with -3 drops out of the needs, and crystal is not listed
    // and so not asked for. The row itself still loads.
    patchTable("ScienceStudyCfg.json", R"({"1": {"icon": "a.png", "name": "tech_name_1", "unlock": 1, "time": 1,
        "cost": [{"type": "oil", "count": 4}, {"type": "lead", "count": -3}]}})");
    ASSERT_TRUE(loadGameTables());
    EXPECT_TRUE(logContains("has 2 costs instead of five"));
    EXPECT_TRUE(logContains("cost 0 is \"oil\" instead of crystal"));
    const auto info = ScienceStudyCfg::levelInfo(*ScienceStudyCfg::get(1), 1, 1, 0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->cost, (Needs{{"5", 1}, {"prestige", 1}, {"oil", 114}}));
}

}  // namespace
