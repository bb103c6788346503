/*
 * Looks up colours and image paths in the configuration tables and compares them with fixed
 * expected values, including what happens just outside each range. Lookups give an optional, so an
 * unknown key or index is an empty result and not an error. The last test goes further: it gathers
 * the item icon paths from two tables and opens the pictures in the bundle to measure them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "engine/TextureCache.h"

namespace {

// Colour names are case-sensitive: "Red" is known and "red" is not. Title 9 has no colour, and
// getOrWhite() is the lookup that replaces a missing colour by white.
TEST(CommonColor, NamesGiveTheirColoursAndUnitNamesTheirQualityColour) {
    EXPECT_EQ(CommonColor::tankTitleColor(3), (engine::Color3B{15, 255, 26}));
    EXPECT_EQ(CommonColor::tankTitleColor(1), (engine::Color3B{176, 176, 176}));
    EXPECT_EQ(CommonColor::tankTitleColor(8), (engine::Color3B{255, 15, 15}));
    EXPECT_EQ(CommonColor::tankTitleColor(9), std::nullopt);
    EXPECT_EQ(CommonColor::get("Green2"), CommonColor::get("Green"));
    EXPECT_EQ(CommonColor::get("Red"), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(CommonColor::get("red"), std::nullopt);
    EXPECT_EQ(CommonColor::getOrWhite("NoSuchColour"), CommonColor::White);
}

// The two rows differ in flag, button and bar, so reading a neighbouring row would be noticed.
TEST(CommonIconCfg, MarchRowsShowTheirStatesFlagButtonAndBar) {
    auto garrison = gTaskBtnIcon.get(5);
    ASSERT_TRUE(garrison);
    EXPECT_EQ(garrison->flag, "pic/common/icon/battle/icon_occupy.png");
    EXPECT_EQ(garrison->button, "pic/common/btn/battle/btn_return.png");
    EXPECT_EQ(garrison->progressBar, "pic/common/progressbar/bar_building_01.png");
    auto back = gTaskBtnIcon.get(7);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->flag, "pic/common/icon/battle/icon_return.png");
    EXPECT_EQ(back->button, "pic/common/btn/build_upgrade/btn_speed.png");
    EXPECT_EQ(back->buttonPressed, "pic/common/btn/build_upgrade/btn_speedPress.png");
    EXPECT_EQ(back->progressBar, "pic/common/progressbar/bar_building_02.png");
}

// The first entry is at 1, so 0 and -1 give nothing, as does an index past the end. The swapped
// arguments of rewardBoxPosition() give different chests, (2, 1) icon 87 and (1, 2) icon 88, so
// their order matters. The read state is looked up by a bool instead of a position.
TEST(CommonIconCfg, ListsCountFromOneAndGiveNothingOutside) {
    EXPECT_EQ(gTaskBtnIcon.get(0), std::nullopt);
    EXPECT_EQ(gTaskBtnIcon.get(9), std::nullopt);
    EXPECT_EQ(gRoleHeadIcon.get(6), "pic/startup/login/icon/icon_avatar_6.png");
    EXPECT_EQ(gRoleHeadIcon.get(-1), std::nullopt);
    EXPECT_EQ(gRewardBoxIcon.get(rewardBoxPosition(2, 1)), "pic/common/item/icon_item87.png");
    EXPECT_EQ(gRewardBoxIcon.get(rewardBoxPosition(1, 2)), "pic/common/item/icon_item88.png");
    EXPECT_EQ(gGeneralAttributeIcon.get(5), "pic/common/icon/tank/btn_tank_attribute_3.png");
    EXPECT_EQ(gButtonTextures.get(5)->pressed, "pic/academy/recruit/btn/btn_freeRecruit_press.png");
    EXPECT_EQ(gChatTypeBtnIcon.get(2)->normal, "pic/chat/btn/btn_alliance.png");
    EXPECT_EQ(gReadStateCfg.get(false), "pic/email/icon/icon_letterNoRead.png");
}

// The same first argument, 3, gives purple both times, while the second chooses between the
// fragment picture (5) and the whole-part one (2). Unlike the lists counted from one, get()
// accepts 0 here; -1 and 5 are outside.
TEST(PartsQualityCfg, FragmentsWholePartsAndEmptySlotsTakeTheirBackgrounds) {
    EXPECT_EQ(PartsQualityCfg::background(3, 5), "pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_purple.png");
    EXPECT_EQ(PartsQualityCfg::background(3, 2), "pic/accessory/accessory/btn_purpleBg.png");
    EXPECT_EQ(PartsQualityCfg::get(0)->icon, "pic/accessory/accessory/btn_blueBg.png");
    EXPECT_EQ(PartsQualityCfg::get(5), std::nullopt);
    EXPECT_EQ(PartsQualityCfg::get(-1), std::nullopt);
}

TEST(ResIconCfg, KeysGiveTheirImagesAndUnknownKeysNothing) {
    EXPECT_EQ(ResIconCfg::get("btn_positive"), "res/pic/common/btn/buy_use/btn_positive.png");
    EXPECT_EQ(ResIconCfg::get("medal"), ResIconCfg::get("honor"));
    EXPECT_EQ(ResIconCfg::get("exp"), "pic/battle/icon/icon_exp.png");
    EXPECT_EQ(ResIconCfg::get("nosuch"), std::nullopt);
    // path() turns a missing key into an empty string, where get() gives no value.
    EXPECT_EQ(ResIconCfg::path("nosuch"), "");
    // An exact count, so adding or removing a key means changing this number too.
    EXPECT_EQ(ResIconCfg::keys().size(), 39u);
}

// The resource items and the reward chests are drawn: each icon is a
// picture in the bundle, not a named box.
TEST(ResIconCfg, TheResourceItemsAndRewardChestsHavePictures) {
    // The source folder is a string literal macro, joined to the rest at compile time.
    const std::string bundle = TANK_SOURCE_DIR "/bundle/";
    std::vector<std::string> items;
    for (auto key : ResIconCfg::keys()) {
        const std::string path = ResIconCfg::path(key);
        if (path.find("common/item/icon_item") != std::string::npos) items.push_back(path);
    }
    // The chest table leaves out the "res/" that the paths under the bundle start with, so it is
    // put in front to make both sources comparable.
    for (int i = 1; i <= 4; ++i) items.push_back("res/" + std::string(*gRewardBoxIcon.get(i)));
    // Guards the loops below against passing on a nearly empty list: the four chests plus at least
    // seven icons from the key table.
    ASSERT_GE(items.size(), 11u);
    // Each number from 85 to 94 must be named by at least one of the two tables.
    for (int n = 85; n <= 94; ++n) {
        const std::string path = "res/pic/common/item/icon_item" + std::to_string(n) + ".png";
        EXPECT_NE(std::find(items.begin(), items.end(), path), items.end()) << path << " is named by no table";
    }
    for (const auto& path : items) {
        const auto size = engine::TextureCache::imageSizeFromFile(bundle + path);
        // Ends the test at the first missing picture, because the size is read from the optional
        // right after.
        ASSERT_TRUE(size) << path << " has no picture";
        EXPECT_GE(size->first, 48) << path;
        EXPECT_EQ(size->first, size->second) << path << " is square like every item icon";
    }
}

}  // namespace
