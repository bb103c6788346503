/*
 * Compares the VIP levels, the military ranks and the shared settings with the values the game is
 * known to use, then tries the rules computed from them. The expected rows are written out in the
 * tests, so a changed table shows up as a failed value with its level or rank. The rule checks
 * lean on those same rows: the walk over limits, the progress bar and the research limit can be
 * worked out by hand from the level list in the first test.
 */
#include "app/data/gVIP.h"

#include "app/data/CommonData.h"
#include "app/data/TablesFixture.h"
#include "app/data/gMilitary_rank.h"

namespace {

using VipTest = TablesFixture;

TEST_F(VipTest, TheElevenLevelsAreTheGameOnes) {
    struct Want {
        int exp, troops, queue, build;
        double strength, command;
    };
    // The position in this list is the VIP level, so the first entry is level 0 and the eleventh
    // level 10. The fields follow the order of the struct: experience, troops, queue, build queue,
    // then the two scales.
    const Want want[] = {{0, 3, 0, 0, 0, 0},           {50, 3, 1, 3, 0, 0},         {460, 4, 1, 3, 0, 0},
                         {960, 4, 2, 4, 0.1, 0},       {3000, 5, 2, 4, 0.1, 0},     {7200, 5, 3, 5, 0.1, 0},
                         {20000, 6, 3, 5, 0.2, 0.1},   {60000, 6, 4, 6, 0.2, 0.1},  {180000, 7, 4, 6, 0.3, 0.1},
                         {480000, 7, 5, 7, 0.3, 0.15}, {800000, 8, 5, 7, 0.3, 0.15}};
    ASSERT_EQ(gVIP::rows().size(), 11u);
    for (int lv = 0; lv <= 10; ++lv) {
        const gVIP::Row* r = gVIP::get(lv);
        ASSERT_NE(r, nullptr) << lv;
        const Want& w = want[lv];
        // Comparing the four numbers as one vector prints them together when a level is wrong.
        EXPECT_EQ(std::vector<int>({r->exp, r->troopsNum, r->queueNum, r->buildQueue}),
                  std::vector<int>({w.exp, w.troops, w.queue, w.build}))
            << lv;
        EXPECT_EQ(r->strengthScale, w.strength) << lv;
        EXPECT_EQ(r->commandPro, w.command) << lv;
        EXPECT_EQ(r->vippow, "vippow_" + std::to_string(lv));
    }
    EXPECT_EQ(gVIP::get(11), nullptr);
}

TEST_F(VipTest, TheWalkFindsTheFirstLevelThatLiftsALimit) {
    struct Case {
        gVIP::Limit limit;
        int vip;
        std::optional<int> level;
    };
    // The result is the first higher level whose limit exceeds the one at the given level. At VIP
    // 2 the troop limit is 4, level 3 still has 4 and level 4 has 5, so the answer is 4. From
    // queue level 9 there is nothing above 5, and level 42 has no row to start from, so both give
    // no level.
    const Case cases[] = {
        {gVIP::Limit::troopsNum, 2, 4},
        {gVIP::Limit::troopsNum, 0, 2},
        {gVIP::Limit::queueNum, 0, 1},
        {gVIP::Limit::queueNum, 2, 3},
        {gVIP::Limit::queueNum, 9, std::nullopt},
        {gVIP::Limit::queueNum, 10, std::nullopt},
        {gVIP::Limit::buildQueue, 1, 3},
        {gVIP::Limit::troopsNum, 10, std::nullopt},
        {gVIP::Limit::troopsNum, 42, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gVIP::levelLifting(c.limit, c.vip), c.level) << int(c.limit) << " at VIP " << c.vip;
    }
    // Level 4 starts at 3000 experience, of which 500 are already there.
    EXPECT_EQ(gVIP::expToReach(4, 500), 2500);
}

TEST_F(VipTest, ResearchLimitAndStrengtheningBonus) {
    EXPECT_EQ(gVIP::researchLimit(0), 1);
    // The limit is the queue number plus one: level 9 has 5 queues and so allows 6. A level
    // without a row falls back to 1, as -3 shows below.
    EXPECT_EQ(gVIP::researchLimit(9), 6);
    EXPECT_EQ(gVIP::researchLimit(10), 6);
    EXPECT_EQ(gVIP::researchLimit(-3), 1);
    EXPECT_EQ(gVIP::strengthBonus(8), 0.3);
    EXPECT_EQ(gVIP::strengthBonus(99), 0);
}

TEST_F(VipTest, ProgressStopsAtTheTopLevel) {
    auto top = gVIP::progress(10, 900000);
    EXPECT_TRUE(top.atMax);
    EXPECT_EQ(top.percent, 100);
    auto mid = gVIP::progress(2, 710);  // halfway from 460 to 960
    EXPECT_FALSE(mid.atMax);
    EXPECT_EQ(mid.nextLevel, 3);
    // Level 3 starts at 960, so 960 - 710 = 250 are missing, and 250 of the 500 points between the
    // two levels are done.
    EXPECT_EQ(mid.expNeeded, 250);
    EXPECT_DOUBLE_EQ(mid.percent, 50);
    // Experience below the start of the level must not give a negative bar.
    EXPECT_EQ(gVIP::progress(0, -10).percent, 0);
}

TEST_F(VipTest, RanksAreTheGameOnes) {
    ASSERT_EQ(gMilitary_rank::rows().size(), 20u);
    // Holder limits for ranks 12 to 20 in order; the lower ranks carry 0, which means no limit is
    // shown for them.
    const int holders[] = {40, 25, 15, 9, 5, 3, 1, 1, 1};
    for (int rank = 1; rank <= 20; ++rank) {
        const gMilitary_rank::Row* r = gMilitary_rank::get(rank);
        ASSERT_NE(r, nullptr) << rank;
        EXPECT_EQ(r->icon, "res/pic/player/level/icon_military_rank_" + std::to_string(rank) + ".png");
        EXPECT_EQ(r->military, "Military_rank_" + std::to_string(rank));
        EXPECT_EQ(r->count_player, rank >= 12 ? holders[rank - 12] : 0) << rank;
        // Each rank above the first adds 5 troops until 50 is reached: rank 2 has 5, rank 11 has
        // 50, and rank 20 still has 50.
        EXPECT_EQ(r->count_troop, std::min(5 * (rank - 1), 50)) << rank;
    }
    const gMilitary_rank::Row& one = *gMilitary_rank::get(1);
    EXPECT_EQ(one.exp, 0);
    EXPECT_EQ(one.lv, 0);
    EXPECT_TRUE(gMilitary_rank::contributionMet(one, 0));
    EXPECT_TRUE(gMilitary_rank::levelMet(one, 0));
    const gMilitary_rank::Row& twenty = *gMilitary_rank::get(20);
    EXPECT_EQ(std::vector<int>({twenty.exp, twenty.lv, twenty.Prestige}), std::vector<int>({6500000, 50, 775}));
    // One point short of the 6500000 needed; reaching the number exactly is enough, as rank 1 with
    // 0 shows.
    EXPECT_FALSE(gMilitary_rank::contributionMet(twenty, 6499999));
    EXPECT_EQ(gMilitary_rank::attackText(twenty), "+25%");
    EXPECT_EQ(gMilitary_rank::hpText(*gMilitary_rank::get(12)), "+5%");
    EXPECT_EQ(gMilitary_rank::troopsText(twenty), "+50");
    EXPECT_EQ(gMilitary_rank::prestigeText(one), "+50");
    // A rank with a holder count of 0 shows a text from the language table instead of the number.
    EXPECT_EQ(gMilitary_rank::holdersText(one, lookup()), *text("not_troops"));
    EXPECT_EQ(gMilitary_rank::holdersText(*gMilitary_rank::get(13), lookup()), "25");
    EXPECT_EQ(gMilitary_rank::get(21), nullptr);
}

TEST_F(VipTest, SharedSettingsAndTheLuckyDraw) {
    const std::pair<const char*, int> want[] = {
        {"lukymoney", 15},       {"lottery1", 1},         {"lottery2", 3},         {"lettery_unlock1", 1},
        {"lettery_unlock2", 15}, {"dollar_oncedraw", 28}, {"dollar_tendraw", 252}, {"per_draw_tank_pull_pa", 5},
        {"search_metail", 300}};
    EXPECT_EQ(CommonData::values().size(), 9u);
    for (const auto& [key, value] : want) EXPECT_EQ(CommonData::get(key), value) << key;
    EXPECT_FALSE(CommonData::get("lottery3"));
    // The unlock level itself opens the draw: draw 2 needs level 15, so 14 is locked and 15 is
    // not.
    EXPECT_TRUE(CommonData::drawLocked(2, 14));
    EXPECT_FALSE(CommonData::drawLocked(2, 15));
    EXPECT_FALSE(CommonData::drawLocked(1, 1));
    EXPECT_TRUE(CommonData::drawLocked(3, 99));  // no such draw
    // Draw 2 costs 3 coins. With 1 in hand 2 are missing, and at 15 gold each that makes 30.
    // Surplus coins give 0, not a negative price.
    EXPECT_EQ(CommonData::goldForMissingCoins(2, 1), 30);
    EXPECT_EQ(CommonData::goldForMissingCoins(2, 5), 0);
    EXPECT_EQ(CommonData::goldForMissingCoins(1, 0), 15);
    EXPECT_FALSE(CommonData::goldForMissingCoins(7, 0));
}

}  // namespace
