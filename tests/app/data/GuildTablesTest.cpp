/*
 * Checks the army-group tables: the stages, their reward boxes and the technologies. Stages and
 * boxes share a key of chapter and stage, such as 2_5, and get accepts either the two numbers or
 * the joined text. The first test derives the expected rows by rule for five chapters of five
 * stages, and the second pins single rows against literal values. Names are compared with the
 * language texts found through the fixture's text, so the keys must resolve as well.
 */
#include "app/data/TablesFixture.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"

namespace {

using GuildTablesTest = TablesFixture;

TEST_F(GuildTablesTest, TwentyFiveStagesWithTheirBoxes) {
    EXPECT_EQ(gGuildFb::rows().size(), 25u);
    EXPECT_EQ(gGuildFbReward::rows().size(), 25u);
    // Indexed by stage minus one for stages 1 to 4 only; stage 5 has no single folder and takes
    // the other branch.
    const char* folders[] = {"tank", "hunter", "destory", "rocket"};
    for (int c = 1; c <= 5; ++c) {
        for (int s = 1; s <= 5; ++s) {
            const gGuildFb::Row* fb = gGuildFb::get(c, s);
            const gGuildFbReward::Row* box = gGuildFbReward::get(c, s);
            // Both pointers are checked together because the lines below read from both rows.
            ASSERT_TRUE(fb && box) << c << "_" << s;
            // Numbers the stages across chapters: 1_1 is 1, 1_5 is 5, 2_1 is 6 and 5_5 is 25. The
            // same number is the experience and the end of both name keys.
            const int id = 5 * (c - 1) + s;
            EXPECT_EQ(fb->id, id);
            EXPECT_EQ(fb->expguild, id);
            EXPECT_EQ(fb->fbnameKey, "guildfbname_" + std::to_string(id));
            EXPECT_EQ(fb->fbname, *text(fb->fbnameKey));
            EXPECT_EQ(box->boxnameKey, "boxname_" + std::to_string(id));
            EXPECT_EQ(box->boxname, *text(box->boxnameKey));
            // pictures turns the icon cell into a list of full file names: one for an ordinary
            // stage, five for the last stage of a chapter.
            auto pics = gGuildFb::pictures(*fb);
            if (s < 5) {
                ASSERT_EQ(pics.size(), 1u);
                std::string folder = folders[s - 1];
                EXPECT_EQ(pics[0],
                          "res/pic/mainmap/map_tank/" + folder + "/icon_" + folder + "_" + std::to_string(c) + ".png");
                EXPECT_EQ(box->icon1, "res/pic/common/item/icon_item86.png");
                EXPECT_EQ(box->icon2, "res/pic/common/item/icon_item88.png");
            } else {
                EXPECT_EQ(pics.size(), 5u);
                EXPECT_EQ(box->icon1, "res/pic/common/item/icon_item87.png");
                EXPECT_EQ(box->icon2, "res/pic/common/item/icon_item89.png");
            }
        }
    }
    // The cell itself holds the paths joined by semicolons and without an ending. pictures splits
    // them and adds .png to each, as the chapter 3 list in the next test shows.
    EXPECT_EQ(gGuildFb::get("2_5")->icon,
              "res/pic/mainmap/map_tank/rocket/icon_rocket_2;res/pic/mainmap/map_tank/destory/icon_destory_2;"
              "res/pic/mainmap/map_tank/tank/icon_tank_2;res/pic/mainmap/map_tank/rocket/icon_rocket_2;"
              "res/pic/mainmap/map_tank/hunter/icon_hunter_2");
    // The chapters end at 5, and an unknown key gives null.
    EXPECT_EQ(gGuildFb::get("6_1"), nullptr);
}

TEST_F(GuildTablesTest, TheNamedStages) {
    auto three = gGuildFb::pictures(*gGuildFb::get("3_5"));
    // The order counts, and the rocket picture appears twice, so duplicates must be kept.
    EXPECT_EQ(three, (std::vector<std::string>{"res/pic/mainmap/map_tank/rocket/icon_rocket_3.png",
                                               "res/pic/mainmap/map_tank/destory/icon_destory_3.png",
                                               "res/pic/mainmap/map_tank/tank/icon_tank_3.png",
                                               "res/pic/mainmap/map_tank/rocket/icon_rocket_3.png",
                                               "res/pic/mainmap/map_tank/hunter/icon_hunter_3.png"}));
    EXPECT_EQ(gGuildFb::get("3_5")->expguild, 15);
    // Chapter 2, stage 1 is number 5 * 1 + 1 = 6, which its name, experience and box name all
    // follow.
    EXPECT_EQ(gGuildFb::get("2_1")->fbname, *text("guildfbname_6"));
    EXPECT_EQ(gGuildFb::get("2_1")->expguild, 6);
    EXPECT_EQ(gGuildFbReward::get("2_1")->boxname, *text("boxname_6"));
    // A log entry of chapter 4, stage 2.
    EXPECT_EQ(gGuildFb::get(4, 2)->fbnameKey, "guildfbname_17");
    // Chapter 4, stage 2 is number 5 * 3 + 2 = 17, for the box as for the stage.
    EXPECT_EQ(gGuildFbReward::get(4, 2)->boxnameKey, "boxname_17");
}

TEST_F(GuildTablesTest, TechnologiesUnlockByArmyGroupLevel) {
    ASSERT_EQ(gGuildtech::rows().size(), 17u);
    for (int id = 1; id <= 17; ++id) {
        const gGuildtech::Row& t = *gGuildtech::get(id);
        // The first two technologies need level 1, then the level rises by two each time: 3 needs
        // 2, 4 needs 4 and 17 needs 30.
        EXPECT_EQ(t.unlocklv, id <= 2 ? 1 : 2 * (id - 2)) << id;
        EXPECT_EQ(t.type, id == 17 ? 1 : 0) << id;
        EXPECT_EQ(t.name, *text("guildtech_name_" + std::to_string(id)));
        EXPECT_EQ(t.des, *text("guildtech_des_" + std::to_string(id)));
        // The icon number follows the id only up to 11; later rows use other pictures, some of
        // which are pinned below.
        if (id <= 11) {
            EXPECT_EQ(t.icon, "res/pic/army_group/army_technology/icon_alliance_tech_" + std::to_string(id) + ".png");
        }
    }
    EXPECT_EQ(gGuildtech::get(3)->unlocklv, 2);
    EXPECT_EQ(gGuildtech::get(17)->unlocklv, 30);
    // At level 1 technology 2, which needs exactly 1, is open, and technology 3, which needs 2, is
    // not: reaching the level is enough.
    EXPECT_TRUE(gGuildtech::isUnlocked(*gGuildtech::get(2), 1));
    EXPECT_FALSE(gGuildtech::isUnlocked(*gGuildtech::get(3), 1));
    EXPECT_EQ(gGuildtech::get(12)->icon, "res/pic/player/skill/icon_skill_accurate.png");
    EXPECT_EQ(gGuildtech::get(15)->icon, "res/pic/player/skill/icon_skill_armor.png");
    EXPECT_EQ(gGuildtech::get(16)->icon, "res/pic/common/item/icon_item31.png");
    EXPECT_EQ(gGuildtech::get(17)->icon, "pic/army_group/army_technology/icon_alliance_tech_22.png");
}

}  // namespace
