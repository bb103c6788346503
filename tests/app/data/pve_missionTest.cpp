/*
 * Checks the campaign stages: the table has a full grid of chapters and stages, the first thirteen
 * rows carry known values, and the preview built from a row shows the right units, rewards and
 * drops. The stage rows keep their lists as text, which the parsers turn into troops and chance
 * drops. Those parsers leave out bad entries silently, so the last test compares the formation
 * text with what was read from it and looks up the named units and items in their own tables.
 */
#include "app/data/pve_mission.h"

#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"

namespace {

using StageTest = TablesFixture;

TEST_F(StageTest, EveryChapterHasItsSixteenStages) {
    // 21 chapters of 16 stages make 336. With the count fixed and each key found below, there is
    // no room for a stray row.
    EXPECT_EQ(pve_mission::rows().size(), 336u);
    for (int c = 1; c <= 21; ++c) {
        for (int s = 1; s <= 16; ++s) {
            const std::string key = std::to_string(c) + "_" + std::to_string(s);
            const pve_mission::Row* row = pve_mission::get(key);
            ASSERT_NE(row, nullptr) << key;
            EXPECT_EQ(pve_mission::key(c, s), key);
            EXPECT_EQ(row->charId, c);
            EXPECT_EQ(row->missionId, s);
            ASSERT_EQ(row->rewards.size(), 2u) << key;
            EXPECT_EQ(row->rewards[0].name, "exp");
            EXPECT_EQ(row->rewards[1].name, "prestige");
            // The stage is marked by the unit in slot 5, which every stage holds.
            auto slots = pve_mission::preview(*row, 0).slots;
            // The array starts at 0, so slot 5 is index 4. The assertion must come before the
            // value is read, as a slot can be empty.
            ASSERT_TRUE(slots[4]) << key;
            EXPECT_EQ(slots[4]->unitId, row->maintank) << key;
            EXPECT_NE(Tank::get(row->maintank), nullptr) << key;
            EXPECT_LE(row->drops.size(), 2u);
        }
    }
    EXPECT_EQ(pve_mission::get("22_1"), nullptr);
    EXPECT_EQ(pve_mission::get("1_17"), nullptr);
    // Keys are matched as text, so a leading zero does not find stage 1_1.
    EXPECT_EQ(pve_mission::get("01_1"), nullptr);
}

TEST_F(StageTest, TheFirstThirteenStagesAreTheGameOnes) {
    struct Want {
        int exp;
        const char* coe;
        const char* troops;
        int maintank;
    };
    // Stages 1 to 13 of chapter 1 in order. A troop entry reads unit:count:slot, so "1:2:4" puts
    // two of unit 1 in slot 4; the text "0" in the drop column means no drops.
    const Want want[] = {{3, "0", "1:1:5", 1},
                         {3, "id:42_coe:0.2", "1:2:4,1:2:5,1:2:6", 1},
                         {3, "id:42_coe:0.2", "1:3:4,2:3:5,1:3:6", 2},
                         {3, "id:42_coe:0.2", "1:4:2,1:4:4,1:4:5,1:4:6", 1},
                         {20, "id:42_coe:0.2", "1:5:2,1:5:4,3:5:5,1:5:6", 3},
                         {20, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,3:5:4,3:5:5,3:5:6", 3},
                         {20, "id:42_coe:0.2", "1:4:1,1:4:2,1:4:3,3:4:4,2:4:5,3:4:6", 2},
                         {20, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,2:5:4,5:3:5,2:5:6", 5},
                         {68, "id:42_coe:0.2", "5:3:1,5:3:2,1:3:3,2:3:4,5:3:5,2:5:6", 5},
                         {68, "id:42_coe:0.2", "1:5:1,1:5:2,1:5:3,2:5:4,1:5:5,2:5:6", 1},
                         {68, "id:42_coe:0.2", "2:6:1,1:6:2,2:6:3,3:6:4,2:6:5,3:6:6", 2},
                         {68, "id:42_coe:0.2", "5:4:1,5:4:2,5:4:3,3:7:4,5:4:5,3:7:6", 5},
                         {160, "id:42_coe:0.2", "1:6:1,2:6:2,1:6:3,3:6:4,1:6:5,3:6:6", 1}};
    for (int s = 1; s <= 13; ++s) {
        const pve_mission::Row& row = *pve_mission::get(1, s);
        const Want& w = want[s - 1];
        SCOPED_TRACE(s);
        EXPECT_EQ(row.rewards[0].num, w.exp);
        // Prestige is 5 in all of these stages, so it has no column in the list above.
        EXPECT_EQ(row.rewards[1].num, 5);
        EXPECT_EQ(row.coeRewards, w.coe);
        EXPECT_EQ(row.troops, w.troops);
        EXPECT_EQ(row.maintank, w.maintank);
    }
}

TEST_F(StageTest, PreviewOfTheFirstStage) {
    auto p = pve_mission::preview(*pve_mission::get("1_1"), 0.5);
    EXPECT_TRUE(p.drops.empty());
    // The formation text is "1:1:5", so slot 5 alone is filled and the other five must stay empty.
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(p.slots[slot - 1].has_value(), slot == 5) << slot;
    EXPECT_EQ(*p.slots[4], (pve_mission::Troop{1, 1, 5}));
    ASSERT_EQ(p.rewards.size(), 2u);
    EXPECT_EQ(p.rewards[0].amount, 5);  // 3 x 1.5 = 4.5, rounded up
    // The bonus applies to experience; prestige stays at 5.
    EXPECT_EQ(p.rewards[1].amount, 5);
}

TEST_F(StageTest, ExperienceIsRaisedByTheBonusAndRoundedUp) {
    auto five = pve_mission::preview(*pve_mission::get("1_5"), 0.5);
    // 20 x 1.5 = 30 exactly, so rounding up must not add one.
    EXPECT_EQ(five.rewards[0].amount, 30);
    EXPECT_EQ(five.rewards[1].amount, 5);
    ASSERT_EQ(five.drops.size(), 1u);
    EXPECT_EQ(five.drops[0].itemId, 42);
    struct Case {
        int num;
        double bonus;
        int shown;
    };
    // 20 x 1.1 is 22.000000000000004 in binary: still 22.
    for (const Case& c : {Case{20, 0.1, 22}, Case{3, 0, 3}, Case{68, 0.25, 85}, Case{3, 0.01, 4}}) {
        EXPECT_EQ(pve_mission::shownAmount({"exp", c.num}, c.bonus), c.shown) << c.num << " " << c.bonus;
    }
    EXPECT_EQ(pve_mission::shownAmount({"prestige", 5}, 0.5), 5);
}

TEST_F(StageTest, StageTwelveHasTwoSlotsOfSevenAndItsIconIsUnitFive) {
    const pve_mission::Row& row = *pve_mission::get("1_12");
    auto p = pve_mission::preview(row, 0);
    for (int slot = 1; slot <= 6; ++slot) {
        ASSERT_TRUE(p.slots[slot - 1]) << slot;
        const auto& t = *p.slots[slot - 1];
        // The stage's text has "3:7:4" and "3:7:6", seven of unit 3 in these two slots, and four
        // of unit 5 in each of the others.
        if (slot == 4 || slot == 6) {
            EXPECT_EQ(std::make_pair(t.unitId, t.count), std::make_pair(3, 7)) << slot;
        } else {
            EXPECT_EQ(std::make_pair(t.unitId, t.count), std::make_pair(5, 4)) << slot;
        }
    }
    EXPECT_EQ(Tank::get(row.maintank)->pic, Tank::get(5)->pic);
}

TEST(StageRules, ChanceListsAndFormationsReadTolerantly) {
    using Drop = pve_mission::ChanceDrop;
    EXPECT_TRUE(pve_mission::parseChanceList("0").empty());
    EXPECT_TRUE(pve_mission::parseChanceList("").empty());
    EXPECT_EQ(pve_mission::parseChanceList("id:42_coe:0.2"), (std::vector<Drop>{{42, 0.2}}));
    // The entry without an id is passed over, and the list is full after two drops, so item 46 is
    // left out although it is well formed.
    EXPECT_EQ(pve_mission::parseChanceList("id:42_coe:0.2,coe:0.5,id:45_coe:0.1,id:46_coe:0.1"),
              (std::vector<Drop>{{42, 0.2}, {45, 0.1}}));
    using Troop = pve_mission::Troop;
    // Slots run from 1 to 6 and the first entry for a slot wins. So 1:2:7 and 3:3:0 fall outside,
    // 2:2:4 finds slot 4 taken, x is no number and 4:4 lacks a field; two troops remain.
    EXPECT_EQ(pve_mission::parseTroops("1:2:4,1:2:7,2:2:4,3:3:0,x:1:1,4:4,5:5:1"),
              (std::vector<Troop>{{1, 2, 4}, {5, 5, 1}}));
}

TEST_F(StageTest, EveryStageNamesUnitsAndItemsThatExist) {
    // Covers the later chapters too, whose values are not listed by hand anywhere above.
    for (const auto& [key, row] : pve_mission::rows()) {
        for (const auto& t : row.formation) EXPECT_NE(Tank::get(t.unitId), nullptr) << key;
        for (const auto& d : row.drops) EXPECT_NE(gItem::get(d.itemId), nullptr) << key;
        // No triple was left out: the text and the read formation agree.
        EXPECT_EQ(row.formation.size(), TableFile::split(row.troops, ',').size()) << key;
    }
}

}  // namespace
