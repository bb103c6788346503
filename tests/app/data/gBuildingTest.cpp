/*
 * Checks the building table together with the table of upgrade costs. Buildings are looked up by
 * id, while costs are looked up by building and level, either as two numbers or as a joined key
 * such as "1_10". The tests compare known rows, then tie the tables to each other: each building
 * needs cost rows up to its highest level, and that level decides when upgrading ends. The rest
 * covers the rules for upgrade times, locked notices, points, pictures and animation lists.
 * Expected figures sit in arrays indexed by id - 1 or in small case lists.
 */
#include "app/data/gBuilding.h"

#include "app/data/TablesFixture.h"
#include "app/data/gBuilding_Consumption.h"

namespace {

using BuildingTest = TablesFixture;

TEST_F(BuildingTest, TheFirstThreeRowsAreTheGameOnes) {
    const gBuilding::Row* b[] = {gBuilding::get(1), gBuilding::get(2), gBuilding::get(3)};
    ASSERT_TRUE(b[0] && b[1] && b[2]);
    const char* icons[] = {"res/pic/upgrade/icon/icon_command_center.png", "res/pic/upgrade/icon/icon_tank_factory.png",
                           "res/pic/upgrade/icon/icon_tank_factory.png"};
    const char* pics[] = {"res/pic/mainmap/map_building/command_center.png",
                          "res/pic/mainmap/map_building/tank_factory_L.png",
                          "res/pic/mainmap/map_building/tank_factory_R.png"};
    const char* lvpos[] = {"107.88,73.5", "69.13,51.62", "47.25,66.00"};
    const char* propos[] = {"171,8", "107,10", "93,7"};
    // "@" joins two animations in one cell, and "0" means none; animations() at the end of the
    // file takes such cells apart.
    const char* arts[] = {"res/art/UI/map/ani_commond/flag;flag;loop_play@res/art/UI/map/ani_commond/tower;tower;tower",
                          "0", "0"};
    const char* carts[] = {"0", "res/art/UI/map/lighting/tankfactory_light;tankfactory_light;tankfactory_light_L",
                           "res/art/UI/map/lighting/tankfactory_light;tankfactory_light;tankfactory_light_R"};
    // One line per building, in the order basere, fecoe, oilcoe, leadcoe, which is also the order
    // of the comparison below.
    const double coes[][4] = {{0, 4, 5.33, 8}, {0, 4, 4, 8}, {0, 4, 4, 8}};
    const int unlocks[] = {1, 1, 13};
    const double timecoes[] = {5, 4, 4};
    // Only building 3 starts locked, with unlock 13, so only it names a notice text; the others
    // hold "0".
    const char* unlockdes[] = {"0", "0", "buildingunlockdes_3"};
    const char* audios[] = {"res/sound/bldg_command.mp3", "res/sound/bldg_tank_factory.mp3",
                            "res/sound/bldg_tank_factory.mp3"};
    for (int i = 0; i < 3; ++i) {
        const gBuilding::Row& r = *b[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(r.name, "Building_Name_" + std::to_string(i + 1));
        EXPECT_EQ(r.dec, "Building_Description_" + std::to_string(i + 1));
        EXPECT_EQ(r.icon, icons[i]);
        EXPECT_EQ(r.pic, pics[i]);
        EXPECT_EQ(r.stand, pics[i]);
        EXPECT_EQ(r.position, "0,0");
        EXPECT_EQ(r.lvposition, lvpos[i]);
        EXPECT_EQ(r.proposition, propos[i]);
        EXPECT_EQ(r.art, arts[i]);
        EXPECT_EQ(r.c_art, carts[i]);
        EXPECT_EQ(r.lv, 1);
        EXPECT_EQ(std::vector<double>({r.basere, r.fecoe, r.oilcoe, r.leadcoe}),
                  std::vector<double>(coes[i], coes[i] + 4));
        EXPECT_EQ(r.unlock, unlocks[i]);
        EXPECT_EQ(r.time, 0);
        EXPECT_EQ(r.timecoe, timecoes[i]);
        EXPECT_EQ(r.unlockdes, unlockdes[i]);
        EXPECT_EQ(r.openAudio, audios[i]);
    }
}

TEST_F(BuildingTest, EveryBuildingHasARowAndItsUnlockLevel) {
    // Unlock levels for ids 1 to 13. The loop goes on to 18, and the later ids are checked only
    // for having a row and, if locked, a notice.
    const int unlock[] = {1, 1, 13, 5, 3, 9, 17, 10, 20, 7, 15, 12, 20};
    EXPECT_EQ(gBuilding::rows().size(), 18u);
    for (int id = 1; id <= 18; ++id) {
        const gBuilding::Row* r = gBuilding::get(id);
        ASSERT_NE(r, nullptr) << id;
        if (id <= 13) {
            EXPECT_EQ(r->unlock, unlock[id - 1]) << id;
        }
        // A building that can be locked names its notice, and the notice takes the level.
        if (r->unlock > 1) {
            auto notice = gBuilding::lockedNotice(*r, lookup());
            ASSERT_TRUE(notice) << id;
            EXPECT_NE(notice->find(std::to_string(r->unlock)), std::string::npos) << *notice;
        }
    }
    EXPECT_EQ(gBuilding::get(19), nullptr);
    EXPECT_EQ(gBuilding::get(0), nullptr);
    // Building 1 unlocks at level 1, so it has no notice to give.
    EXPECT_FALSE(gBuilding::lockedNotice(*gBuilding::get(1), lookup()));
    EXPECT_EQ(*gBuilding::lockedNotice(*gBuilding::get(3), lookup()), "指挥中心达到13级后开放二号坦克工厂");
}

TEST_F(BuildingTest, CostKeysAreDecimalAndTheCommandCentreRunsToThirty) {
    EXPECT_EQ(gBuilding_Consumption::key(1, 9), "1_9");
    EXPECT_EQ(gBuilding_Consumption::key(1, 10), "1_10");
    const gBuilding_Consumption::Row* nine = gBuilding_Consumption::get("1_9");
    const gBuilding_Consumption::Row* ten = gBuilding_Consumption::get("1_10");
    ASSERT_TRUE(nine && ten);
    EXPECT_EQ(ten->fe, 13528);
    EXPECT_LT(nine->fe, ten->fe);
    // A cost row belongs to the level being reached: going from 9 to 10 takes row "1_10".
    // Comparing pointers shows that both lookups end at the same row.
    EXPECT_EQ(gBuilding_Consumption::nextLevelCost(1, 9), ten);
    // The key is matched as written, so "010" is not read as 10.
    EXPECT_EQ(gBuilding_Consumption::get("1_010"), nullptr);

    struct Cost {
        int level, fe, oil, lead;
    };
    for (const Cost& c :
         {Cost{1, 1, 1, 1}, Cost{2, 13, 13, 13}, Cost{3, 71, 71, 72}, Cost{5, 644, 643, 644},
          Cost{10, 13528, 13513, 13545}, Cost{15, 83517, 83504, 83517}, Cost{20, 310767, 310524, 310912},
          Cost{25, 872500, 871955, 872500}, Cost{30, 2047199, 2045920, 2047199}}) {
        const auto* row = gBuilding_Consumption::get(1, c.level);
        ASSERT_NE(row, nullptr) << c.level;
        EXPECT_EQ(std::vector<int>({row->fe, row->oil, row->lead}), std::vector<int>({c.fe, c.oil, c.lead})) << c.level;
    }
    // The levels between rise smoothly.
    for (int level = 2; level <= 30; ++level) {
        EXPECT_GT(gBuilding_Consumption::get(1, level)->fe, gBuilding_Consumption::get(1, level - 1)->fe) << level;
    }
    EXPECT_EQ(gBuilding_Consumption::highestLevel(1), 30);
    EXPECT_EQ(gBuilding_Consumption::get(1, 31), nullptr);
}

TEST_F(BuildingTest, EveryBuildingHasCostRowsWithoutGapsUpToItsMaximum) {
    size_t rows = 0;
    for (const auto& [id, b] : gBuilding::rows()) {
        int highest = gBuilding_Consumption::highestLevel(id);
        EXPECT_GE(highest, 1) << id;
        // Buildings without levels are put up once; the others rise with the command centre.
        EXPECT_EQ(highest, gBuilding::hasLevels(b) ? 30 : 1) << id;
        // Adds up the highest levels. If the table has exactly this many rows, each building has
        // one row for each level from 1 to its highest and there is no row besides.
        rows += highest;
    }
    // Nothing lies beyond a maximum or outside the building ids.
    EXPECT_EQ(gBuilding_Consumption::rows().size(), rows);
}

TEST_F(BuildingTest, MaximumLevelIsAMissingNextRowOrAReachedLimit) {
    struct Case {
        int id, level;
        std::optional<int> limit;
        bool atMax;
    };
    // Building 1 has rows up to 30, so level 29 can still rise and level 30 cannot, even with a
    // limit of 40. A limit of 12 stops level 12 although row 13 exists. Building 4 has a single
    // row: from 0 it can be put up, at 1 it is done. Building 99 has no rows and is at its maximum
    // from the start.
    const Case cases[] = {
        {1, 29, std::nullopt, false},
        {1, 30, std::nullopt, true},
        {1, 30, 40, true},  // no row wins over the limit
        {1, 12, 12, true},
        {1, 11, 12, false},
        {4, 1, std::nullopt, true},
        {4, 0, std::nullopt, false},
        {99, 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gBuilding_Consumption::isAtMaximum(c.id, c.level, c.limit), c.atMax)
            << c.id << " " << c.level << " " << c.limit.value_or(-1);
    }
}

TEST_F(BuildingTest, UpgradeTimesFollowTheLevelAndTheBonus) {
    struct Case {
        int building, level;
        double bonus;
        int seconds;
    };
    // Without a bonus, level 10 of building 1 takes ceil(1002.37) - 3 = 1000. Building 2 has
    // timecoe 4 instead of 5, and 1002.37 * 4 / 5 = 801.9 gives 802 - 3 = 799.
    const Case cases[] = {
        {1, 1, 0, 1},    {1, 2, 0, 8},    {1, 10, 0, 1000}, {2, 2, 0, 6},
        {2, 10, 0, 799}, {3, 10, 0, 799}, {1, 10, 1, 499},  // ceil(1002.37 / 2) - 3
    };
    for (const Case& c : cases) {
        // The level goes first and the building second, the reverse of the case list. Both are
        // whole numbers, so the compiler would not notice a swap.
        EXPECT_EQ(gBuilding::upgradeTime(c.level, c.building, c.bonus), c.seconds) << c.building << " " << c.level;
    }
    // A building without a row has no time at all, which is different from a time of 0.
    EXPECT_FALSE(gBuilding::upgradeTime(2, 99, 0));
    // A broken bonus of -100 % would divide by zero: it is ignored.
    clearLog();
    // 5.0 is the timecoe of building 1, so dropping the bonus gives the same 1000 seconds as its
    // level 10 above.
    EXPECT_EQ(gBuilding::upgradeTime(10, 5.0, -1.0), 1000);
    EXPECT_TRUE(logContains("bonus -1 ignored"));
    // The result stays within bounds at both ends: at least one second, and at most the largest
    // int where the formula would run past it.
    EXPECT_EQ(gBuilding::upgradeTime(0, 5.0, 0), 1);
    EXPECT_EQ(gBuilding::upgradeTime(1000000, 5.0, 0), std::numeric_limits<int>::max());
}

TEST(BuildingRules, PointsOffsetsPicturesAndAnimations) {
    struct PointCase {
        const char* text;
        gBuilding::Point want;
    };
    // A point needs exactly two numbers. One, three or none, as well as text that is no number,
    // give 0,0.
    for (const PointCase& c : {PointCase{"107.88,73.5", {107.88, 73.5}}, PointCase{"12", {0, 0}},
                               PointCase{"1,2,3", {0, 0}}, PointCase{"a,b", {0, 0}}, PointCase{"", {0, 0}}}) {
        EXPECT_EQ(gBuilding::parsePoint(c.text), c.want) << c.text;
    }
    gBuilding::Row row;
    row.position = "0,0";
    EXPECT_EQ(gBuilding::positionOffset(row), (gBuilding::Point{0, 0}));
    // Unlike parsePoint, positionOffset accepts further numbers and uses the first two. With a
    // single number it gives no offset, so that case can be told from a real 0,0.
    row.position = "-4,12,9";
    EXPECT_EQ(gBuilding::positionOffset(row), (gBuilding::Point{-4, 12}));
    row.position = "5";
    EXPECT_FALSE(gBuilding::positionOffset(row));

    row.pic = "pic.png";
    // "0.png" and an empty stand both mean that there is no separate picture, so pic is used.
    row.stand = "0.png";
    EXPECT_EQ(gBuilding::outskirtsPicture(row), "pic.png");
    row.stand = "";
    EXPECT_EQ(gBuilding::outskirtsPicture(row), "pic.png");
    row.stand = "stand.png";
    EXPECT_EQ(gBuilding::outskirtsPicture(row), "stand.png");

    EXPECT_TRUE(gBuilding::animations("0").empty());
    EXPECT_TRUE(gBuilding::animations("").empty());
    EXPECT_EQ(gBuilding::animations("a;a;a@b;b;b"), (std::vector<std::string>{"a;a;a", "b;b;b"}));
}

}  // namespace
