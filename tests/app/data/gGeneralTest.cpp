/*
 * Holds the general and tank-skill tables to known game rows, then checks the rules computed from
 * those rows. Tests on the fixture read rows through get and rows, while the GeneralRules tests
 * pass plain values straight in and need no loaded table. The expected values are literals, so a
 * change to the first rows of either table has to be made here as well. The last two tests switch
 * the language or load the general table again, and fetch their rows anew after each such step.
 */
#include "app/data/gGeneral.h"

#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/data/gTankskill.h"

namespace {

using GeneralTest = TablesFixture;

TEST_F(GeneralTest, TheFirstSixGeneralsAreTheGameOnes) {
    struct Want {
        const char* skillids;
        double hit, dodge, crit, armor, pierce, def;
    };
    // Entry id - 1 belongs to general id. Each one has exactly two zero bases, at different
    // places, which is why the attribute tests further down expect four lines.
    const Want want[] = {{"1:9:3,2:6:7,3:54:10,4:105:10", 3.34, 1.76, 1.22, 1.66, 0, 0},
                         {"1:10:5,2:7:8,3:53:10,4:80:10", 0, 2.2, 0.98, 1.85, 1.46, 0},
                         {"1:16:4,2:19:5,3:67:10,4:153:10", 0, 0, 3.68, 1.02, 1.98, 2.42},
                         {"1:4:2,2:20:5,3:60:10,4:80:10", 2.2, 0, 0, 3.44, 1.12, 1.96},
                         {"1:8:3,2:81:5,3:97:10,4:105:10", 1.86, 2.42, 0, 0, 2.78, 2.22},
                         {"1:16:3,2:23:5,3:49:10,4:106:10", 1.74, 2.52, 0.96, 0, 0, 4}};
    for (int id = 1; id <= 6; ++id) {
        const gGeneral::Row* g = gGeneral::get(id);
        ASSERT_NE(g, nullptr) << id;
        const Want& w = want[id - 1];
        SCOPED_TRACE(id);
        EXPECT_EQ(g->icon, "res/pic/academy/general/avatar/icon_general_" + std::to_string(id) + ".png");
        EXPECT_EQ(g->generalnameKey, "generalname_" + std::to_string(id));
        EXPECT_EQ(g->nationKey, "nation_" + std::to_string(id));
        EXPECT_EQ(g->lifedesKey, "lifedes_" + std::to_string(id));
        // The name was copied at load, so it matches a fresh lookup of its key as long as the
        // language has not changed since.
        EXPECT_EQ(g->generalname, *text(g->generalnameKey));
        EXPECT_FALSE(g->nation.empty());
        EXPECT_EQ(g->que, 1);
        EXPECT_EQ(g->uppirace, 10);
        EXPECT_EQ(g->skillids, w.skillids);
        // The doubles are compared exactly, with no tolerance, in the order of the Want fields.
        EXPECT_EQ(std::vector<double>({g->basehit, g->basedodge, g->basecrit, g->basearmor, g->basepierce, g->basedef}),
                  std::vector<double>({w.hit, w.dodge, w.crit, w.armor, w.pierce, w.def}));
    }
    // Each colon triple of skillids becomes one SkillSlot, so 1:9:3 turns into {1, 9, 3}.
    EXPECT_EQ(gGeneral::get(1)->skills,
              (std::vector<gGeneral::SkillSlot>{{1, 9, 3}, {2, 6, 7}, {3, 54, 10}, {4, 105, 10}}));
}

TEST_F(GeneralTest, FurtherGeneralsRiseInQuality) {
    EXPECT_GT(gGeneral::rows().size(), 6u);
    // Carries the previous row's que through the loop: quality may stay level or rise from row to
    // row but not fall, and the check after the loop requires the last row to reach 5.
    int lastQuality = 1;
    for (const auto& [id, g] : gGeneral::rows()) {
        SCOPED_TRACE(id);
        EXPECT_GE(g.que, lastQuality);
        EXPECT_LE(g.que, 5);
        lastQuality = g.que;
        EXPECT_EQ(g.skills.size(), 4u);
        // The slots must be in order and without gaps, so slot n is found at index n - 1.
        for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(g.skills[slot - 1].slot, slot);
        EXPECT_FALSE(gGeneral::attributeLines(g).empty());
    }
    EXPECT_EQ(lastQuality, 5);
}

TEST(GeneralRules, SkillSlotsUnlockWithQuality) {
    // Quality comes first and the slot second. The cases fit a slot opening once quality reaches
    // its number: quality 1 opens slot 1 but not slot 2, and quality 4 opens all four.
    EXPECT_TRUE(gGeneral::slotUnlocked(1, 1));
    EXPECT_FALSE(gGeneral::slotUnlocked(1, 2));
    for (int slot = 1; slot <= 4; ++slot) EXPECT_TRUE(gGeneral::slotUnlocked(4, slot));
    // The result is ordered by slot, not by input. A part that is not a number (x:1:1) or has too
    // few fields (2:6) is dropped without losing its neighbours.
    EXPECT_EQ(gGeneral::parseSkillIds("3:7:1,1:9:3,x:1:1,2:6"),
              (std::vector<gGeneral::SkillSlot>{{1, 9, 3}, {3, 7, 1}}));
    EXPECT_TRUE(gGeneral::parseSkillIds("0").empty());
}

TEST_F(GeneralTest, AttributeLinesLeaveOutZeroBases) {
    // General 1 has zero pierce and def, so hit, dodge, crit and armor remain in that order and
    // armor is at index 3.
    auto lines = gGeneral::attributeLines(*gGeneral::get(1));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].labelKey, "hit");
    EXPECT_EQ(lines[0].text, "+3.34%");
    EXPECT_EQ(lines[3].labelKey, "armor");
    // Here the zeros are armor and pierce, in the middle, so def moves up to close the list. A
    // whole number prints without decimals: 4 gives +4%.
    auto six = gGeneral::attributeLines(*gGeneral::get(6));
    ASSERT_EQ(six.size(), 4u);
    EXPECT_EQ(six.back().labelKey, "aca_def");
    EXPECT_EQ(six.back().text, "+4%");
}

TEST(GeneralRules, NextAttributeValueGrowsWithLevelAndQuality) {
    struct Case {
        double base;
        int level, quality;
        const char* text;
    };
    // The cases fit base * (1 + 0.08 * level) * (1 + 0.4 * (quality - 1)). For base 2, level 1 and
    // quality 5 that is 2 * 1.08 * 2.6 = 5.616, shown as 5.62%; for base 3.34, level 10 and
    // quality 1 it is 3.34 * 1.8 = 6.012, shown as 6.01%.
    for (const Case& c :
         {Case{3.34, 0, 1, "3.34%"}, Case{3.34, 10, 1, "6.01%"}, Case{1.0, 5, 3, "2.52%"}, Case{2.0, 1, 5, "5.62%"}}) {
        auto v = gGeneral::nextAttributeValue(c.base, c.level, c.quality);
        ASSERT_TRUE(v);
        EXPECT_EQ(gGeneral::attributeText(*v), c.text) << c.base << " " << c.level << " " << c.quality;
    }
    // Quality must lie in 1 to 5; just outside either end there is no value at all, rather than a
    // clamped one.
    EXPECT_FALSE(gGeneral::nextAttributeValue(1, 1, 0));
    EXPECT_FALSE(gGeneral::nextAttributeValue(1, 1, 6));
}

TEST_F(GeneralTest, RecruitingNeedsAllTheFragments) {
    const gGeneral::Row& g = *gGeneral::get(1);
    // Exactly the needed number is enough, one less is not.
    EXPECT_TRUE(gGeneral::canRecruit(g, 10));
    EXPECT_FALSE(gGeneral::canRecruit(g, 9));
    EXPECT_EQ(gGeneral::recruitProgress(g, 9), "9/10");
}

TEST_F(GeneralTest, TheFirstFiveSkillRowsAreTheGameOnes) {
    struct Want {
        int condition, disbuff, lv, etype;
        const char* layer;
        int skill;
    };
    // Rows 1 to 3 are levels 1 to 3 of skill 1, and rows 4 and 5 are levels 1 and 2 of skill 2.
    const Want want[] = {
        {2, 2, 1, 1, "0", 1}, {2, 2, 2, 1, "0", 1}, {2, 2, 3, 1, "0", 1}, {1, 3, 1, 2, "9", 2}, {1, 3, 2, 2, "9", 2}};
    for (int id = 1; id <= 5; ++id) {
        const gTankskill::Row* s = gTankskill::get(id);
        ASSERT_NE(s, nullptr) << id;
        const Want& w = want[id - 1];
        SCOPED_TRACE(id);
        // File names use the padded number (01) and the text key the plain one (1). The fixed
        // leading zero suits just the one-digit skills listed here.
        std::string n = "0" + std::to_string(w.skill);
        EXPECT_EQ(s->skillnameKey, "tankskillname_" + std::to_string(w.skill));
        EXPECT_EQ(s->skillname, *text(s->skillnameKey));
        // Descriptions are numbered by row and names by skill, so the levels of a skill share a
        // name but not a description.
        EXPECT_EQ(s->skilldesKey, "tankskilldes_" + std::to_string(id));
        EXPECT_EQ(s->skillicon, "res/pic/academy/manage/skill/icon_tankskill" + n + ".png");
        EXPECT_EQ(s->skilleffects, "res/art/skill/skill" + n + ";skill" + n + ";loop_play#custom#scale#2");
        EXPECT_EQ(s->vpoint, "0");
        EXPECT_EQ(s->bufficon, "res/art/skill/skillbuff;skillbuff_green_loop;loop_play");
        EXPECT_EQ(s->covertime, 0);
        EXPECT_EQ(std::vector<int>({s->condition, s->disbuff, s->lv, s->etype}),
                  std::vector<int>({w.condition, w.disbuff, w.lv, w.etype}));
        EXPECT_EQ(s->layer, w.layer);
    }
    EXPECT_EQ(gTankskill::get(1)->skillname, gTankskill::get(3)->skillname);
    EXPECT_NE(gTankskill::get(1)->skilldes, gTankskill::get(2)->skilldes);
}

TEST_F(GeneralTest, AUnitWithoutASkillRowHasNoSkill) {
    EXPECT_EQ(gTankskill::ofUnit(0), nullptr);
    EXPECT_EQ(gTankskill::ofUnit(999), nullptr);
    // ofUnit takes a unit's skillid, not the unit's id. Unit 1 leads to no skill row, while unit
    // 13 does.
    EXPECT_EQ(gTankskill::ofUnit(Tank::get(1)->skillid), nullptr);
    ASSERT_NE(gTankskill::ofUnit(Tank::get(13)->skillid), nullptr);

    gTankskill::Row row;
    for (const char* none : {"", "0"}) {
        row.skilleffects = none;
        row.bufficon = none;
        EXPECT_TRUE(gTankskill::effects(row).empty());
        EXPECT_FALSE(gTankskill::hasBuffIcon(row));
    }
    const gTankskill::Row& two = *gTankskill::get(16);  // two effects, each at its anchor
    EXPECT_EQ(gTankskill::effects(two).size(), 2u);
    // Both lists have one entry per effect, two for this row.
    EXPECT_EQ(gTankskill::anchors(two), (std::vector<std::string>{"gun", "body"}));
    EXPECT_EQ(gTankskill::layers(two), (std::vector<int>{3, 4}));
    // Burning hides the buff value even with a nonzero covertime; with the same covertime, etype 5
    // shows it.
    row.covertime = 1;
    row.etype = gTankskill::kBurning;
    EXPECT_FALSE(gTankskill::showsBuffValue(row));
    row.etype = 5;
    EXPECT_TRUE(gTankskill::showsBuffValue(row));
}

TEST_F(GeneralTest, CopiedTextsKeepWhatTheyGotAtLoad) {
    // Copied by value, so it keeps the old name whatever happens to the row. The check for a
    // non-empty name stops the later comparison from passing on two blanks.
    const std::string before = gGeneral::get(1)->generalname;
    ASSERT_FALSE(before.empty());
    // A later language or patch does not reach copies made at load.
    StringRes::setLanguage(StringRes::kEnglish);
    EXPECT_EQ(*text("generalname_1"), "Hans Krause");
    EXPECT_EQ(gGeneral::get(1)->generalname, before);
    // Loading again copies afresh.
    ASSERT_TRUE(gGeneral::load(lookup()));
    EXPECT_EQ(gGeneral::get(1)->generalname, "Hans Krause");
}

TEST_F(GeneralTest, AKeyWithoutATextLeavesTheCopyEmptyWithALogLine) {
    // Emptied first, so that the line found at the end can only come from this load.
    clearLog();
    // This lookup answers each key with the key itself, except for one. The missing text does not
    // fail the load: row 2 gets an empty name, not its key, and row 1 is unaffected.
    ASSERT_TRUE(gGeneral::load([](std::string_view key) -> std::optional<std::string> {
        if (key == "generalname_2") return std::nullopt;
        return std::string(key);
    }));
    EXPECT_EQ(gGeneral::get(1)->generalname, "generalname_1");
    EXPECT_EQ(gGeneral::get(2)->generalname, "");
    EXPECT_TRUE(logContains("row 2: no text for the key \"generalname_2\""));
}

}  // namespace
