/*
 * Checks the terrain and world task tables together with the name and picture lookups for cell
 * kinds. Most tests load a table through echo, which turns a key into a predictable text, so a row
 * filled from the wrong key shows up at once. The expected pictures are also compared with what
 * Field picks for the map, which ties the tables to their user. Both tables are global and are
 * cleared after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/WorldCellKinds.h"
#include "app/data/gWorldTerrain.h"
#include "app/data/gWorldbuff.h"
#include "app/support/UiKitFixture.h"
#include "app/views/Field/Field.h"

namespace {

// Every key's text is the key itself, but for the keys named missing.
TableFile::TextLookup echo(std::string missing = {}) {
    // The key is captured by value because the lookup outlives this call. Returning nullopt for it
    // plays a text missing from the string table.
    return [missing](std::string_view key) -> std::optional<std::string> {
        if (key == missing) return std::nullopt;
        return "text:" + std::string(key);
    };
}

}  // namespace

class WorldTablesTest : public UiKitFixture {
protected:
    // Without this, rows holding echo's texts would still be loaded when the next test starts.
    void TearDown() override {
        gWorldTerrain::clear();
        gWorldbuff::clear();
        UiKitFixture::TearDown();
    }
};

TEST_F(WorldTablesTest, TerrainsHaveTheirNamesPicturesAndTwoEffects) {
    ASSERT_TRUE(gWorldTerrain::load(echo()));
    struct Case {
        int id;
        const char* picture;
        double positive;  // the sum of the positive effects
        int negatives;
    };
    // The picture numbers do not follow the ids: terrain 2 uses picture 4 and terrain 3 uses
    // picture 6. Terrain 3 is also the one without a negative effect.
    for (const Case& c : {Case{1, "btn_world_ground_1", 0.2, 1}, Case{2, "btn_world_ground_4", 0.2, 1},
                          Case{3, "btn_world_ground_6", 0.2, 0}, Case{4, "btn_world_ground_5", 0.2, 1},
                          Case{5, "btn_world_ground_3", 0.2, 1}, Case{6, "btn_world_ground_2", 0.2, 1}}) {
        const auto* row = gWorldTerrain::get(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->name, "text:terrain_" + std::to_string(c.id));
        EXPECT_EQ(row->pic, std::string("res/pic/world/btn/") + c.picture + ".png");
        EXPECT_EQ(Field::getTerrainRes(c.id), row->pic);
        ASSERT_EQ(row->Attribute.size(), 2u) << c.id;
        double positive = 0;
        int negatives = 0;
        for (const auto& [key, value] : row->Attribute.items()) {
            ASSERT_TRUE(value.is_number()) << key;
            if (value.get<double>() > 0) positive += value.get<double>();
            if (value.get<double>() < 0) ++negatives;
        }
        // The effects are doubles that may be summed, so a tiny tolerance is allowed.
        EXPECT_NEAR(positive, c.positive, 1e-9) << c.id;
        EXPECT_EQ(negatives, c.negatives) << c.id;
    }
    // The loop above adds up values without looking at their keys, so this pins one penalty to its
    // attribute.
    EXPECT_DOUBLE_EQ(gWorldTerrain::get(2)->Attribute["armor"].get<double>(), -0.1);
}

TEST_F(WorldTablesTest, TerrainZeroIsOffTheMapAndHasNoRow) {
    ASSERT_TRUE(gWorldTerrain::load(echo()));
    // The ids run from 1 to 6; both neighbours and a negative id give null.
    for (long long id : {0LL, 7LL, -1LL}) EXPECT_EQ(gWorldTerrain::get(id), nullptr) << id;
    // An id without a row still yields a picture to draw, the cancel button's, instead of an empty
    // path.
    EXPECT_EQ(Field::getTerrainRes(0), "res/pic/world/btn/btn_cancel.png");
    EXPECT_EQ(Field::getTerrainRes(7), "res/pic/world/btn/btn_cancel.png") << "no terrain above 6";
}

TEST_F(WorldTablesTest, AMissingNameIsLoggedAndLeftEmpty) {
    // One missing text makes load report false, but it does not stop there: row 4 exists with an
    // empty name and row 5 is filled as usual.
    EXPECT_FALSE(gWorldTerrain::load(echo("terrain_4")));
    EXPECT_EQ(gWorldTerrain::get(4)->name, "");
    EXPECT_EQ(gWorldTerrain::get(5)->name, "text:terrain_5");
    EXPECT_TRUE(logContains("terrain_4"));
    // The same holds for the tasks, and within one row: the description is empty while the name
    // beside it is kept.
    EXPECT_FALSE(gWorldbuff::load(echo("worldbuff_des2")));
    EXPECT_EQ(gWorldbuff::get(2)->desc, "");
    EXPECT_EQ(gWorldbuff::get(2)->name, "text:worldtaskname_2");
}

TEST_F(WorldTablesTest, WorldTasksCarryTheirTextsAndPictures) {
    ASSERT_TRUE(gWorldbuff::load(echo()));
    // Ordered by task id, so id 1 reads entry 0 and id 5 reads entry 4.
    const char* files[] = {"crystal", "copper", "oil", "iron", "ore"};
    for (int id = 1; id <= 5; ++id) {
        const auto* row = gWorldbuff::get(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, "text:worldtaskname_" + std::to_string(id));
        EXPECT_EQ(row->desc, "text:worldbuff_des" + std::to_string(id));
        EXPECT_EQ(row->missionicon, std::string("res/pic/world/icon/icon_buff_") + files[id - 1] + ".png");
        EXPECT_EQ(row->bufficon, std::string("res/pic/research_center/technology/icon_") + files[id - 1] + "_up.png");
    }
    // Task 6 has a buff picture outside the naming pattern of the first five, so it is checked on
    // its own.
    EXPECT_EQ(gWorldbuff::get(6)->bufficon, "res/pic/battle/icon/icon_exp.png");
    EXPECT_EQ(gWorldbuff::get(0), nullptr);
    EXPECT_EQ(gWorldbuff::get(7), nullptr);
}

TEST_F(WorldTablesTest, EveryCellKindHasANameAndAPicture) {
    struct Case {
        long long resType;
        const char* name;
        const char* icon;
    };
    // Kinds from 6 on are numbered five above their name and picture: 6 gives Rebel_name1 and 11
    // gives Rebel_name6. For kinds 2, 4 and 5 the text key and the picture use different words,
    // such as ferrum with icon_copper.
    for (const Case& c : {Case{1, "crystal", "building/icon_crystal"}, Case{2, "ferrum", "building/icon_copper"},
                          Case{3, "oil", "building/icon_oil"}, Case{4, "lead", "building/icon_iron"},
                          Case{5, "titanium", "building/icon_ore"}, Case{6, "Rebel_name1", "army/icon_army_1"},
                          Case{11, "Rebel_name6", "army/icon_army_6"}}) {
        EXPECT_EQ(resName::get(c.resType), c.name) << c.resType;
        EXPECT_EQ(resIcon::get(c.resType), std::string("res/pic/world/") + c.icon + ".png") << c.resType;
        EXPECT_EQ(Field::getGridIcon(c.resType, 30), *resIcon::get(c.resType));
        // Asks the real string table, not echo, so a key that has no text fails here.
        EXPECT_TRUE(StringRes::has(c.name)) << c.name;
    }
    for (long long kind : {0LL, 12LL, -1LL}) {
        EXPECT_EQ(resName::get(kind), std::nullopt) << kind;
        EXPECT_EQ(resIcon::get(kind), std::nullopt) << kind;
    }
    // Kind 0 has no picture of its own in resIcon; Field falls back to the player's base for it.
    EXPECT_EQ(Field::getGridIcon(0, 30), "res/pic/world/building/icon_player.png");
}
