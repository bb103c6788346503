/*
 * Checks the unit catalogue and the rules that read it. The first tests compare loaded rows with
 * known figures and test relations that hold across the catalogue, such as growth from tier to
 * tier and references to units, skills and items that exist. Others patch the table or build a row
 * by hand to pin down single rules: how the walk over ids ends, how item needs are parsed, which
 * buildings list a unit, and which text, colour and icon names follow from its numbers. Rows hold
 * text keys, so description and nameText need a lookup to give readable text.
 */
#include "app/data/Tank.h"

#include "app/data/TablesFixture.h"
#include "app/data/gItem.h"
#include "app/data/gTankskill.h"

namespace {

using TankTest = TablesFixture;

TEST_F(TankTest, TheFirstTwoRowsAreTheGameOnes) {
    const Tank::Row* t1 = Tank::get(1);
    const Tank::Row* t2 = Tank::get(2);
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->name, "Tank_Name_1");
    EXPECT_EQ(t1->dec, "Tank_Description_1");
    EXPECT_EQ(t1->icon, "res/pic/tank_factory/tank/icon_tank_1.png");
    EXPECT_EQ(t2->icon, "res/pic/tank_factory/hunter/icon_hunter_1.png");
    EXPECT_EQ(t1->pic, "res/pic/mainmap/map_tank/tank/icon_tank_1.png");
    EXPECT_EQ(t2->pic, "res/pic/mainmap/map_tank/hunter/icon_hunter_1.png");
    EXPECT_EQ(t1->anim_base, "art/tank/tank/tank_1;tank_1;up_idle");
    EXPECT_EQ(t2->anim_base, "art/tank/hunter/hunter_1;hunter_1;up_idle");
    EXPECT_EQ(t1->anim_fire, "art/fire/04;04;one_play#custom#scale#2#flipxy");
    EXPECT_EQ(t2->anim_fire, "art/fire/01;01;one_play#custom#scale#2#flipxy");
    // What the two units share is checked once for both; what differs is checked outside this
    // loop.
    for (const Tank::Row* t : {t1, t2}) {
        EXPECT_EQ(t->image, "%image%");
        EXPECT_EQ(t->anim_hit, "art/hit/hit1;hit1;one_play#custom#scale#2#flipx");
        EXPECT_EQ(t->anim_bullet, "art/bullet/bullet01;bullet01;loop_play#updown");
        EXPECT_EQ(t->anim_shell, "art/bullet/shell01;shell1;one_play#updown");
        EXPECT_EQ(t->anim_hole, "art/effect/hole;hole;hole#custom#scale#1.2#flipx");
        EXPECT_EQ(t->anim_miss, "art/effect/miss1;miss1;one_play#custom#scale#2#flipx");
        EXPECT_EQ(t->anim_shield1, "art/effect/defbroke1;defbroke1;one_play");
        EXPECT_EQ(t->anim_shield2, "art/effect/defbroke2;defbroke2;one_play");
        EXPECT_EQ(t->anim_recoil, "art/effect/smoke;smoke;one_play#custom#scale#2#flipxy");
        EXPECT_EQ(t->anim_fog, "art/effect/dust;dust;loop_play#custom#scale#2#flipy#rotate#120");
        EXPECT_EQ(t->anim_die, "art/tankdie;tankdie;one_play#custom#scale#2#flipx");
        EXPECT_EQ(t->anim_onfire, "art/effect/onfire;onfire;onfire");
        EXPECT_EQ(t->skillid, 0);
        EXPECT_EQ(t->position, 1);
        EXPECT_EQ(t->atkRange, 1);
        for (double v : {t->hit, t->dodge, t->crit, t->armor, t->pierce, t->def, t->tenacity}) EXPECT_EQ(v, 0);
        EXPECT_EQ(t->critAtk, 2);
        EXPECT_EQ(t->speed, 1000);
        // "0" stands for no needed items, and the parsed list is empty to match.
        EXPECT_EQ(t->needItem, "0");
        EXPECT_TRUE(t->needItems.empty());
        EXPECT_EQ(t->reformNeed, 0);
        EXPECT_EQ(t->color, 1);
    }
    EXPECT_EQ(t1->deathwreckage, "art/tank/tank/dead;tank_dead;one_play#updown");
    EXPECT_EQ(t2->deathwreckage, "art/tank/hunter/dead;hunter_dead;one_play#updown");
    EXPECT_EQ(t1->atkAudio, "res/sound/Fire_Tank.mp3");
    EXPECT_EQ(t1->hitAudio, "res/sound/Hit_Tank.mp3");
    EXPECT_EQ(t2->atkAudio, "res/sound/Fire_jian_ji_che.mp3");
    EXPECT_EQ(t2->hitAudio, "res/sound/Hit_jian_ji_che.mp3");

    // Filled by position, so the order of the members has to match the figures below: sixteen
    // whole numbers first, then atk and hp.
    struct Numbers {
        int unlocklevel, load, type, buffs, restrain, needFerrum, needOil, needLead, needTitanium, needTime;
        int reformFerrum, reformOil, reformLead, reformTitanium, reformTime, repairCrystal;
        double atk, hp;
    };
    const Numbers want[] = {{1, 100, 1, 1, 4, 162, 81, 81, 7, 5, 130, 65, 65, 6, 4, 3, 19, 95},
                            {4, 150, 2, 2, 1, 162, 324, 162, 27, 53, 130, 259, 130, 22, 42, 40, 35, 55}};
    for (int i = 0; i < 2; ++i) {
        const Tank::Row& t = *Tank::get(i + 1);
        const Numbers& w = want[i];
        SCOPED_TRACE(i + 1);
        // Both lists name the members in the same order; as vectors, a mismatch prints all sixteen
        // numbers at once.
        EXPECT_EQ(std::vector<int>({t.unlocklevel, t.load, t.type, t.buffs, t.restrain, t.needFerrum, t.needOil,
                                    t.needLead, t.needTitanium, t.needTime, t.reformFerrum, t.reformOil, t.reformLead,
                                    t.reformTitanium, t.reformTime, t.repairCrystal}),
                  std::vector<int>({w.unlocklevel, w.load, w.type, w.buffs, w.restrain, w.needFerrum, w.needOil,
                                    w.needLead, w.needTitanium, w.needTime, w.reformFerrum, w.reformOil, w.reformLead,
                                    w.reformTitanium, w.reformTime, w.repairCrystal}));
        EXPECT_EQ(t.atk, w.atk);
        EXPECT_EQ(t.hp, w.hp);
    }
}

TEST_F(TankTest, SevenTiersOfFourKindsThenNamedUnitsGrowByTier) {
    auto all = Tank::listFromFirst();
    // The walk from id 1 and the whole table both count 36, so the ids run from 1 to 36 without a
    // gap.
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(Tank::rows().size(), 36u);
    for (const Tank::Row* t : all) {
        SCOPED_TRACE(t->id);
        // The four kinds repeat in id order: id 5 gives 4 % 4 + 1 = 1, id 36 gives 35 % 4 + 1 = 4.
        EXPECT_EQ(t->type, (t->id - 1) % 4 + 1);
        EXPECT_GE(t->color, 1);
        EXPECT_LE(t->color, 8);
        // The unit card prints these as stored with "%", the power formula reads fractions: both agree on 0.
        EXPECT_EQ(t->hit + t->dodge + t->crit + t->armor, 0);
        EXPECT_LT(t->pierce, 1);
        EXPECT_LT(t->def, 1);
        // The unit four ids lower is the same kind one step below: 5 is compared with 1, and units
        // 1 to 4 have nothing below them. Attack, hit points and ferrum must rise, while time and
        // colour may stay equal.
        if (t->id > 4) {
            const Tank::Row& below = *Tank::get(t->id - 4);
            EXPECT_GT(t->atk, below.atk);
            EXPECT_GT(t->hp, below.hp);
            EXPECT_GT(t->needFerrum, below.needFerrum);
            EXPECT_GE(t->needTime, below.needTime);
            EXPECT_GE(t->color, below.color);
        }
        // A reformNeed other than 0 is the id of another row. It has to exist, and the unit that
        // names it has to be one the refit workshop lists.
        if (t->reformNeed != 0) {
            ASSERT_NE(Tank::get(t->reformNeed), nullptr);
            EXPECT_TRUE(Tank::isMadeInRefitWorkshop(*t));
        }
        EXPECT_TRUE(t->skillid == 0 || gTankskill::get(t->skillid)) << t->skillid;
    }
}

TEST_F(TankTest, AGapInTheIdsCutsTheWalkFromIdOne) {
    std::string rows = "{";
    // Id 13 is left out on purpose, and unit 2 gets position 2, which takes it off the factory
    // list.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}) {
        // The std::string in the middle is needed, since two character pointers cannot be added.
        // The first row gets no comma before it.
        rows += (id > 1 ? "," : "") + std::string("\"") + std::to_string(id) +
                "\": {\"position\": " + (id == 2 ? "2" : "1") + "}";
    }
    patchTable("Tank.json", rows + "}");
    ASSERT_TRUE(Tank::load());
    EXPECT_EQ(Tank::rows().size(), 14u);
    auto walk = Tank::listFromFirst();
    // Fourteen rows load, but the walk goes up from 1 and stops at the first missing id, so it
    // holds 1 to 12.
    ASSERT_EQ(walk.size(), 12u);
    EXPECT_EQ(walk.back()->id, 12);
    EXPECT_EQ(Tank::factoryList().size(), 11u);  // 1 and 3 to 12; never 14 and 15
    EXPECT_NE(Tank::get(14), nullptr);           // the row is there, only the walk stops
}

TEST_F(TankTest, NeedItemReadsNoneOrEntriesOfItemAndCount) {
    struct Case {
        const char* text;
        std::vector<Tank::ItemNeed> want;
    };
    // A bad entry is dropped alone and the good ones around it stay: "junk" has no count, "43:0"
    // needs nothing and ":1" names no item. A lone "42" is no entry either.
    const Case cases[] = {
        {"0", {}},  {"", {}}, {"42:2,43:1", {{42, 2}, {43, 1}}}, {"42:2,junk,43:0,:1,44:3", {{42, 2}, {44, 3}}},
        {"42", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tank::parseNeedItem(c.text), c.want) << c.text;
    // A batch of five units of a two-entry row uses 10 of item 42 and 5 of item 43.
    int used42 = 0, used43 = 0;
    for (const auto& need : Tank::parseNeedItem("42:2,43:1")) {
        (need.itemId == 42 ? used42 : used43) += need.count * 5;
    }
    EXPECT_EQ(used42, 10);
    EXPECT_EQ(used43, 5);
    // Items named by the catalogue must exist in the item table, or the need could not be looked
    // up.
    for (const auto& [id, row] : Tank::rows()) {
        for (const auto& need : row.needItems) EXPECT_NE(gItem::get(need.itemId), nullptr) << id;
    }
}

TEST_F(TankTest, PositionDecidesWhichBuildingsListAUnit) {
    struct Case {
        int position;
        bool factories, refit;
    };
    // Position works like two flags: 1 for the factories, 2 for the refit workshop, 3 for both and
    // 0 for neither.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}, Case{0, false, false}}) {
        Tank::Row row;
        row.position = c.position;
        EXPECT_EQ(Tank::isMadeInFactories(row), c.factories) << c.position;
        EXPECT_EQ(Tank::isMadeInRefitWorkshop(row), c.refit) << c.position;
    }
    // In the catalogue: units 1 to 12 in the factories only, 13 to 28 in both, 29 to 36 refitted only.
    for (const Tank::Row* t : Tank::factoryList()) EXPECT_LE(t->id, 28);
    // 28 units with no id above 28 means units 1 to 28. The refit list starts at 13 and runs to
    // 36, which makes 24, so 13 to 28 are on both lists.
    EXPECT_EQ(Tank::factoryList().size(), 28u);
    EXPECT_EQ(Tank::refitList().size(), 24u);
    EXPECT_EQ(Tank::refitList().front()->id, 13);
}

TEST_F(TankTest, DescriptionOfUnitOneTakesItsLoad) {
    const Tank::Row& t1 = *Tank::get(1);
    // The 100 in the text is the unit's load, put into the template that its dec key names.
    EXPECT_EQ(Tank::description(t1, lookup()), "对火箭炮部队有伤害加成，可增加己方部队5%伤害，载重100单位资源");
    EXPECT_EQ(Tank::nameText(t1, lookup()), "轻型坦克");
    // Without a text there is nothing to show, and nothing is read past the template.
    Tank::Row broken = t1;
    broken.dec = "no_such_key";
    EXPECT_EQ(Tank::description(broken, lookup()), "");
}

// These rules need only a row or a number, so the test runs without the fixture and without loaded
// tables.
TEST(TankRules, ShellKindsColoursAndAttackTypes) {
    Tank::Row row;
    // An empty cell and "0" both mean that the unit fires no shell.
    for (const char* none : {"", "0"}) {
        row.anim_shell = none;
        EXPECT_FALSE(Tank::hasShell(row)) << none;
    }
    row.anim_shell = "art/bullet/shell01;shell1;one_play#updown";
    EXPECT_TRUE(Tank::hasShell(row));
    row.color = 1;
    EXPECT_EQ(Tank::titleColorName(row), "TankTitleColor1");
    row.color = 8;
    EXPECT_EQ(Tank::titleColorName(row), "TankTitleColor8");
    // Colours run from 1 to 8, the range the catalogue keeps to; beyond it the name is empty
    // rather than made up from the number.
    row.color = 9;
    EXPECT_EQ(Tank::titleColorName(row), "");
    EXPECT_EQ(Tank::kindKey(1), "tank");
    EXPECT_EQ(Tank::kindKey(2), "destroyer");
    EXPECT_EQ(Tank::kindKey(3), "autogun");
    EXPECT_EQ(Tank::kindKey(4), "rocket");
    // There are four kinds, and a number past them gives an empty key.
    EXPECT_EQ(Tank::kindKey(5), "");
    EXPECT_EQ(Tank::attackTypeKey(3), "attacktype_3");
    // The picture number is one above the attack type: type 1 uses picture 2 and type 4 uses
    // picture 5.
    EXPECT_EQ(Tank::attackTypeIcon(1), "res/pic/common/icon/tank/btn_tank_attribute_2.png");
    EXPECT_EQ(Tank::attackTypeIcon(4), "res/pic/common/icon/tank/btn_tank_attribute_5.png");
}

}  // namespace
