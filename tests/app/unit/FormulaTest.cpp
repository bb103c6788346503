#include "app/unit/Formula.h"

#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"

namespace {

using engine::Json;

// The repository's unit table; unit 1 has atk 19, hp 95, critAtk 2 and 0 for the rest.
class FormulaTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        GeneralData::reset(Json::array());
        ASSERT_NE(Tank::get(1), nullptr);
        ASSERT_EQ(Tank::get(1)->atk, 19);
        kind = Tank::get(1)->type;
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, 4);
    }
    void TearDown() override {
        GeneralData::reset(Json::array());
        PlayerData::Relese();
        TablesFixture::TearDown();
    }
    // Four bonus entries, the one of unit 1's kind as given.
    Formula::Bonuses bonuses(WarUnitAddAttrVO b = {}) {
        Formula::Bonuses all(4);
        all[static_cast<size_t>(kind - 1)] = b;
        return all;
    }
    int kind = 0;
};

TEST_F(FormulaTest, UnitPowerWithBonusesAndGenerals) {
    WarUnitAddAttrVO atk;
    atk.addAtk = 0.1;
    const Json hitGeneral = {{"templateId", 7}, {"hit", 10}};
    struct Case {
        const char* what;
        Formula::Bonuses bonuses;
        const Json* general;
        double power;
    };
    const Case cases[] = {
        {"plain", bonuses(), nullptr, 95.0},
        {"attack bonus", bonuses(atk), nullptr, (209.0 + 95.0) / 3},
        {"general with hit 10", bonuses(), &hitGeneral, (209.0 + 95.0) / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Formula::getFightAddRole(1, c.general, c.bonuses), c.power, 1e-9);
    }
    EXPECT_NEAR(Formula::getFight(1, bonuses()), 95.0, 1e-9);

    // Through the player state and the generals cache.
    PlayerData::getInstanse()->warUnitAddAttrs = bonuses();
    GeneralData::set(hitGeneral);
    EXPECT_NEAR(Formula::getFight(1), 95.0, 1e-9);
    EXPECT_NEAR(Formula::getFightAddRole(1, 7), (209.0 + 95.0) / 3, 1e-9);
    EXPECT_NEAR(Formula::getFightAddRole(1, 8), 95.0, 1e-9);
    EXPECT_NEAR(Formula::getFightAddRole(1, std::nullopt), 95.0, 1e-9);
}

// A unit of kind 2 with every attribute of its own non-zero, so that every
// term of the formula shows in the result. Expected scores worked out by hand:
//   attack  = (atk + atk × crit × critAtk) × (1 + pierce) × (1 + hit), atk = (U.atk + U.atk × addAtk) × 10
//   defence = (hp + hp × dodge × (1 + tenacity)) × (1 + def) × (1 + armor), hp = U.hp + U.hp × addHp
//   power   = (attack + defence) / 3
// Alone: atk 200, crit 0.2, critAtk 1.5, pierce 0.15, hit 0.1 give attack
// (200 + 60) × 1.15 × 1.1 = 328.9; hp 100, dodge 0.2, tenacity 0.4, def 0.25,
// armor 0.05 give defence (100 + 28) × 1.25 × 1.05 = 168.
constexpr const char* kAllAttributesUnit = R"({"77": {"id": 77, "type": 2, "atk": 20, "hp": 100,
    "hit": 0.1, "dodge": 0.2, "crit": 0.2, "critAtk": 1.5, "armor": 0.05, "pierce": 0.15,
    "def": 0.25, "tenacity": 0.4}})";

TEST_F(FormulaTest, EveryTermOfTheUnitFormulaCounts) {
    ASSERT_TRUE(GameTables::loadText("Tank.json", kAllAttributesUnit, lookup()));
    ASSERT_NE(Tank::get(77), nullptr);
    // The bonus entry of kind 2 only; the entries of the other kinds must not count.
    auto kindTwo = [](WarUnitAddAttrVO b) {
        WarUnitAddAttrVO other;
        other.addAtk = other.addHp = other.addHit = other.addDodge = other.addCrit = 5;
        other.addCritAtk = other.addArmor = other.addPierce = other.addDef = other.addTenacity = 5;
        return Formula::Bonuses{other, b, other, other};
    };
    auto bonus = [](double WarUnitAddAttrVO::*field, double v) {
        WarUnitAddAttrVO b;
        b.*field = v;
        return b;
    };
    WarUnitAddAttrVO all;
    all.addAtk = 0.2;
    all.addHp = 0.3;
    all.addHit = 0.05;
    all.addDodge = 0.1;
    all.addCrit = 0.05;
    all.addCritAtk = 0.5;
    all.addArmor = 0.15;
    all.addPierce = 0.05;
    all.addDef = 0.05;
    all.addTenacity = 0.1;
    const Json none;
    const WarUnitAddAttrVO zero;
    const Json allGeneral = {{"templateId", 30}, {"hit", 10},    {"dodge", 20}, {"crit", 30},
                             {"armor", 40},      {"pierce", 50}, {"def", 60}};
    struct Case {
        const char* what;
        WarUnitAddAttrVO bonus;
        Json general;  // null: no general
        double attack, defence;
    };
    const Case cases[] = {
        {"the unit alone", zero, none, 328.9, 168},
        // Each bonus alone.
        {"addAtk 0.2: atk 240", bonus(&WarUnitAddAttrVO::addAtk, 0.2), none, 312 * 1.15 * 1.1, 168},
        {"addHp 0.3: hp 130", bonus(&WarUnitAddAttrVO::addHp, 0.3), none, 328.9, 166.4 * 1.25 * 1.05},
        {"addHit 0.05: hit 0.15", bonus(&WarUnitAddAttrVO::addHit, 0.05), none, 260 * 1.15 * 1.15, 168},
        {"addDodge 0.1: dodge 0.3", bonus(&WarUnitAddAttrVO::addDodge, 0.1), none, 328.9, 142 * 1.25 * 1.05},
        {"addCrit 0.05: crit 0.25", bonus(&WarUnitAddAttrVO::addCrit, 0.05), none, 275 * 1.15 * 1.1, 168},
        {"addCritAtk 0.5: critAtk 2", bonus(&WarUnitAddAttrVO::addCritAtk, 0.5), none, 280 * 1.15 * 1.1, 168},
        {"addArmor 0.15: armor 0.2", bonus(&WarUnitAddAttrVO::addArmor, 0.15), none, 328.9, 128 * 1.25 * 1.2},
        {"addPierce 0.05: pierce 0.2", bonus(&WarUnitAddAttrVO::addPierce, 0.05), none, 260 * 1.2 * 1.1, 168},
        {"addDef 0.05: def 0.3", bonus(&WarUnitAddAttrVO::addDef, 0.05), none, 328.9, 128 * 1.3 * 1.05},
        {"addTenacity 0.1: tenacity 0.5", bonus(&WarUnitAddAttrVO::addTenacity, 0.1), none, 328.9, 130 * 1.25 * 1.05},
        // Each attribute of a general alone, in percent.
        {"general hit 10: hit 0.2", zero, {{"hit", 10}}, 260 * 1.15 * 1.2, 168},
        {"general dodge 20: dodge 0.4", zero, {{"dodge", 20}}, 328.9, 156 * 1.25 * 1.05},
        {"general crit 30: crit 0.5", zero, {{"crit", 30}}, 350 * 1.15 * 1.1, 168},
        {"general armor 40: armor 0.45", zero, {{"armor", 40}}, 328.9, 128 * 1.25 * 1.45},
        {"general pierce 50: pierce 0.65", zero, {{"pierce", 50}}, 260 * 1.65 * 1.1, 168},
        {"general def 60: def 0.85", zero, {{"def", 60}}, 328.9, 128 * 1.85 * 1.05},
        // Everything together: atk 240, crit 0.55, critAtk 2, pierce 0.7, hit 0.25;
        // hp 130, dodge 0.5, tenacity 0.5, def 0.9, armor 0.6.
        {"all bonuses", all, none, 360 * 1.2 * 1.15, 188.5 * 1.3 * 1.2},
        {"all bonuses and a general", all, allGeneral, 1071, 691.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double power = (c.attack + c.defence) / 3;
        const Json* g = c.general.is_null() ? nullptr : &c.general;
        EXPECT_NEAR(Formula::getFightAddRole(77, g, kindTwo(c.bonus)), power, 1e-9);
        if (!g) {
            EXPECT_NEAR(Formula::getFight(77, kindTwo(c.bonus)), power, 1e-9);
        }
    }

    // The same through the player's bonuses and the generals cache: 263.62 and 587.5333...
    PlayerData::getInstanse()->warUnitAddAttrs = kindTwo(all);
    GeneralData::set(allGeneral);
    EXPECT_NEAR(Formula::getFight(77), 263.62, 1e-9);
    EXPECT_NEAR(Formula::getFightAddRole(77, 30), 1762.6 / 3, 1e-9);
    EXPECT_NEAR(Formula::getFightAddRole(77, 31), 263.62, 1e-9);
}

TEST_F(FormulaTest, UnknownUnitOrKindWithoutBonusGivesZeroWithALogLine) {
    EXPECT_EQ(Formula::getFight(999999, bonuses()), 0);
    EXPECT_TRUE(logContains("unit 999999"));
    EXPECT_EQ(Formula::getFight(-1, bonuses()), 0);
    EXPECT_EQ(Formula::getFight(1, Formula::Bonuses{}), 0);
    EXPECT_TRUE(logContains("no bonus entry"));
    // No player state: no bonuses, and none is created.
    EXPECT_EQ(Formula::getFight(1), 0);
    EXPECT_FALSE(PlayerData::hasInstance());
}

TEST(FormulaRole, GeneralPowerRoundsUp) {
    const Json skills = Json::parse(R"([{"lv":1},{"lv":2}])");
    struct Case {
        Json general;
        long long power;
    };
    for (const Case& c : {Case{{{"hit", 2.5}, {"crit", 3}, {"def", 2}, {"commanderSkillVOs", skills}}, 180},
                          Case{{{"hit", 2.55}, {"crit", 3}, {"def", 2}, {"commanderSkillVOs", skills}}, 181},
                          Case{Json::object(), 0}, Case{{{"hit", "x"}, {"commanderSkillVOs", "y"}}, 0}}) {
        SCOPED_TRACE(c.general.dump());
        EXPECT_EQ(Formula::getRoleFight(c.general), c.power);
    }
}

TEST(GeneralDataCache, ResetSetAndGet) {
    GeneralData::reset(Json::parse(R"([{"templateId":3,"lv":1},{"templateId":3,"lv":2},{"lv":9},5,
                                       {"templateId":"4"}])"));
    ASSERT_EQ(GeneralData::all().size(), 1u);
    EXPECT_EQ((*GeneralData::get(3))["lv"], 2);
    GeneralData::set({{"templateId", 4}, {"lv", 1}});
    EXPECT_NE(GeneralData::get(4), nullptr);
    GeneralData::reset("not a list");
    EXPECT_EQ(GeneralData::all().size(), 2u);
    GeneralData::reset(Json::array());
    EXPECT_TRUE(GeneralData::all().empty());
    EXPECT_EQ(GeneralData::get(3), nullptr);
}

}  // namespace
