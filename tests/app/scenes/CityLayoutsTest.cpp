// The main city's layouts and resources: every node the city's code looks up
// is there with the type it is used as, every picture a layout names is a
// file of the bundle (the window would draw a named box otherwise), the maps
// have the sizes the scrolling arithmetic assumes, and the pictures and
// sounds the city and its tables name exist.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/ResIconCfg.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/ScrollView.h"
#include "engine/Types.h"
#include "support/EngineFixture.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

// Loads six city layouts without a scene or a server and holds them against the node lists written
// here, the rows of the game tables and the files of the bundle. The layout paths, the building
// buttons and the two counts are shared by the tests, so a change to one of them moves several
// checks at once. Each test loads its own layouts and tables and leaves nothing for the next.
// ASSERT guards what later lines dereference, while EXPECT and the collected lists of missing
// files let one run report many faults together.
constexpr const char* kTop = "res/csd/PlayerTopUi.csb";
constexpr const char* kMiddle = "res/csd/PlayerMiddleUi.csb";
constexpr const char* kBottom = "res/csd/PlayerBottomUi.csb";
constexpr const char* kBase = "res/csd/LayerBaseBG.csb";
constexpr const char* kOutside = "res/csd/LayerOutsideBG.csb";
constexpr const char* kNotice = "res/csd/mission/layer_popout_mission_complete.csb";

// Base building id -> its button on the base map.
const std::vector<std::pair<int, std::string>> kBuildingButtons = {
    {1, "Button_9"},   {2, "Button_16"}, {3, "Button_15"},  {4, "Button_11"}, {5, "Button_12"},
    {6, "Button_1"},   {7, "Button_3"},  {8, "Button_5"},   {9, "Button_6"},  {10, "Button_7"},
    {11, "Button_14"}, {12, "Button_4"}, {13, "Button_10"},
};
// Unit ids and button numbers run together: Button_Tank_1 to Button_Tank_28 belong to rows 1 to 28
// of Tank.json.
constexpr int kUnitsOnBase = 28;
// The outside map carries one button more than this, so the tests go through Button_1 to Button_36
// with kPlots + 1.
constexpr int kPlots = 35;

// Both ends are included: a prefix of Button_ with 1 and 5 gives Button_1 to Button_5. The result
// is empty when from is greater than to.
Strings numbered(const std::string& prefix, int from, int to) {
    Strings out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// The bundle as the program sees it: the bundle and its res/ folder.
class CityLayoutsTest : public EngineFixture {
protected:
    // With res/ as a further search path, a picture is found whether it is written as res/pic/...
    // or as pic/...; both forms occur below.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath("res/");
    }

    // Reads from the source tree, past the search paths. An unreadable file gives a null value and
    // bad JSON a discarded one instead of an exception; neither is an object, so callers must
    // assert is_object() before they use the rows.
    static Json table(const std::string& name) {
        auto text = engine::FileUtils::readFile(TANK_SOURCE_DIR "/bundle/src/app/data/" + name);
        if (!text) return Json();
        return Json::parse(*text, nullptr, false);
    }

    // Resolved through the search paths, so the answer depends on the one added in SetUp.
    static bool exists(const std::string& path) { return engine::FileUtils::getInstance().isFileExist(path); }

    // Every picture a node of the tree names (buttons, image views, bars, panel backgrounds).
    static void picturesOf(const engine::NodePtr& node, const std::function<void(const std::string&)>& visit) {
        // Also ends the walk quietly for a null root; callers assert the root themselves.
        if (!node) return;
        // Many nodes have no picture for a state, such as a button without a disabled one; an
        // empty name is not counted as a picture here.
        const auto named = [&](const std::string& p) {
            if (!p.empty()) visit(p);
        };
        if (auto b = std::dynamic_pointer_cast<engine::Button>(node)) {
            named(b->getNormalTextureName());
            named(b->getPressedTextureName());
            named(b->getDisabledTextureName());
        } else if (auto i = std::dynamic_pointer_cast<engine::ImageView>(node)) {
            named(i->getTextureName());
        } else if (auto l = std::dynamic_pointer_cast<engine::LoadingBar>(node)) {
            named(l->getTextureName());
        }
        // Kept out of the chain above and done by cast, so the background of any type derived from
        // Layout is visited too.
        if (auto panel = std::dynamic_pointer_cast<engine::Layout>(node)) named(panel->getBackGroundImageName());
        // Goes down the whole tree, parent before children. A picture used by several nodes is
        // visited once for each use.
        for (const auto& c : node->getChildren()) picturesOf(c, visit);
    }
};

// The name is a node name or a parent/child path as LayoutLoader::lookup takes it. The type is
// compared with typeName() for equality, so a derived type does not pass for its base.
struct Wanted {
    std::string name;
    std::string type;  // the type the code uses it as
};

TEST_F(CityLayoutsTest, EveryCityLayoutHasTheNodesTheCityLooksUpWithTheirTypes) {
    struct Case {
        const char* layout;
        std::vector<Wanted> nodes;
    };
    std::vector<Case> cases;

    std::vector<Wanted> top = {{"photo", "ImageView"},           {"photo/Image_2", "ImageView"}, {"Text_Name", "Text"},
                               {"Text_Level", "Text"},           {"Text_comat", "Text"},         {"Text_gold", "Text"},
                               {"Button_3/Image_4", "ImageView"}};
    for (const char* res : {"crystal", "ferrum", "oil", "lead", "titanium"})
        top.push_back({"Text_" + std::string(res), "Text"});
    for (const auto& n : numbered("Button_", 1, 5)) top.push_back({n, "Button"});
    for (const auto& n : numbered("LoadingBar_", 1, 5)) top.push_back({n, "LoadingBar"});
    // Bars 11 and 12 lie outside the numbered run of 1 to 5, so they are added by hand.
    top.push_back({"LoadingBar_11", "LoadingBar"});
    top.push_back({"LoadingBar_12", "LoadingBar"});
    cases.push_back({kTop, top});

    std::vector<Wanted> middle = {{"Buttonjiangli_10", "Button"},   {"panel_women", "Layout"},
                                  {"btn_time_reward", "Button"},    {"btn_first_recharge", "Button"},
                                  {"Button_06", "Button"},          {"ListView_1", "ListView"},
                                  {"buff_mode", "ImageView"},       {"panel_prompt", "Layout"},
                                  {"panel_prompt/text_01", "Text"}, {"panel_prompt/text_02", "Text"}};
    for (const char* n : {"Button_L1", "Button_L2", "Button_L3", "Button_L5"}) middle.push_back({n, "Button"});
    for (const auto& n : numbered("Button_R", 1, 7)) middle.push_back({n, "Button"});
    for (const char* n : {"Button_07", "Button_08", "Button_09"}) middle.push_back({n, "Button"});
    cases.push_back({kMiddle, middle});

    std::vector<Wanted> bottom = {{"Button_1", "Button"},
                                  {"Button_1/Text_1", "Text"},
                                  {"ListView_1", "ListView"},
                                  {"ListView_1/Button_task", "Button"}};
    // Names 2 to 12 without Button_3 make ten entries; with Button_task that is the eleven items
    // the menu test expects in this list.
    for (const auto& n : numbered("Button_", 2, 12)) {
        if (n != "Button_3") bottom.push_back({"ListView_1/" + n, "Button"});
    }
    cases.push_back({kBottom, bottom});

    // A path need not start at the root: once homeMap_mi is known to lie under ScrollView_1, the
    // entries after it begin at homeMap_mi itself.
    std::vector<Wanted> base = {{"ScrollView_1", "ScrollView"},
                                {"ScrollView_1/homeMap_mi", "Node"},
                                {"homeMap_mi/icon_basement", "Button"},
                                {"homeMap_mi/Bridge1", "ImageView"},
                                {"homeMap_mi/Bridge3", "ImageView"},
                                {"homeMap_mi/Node_2", "Node"},
                                {"homeMap_mi/airborne_click_area", "Layout"},
                                {"homeMap_mi/Button_arena_top", "Button"},
                                {"Button_arena_top/text_name", "Text"},
                                {"Button_arena_top/panel_name_bg", "ImageView"}};
    // The building buttons come from the shared table, so a building moved to another button is
    // followed here and in the picture test.
    for (const auto& [id, name] : kBuildingButtons) base.push_back({"homeMap_mi/" + name, "Button"});
    for (const auto& n : numbered("Button_Tank_", 1, kUnitsOnBase)) base.push_back({"homeMap_mi/" + n, "Button"});
    cases.push_back({kBase, base});

    std::vector<Wanted> outside = {{"ScrollView_1", "ScrollView"}, {"ScrollView_1/Image_1", "ImageView"}};
    for (const auto& n : numbered("Button_", 1, kPlots + 1)) outside.push_back({"Image_1/" + n, "Button"});
    cases.push_back({kOutside, outside});

    cases.push_back({kNotice,
                     {{"panel_bg", "Layout"},
                      {"panel_bg/panel_detail", "Layout"},
                      {"panel_detail/panel_outline", "ImageView"},
                      {"panel_detail/icon_task_complete", "ImageView"},
                      {"panel_detail/icon_task_problem", "ImageView"},
                      {"panel_detail/text_mission", "Text"}}});

    for (const auto& c : cases) {
        engine::LayoutResult layout = engine::LayoutLoader::load(c.layout);
        // Stops the whole test, since the lookups below need a root.
        ASSERT_TRUE(layout.root) << c.layout;
        for (const auto& w : c.nodes) {
            engine::NodePtr n = engine::LayoutLoader::lookup(layout.root, w.name);
            // A missing node is noted and passed over, as its type cannot be read; the rest of the
            // list is still checked.
            if (!n) {
                ADD_FAILURE() << c.layout << ": no node " << w.name;
                continue;
            }
            EXPECT_EQ(n->typeName(), w.type) << c.layout << ": " << w.name;
        }
    }
}

TEST_F(CityLayoutsTest, EveryPictureTheCityLayoutsNameIsAFileOfTheBundle) {
    for (const char* path : {kTop, kMiddle, kBottom, kBase, kOutside, kNotice}) {
        engine::LayoutResult layout = engine::LayoutLoader::load(path);
        ASSERT_TRUE(layout.root) << path;
        // Counts uses, not different files, while missing is a set, so a lost picture shared by
        // ten buttons is reported once.
        int named = 0;
        std::set<std::string> missing;
        picturesOf(layout.root, [&](const std::string& p) {
            ++named;
            if (!exists(p)) missing.insert(p);
        });
        // Comparing with an empty set, instead of testing empty(), makes a failure print the names
        // that are missing.
        EXPECT_EQ(missing, std::set<std::string>{}) << path;
        // Pictures everywhere: no screen of the city is made of bare boxes.
        EXPECT_GE(named, 4) << path;
    }
}

TEST_F(CityLayoutsTest, TheMapsAreLargerThanTheirViewsAndHoldEveryButtonInside) {
    struct Case {
        const char* layout;
        const char* map;
        std::string buttonPrefix;
        int buttons;
        float minGap;  // centres of two buttons closer than this would hide one another
    };
    // The unit buttons may stand closer together than the plots: 40 against 60 between centres.
    for (const Case& c : {Case{kBase, "homeMap_mi", "Button_Tank_", kUnitsOnBase, 40},
                          Case{kOutside, "Image_1", "Button_", kPlots + 1, 60}}) {
        engine::LayoutResult layout = engine::LayoutLoader::load(c.layout);
        auto view = layout.find<engine::ScrollView>("ScrollView_1");
        auto map = layout.find(c.map);
        ASSERT_TRUE(view && map) << c.layout;
        // Inner is the whole scrollable area and shown the part seen at one time; their difference
        // is how far the map can move.
        const engine::Size inner = view->getInnerContainerSize();
        const engine::Size shown = view->getContentSize();
        // The scrolling ratios divide by inner - view on each axis.
        EXPECT_GT(inner.width, shown.width + 100) << c.layout;
        EXPECT_GT(inner.height, shown.height + 100) << c.layout;
        // The map must fill the container exactly, for the button boxes below are measured against
        // the container's size.
        EXPECT_EQ(map->getContentSize().width, inner.width) << c.layout;
        EXPECT_EQ(map->getContentSize().height, inner.height) << c.layout;

        const engine::Rect area(0, 0, inner.width, inner.height);
        std::vector<engine::Vec2> centres;
        for (const auto& name : numbered(c.buttonPrefix, 1, c.buttons)) {
            // Looked up from the map and not from the root, so a button of the same name elsewhere
            // in the layout is not taken by mistake.
            auto b = engine::LayoutLoader::lookup(map, name);
            ASSERT_TRUE(b) << c.layout << " " << name;
            const engine::Rect box = b->getBoundingBox();
            // Sized by its picture, not a bare point.
            EXPECT_GT(box.maxX() - box.minX(), 30) << c.layout << " " << name;
            // Touching the edge is allowed: a box from 0 to the full width still counts as inside.
            EXPECT_TRUE(box.minX() >= 0 && box.minY() >= 0 && box.maxX() <= area.maxX() && box.maxY() <= area.maxY())
                << c.layout << " " << name << " reaches outside the map";
            // The middle of the box is used, not the node's position, which depends on its anchor
            // point. A box from 10 to 50 gives 30.
            centres.push_back({(box.minX() + box.maxX()) / 2, (box.minY() + box.maxY()) / 2});
        }
        for (size_t i = 0; i < centres.size(); ++i) {
            // Starting at i + 1 compares each pair once and no button with itself: 378 pairs for
            // 28 buttons, 630 for 36.
            for (size_t j = i + 1; j < centres.size(); ++j) {
                // Straight-line distance: buttons 30 apart across and 40 apart upwards are 50 from
                // each other, enough for the base map's 40 but not for the 60 of the outside map.
                const float d = std::hypot(centres[i].x - centres[j].x, centres[i].y - centres[j].y);
                // The indexes start at 0 and the button names at 1, hence the + 1 in the message.
                EXPECT_GE(d, c.minGap) << c.layout << ": buttons " << i + 1 << " and " << j + 1;
            }
        }
    }
    // The outskirts scrolling uses these numbers as constants.
    engine::LayoutResult outside = engine::LayoutLoader::load(kOutside);
    auto view = outside.find<engine::ScrollView>("ScrollView_1");
    ASSERT_TRUE(view);
    // With the view's 640 by 1010 these sizes leave 546 to scroll across and 164 upwards. A layout
    // saved with other sizes has to be matched by the scrolling code.
    EXPECT_EQ(view->getInnerContainerSize().width, 1186);
    EXPECT_EQ(view->getInnerContainerSize().height, 1174);
    EXPECT_EQ(view->getContentSize().width, 640);
    EXPECT_EQ(view->getContentSize().height, 1010);
}

TEST_F(CityLayoutsTest, BaseMapButtonsShowThePicturesOfTheirTableRows) {
    const Json buildings = table("Building.json");
    const Json units = table("Tank.json");
    ASSERT_TRUE(buildings.is_object() && units.is_object());
    engine::LayoutResult base = engine::LayoutLoader::load(kBase);
    auto map = base.find("homeMap_mi");
    ASSERT_TRUE(map);
    // A missing node or one of another type gives a text that is no picture path, so the
    // comparison fails with a readable message instead of a null access.
    const auto normal = [&](const std::string& name) {
        auto b = std::dynamic_pointer_cast<engine::Button>(engine::LayoutLoader::lookup(map, name));
        return b ? b->getNormalTextureName() : std::string("(no button)");
    };
    std::set<std::string> used;
    for (const auto& [id, name] : kBuildingButtons) {
        const std::string pic = buildings[std::to_string(id)].value("pic", "");
        EXPECT_EQ(normal(name), pic) << "building " << id;
        // insert() reports false for a name already in the set, which catches two building ids
        // given the same button.
        EXPECT_TRUE(used.insert(name).second) << name << " holds two buildings";
    }
    // Row 18 has its own named node and is not in kBuildingButtons, so it is compared apart from
    // the loop.
    EXPECT_EQ(normal("icon_basement"), buildings["18"].value("pic", ""));
    for (int id = 1; id <= kUnitsOnBase; ++id) {
        EXPECT_EQ(normal("Button_Tank_" + std::to_string(id)), units[std::to_string(id)].value("pic", ""))
            << "unit " << id;
    }
}

TEST_F(CityLayoutsTest, TheBottomMenuEndsWithTheSettingsSoTheOneChannelThatDropsTheLastItemLosesOnlyThat) {
    engine::LayoutResult bottom = engine::LayoutLoader::load(kBottom);
    auto list = bottom.find<engine::ListView>("ListView_1");
    ASSERT_TRUE(list);
    // Asserted before back() is called, which needs a list that is not empty. The eleven are
    // Button_task and Button_2 to Button_12 without Button_3.
    ASSERT_EQ(list->getItemCount(), 11u);
    EXPECT_EQ(list->getItems().back()->getName(), "Button_12");
}

TEST_F(CityLayoutsTest, ThePicturesAndSoundsTheCityAndItsTablesNameAreInTheBundle) {
    // Paths from the tables, the code's constants and the literals below are gathered first and
    // checked in one loop at the end, so a single failure lists them all.
    Strings paths;
    const Json buildings = table("Building.json");
    ASSERT_TRUE(buildings.is_object());
    ASSERT_EQ(buildings.size(), 18u);
    for (const auto& [id, row] : buildings.items()) {
        // A row without one of these keys adds an empty string, which the last loop reports as
        // missing. The 18 rows give 72 paths.
        for (const char* key : {"pic", "stand", "icon", "openAudio"}) paths.push_back(row.value(key, ""));
    }
    const Json units = table("Tank.json");
    ASSERT_TRUE(units.is_object());
    for (const auto& [id, row] : units.items()) {
        paths.push_back(row.value("pic", ""));
        paths.push_back(row.value("icon", ""));
    }
    const Json ranks = table("Military_rank.json");
    ASSERT_TRUE(ranks.is_object());
    // The fixed row count catches a table that was cut short, which checking the paths of the
    // remaining rows would not show.
    ASSERT_EQ(ranks.size(), 20u);
    for (const auto& [id, row] : ranks.items()) paths.push_back(row.value("icon", ""));
    for (const auto& avatar : gRoleHeadIcon.items) paths.emplace_back(avatar);
    for (int n = 1; n <= 11; ++n) paths.push_back("res/pic/vip/icon/icon_vip_medal_" + std::to_string(n) + ".png");
    // Each stem stands for two files, the normal picture and the one with Press added:
    // btn_main.png and btn_mainPress.png.
    for (const char* stem : {"btn_main", "btn_resource", "btn_world", "btn_task", "btn_taskdone"}) {
        paths.push_back(std::string("res/pic/mainmap/ui_botton/") + stem + ".png");
        paths.push_back(std::string("res/pic/mainmap/ui_botton/") + stem + "Press.png");
    }
    paths.push_back(ResIconCfg::path("icon7days"));
    paths.push_back(ResIconCfg::path("icon30days"));
    // These stems already include the pressed pictures, and the paths leave out res/, so they are
    // found by way of the search path from SetUp.
    for (const char* stem : {"btn_up", "btn_upPress", "btn_down", "btn_downPress"}) {
        paths.push_back(std::string("pic/mainmap_right/btn/") + stem + ".png");
    }
    for (const char* stem : {"btn_prop", "btn_research", "btn_build_buy", "btn_production", "btn_build", "btn_occupy",
                             "btn_warn", "btn_fire"}) {
        paths.push_back(std::string("res/pic/mainmap/ui_middle/") + stem + ".png");
    }
    for (const char* stem : {"icon_protect", "icon_attack", "icon_resource"}) {
        paths.push_back(std::string("pic/mainmap_left/icon/") + stem + ".png");
    }
    paths.push_back("res/pic/resources/resource_map/icon_ore_ready.png");
    paths.push_back("res/pic/resources/resource_map/icon_build_ready.png");
    for (std::string_view sound :
         {MusicAndEffect::btnEffect, MusicAndEffect::bgMusic, MusicAndEffect::levelup, MusicAndEffect::warningEffect}) {
        // The sound names are string views, so emplace_back is used to build the string that the
        // list holds.
        paths.emplace_back(sound);
    }

    Strings missing;
    for (const auto& p : paths) {
        // The empty path is tested first and given a visible text, since an empty entry would be
        // hard to see in the failure output.
        if (p.empty() || !exists(p)) missing.push_back(p.empty() ? "(an empty path)" : p);
    }
    EXPECT_EQ(missing, Strings{});
}

}  // namespace
