/*
 * Checks the dialogs that open on a tile of the world map: the own base, another player's base, a
 * resource point and a rebel camp. A record from cell() goes to initData, which fills the lines,
 * picks the neighbour cell on the side of the own base and shows that cell's terrain effects. The
 * buttons then lead to the troops window, a spy report or a card, with the tests answering the
 * requests collected in sent. The player record is set before a dialog opens, since own position
 * and guild decide the arrow, the button title and the refusals.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/views/buff/BuffWindowFixture.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/ResultPrompts.h"
#include "app/views/Field/SpyInfo.h"
#include "app/views/Field/TileDialogs.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

// The tests play on guild 3: a cell with 3 belongs to an ally, 4 to another guild, and 0 means no
// guild.
constexpr int64_t kOwnId = 1;
constexpr int64_t kOwnGuild = 3;

// A cell with terrain (n - 1) % 6 + 1 at place n of its view: terrain 3 up-right, 4 left.
Json cell(int x, int y, int64_t resType, int64_t playerId = 0, int64_t guildId = 0) {
    // Places 1 2 3 are the upper row, 4 5 6 the middle and 7 8 9 the lower one, with the cell
    // itself at 5. The ids start again after 6: place 7 gets (7 - 1) % 6 + 1 = 1, place 8 gets 2
    // and place 9 gets 3. Places 3 and 9 therefore share a terrain and are told apart by the
    // arrow.
    Json c{{"x", x}, {"y", y}, {"resType", resType}, {"playerId", playerId}, {"guildId", guildId},
           {"lv", 1},  {"yieldUp", 1}, {"playerName", "Rival"}, {"playerlv", 1}, {"warlv", 0}};
    for (int n = 1; n <= 9; ++n) c["terrainId" + std::to_string(n)] = (n - 1) % 6 + 1;
    return c;
}

}  // namespace

// The tile dialogs on a scene that stands for the main city; the own base at
// (100, 100) in army group 3.
class TileDialogsTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        BuffWindowFixture::SetUp();
        gWorldTerrain::load();
        Prompt_1::load();
        Common::load();
        gWorldScene = scene();
        // (100, 100) is the point the approach direction leads to. Tests that need another guild
        // set the record again and repeat this position.
        setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 100}, {"guildId", kOwnGuild}, {"icon", 2},
                         {"crystal", 1000}, {"armyCount", 100}});
    }
    // Troops windows are closed first, while the scene and the tables are still there. Taking one
    // off its parent is not enough: closeCallBack follows, and the loop runs until no window is
    // current.
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        gWorldScene.reset();
        gPrompt_1.clear();
        // Loaded again and not cleared like the tables around it, so Common stays filled after the
        // test.
        Common::load();
        gWorldTerrain::clear();
        BuffWindowFixture::TearDown();
    }
    // The dialog joins the scene first, so initData runs on one that already has a parent.
    template <class Dialog>
    std::shared_ptr<Dialog> open(const Json& record) {
        auto d = Dialog::create();
        scene()->addChild(d);
        d->initData(record);
        return d;
    }
    // The ASSERT leaves only this helper and not the calling test, so after a missing button is
    // reported the test goes on.
    void tapIn(const std::shared_ptr<TileDialog>& d, const char* name) {
        auto n = d->layout().find(name);
        ASSERT_NE(n, nullptr) << name;
        tap(n);
    }
    static std::string text(const std::shared_ptr<TileDialog>& d, const char* name) { return textNamed(d, name); }
    // Drops the alpha so that the result compares with the Color3B constants. Null or a node that
    // is no Text gives the default colour.
    static engine::Color3B colour(const engine::NodePtr& n) {
        auto t = std::dynamic_pointer_cast<engine::Text>(n);
        if (!t) return {};
        const auto c = t->getTextColor();
        return {c.r, c.g, c.b};
    }
    // Looks at the direct parent only, so a card inside a dialog does not count as on the scene.
    bool onScene(const engine::NodePtr& n) { return n->getParent() == scene().get(); }
    // Messages of earlier rows may still be among these, so callers compare the count before and
    // after or look at the last one.
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    // The arrows shown, by number.
    static std::vector<int> arrows(const std::shared_ptr<TileDialog>& d) {
        // Collects each visible arrow and not just the first, so comparing with a single sector
        // also proves that the others are hidden.
        std::vector<int> out;
        for (int k = 1; k <= 8; ++k) {
            auto a = d->layout().find(fmt::format("icon_arrow_{:02d}", k));
            if (a && a->isVisible()) out.push_back(k);
        }
        return out;
    }
    // Taps the troops button, answers getMoveTime and getTroopInfo; the window opened.
    std::shared_ptr<TroopsView> sendTroops(const std::shared_ptr<TileDialog>& d, const Json& cellXY) {
        // Counted from here because sent may still hold earlier requests.
        const size_t before = sent.size();
        tapIn(d, "btn_attack");
        EXPECT_EQ(sent.size(), before + 1);
        // googletest's ASSERT macros need a void function, so the helper returns by hand; going on
        // would answer a request that was not made.
        if (sent.size() != before + 1) return nullptr;
        EXPECT_EQ(sent.back().method, "getMoveTime");
        EXPECT_EQ(sent.back().data, cellXY);
        answer(sent.size() - 1, Json{{"time", 42}});
        EXPECT_FALSE(onScene(d)) << "the dialog leaves when the troops window opens";
        EXPECT_EQ(sent.back().method, "getTroopInfo");
        // An empty reply is enough for the window to open.
        answer(sent.size() - 1, Json::object());
        return TroopsView::current();
    }
};

// The sector is the direction from the cell to the own base, with y growing upwards. From (90, 95)
// the base is 10 right and 5 up, about 27 degrees, which counts as diagonal: sector 3, neighbour
// 3. From (103, 99) it is 3 left and 1 up, about 18 degrees off the axis, which counts as straight
// left: sector 8, neighbour 4. The neighbour's terrain, not the cell's own, goes into pos.
TEST_F(TileDialogsTest, AttackCarriesTheApproachTerrainOfTheSector) {
    struct Case {
        int x, y;
        int sector;
        long long terrain;  // of neighbour 1, 2, 3, 6, 9, 8, 7, 4 in cell()
    };
    const Case cases[] = {{90, 95, 3, 3},  {100, 120, 6, 2}, {105, 100, 8, 4}, {103, 99, 8, 4},
                          {110, 90, 1, 1}, {95, 110, 5, 3},  {101, 101, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.x << ", " << c.y << ")");
        auto d = open<ResourceInfo>(cell(c.x, c.y, 2, 55, 9));
        EXPECT_EQ(arrows(d), std::vector<int>{c.sector});
        EXPECT_EQ(d->approachTerrain(), c.terrain);
        auto w = sendTroops(d, Json{{"x", c.x}, {"y", c.y}});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->openType(), 2);
        EXPECT_EQ(w->editor()->pos, (Json{{"x", c.x}, {"y", c.y}, {"terrainId", c.terrain}}));
        // Both steps, as in TearDown, so that the next row does not find this window still
        // current.
        w->removeFromParent();
        w->closeCallBack(nullptr);
    }
}

// An ally shares the player's guild, and it has to be a real one: 3 / 3 offers the garrison, while
// 0 / 0 stays an attack although the ids are equal. The choice changes the button title and the
// open type, 7 against 2; march time and approach terrain work the same for both.
TEST_F(TileDialogsTest, AnAlliesBaseOffersGarrisonInsteadOfAttack) {
    struct Case {
        int64_t ownGuild, cellGuild;
        int openType;
        const char* title;
    };
    for (const auto& c : {Case{3, 3, 7, "defense_here"}, Case{3, 4, 2, "attacking"}, Case{0, 0, 2, "attacking"}}) {
        SCOPED_TRACE(testing::Message() << "guilds " << c.ownGuild << " / " << c.cellGuild);
        setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 100}, {"guildId", c.ownGuild}, {"armyCount", 100}});
        auto d = open<ElsePersonInfo>(cell(90, 95, 0, 77, c.cellGuild));
        auto button = std::dynamic_pointer_cast<engine::Button>(d->layout().find("btn_attack"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), StringRes::text(c.title));
        auto w = sendTroops(d, Json{{"x", 90}, {"y", 95}});
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->openType(), c.openType);
        EXPECT_EQ(w->editor()->pos["terrainId"], 3);
        w->removeFromParent();
        w->closeCallBack(nullptr);
    }
}

// Ownership comes before the guild: the camp held by the player in the own guild gives Prompt_101,
// not Prompt_102. Two guild ids of 0 do not make allies, so that point gets the price question. No
// request goes out in either case, as spying needs the confirmation first.
TEST_F(TileDialogsTest, SpyingAPointHeldByTheOwnSideIsRefusedWithoutARequest) {
    struct Case {
        bool camp;
        int64_t playerId, guildId, ownGuild;
        const char* prompt;  // the toast of the refusal; null: asks to confirm
    };
    const Case cases[] = {{false, kOwnId, 0, 3, "Prompt_101"}, {true, kOwnId, 3, 3, "Prompt_101"},
                          {false, 55, 3, 3, "Prompt_102"},     {true, 55, 3, 3, "Prompt_102"},
                          {false, 55, 0, 0, nullptr},          {true, 55, 4, 3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.camp ? "camp" : "point") << " of " << c.playerId << "/" << c.guildId);
        setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 100}, {"guildId", c.ownGuild}});
        const Json record = cell(90, 95, c.camp ? 7 : 2, c.playerId, c.guildId);
        std::shared_ptr<TileDialog> d;
        if (c.camp) {
            d = open<WorldNpc>(record);
        } else {
            d = open<ResourceInfo>(record);
        }
        // The refusal is recognised by one toast more than before, since those of earlier rows may
        // still be showing.
        const size_t toastsBefore = toasts().size();
        tapIn(d, "btn_scout");
        EXPECT_TRUE(sent.empty());
        if (c.prompt) {
            ASSERT_EQ(toasts().size(), toastsBefore + 1);
            EXPECT_EQ(toasts().back(), StringRes::text(c.prompt));
            EXPECT_EQ(PromptView::currentPage(), nullptr);
        } else {
            // 135 is the price of a point or camp at level 1, the level cell() sets.
            EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("spy_1", "135"));
            tapDialogAt("Button_cancel");
            EXPECT_TRUE(sent.empty()) << "cancel sends nothing";
        }
        EXPECT_TRUE(onScene(d));
        d->removeFromParent();
    }
}

// A point or camp is spied as type 1 for 135, a base as type 2 for 270. The base belongs to an
// ally, which does not stop the spying as it does at a point. The reply names terrain 6 in each
// row; the camp report shows 3 instead, the approach terrain seen from (90, 95).
TEST_F(TileDialogsTest, AConfirmedSpyOpensTheReportInTheDialogsPlace) {
    struct Case {
        int kind;  // 1 point, 2 camp, 3 base of an ally
        const char* price;
        Json request;
        int terrain;  // the report's terrain: the approach terrain for a camp, else the server's
    };
    const Case cases[] = {
        {1, "135", {{"x", 90}, {"y", 95}, {"type", 1}}, 6},
        {2, "135", {{"x", 90}, {"y", 95}, {"type", 1}}, 3},
        {3, "270", {{"x", 90}, {"y", 95}, {"type", 2}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The rows read sent[0], so the requests of the row before have to go.
        sent.clear();
        // Guild 3 for the base and 4 for the point and the camp, because those two would be
        // refused to an ally.
        Json record = cell(90, 95, c.kind == 1 ? 3 : c.kind == 2 ? 8 : 0, 55, kOwnGuild + (c.kind == 3 ? 0 : 1));
        record["yieldUp"] = 2.5;
        std::shared_ptr<TileDialog> d;
        if (c.kind == 1) d = open<ResourceInfo>(record);
        if (c.kind == 2) d = open<WorldNpc>(record);
        if (c.kind == 3) d = open<ElsePersonInfo>(record);
        tapIn(d, "btn_scout");
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("spy_1", c.price));
        tapDialogAt("Button_ok");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "spyonWorld");
        EXPECT_EQ(sent[0].data, c.request);
        // 865 is 1000 - 135. The base row ends on the same figure in spite of its price of 270:
        // the balance in the reply is the one that counts.
        answer(0, Json{{"type", c.request["type"]}, {"terrainId", 6}, {"crystal", 865}, {"canAtk", 1}});
        EXPECT_FALSE(onScene(d));
        std::shared_ptr<SpyInfo> report;
        // The report is looked for among the direct children of the scene, where the dialog was,
        // and not inside the dialog.
        for (const auto& n : scene()->getChildren())
            if (auto s = std::dynamic_pointer_cast<SpyInfo>(n)) report = s;
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(PlayerData::getInstanse()->basicData["crystal"], 865);
        EXPECT_EQ(textNamed(report, "text_spy_2"),
                  StringRes::text("spy_4") + StringRes::text("terrain_" + std::to_string(c.terrain)));
        report->removeFromParent();
    }
}

// An effect is stored as a fraction and shown as a signed percentage, and its sign picks the
// colour: the second effect of terrain 1 is -10% and red. Label and value share the colour.
TEST_F(TileDialogsTest, TheRowsShowTheApproachTerrainsEffects) {
    struct Case {
        int x, y;  // the approach neighbour's terrain in cell(): 3 up-right, 1 up-left
        const char* first;
        const char* firstValue;
        const char* second;
        const char* secondValue;
        bool secondGreen;
    };
    for (const auto& c : {Case{90, 95, "atk", "+10%", "def", "+10%", true},
                          Case{110, 90, "armor", "+20%", "crit", "-10%", false}}) {
        auto d = open<WorldNpc>(cell(c.x, c.y, 6));
        // Both rows contain a node named text_value, so each value is looked up from its row and
        // not from the dialog.
        auto first = d->layout().find("text_attack");
        auto second = d->layout().find("taxt_defend");
        EXPECT_EQ(textNamed(d, "text_attack"), StringRes::text(c.first) + ":");
        EXPECT_EQ(textNamed(first, "text_value"), c.firstValue);
        EXPECT_EQ(textNamed(d, "taxt_defend"), StringRes::text(c.second) + ":");
        EXPECT_EQ(textNamed(second, "text_value"), c.secondValue);
        EXPECT_EQ(colour(first), CommonColor::Green);
        EXPECT_EQ(colour(first->seekNodeByName("text_value")), CommonColor::Green);
        EXPECT_EQ(colour(second), c.secondGreen ? CommonColor::Green : CommonColor::Red);
        EXPECT_EQ(colour(second->seekNodeByName("text_value")), c.secondGreen ? CommonColor::Green : CommonColor::Red);
        d->removeFromParent();
    }
    // The own base reads its own cell's terrain (place 5: terrain 5, "hit:0.2,dodge:-0.1"), with no arrow.
    auto own = open<MySelfInfo>(cell(100, 100, 0, kOwnId));
    EXPECT_EQ(textNamed(own, "text_attack"), StringRes::text("hit") + ":");
    // The second effect, a dodge of -0.1, as a percentage.
    EXPECT_EQ(textNamed(own->layout().find("taxt_defend"), "text_value"), "-10%");
    EXPECT_TRUE(arrows(own).empty());
}

// The places left of and below (0, 0) are off the map and carry terrain 0, which is drawn with the
// picture gWorldTerrain has for that id. Tapping one gives a toast and no card, and the dialog
// stays.
TEST_F(TileDialogsTest, TheTerrainViewShowsTheEdgeOfTheMap) {
    Json record = cell(0, 0, 1, 55);
    for (int n : {1, 4, 7, 8, 9}) record["terrainId" + std::to_string(n)] = 0;
    auto d = open<ResourceInfo>(record);
    for (int n = 1; n <= 9; ++n) {
        auto icon = std::dynamic_pointer_cast<engine::ImageView>(d->layout().find(fmt::format("icon_geography_{:02d}", n)));
        ASSERT_NE(icon, nullptr);
        const long long id = record["terrainId" + std::to_string(n)].get<long long>();
        EXPECT_EQ(icon->getTextureName(), gWorldTerrain::pic(id)) << n;
    }
    // The base lies up-right: the approach cell (1, 1) is on the map.
    EXPECT_EQ(d->approach().neighbour, 3);
    EXPECT_EQ(d->approachTerrain(), 3);
    tapIn(d, "btn_geography_07");
    // back() on an empty list is undefined, so the list is asserted first.
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("world_bianyuan"));
    EXPECT_TRUE(onScene(d));
}

// yieldUp is a factor: 2.5 is written as 250%, and 1 hides the line. With a warlv of 0 another
// player's name stands without brackets, and the level has a line of its own. The own base puts
// level and rank together in one pair of brackets.
TEST_F(TileDialogsTest, TheLinesNameTheCell) {
    Json point = cell(12, 34, 2, 55);
    point["lv"] = 4;
    point["yieldUp"] = 2.5;
    auto r = open<ResourceInfo>(point);
    EXPECT_EQ(textNamed(r, "text_name_info"), StringRes::text("iron_ore") + "(Lv.4)");
    EXPECT_EQ(textNamed(r, "text_coordinate_info"), "(12,34)");
    EXPECT_TRUE(visible(r, "text_desc"));
    EXPECT_EQ(textNamed(r, "text_desc"), StringRes::text("text_world0004") + "250%");
    point["yieldUp"] = 1;
    auto plain = open<ResourceInfo>(point);
    EXPECT_FALSE(visible(plain, "text_desc"));

    auto camp = open<WorldNpc>(cell(5, 6, 6));
    EXPECT_EQ(textNamed(camp, "text_name_info"), StringRes::text("Rebel_name1") + "(Lv.1)");
    // Even when opened on a record with a yieldUp, a camp has no yield line and no favourite
    // button.
    EXPECT_FALSE(visible(camp, "text_desc"));
    EXPECT_FALSE(visible(camp, "btn_favorite"));

    Json rival = cell(7, 8, 0, 55);
    rival["playerlv"] = 35;
    rival["warlv"] = 2;
    auto other = open<ElsePersonInfo>(rival);
    const std::string rank = StringRes::text(gMilitary_rank::get(2)->military);
    EXPECT_EQ(textNamed(other, "text_name_info"), "Rival(" + rank + ")");
    EXPECT_EQ(textNamed(other, "text_rank_info"), "Lv.35");
    rival["warlv"] = 0;
    EXPECT_EQ(textNamed(open<ElsePersonInfo>(rival), "text_name_info"), "Rival");

    Json mine = cell(100, 100, 0, kOwnId);
    mine["playerName"] = "Me";
    mine["playerlv"] = 12;
    mine["warlv"] = 2;
    auto own = open<MySelfInfo>(mine);
    EXPECT_EQ(textNamed(own, "text_name_info"), "Me(Lv.12" + rank + ")");
}

// The ways out differ: btn_delete plays a pop-out, so the dialog is still there right after the
// tap, while btn_base removes it in the same step. Neither sends a request.
TEST_F(TileDialogsTest, CloseAndGoToBaseRemoveTheDialog) {
    auto d = open<ElsePersonInfo>(cell(7, 8, 0, 55));
    // A march time the server refuses never answers: the dialog stays.
    tapIn(d, "btn_attack");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(onScene(d));
    sent.clear();
    tapIn(d, "btn_delete");
    EXPECT_TRUE(onScene(d)) << "the pop-out plays first";
    advance(0.3);
    EXPECT_FALSE(onScene(d));

    auto own = open<MySelfInfo>(cell(100, 100, 0, kOwnId));
    tapIn(own, "btn_base");
    EXPECT_FALSE(onScene(own));
    EXPECT_TRUE(sent.empty());
}

// The same button can lead to different cards: btn_info shows the player at a base and a
// description at a point. Place 3 is one step right and one up, so from (12, 34) its card reads
// (13, 35).
TEST_F(TileDialogsTest, TheCardsOpenOverTheDialog) {
    struct Case {
        bool base;  // another player's base, else an iron-ore point
        const char* button;
        const char* text;  // a text of the card, found below the tile dialog
        std::string shows;
    };
    const Case cases[] = {
        // A terrain button: the card of that neighbour (up-right), with its coordinates.
        {false, "btn_geography_03", "text_coordinate", "(13,35)"},
        {false, "btn_geography_03", "text_geography", StringRes::text("terrain_3")},
        {false, "btn_favorite", "text_resource_name", StringRes::text("iron_ore") + "(12,34)"},
        {true, "btn_favorite", "text_resource_name", "Rival(12,34)"},
        {true, "btn_info", "text_player_name", "Rival"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::shared_ptr<TileDialog> d;
        if (c.base) {
            d = open<ElsePersonInfo>(cell(12, 34, 0, 55));
        } else {
            d = open<ResourceInfo>(cell(12, 34, 2, 55));
        }
        tapIn(d, c.button);
        EXPECT_EQ(textNamed(d, c.text), c.shows);
        // The card lies below the dialog in the tree, so it goes with it.
        d->removeFromParent();
    }
    auto point = open<ResourceInfo>(cell(12, 34, 2, 55));
    tapIn(point, "btn_info");
    bool described = false;
    // The description is recognised by its type name among the dialog's direct children, as no
    // text of it is compared.
    for (const auto& c : point->getChildren()) described |= c->typeName() == "DescriptView";
    EXPECT_TRUE(described);
    EXPECT_TRUE(sent.empty());
}

// The own base has no scout, favourite, info or attack button, so those names are required of the
// other two layouts only. The common names cover nine terrain places but eight arrows, since the
// middle place is the cell itself.
TEST_F(TileDialogsTest, TheLayoutsHaveTheNodesTheDialogsFill) {
    std::vector<std::string> common = {"btn_delete", "text_name_info", "text_coordinate_info", "panel_player_geography",
                                       "text_attack", "taxt_defend", "text_value"};
    for (int n = 1; n <= 9; ++n) {
        common.push_back(fmt::format("btn_geography_{:02d}", n));
        common.push_back(fmt::format("icon_geography_{:02d}", n));
    }
    for (int k = 1; k <= 8; ++k) common.push_back(fmt::format("icon_arrow_{:02d}", k));
    const std::vector<std::string> foreign = {"btn_scout", "btn_favorite", "btn_info", "btn_attack"};
    struct Case {
        const char* layout;
        std::vector<std::string> own;
    };
    const Case cases[] = {
        {TileDialog::kOwnLayout, {"panel_world_player_bg", "icon_player", "btn_base"}},
        {TileDialog::kOtherLayout, {"panel_world_resource_bg", "text_rank_info"}},
        {TileDialog::kPointLayout, {"panel_world_resource_bg", "text_desc"}},
    };
    for (const auto& c : cases) {
        auto names = common;
        names.insert(names.end(), c.own.begin(), c.own.end());
        // The std::string makes this compare characters; two plain char pointers would compare
        // addresses.
        if (c.layout != std::string(TileDialog::kOwnLayout)) names.insert(names.end(), foreign.begin(), foreign.end());
        EXPECT_TRUE(engine::LayoutLoader::missingNames(c.layout, names).empty()) << c.layout;
    }
}
