/*
 * Drives the world map's dialogs through a scene and plays the server's side by hand. Requests
 * pile up in sent, a test checks their action, method and data, then passes a reply to answer
 * under the request's index. Dialogs are either built by a create call and attached by shown, or
 * opened on the scene by showRes and worldInfo and found again by node name. Taps are followed by
 * advance where an opening or closing pop has to play out. The tables, preLoad and gWorldScene are
 * global, so the fixture sets them up before a test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gWorldTerrain.h"
#include "app/data/gWorldbuff.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using Strings = std::vector<std::string>;

// A search hit on a player's base: playerId is set and resType is 0. The list tests rely on lv 30
// and combat 12345, which come out as "(Lv.30)" and "12.3K".
Json player(int x, int y, const std::string& name, int icon = 2) {
    return {{"x", x},          {"y", y},        {"playerId", 90}, {"icon", icon},
            {"combat", 12345}, {"pName", name}, {"lv", 30},       {"resType", 0}};
}
// A search hit without an owner. Its name is empty, so the title in the list has to come from
// resType: 3 gives the oil text and 7 gives Rebel_name2.
Json resource(int x, int y, int resType, int lv) {
    return {{"x", x},      {"y", y},      {"playerId", 0}, {"icon", 0},
            {"combat", 0}, {"pName", ""}, {"lv", lv},      {"resType", resType}};
}

}  // namespace

TEST(WorldDialogTexts, FormatBonusesAndShares) {
    // A gain carries a plus sign, a loss keeps its own minus, and zero has no sign.
    const std::pair<double, const char*> bonuses[] = {{0.2, "+20%"}, {-0.1, "-10%"}, {0, "0%"}, {0.15, "+15%"}};
    for (const auto& [value, text] : bonuses) EXPECT_EQ(ManyDialogInfo::attributeValueText(value), text) << value;
    // The small-share text covers whatever lies below 0.01, zero included. 0.0099 is the telling
    // case: rounded first it would read "1%", so the comparison has to use the raw share. 0.125
    // shows that a fraction of a percent is kept.
    const std::pair<double, const char*> shares[] = {{0, "<1%"},   {0.005, "<1%"},   {0.0099, "<1%"},
                                                     {0.01, "1%"}, {0.125, "12.5%"}, {1, "100%"}};
    for (const auto& [pro, text] : shares) EXPECT_EQ(ManyDialogInfo::shareText(pro), text) << pro;
    // A goal of 0 shows an empty bar rather than a division by zero.
    const std::tuple<double, double, double> bars[] = {{250, 1000, 25}, {0, 1000, 0}, {5, 0, 0}, {0, 0, 0}};
    // With a goal of 0 the result is 0 even when num is 5, so an unset goal never looks like a
    // finished one.
    for (const auto& [num, max, percent] : bars) EXPECT_DOUBLE_EQ(ManyDialogInfo::progressPercent(num, max), percent);
}

// The dialogs on a scene that stands for the main city, with a world map
// layer in gField and the player's base at (10, 10).
class WorldDialogsTest : public BuffWindowFixture {
protected:
    // The base fixture goes first because scene() is used right after it. preLoad is reset before
    // init so that nothing from an earlier test is left in it. The position (10, 10) matters to
    // the search tests, which measure their distances from it.
    void SetUp() override {
        BuffWindowFixture::SetUp();
        gWorldTerrain::load();
        gWorldbuff::load();
        gWorldScene = scene();
        preLoad::resetForTests();
        preLoad::init();
        setPlayerRecord({{"playerId", 7}, {"x", 10}, {"y", 10}, {"gold", 100}, {"guildId", 0}});
    }
    // Undoes SetUp from the top down: the map and the global hold on the scene go before the
    // tables are cleared and the base fixture ends. A gWorldScene left set would keep this test's
    // scene alive into the next test.
    void TearDown() override {
        field.reset();
        gWorldScene.reset();
        preLoad::resetForTests();
        gWorldTerrain::clear();
        gWorldbuff::clear();
        BuffWindowFixture::TearDown();
    }
    // Attaches a dialog that a create call handed back without a parent. A null is reported but
    // still returned, because ASSERT macros cannot be used in a function that returns a value.
    NodePtr shown(const NodePtr& dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene()->addChild(dialog);
        return dialog;
    }
    // Looks the dialog up afresh on each call. Tests that check its removal therefore keep their
    // own pointer and ask that for its parent.
    NodePtr searchDialog() { return scene()->getChildByName("layer_search_info"); }
    // Null when the dialog is closed, or when the node found is not a list view.
    std::shared_ptr<engine::ListView> searchList() {
        auto dialog = searchDialog();
        return dialog ? engine::nodeCast<engine::ListView>(dialog->seekNodeByName("listview_desc")) : nullptr;
    }
    // Reads one named text from each row, top to bottom. With no list open the result is empty, so
    // a comparison fails instead of crashing.
    Strings column(const std::string& name) {
        Strings out;
        if (auto list = searchList())
            for (const auto& row : list->getItems()) out.push_back(textNamed(row, name));
        return out;
    }
    // The expected distance text: 5 cells puts "5Km" into the text_world0001 pattern.
    static std::string km(int cells) { return StringRes::format("text_world0001", std::to_string(cells) + "Km"); }
    // Filled just by the tests that need a map; the others leave it null, and reset on null does
    // no harm.
    std::shared_ptr<Field> field;
};

TEST_F(WorldDialogsTest, TerrainCardShowsBonusesInColour) {
    // Terrain 0 has no table row, so there is no card to show.
    EXPECT_EQ(ManyDialogInfo::createTerrain(0, 3, 4), nullptr);
    // Terrain 1: armor +0.2, crit -0.1.
    auto card = shown(ManyDialogInfo::createTerrain(1, 3, 4));
    EXPECT_EQ(textNamed(card, "text_geography"), StringRes::text("terrain_1"));
    EXPECT_EQ(textNamed(card, "text_coordinate"), "(3,4)");
    EXPECT_EQ(textNamed(card, "text_01"), StringRes::text("armor") + ":");
    EXPECT_EQ(textNamed(card, "text_01_desc"), "+20%");
    EXPECT_EQ(textNamed(card, "text_02"), StringRes::text("crit") + ":");
    EXPECT_EQ(textNamed(card, "text_02_desc"), "-10%");
    // Drops the alpha from the text colour so that it can be compared with the three-part
    // CommonColor values. A missing node yields a default colour, not a null access.
    auto colour = [&](const char* name) {
        auto t = engine::nodeCast<engine::Text>(card->seekNodeByName(name));
        if (!t) return engine::Color3B{};
        const auto c = t->getTextColor();
        return engine::Color3B{c.r, c.g, c.b};
    };
    EXPECT_EQ(colour("text_01_desc"), CommonColor::Green);
    EXPECT_EQ(colour("text_02_desc"), CommonColor::Red);
    // Terrain 2 lists dodge before armor.
    auto second = shown(ManyDialogInfo::createTerrain(2, 0, 0));
    EXPECT_EQ(textNamed(second, "text_01"), StringRes::text("dodge") + ":");
    // The second card was added over the first, so it has to go before the first one is tapped.
    second->removeFromParent();
    tap(card->seekNodeByName("panel_geography_bg"));  // anywhere on the card
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(WorldDialogsTest, SearchListsPlayersThenPointsWithDistances) {
    // The three lists are shown in the order p, r, f, not sorted by distance: the row 0 cells away
    // comes second.
    const Json reply{{"pSearchWorldInfoVOs", Json::array({player(13, 14, "Rook"), player(10, 10, "Self")})},
                     {"rSearchWorldInfoVOs", Json::array({resource(11, 11, 3, 4)})},
                     {"fSearchWorldInfoVOs", Json::array({resource(20, 10, 7, 2)})}};
    // The last argument is the search request's own centre. It lies far from the base at (10, 10),
    // so the distances below also prove that they are measured from the base: (13,14) is 3 and 4
    // cells off, which makes 5.
    ManyDialogInfo::showRes(scene(), reply, Json{{"x", 51}, {"y", 61}});
    ASSERT_NE(searchDialog(), nullptr);
    // Straight-line cells from (10, 10), rounded up: 5, 0, sqrt 2 -> 2, 10.
    EXPECT_EQ(column("text_name_Copy"), (Strings{km(5), km(0), km(2), km(10)}));
    EXPECT_EQ(column("text_info"), (Strings{"(13,14)", "(10,10)", "(11,11)", "(20,10)"}));
    EXPECT_EQ(column("text_name"), (Strings{"Rook(Lv.30)", "Self(Lv.30)", StringRes::text("oil") + "(Lv.4)",
                                            StringRes::text("Rebel_name2") + "(Lv.2)"}));
    // Both kinds of hit use the same row layout, with one panel shown and the other hidden. Rows 0
    // and 2 are the first player and the first point.
    auto rows = searchList()->getItems();
    EXPECT_TRUE(visible(rows[0], "panel_player"));
    EXPECT_FALSE(visible(rows[0], "panel_resource"));
    EXPECT_EQ(textNamed(rows[0], "text_attack"), "12.3K");
    EXPECT_FALSE(visible(rows[2], "panel_player"));
    EXPECT_TRUE(visible(rows[2], "panel_resource"));
}

TEST_F(WorldDialogsTest, SearchChangeResendsTheFirstRequestAndReplacesRows) {
    // The r and f lists are left out of this reply, which must read as no hits of those kinds.
    ManyDialogInfo::showRes(scene(), Json{{"pSearchWorldInfoVOs", Json::array({player(13, 14, "Rook")})}},
                            Json{{"x", 51}, {"y", 61}});
    advance(0.3);  // the opening pop blocks touches
    tap(searchDialog()->seekNodeByName("btn_change"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "WorldAction");
    EXPECT_EQ(sent[0].method, "searchWorld");
    EXPECT_EQ(sent[0].data, (Json{{"x", 51}, {"y", 61}}));
    // The answer holds two points and no player, so the Rook row has to vanish instead of staying
    // above the new ones.
    answer(0, {{"rSearchWorldInfoVOs", Json::array({resource(11, 11, 1, 2), resource(12, 10, 2, 3)})}});
    EXPECT_EQ(column("text_info"), (Strings{"(11,11)", "(12,10)"}));
    // A second tap shows that the stored request outlives a reply: the centre is still (51, 61),
    // not a cell from the rows just received.
    tap(searchDialog()->seekNodeByName("btn_change"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].data, (Json{{"x", 51}, {"y", 61}}));
}

TEST_F(WorldDialogsTest, SearchClosesOnlyAfterItsOpening) {
    // An empty reply still opens the dialog, with no rows.
    ManyDialogInfo::showRes(scene(), Json::object(), Json{{"x", 1}, {"y", 1}});
    auto dialog = searchDialog();
    ASSERT_NE(dialog, nullptr);
    const engine::Vec2 outside{20, 20};  // on the backdrop, beside the panel
    tapAt(outside);
    // The wait is longer than the closing pop, so a close wrongly started by the early tap would
    // have finished by now and the next check would catch it.
    advance(0.5);
    EXPECT_NE(dialog->getParent(), nullptr) << "a tap during the opening does nothing";
    tapAt(outside);
    EXPECT_NE(dialog->getParent(), nullptr) << "the closing pop plays first";
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(WorldDialogsTest, GoThereCentresTheMapAndFlashesTheHit) {
    field = Field::create();
    scene()->addChild(field);
    // Sends the map's own first request. It is answered before the search opens, so no map request
    // is pending when the hit is tapped.
    field->getData(true);  // the map's first window, around the own base
    ASSERT_EQ(sent.size(), 1u);
    answer(0, {{"worldInfoVOs", Json::array()}, {"count", 0}});
    ManyDialogInfo::showRes(scene(), Json{{"rSearchWorldInfoVOs", Json::array({resource(40, 50, 3, 4)})}},
                            Json{{"x", 11}, {"y", 11}});
    auto dialog = searchDialog();
    advance(0.3);
    // Emptied so that the request caused by the tap gets index 0, which the later answer(0)
    // depends on.
    sent.clear();
    tap(searchList()->getItems()[0]->seekNodeByName("btn_search"));
    EXPECT_EQ(dialog->getParent(), nullptr) << "removed at once";
    // The centre cell is one above the record's coordinates on both axes: the hit at (40, 50)
    // gives {41, 51}.
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{41, 51}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "intoWorld");
    // The tile that the jump must find. Its id is x * 400 + y + 1, here 40 * 400 + 50 + 1 = 16051,
    // and tileOf looks it up by that number. The flash can start once this reply has put the tile
    // on the map.
    Json cell{
        {"id", 40 * 400 + 50 + 1}, {"x", 40}, {"y", 50}, {"playerId", 0}, {"resType", 3}, {"lv", 4}, {"yieldUp", 1}};
    answer(0, {{"worldInfoVOs", Json::array({cell})}, {"count", 0}});
    // Long enough for the flash to begin, short enough that it is still running when the colour is
    // read.
    advance(0.2);
    auto tile = field->tileOf(40 * 400 + 50 + 1);
    ASSERT_NE(tile, nullptr);
    auto icon = tile->seekNodeByName("icon_building");
    ASSERT_NE(icon, nullptr);
    // White is the untinted colour, so a different value means that the flash is changing the
    // icon.
    EXPECT_NE(icon->getColor(), (engine::Color3B{255, 255, 255})) << "flashing";
}

TEST_F(WorldDialogsTest, WorldTaskShowsProgressAndShare) {
    // The first four fields go into the reply, the rest are the texts and the bar expected from
    // them.
    struct Case {
        double num, max, pro, playerover;
        std::string progress, give;
        float percent;
    };
    // Progress is printed in full while the player's own part is shortened: 250000 stays as it is
    // but 1000 becomes "1.0K", and 125 is too small to shorten. The bar follows num / max and not
    // the share, so 500 of 1000 gives 50 beside a share of 25%.
    const Case cases[] = {
        {250000, 1000000, 0.004, 1000, "250000/1000000", "1.0K(<1%)", 25},
        {500, 1000, 0.25, 125, "500/1000", "125(25%)", 50},
        {0, 0, 0, 0, "0/0", "0(<1%)", 0},  // a goal of 0 shows 0 %
    };
    for (const auto& c : cases) {
        // The id 1 picks the task's row in gWorldbuff, where the title and description below come
        // from.
        ManyDialogInfo::worldInfo(
            scene(), Json{{"id", 1}, {"num", c.num}, {"max", c.max}, {"pro", c.pro}, {"playerover", c.playerover}});
        auto dialog = scene()->getChildByName("Layer_world_mission_main");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(textNamed(dialog, "text_desc"), StringRes::text("worldtaskname_1"));
        EXPECT_EQ(textNamed(dialog, "text_info_01"), StringRes::text("worldbuff_des1"));
        EXPECT_EQ(textNamed(dialog, "text_info_02"), StringRes::text("text_world0006"));
        EXPECT_EQ(textNamed(dialog, "num_desc"), c.progress);
        EXPECT_EQ(textNamed(dialog, "num_give"), c.give);
        auto bar = engine::nodeCast<engine::LoadingBar>(dialog->seekNodeByName("progressbar_info"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
        // Each round has to close its dialog, since the next one is found by the same name. No
        // advance is needed: this button removes it within the tap.
        tap(dialog->seekNodeByName("btn_close"));
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(WorldDialogsTest, PlayerCardShowsTheCellOwner) {
    auto card = shown(ManyDialogInfo::createPlayerInfo(
        Json{{"playerName", "Rook"}, {"playerlv", 31}, {"warlv", 2}, {"combat", 98765}, {"guildName", "Wolves"}}));
    EXPECT_EQ(textNamed(card, "text_player_name"), "Rook");
    // Searching backwards from position 0 can match at the start alone, so 0 means that the text
    // begins with "Lv.31".
    EXPECT_EQ(textNamed(card, "text_rank_info").rfind("Lv.31", 0), 0u);
    EXPECT_GT(textNamed(card, "text_rank_info").size(), std::string("Lv.31").size()) << "the rank title follows";
    // The card prints the combat value in full, unlike the shortened form in the search list.
    EXPECT_EQ(textNamed(card, "text_attack_desc"), "98765");
    EXPECT_EQ(textNamed(card, "text_army_desc"), "Wolves");
    tap(card->seekNodeByName("btn_confirm"));
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(WorldDialogsTest, FavouriteSavesTheTickedKinds) {
    // The arguments are name, x, y and level. The title shows the name and cell, while the level
    // appears in the name that is saved.
    auto dialog = shown(ManyDialogInfo::Collection("Rook", 12, 34, 31));
    EXPECT_EQ(textNamed(dialog, "text_resource_name"), "Rook(12,34)");
    auto enemy = engine::nodeCast<engine::CheckBox>(dialog->seekNodeByName("btn_enemy"));
    auto res = engine::nodeCast<engine::CheckBox>(dialog->seekNodeByName("btn_resource"));
    ASSERT_TRUE(enemy && res);
    // Both boxes are set by hand, so the test does not depend on how they start. The enemy box
    // becomes armyType 1 and the cleared resource box resType 0.
    enemy->setSelected(true);
    res->setSelected(false);
    tap(dialog->seekNodeByName("btn_save"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "addCollectWorldInfo");
    EXPECT_EQ(
        sent[0].data,
        (Json{{"x", 12}, {"y", 34}, {"name", "Rook(Lv.31)"}, {"resType", 0}, {"armyType", 1}, {"friendType", 0}}));
    // Saving alone does not close the dialog; it waits for the server's answer, here state 1, and
    // then plays its closing pop.
    EXPECT_NE(dialog->getParent(), nullptr);
    answer(0, {{"state", 1}});
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);

    auto back = shown(ManyDialogInfo::Collection("Oil", 1, 2, 3));
    tap(back->seekNodeByName("btn_return"));
    advance(0.3);
    EXPECT_EQ(back->getParent(), nullptr);
    EXPECT_EQ(sent.size(), 1u) << "back saves nothing";
}

TEST_F(WorldDialogsTest, MapSearchButtonSendsTheCentreAndOpensTheResults) {
    field = Field::create();
    scene()->addChild(field);
    field->getData(true);
    ASSERT_EQ(sent.size(), 1u);
    answer(0, {{"worldInfoVOs", Json::array()}, {"count", 0}});
    // A centre that is not the base, so the request shows that the button sends the map's current
    // cell. It goes out unchanged as x 31 and y 41.
    field->setCurCenterCell(31, 41);
    tap(field->layout().root->getChildByName("btn_search"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "searchWorld");
    EXPECT_EQ(sent[1].data, (Json{{"x", 31}, {"y", 41}}));
    // Index 1, because the map's own first request still stands at index 0.
    answer(1, {{"pSearchWorldInfoVOs", Json::array({player(13, 14, "Rook")})}});
    EXPECT_EQ(column("text_info"), (Strings{"(13,14)"}));
}
