/*
 * Drives the favourites window over a scene that stands for the main city, and checks its filters,
 * its edits and the requests it sends. Most tests build the window directly from a reply through
 * open(), and one takes the whole way from the map's header button through the request and its
 * answer. Filters, tags and names change only the window's own list; closing compares the result
 * and sends the whole list as one edit string if something changed. Deleting goes to the server on
 * its own after a prompt, and the jump to a cell leaves the window without sending edits. The
 * helpers find rows by their shown position, which under a filter differs from the position in the
 * full list.
 */
#include "app/views/Field/CollectionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

// Builds one entry as the server sends it. The last three arguments are the resource, enemy and
// friend tags, each 0 or 1, and an entry may carry several.
Json fav(int64_t id, const std::string& name, int x, int y, int res, int army, int friendly) {
    return {{"id", id}, {"name", name}, {"x", x}, {"y", y}, {"resType", res}, {"armyType", army}, {"friendType", friendly}};
}

// Four favourites, one per tag and one tagged resource and enemy.
Json fourFavourites() {
    return Json::array({fav(3, "Ore(Lv.4)", 10, 20, 1, 0, 0), fav(5, "Rival(Lv.12)", 30, 40, 0, 1, 0),
                        fav(8, "Ally", 50, 60, 0, 0, 1), fav(11, "Camp", 70, 80, 1, 1, 0)});
}

}  // namespace

// The favourites window on a scene standing for the main city, with a world
// map layer to go to; requests recorded.
class CollectionInfoTest : public BuffWindowFixture {
protected:
    // The city scene, the preload state, the terrain and the player record are in place before the
    // map layer is created. The own base at (100,200) is also where the map's first fetch is
    // centred.
    void SetUp() override {
        BuffWindowFixture::SetUp();
        gWorldScene = scene();
        preLoad::resetForTests();
        preLoad::init();
        gWorldTerrain::load();
        setPlayerRecord({{"playerId", 1}, {"x", 100}, {"y", 200}, {"gold", 0}, {"guildId", 0}});
        field = Field::create();
        scene()->addChild(field);
    }
    // The test's own references go first, then the global state they relied on, and the base
    // fixture last because it owns the scene.
    void TearDown() override {
        window.reset();
        field.reset();
        gWorldScene.reset();
        gWorldTerrain::clear();
        preLoad::resetForTests();
        BuffWindowFixture::TearDown();
    }

    // Skips the header button and its request. Clearing the sent list at the end means that later
    // checks count only what the window sends. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void open(const Json& reply = fourFavourites()) {
        window = CollectionInfo::create(scene(), reply);
        ASSERT_NE(window, nullptr);
        sent.clear();
    }
    std::shared_ptr<engine::ListView> list() {
        return engine::nodeCast<engine::ListView>(window->seekNodeByName("listview_favorite_list"));
    }
    // Looks the row up afresh on each call, because a redraw may have replaced the rows. An index
    // past the end gives null.
    std::shared_ptr<engine::Widget> row(size_t i) {
        auto l = list();
        return l && i < l->getItems().size() ? l->getItems()[i] : nullptr;
    }
    Strings rowNames() {
        Strings out;
        auto l = list();
        if (!l) return out;
        for (const auto& r : l->getItems()) {
            auto field = engine::nodeCast<engine::TextField>(r->seekNodeByName("textfield_name"));
            out.push_back(field ? field->getString() : "<none>");
        }
        return out;
    }
    // Looks only at the direct children of the outline. The rows further down hold boxes with the
    // same names, such as "btn_enemy", which a deep search could find instead.
    std::shared_ptr<engine::CheckBox> filterBox(const char* name) {
        auto outline = window->seekNodeByName("panel_world_favorite_outline");
        return engine::nodeCast<engine::CheckBox>(outline ? outline->getChildByName(name) : nullptr);
    }
    std::shared_ptr<engine::CheckBox> rowBox(size_t i, const char* name) {
        auto r = row(i);
        return engine::nodeCast<engine::CheckBox>(r ? r->seekNodeByName(name) : nullptr);
    }
    // Empties and fills the field through its editing calls, as typing would, so the window gets
    // the change the way it does from a player.
    void rename(size_t i, const std::string& text) {
        auto r = row(i);
        auto field = engine::nodeCast<engine::TextField>(r ? r->seekNodeByName("textfield_name") : nullptr);
        ASSERT_NE(field, nullptr);
        while (field->getStringLength() > 0) field->deleteBackward();
        field->insertText(text);
    }
    void tapRow(size_t i, const char* name) {
        auto r = row(i);
        ASSERT_NE(r, nullptr) << "row " << i;
        tap(r->seekNodeByName(name));
    }
    void closeWindow() { tap(window->seekNodeByName("btn_close")); }
    // The test keeps its own reference to the window, so a closed window is still a valid object
    // and only its parent tells whether it is shown.
    bool onScene() const { return window && window->getParent() != nullptr; }
    std::vector<Connect::Request> sentOf(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent)
            if (r.method == method) out.push_back(r);
        return out;
    }

    std::shared_ptr<Field> field;
    std::shared_ptr<CollectionInfo> window;
};

TEST_F(CollectionInfoTest, TheLayoutsHaveEveryNodeTheWindowUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  CollectionInfo::kContentLayout,
                  {"panel_world_favorite_outline/btn_all", "panel_world_favorite_outline/btn_resource",
                   "panel_world_favorite_outline/btn_enemy", "panel_world_favorite_outline/btn_friend",
                   "panel_world_favorite_outline/listview_favorite_list", "panel_world_favorite_outline/panel_favorite",
                   "panel_favorite/panel_favorite_bg/favorite_outline/textfield_name", "panel_favorite_bg/text_coordinate",
                   "panel_favorite_bg/btn_resource", "panel_favorite_bg/btn_enemy", "panel_favorite_bg/btn_friend",
                   "panel_favorite_bg/btn_delete", "panel_favorite_bg/btn_search"}),
              Strings{});
}

TEST_F(CollectionInfoTest, TheHeaderButtonAsksForTheFavouritesAndOpensTheWindowOnTheCity) {
    tap(field->seekNodeByName("btn_favorite"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "WorldAction");
    EXPECT_EQ(sent[0].method, "collectWorldInfo");
    EXPECT_TRUE(sent[0].data.is_null());
    EXPECT_TRUE(sent[0].isShowUI);
    // The window opens only with the answer, so the reply to request 0 has to come before the
    // scene is searched for it.
    answer(0, fourFavourites());
    auto opened = engine::nodeCast<CollectionInfo>(scene()->getChildByName("CollectionInfo"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(textNamed(opened, "text_title"), StringRes::text("collection"));
    window = opened;
    EXPECT_EQ(rowNames(), (Strings{"Ore(Lv.4)", "Rival(Lv.12)", "Ally", "Camp"}));
    EXPECT_EQ(textNamed(row(1), "text_coordinate"), "(30,40)");
    // Camp carries two tags, so two of its boxes are ticked together, unlike the filter boxes,
    // where marking one clears the others.
    EXPECT_TRUE(rowBox(3, "btn_resource")->isSelected());
    EXPECT_TRUE(rowBox(3, "btn_enemy")->isSelected());
    EXPECT_FALSE(rowBox(3, "btn_friend")->isSelected());
    EXPECT_TRUE(filterBox("btn_all")->isSelected());
}

TEST_F(CollectionInfoTest, AFilterBoxShowsOnlyTheFavouritesOfItsTag) {
    struct Case {
        const char* box;
        int filter;
        Strings rows;
    };
    const Case cases[] = {{"btn_resource", 2, {"Ore(Lv.4)", "Camp"}},
                          {"btn_enemy", 3, {"Rival(Lv.12)", "Camp"}},
                          {"btn_friend", 4, {"Ally"}},
                          {"btn_all", 1, {"Ore(Lv.4)", "Rival(Lv.12)", "Ally", "Camp"}}};
    open();
    const char* boxes[] = {"btn_all", "btn_resource", "btn_enemy", "btn_friend"};
    for (const auto& c : cases) {
        if (c.filter == 1) tap(filterBox("btn_enemy"));  // away from "all" first, so that tapping it marks it
        tap(filterBox(c.box));
        EXPECT_EQ(window->filter(), c.filter) << c.box;
        EXPECT_EQ(rowNames(), c.rows) << c.box;
        // Exactly one box may be marked after each tap, so all four are checked and not only the
        // tapped one.
        for (const char* b : boxes) EXPECT_EQ(filterBox(b)->isSelected(), std::string(b) == c.box) << c.box << b;
    }
    // The filters work on the list already received and ask the server for nothing.
    EXPECT_TRUE(sent.empty());
}

TEST_F(CollectionInfoTest, TappingTheMarkedFilterBoxUnmarksItAndKeepsTheFilter) {
    open();
    tap(filterBox("btn_enemy"));
    tap(filterBox("btn_enemy"));
    // After the second tap no box is marked, yet the enemy filter (3) and its rows stay in force.
    EXPECT_FALSE(filterBox("btn_enemy")->isSelected());
    EXPECT_EQ(window->filter(), 3);
    EXPECT_EQ(rowNames(), (Strings{"Rival(Lv.12)", "Camp"}));
}

TEST_F(CollectionInfoTest, UnmarkingATagKeepsTheRowUntilTheNextRedraw) {
    open();
    tap(filterBox("btn_enemy"));
    tap(rowBox(0, "btn_enemy"));
    // Row 0 under the enemy filter is Rival, which is index 1 in the full list. The tag is cleared
    // in the data at once, while the rows wait for the next change of filter.
    EXPECT_EQ(window->list()[1].armyType, 0);
    EXPECT_EQ(rowNames(), (Strings{"Rival(Lv.12)", "Camp"}));
    tap(filterBox("btn_friend"));
    tap(filterBox("btn_enemy"));
    EXPECT_EQ(rowNames(), Strings{"Camp"});
}

TEST_F(CollectionInfoTest, TheEditStringListsEveryFavouriteWithItsTags) {
    // The third entry has no id and is dropped when the list is read, so it can never reach the
    // edit string.
    const auto list = CollectionInfo::readList(
        Json::array({fav(7, "A(Lv.5)", 1, 2, 1, 0, 0), fav(9, "B", 3, 4, 0, 0, 1), Json{{"name", "no id"}}}));
    ASSERT_EQ(list.size(), 2u);
    // Each favourite is written as id, name, resource, enemy and friend tag joined by "#", and
    // ends with "_", the last one included.
    EXPECT_EQ(CollectionInfo::editStr(list), "7#A(Lv.5)#1#0#0_9#B#0#0#1_");
}

TEST_F(CollectionInfoTest, ClosingAfterARenameAndATagSendsTheWholeListOnce) {
    open(Json::array({fav(7, "A(Lv.5)", 1, 2, 1, 0, 0), fav(9, "B", 3, 4, 0, 0, 1)}));
    // "#" and "_" separate the fields and entries of the edit string, so they are taken out of the
    // name and "Home#_1" is sent as "Home1".
    rename(0, "Home#_1");
    tap(rowBox(1, "btn_enemy"));
    closeWindow();
    EXPECT_FALSE(onScene()) << "removed at once";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "editWorldCollect");
    EXPECT_TRUE(sent[0].isShowUI);
    // Both edits travel in one request with the full list. The second entry keeps its friend tag
    // and gains the enemy tag, so it ends in "0#1#1".
    EXPECT_EQ(sent[0].data, (Json{{"editStr", "7#Home1#1#0#0_9#B#0#1#1_"}}));
    // The window has already gone when the answer arrives, and the success message must appear all
    // the same.
    answer(0, Json{{"state", 1}});
    EXPECT_TRUE(toastShown(StringRes::text("shouchang_success")));
}

TEST_F(CollectionInfoTest, ClosingWithoutAChangeSendsNothing) {
    open();
    tap(filterBox("btn_friend"));
    // The friend filter makes Ally row 0. Typing the same text again goes through the edit calls,
    // so it shows that the final value counts and not the act of editing.
    rename(0, "Ally");  // the same name typed again
    closeWindow();
    EXPECT_FALSE(onScene());
    EXPECT_TRUE(sent.empty());
}

TEST_F(CollectionInfoTest, DeletingAsksThenDropsTheFavouriteOnlyOnStateOne) {
    struct Case {
        int state;
        Strings rows;
    };
    const Case cases[] = {{0, {"Ore(Lv.4)", "Rival(Lv.12)", "Ally", "Camp"}}, {1, {"Ore(Lv.4)", "Ally", "Camp"}}};
    for (const auto& c : cases) {
        open();
        tapRow(1, "btn_delete");
        EXPECT_TRUE(sent.empty()) << "asks first";
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("collection_1") + "Rival(Lv.12)");
        tapDialogAt("Button_ok");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "deleteWorldCollect");
        // The request names the favourite by its id, 5 for Rival, and not by its row.
        EXPECT_EQ(sent[0].data, (Json{{"id", 5}}));
        answer(0, Json{{"state", c.state}});
        // With state 0 the favourite must stay in the list, so the row may not be dropped before
        // the answer is known.
        EXPECT_EQ(rowNames(), c.rows) << "state " << c.state;
        window->removeFromParent();
    }
}

TEST_F(CollectionInfoTest, ClosingAfterADeleteSendsOnlyWhenLaterFavouritesMovedUp) {
    struct Case {
        size_t row;
        std::vector<std::string> edits;
    };
    // Deleting row 3, the last one, moves nothing and closing sends no edit. Deleting row 1 moves
    // Ally and Camp up one place, which counts as a change, so the three that remain are sent.
    const Case cases[] = {{3, {}}, {1, {"3#Ore(Lv.4)#1#0#0_8#Ally#0#0#1_11#Camp#1#1#0_"}}};
    for (const auto& c : cases) {
        open();
        tapRow(c.row, "btn_delete");
        tapDialogAt("Button_ok");
        answer(0, Json{{"state", 1}});
        // Drops the delete request, so only what closing sends is left to look at.
        sent.clear();
        closeWindow();
        std::vector<std::string> edits;
        for (const auto& r : sentOf("editWorldCollect")) edits.push_back(JsonRecord::getText(r.data, "editStr"));
        EXPECT_EQ(edits, c.edits) << "row " << c.row;
    }
}

TEST_F(CollectionInfoTest, GoingThereCentresTheMapOnTheCellAndDropsUnsentEdits) {
    // This fetch happens before open(), which clears the sent list, so the single fetch counted at
    // the end belongs to the jump.
    field->getData(true);  // the map's first fetch, around the own base
    open(Json::array({fav(4, "Far", 120, 45, 0, 1, 0)}));
    rename(0, "Changed");
    tapRow(0, "btn_search");
    // The favourite's coordinates are one lower than the map's cell numbers on both axes: (120,45)
    // becomes cell (121,46).
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{121, 46}));
    EXPECT_FALSE(onScene());
    // The name was changed beforehand, so closing by the button would have sent an edit. The jump
    // must remove the window without one.
    EXPECT_TRUE(sentOf("editWorldCollect").empty());
    const auto fetches = sentOf("intoWorld");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_TRUE(fetches[0].isShowUI);
}
