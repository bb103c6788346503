#include "app/unit/Formula.h"

#include <gtest/gtest.h>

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
