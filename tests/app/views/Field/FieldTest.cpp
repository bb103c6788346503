/*
 * Tests the world map layer end to end through its public calls, simulated touches and a recorded
 * request list. A typical test has the field send intoWorld, runs the recorded callback with
 * hand-made cells, then inspects the drawn tiles, the cache, the dialogs and any further requests.
 * Cells use server numbering from 0, while the centre cell and the requests for cells use map
 * numbering, which is one higher on both axes. Time passes only when a test advances the clock, so
 * flashes and delayed fetches need explicit steps. The field, the world scene, the tile pool and
 * the terrain are shared state, set up and cleared around each test.
 */
#include "app/views/Field/Field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/preLoad.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;
using Strings = std::vector<std::string>;

// SetUp stores this id in the player record, so a base with this playerId is the own base and a
// point with it gets the own mark. Rivals in the tests use other ids such as 99.
constexpr int64_t kOwnId = 7;
constexpr const char* kButtonSound = "res/sound/Button.mp3";

// Gives each cell its own id as long as y stays within 0 to 399. For (100, 200) that is 100 * 400
// + 200 + 1 = 40201. The + 1 keeps the cell (0, 0) from getting id 0.
int64_t idOf(int x, int y) { return int64_t(x) * 400 + y + 1; }

// Empty land is the record with both playerId and resType at 0. The two builders below start from
// it and overwrite only what makes their cell a different kind, so the id and the place always
// agree.
Json land(int x, int y) {
    return {{"id", idOf(x, y)}, {"x", x}, {"y", y}, {"playerId", 0}, {"resType", 0}, {"lv", 0}, {"yieldUp", 1}};
}

// A non-zero resType makes the cell a point even when it has an owner, which is how an owned point
// differs from a base. The level is fixed at 4, the text that the tile tests expect on the level
// label.
Json point(int x, int y, int resType, double yieldUp = 1, int64_t owner = 0) {
    Json c = land(x, y);
    c["resType"] = resType;
    c["lv"] = 4;
    c["yieldUp"] = yieldUp;
    c["playerId"] = owner;
    return c;
}

// resType stays 0 here, so the owner id alone marks the cell as a base. Guild, fire and protection
// are absent; tests that need them add the keys to the returned record.
Json base(int x, int y, int64_t owner, int playerlv = 30, const std::string& name = "Rival") {
    Json c = land(x, y);
    c["playerId"] = owner;
    c["playerlv"] = playerlv;
    c["playerName"] = name;
    return c;
}

}  // namespace

// A world map layer on a scene that stands for the main city, the player's
// base at server (100, 200), requests recorded.
class FieldTest : public UiKitFixture {
protected:
    // The scene, the pool and the terrain are prepared before Field::create, and the player record
    // is in place by then too. The base at server (100, 200) puts the first fetch at centre (101,
    // 201) in map numbering.
    void SetUp() override {
        UiKitFixture::SetUp();
        gWorldScene = scene();
        preLoad::resetForTests();
        preLoad::init();
        gWorldTerrain::load();
        engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
        setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 200}, {"gold", 500}, {"guildId", 0}});
        field = Field::create();
        scene()->addChild(field);
    }
    // Runs roughly backwards: the fixture lets go of the field before the pool and the terrain are
    // cleared, and the base fixture goes last. The scene and pool are global, so leaving them set
    // would carry tiles into the next test.
    void TearDown() override {
        field.reset();
        gWorldScene.reset();
        gWorldTerrain::clear();
        preLoad::resetForTests();
        UiKitFixture::TearDown();
    }

    // Returns copies, so a callback may send further requests without disturbing the list a test
    // is walking through. The result is therefore a snapshot: call it again after a callback to
    // see what was sent since.
    std::vector<Connect::Request> sentOf(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent)
            if (r.method == method) out.push_back(r);
        return out;
    }
    // Answers the last intoWorld with these cells.
    void reply(const Json& cells, int count = 0) {
        // Only the newest request is answered; earlier ones stay unanswered. The assertion ends
        // just this helper, so a test without a request records a failure and then carries on.
        auto requests = sentOf("intoWorld");
        ASSERT_FALSE(requests.empty());
        requests.back().callback(Json{{"worldInfoVOs", cells}, {"count", count}});
    }
    // Fetches around the own base and answers with these cells.
    void fetch(const Json& cells, int count = 0) {
        // The request and its answer happen in one call with no time passing in between, so the
        // tiles can be inspected right away.
        field->getData(true);
        reply(cells, count);
    }

    // Takes server coordinates and finds the tile by the id that idOf would give. It returns null
    // when the cell is not drawn, and it does not find a record that sits at a place other than
    // the one its id was made from.
    NodePtr tile(int x, int y) { return field->tileOf(idOf(x, y)); }
    // A tile's place on the layer (its anchor point).
    engine::Vec2 onLayer(const NodePtr& t) {
        // Goes through world space because tiles hang on a sublayer that scrolls. For server (0,
        // 0) the tile sits at (160, 120) on that sublayer, and with no scroll the sublayer is at
        // (0, 100), which gives (160, 220) on the field.
        return field->convertToNodeSpace(t->getParent()->convertToWorldSpace(t->getPosition()));
    }
    static bool shown(const NodePtr& t, const char* part) {
        // A missing part is reported as a failure and counts as not shown. Without that report, a
        // check that something is hidden would pass on a misspelt name.
        auto n = t->seekNodeByName(part);
        EXPECT_NE(n, nullptr) << part;
        return n && n->isVisible();
    }
    static std::string picture(const NodePtr& t, const char* part) {
        auto image = engine::nodeCast<engine::ImageView>(t->seekNodeByName(part));
        return image ? image->getTextureName() : "<none>";
    }
    // Matches by a part of the name among direct children only, so the result counts flames
    // attached to the tile itself.
    static std::vector<NodePtr> flames(const NodePtr& t) {
        std::vector<NodePtr> out;
        for (const auto& c : t->getChildren())
            if (c->getName().find("base_fire") != std::string::npos) out.push_back(c);
        return out;
    }
    // One touch: down at `from`, one move by `by`, up after `seconds` on the clock.
    void touch(const engine::Vec2& from, const engine::Vec2& by, double seconds) {
        // The clock moves between the last move and the release, so `seconds` is the length of the
        // touch as the field sees it. With a zero `by` no move is sent at all, which is a plain
        // press.
        auto& touches = director().getTouchDispatcher();
        touches.touchBegan(5, from);
        const engine::Vec2 to{from.x + by.x, from.y + by.y};
        if (by.x != 0 || by.y != 0) touches.touchMoved(5, to);
        director().mainLoop(seconds);
        touches.touchEnded(5, to);
    }
    engine::Vec2 centreOf(const NodePtr& t) {
        const auto& size = t->getContentSize();
        return t->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    // The tile dialogs of that class on the scene.
    size_t dialogsOf(const std::string& window) {
        // Adds the comparison result, 1 or 0, per child. Tests compare this count before and after
        // a tap.
        size_t n = 0;
        for (const auto& c : scene()->getChildren()) n += c->typeName() == window;
        return n;
    }

    std::shared_ptr<Field> field;
};

// Comparing the list of missing names with an empty one makes a failure print exactly which nodes
// are absent.
TEST_F(FieldTest, TheLayoutHasEveryNodeTheMapUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(Field::kLayout, {"panel_world_header/panel_header/btn_position",
                                                                  "panel_header/btn_favorite",
                                                                  "panel_header/btn_info",
                                                                  "panel_header/textField_X",
                                                                  "panel_header/textfield_Y",
                                                                  "panel_header/btn_search",
                                                                  "panel_world_map/panel_map/icon_player",
                                                                  "panel_map/icon_map",
                                                                  "btn_coordinate",
                                                                  "panel_coordinate/text_coordinate",
                                                                  "panel_arrow_bg/text_desc",
                                                                  "panel_bar_bg/panel_bar_desc/num_desc",
                                                                  "panel_bar_desc/progressbar_info",
                                                                  "panel_bar_bg/icon_mission",
                                                                  "panel_bar_bg/icon_resources",
                                                                  "panel_troops/btn_up",
                                                                  "panel_troops/panel_bg/listview_bg",
                                                                  "panel_bg/panel_item_bg/text_tiem",
                                                                  "panel_building/icon_building",
                                                                  "panel_building/panel_lv/text_lv",
                                                                  "panel_building/panel_name/text_name",
                                                                  "panel_building/icon_basement",
                                                                  "panel_building/icon_flag",
                                                                  "panel_building/icon_shell",
                                                                  "panel_building_null"}),
              Strings{});
    auto layout = engine::LayoutLoader::load(Field::kLayout);
    ASSERT_TRUE(layout);
    EXPECT_NE(layout.root->getChildByName("btn_search"), nullptr) << "the search-nearby button at the top level";
    // These two nodes are the templates that tiles are copied from. They must stay hidden and
    // entirely left of x = 0, so that the originals do not appear on the map.
    for (const char* name : {Field::kTileName, Field::kEmptyTileName}) {
        auto t = layout.root->getChildByName(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->isVisible()) << name;
        EXPECT_LT(t->getPositionX() + t->getContentSize().width, 0) << name << " stands off the screen";
    }
}

// ---- coordinates ----------------------------------------------------------------------

TEST_F(FieldTest, ABaseAtTheOriginClampsTheScrollAndAsksForTheClampedCentre) {
    // Server (0, 0) is map cell (1, 1). Centring on it would need a scroll of 1 * 160 - 320 = -160
    // and 1 * 120 - 480 = -360, so both axes clamp to 0 and the centre becomes (2, 4). The request
    // must carry that clamped centre, while the header keeps the server coordinates of the base.
    setPlayerRecord({{"playerId", kOwnId}, {"x", 0}, {"y", 0}});
    field->getData(true);
    EXPECT_EQ(field->mapPosition(), (engine::Vec2{0, 0}));
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{2, 4}));
    auto asked = sentOf("intoWorld");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].data, (Json{{"x", 2}, {"y", 4}}));
    EXPECT_TRUE(asked[0].isShowUI);
    EXPECT_EQ(field->headerX(), 0);
    EXPECT_EQ(field->headerY(), 0);
    reply(Json::array({base(0, 0, kOwnId), land(1, 3)}));
    ASSERT_NE(tile(0, 0), nullptr);
    EXPECT_EQ(onLayer(tile(0, 0)), (engine::Vec2{160, 220}));
    // The cell at server (1, 3) stands at the view centre.
    EXPECT_EQ(onLayer(tile(1, 3)), (engine::Vec2{320, 580}));
}

TEST_F(FieldTest, CentringOnACellPutsItsTileInTheMiddleOfTheScreen) {
    struct Case {
        int x, y;  // server
    };
    // The view centre is at (320, 580) on the layer. For server (50, 7), map cell (51, 8), the
    // scroll is 51 * 160 - 320 = 7840 and 8 * 120 - 480 = 480. The tile lands at 8160 - 7840 = 320
    // and 960 - 480 + 100 = 580. The cell (1, 3) lies right on the lower scroll limit.
    for (const Case& c : {Case{100, 200}, Case{1, 3}, Case{50, 7}, Case{396, 393}, Case{250, 120}}) {
        field->setCurCenterCell(c.x + 1, c.y + 1);
        EXPECT_EQ(field->getCurCenterCell(), (FieldCell{c.x + 1, c.y + 1})) << c.x << "," << c.y;
        // A pushed record inside the window is drawn at once, so no request or reply is needed to
        // get a tile here.
        field->notifyOccupyWorldInfo(point(c.x, c.y, 1));
        ASSERT_NE(tile(c.x, c.y), nullptr);
        EXPECT_EQ(onLayer(tile(c.x, c.y)), (engine::Vec2{320, 580})) << c.x << "," << c.y;
    }
}

TEST_F(FieldTest, TheCentreStaysWithinColumnsTwoTo399AndRowsFourTo398) {
    struct Case {
        int x, y;          // asked, map numbering
        FieldCell centre;  // got
        engine::Vec2 scroll;
    };
    // The axes clamp separately: in the last case x is far too large while y is only one row
    // short. The upper limits follow from the same formula, 399 * 160 - 320 = 63520 and 398 * 120
    // - 480 = 47280.
    for (const Case& c : {Case{0, 0, {2, 4}, {0, 0}}, Case{-50, -9, {2, 4}, {0, 0}},
                          Case{400, 400, {399, 398}, {63520, 47280}}, Case{9000, 3, {399, 4}, {63520, 0}}}) {
        field->setCurCenterCell(c.x, c.y);
        EXPECT_EQ(field->getCurCenterCell(), c.centre) << c.x << "," << c.y;
        EXPECT_EQ(field->mapPosition(), c.scroll) << c.x << "," << c.y;
    }
}

TEST_F(FieldTest, ADragBeyondTheWorldsEdgeStopsAtTheScrollBounds) {
    struct Case {
        engine::Vec2 by;  // finger movement
        engine::Vec2 scroll;
    };
    const engine::Vec2 from{320, 500};
    for (const Case& c : {Case{{90000, 0}, {0, 47280 / 2}}, Case{{-90000, 0}, {63520, 47280 / 2}},
                          Case{{0, 90000}, {63520 / 2, 0}}, Case{{0, -90000}, {63520 / 2, 47280}}}) {
        // Each case starts again from the middle of the scroll range, since the drag before it
        // ended at an edge. Scroll moves against the finger: 31760 - 90000 is below 0 and stops at
        // 0, and 31760 + 90000 stops at 63520.
        field->MoveToPixel(63520 / 2, 47280 / 2);
        touch(from, c.by, 0.1);
        EXPECT_EQ(field->mapPosition(), c.scroll) << c.by.x << "," << c.by.y;
    }
}

TEST_F(FieldTest, TilesAreKeptExactlyForThreeBelowToFiveAboveTheCentre) {
    // The view centre at server (100, 200); cells from -6 to +8 around it.
    Json cells = Json::array();
    // Sends 15 by 15 cells, wider than the window on each side, so that both the cells drawn and
    // those left out are checked. The resType runs from 1 to 5, which makes each of them a
    // resource point and none of them empty land.
    for (int dx = -6; dx <= 8; ++dx)
        for (int dy = -6; dy <= 8; ++dy) cells.push_back(point(100 + dx, 200 + dy, 1 + (dx + 6) % 5));
    fetch(cells);
    // The window is lopsided: three cells below the centre and five above, on both axes. That
    // makes 9 * 9 = 81 tiles out of the 225 cells sent.
    auto drawnExactly = [&](int cx, int cy) {
        for (int dx = -6; dx <= 8; ++dx) {
            for (int dy = -6; dy <= 8; ++dy) {
                const int x = 100 + dx, y = 200 + dy;
                const bool inside = x - cx >= -3 && x - cx <= 5 && y - cy >= -3 && y - cy <= 5;
                EXPECT_EQ(tile(x, y) != nullptr, inside) << x << "," << y << " around " << cx << "," << cy;
            }
        }
    };
    drawnExactly(100, 200);
    EXPECT_EQ(field->tileCount(), 81u);
    // A drag of one cell to the left and one up: the tiles that left go at once, none is added.
    touch({320, 500}, {float(-g_GridWidth), float(-g_GridHeight)}, 0.5);
    // The new centre is server (101, 201), whose window spans -2 to +6 in these offsets. Column
    // and row +6 are in the cache but not drawn yet, so only the overlap from -2 to +5 has tiles
    // until freshResShow fills the rest.
    for (int dx = -6; dx <= 8; ++dx) {
        for (int dy = -6; dy <= 8; ++dy) {
            const int x = 100 + dx, y = 200 + dy;
            const bool kept = dx >= -2 && dx <= 5 && dy >= -2 && dy <= 5;
            EXPECT_EQ(tile(x, y) != nullptr, kept) << x << "," << y;
        }
    }
    field->freshResShow();
    drawnExactly(101, 201);
}

// ---- input ----------------------------------------------------------------------------

TEST_F(FieldTest, AQuickShortTouchOnATileOpensItsDialogAndStillScrolls) {
    struct Case {
        double seconds;
        float pixels;
        bool opens;
    };
    // Both limits are exclusive: a touch opens the dialog only below 0.2 s and below 50 pixels.
    // The second case fails on time alone and the third on distance alone, which pins each limit
    // by itself.
    for (const Case& c : {Case{0.19, 49, true}, Case{0.2, 0, false}, Case{0.1, 50, false}, Case{0.25, 10, false}}) {
        field->MoveToPixel(0, 0);
        field->setCurCenterCell(101, 201);
        field->notifyOccupyWorldInfo(point(100, 200, 2));
        auto t = tile(100, 200);
        ASSERT_NE(t, nullptr);
        const size_t before = dialogsOf("ResourceInfo");
        const int sounds = effectsPlayed(kButtonSound);
        const engine::Vec2 scroll = field->mapPosition();
        touch(centreOf(t), {c.pixels, 0}, c.seconds);
        ASSERT_EQ(dialogsOf("ResourceInfo"), before + (c.opens ? 1 : 0)) << c.seconds << " s, " << c.pixels << " px";
        EXPECT_EQ(effectsPlayed(kButtonSound), sounds + (c.opens ? 1 : 0));
        // The map follows the finger whether or not the touch counts as a tap, so even the 49
        // pixel tap shifts the scroll by 49.
        EXPECT_FLOAT_EQ(field->mapPosition().x, scroll.x - c.pixels);
        // The dialog's mask would take the next case's touch.
        if (auto d = scene()->getChildByName("ResourceInfo")) d->removeFromParent();
    }
}

TEST_F(FieldTest, ATapOpensTheDialogOfTheCellsKind) {
    struct Case {
        Json cell;
        const char* window;
    };
    // The cases sit at the ends of the ranges used here: resType 1 and 5 open ResourceInfo, 6 and
    // 11 open WorldNpc. For bases the owner decides, with the own id leading to MySelfInfo and
    // another id to ElsePersonInfo.
    const std::vector<Case> cases = {{point(100, 200, 1), "ResourceInfo"},   {point(101, 200, 5), "ResourceInfo"},
                                     {point(102, 200, 6), "WorldNpc"},       {point(103, 200, 11), "WorldNpc"},
                                     {base(100, 201, kOwnId), "MySelfInfo"}, {base(101, 201, 99), "ElsePersonInfo"}};
    Json cells = Json::array();
    for (const auto& c : cases) cells.push_back(c.cell);
    fetch(cells);
    for (const auto& c : cases) {
        auto t = field->tileOf(c.cell["id"].get<int64_t>());
        ASSERT_NE(t, nullptr) << c.window;
        const size_t before = dialogsOf(c.window);
        tap(t);
        EXPECT_EQ(dialogsOf(c.window), before + 1);
        for (const auto& d : scene()->getChildren())
            if (d->typeName() == c.window) d->removeFromParent();
    }
    EXPECT_EQ(effectsPlayed(kButtonSound), int(cases.size()));
}

TEST_F(FieldTest, TouchesEndingApartGiveOneFetchHalfASecondAfterTheLast) {
    // The empty reply leaves no tile under the finger, so the quick touches below cannot open a
    // dialog. It also gets the first fetch out of the way before the centre is moved.
    fetch(Json::array());
    sent.clear();
    field->setCurCenterCell(151, 81);
    touch({300, 400}, {0, 0}, 0.01);
    // The second touch ends while the first countdown is still running. If that countdown were not
    // restarted, a request would go out about 0.19 s after the second release, well before the 14
    // frames below are over.
    advance(0.3);
    touch({300, 400}, {0, 0}, 0.01);
    // 0.5 s is 15 frames of 1/30 s.
    for (int f = 0; f < 14; ++f) frame();
    EXPECT_TRUE(sentOf("intoWorld").empty());
    frame();
    auto asked = sentOf("intoWorld");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].data, (Json{{"x", 151}, {"y", 81}})) << "the centre in map numbering";
    EXPECT_FALSE(asked[0].isShowUI);
    // Two more seconds show that the delayed fetch fires once and does not repeat.
    advance(2);
    EXPECT_EQ(sentOf("intoWorld").size(), 1u);
}

// ---- drawing --------------------------------------------------------------------------

TEST_F(FieldTest, ACellThatChangesKindChangesItsTileAndKeepsNothingOfTheOld) {
    // Picking the low end of each range makes the flame positions repeatable.
    field->setRandom([](int lo, int) { return lo; });
    setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 200}, {"guildId", 3}});
    Json burning = base(101, 201, 99, 30, "Rival");
    // The guild matches the player's, which brings up icon_basement, and a protectTime above 0
    // brings up icon_shell. Together with fire and name this switches on the parts that a reused
    // tile could wrongly keep.
    burning["guildId"] = 3;
    burning["fire"] = 1;
    burning["protectTime"] = 5;
    fetch(Json::array({burning}));
    const int64_t id = idOf(101, 201);
    auto full = field->tileOf(id);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getName(), "panel_building" + std::to_string(id));
    // Stops the test unless the parts were visible to begin with; otherwise the later checks that
    // they are hidden would prove nothing.
    ASSERT_TRUE(shown(full, "panel_name") && shown(full, "icon_basement") && shown(full, "icon_shell"));
    EXPECT_EQ(flames(full).size(), 3u);

    // The same id now describes empty land, which uses the other template. The old tile has to
    // leave the layer, or two tiles would stand on one cell.
    field->notifyOccupyWorldInfo(land(101, 201));
    auto empty = field->tileOf(id);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "panel_building_null" + std::to_string(id));
    EXPECT_EQ(field->tileLayer()->getChildByName("panel_building" + std::to_string(id)), nullptr);
    EXPECT_EQ(empty->getPosition(), (engine::Vec2{102 * 160, 202 * 120}));
    // The pool takes the base's tile back and puts its flames out.
    preLoad::updateRelese();
    EXPECT_TRUE(flames(full).empty());

    // An owned point goes back to the full template. The record has no name, guild, fire or
    // protection, so anything of that sort still showing would be left over from the base that
    // used this copy before.
    field->notifyOccupyWorldInfo(point(101, 201, 3, 1.5, kOwnId));
    auto again = field->tileOf(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getName(), "panel_building" + std::to_string(id));
    EXPECT_EQ(field->tileLayer()->getChildByName("panel_building_null" + std::to_string(id)), nullptr);
    EXPECT_EQ(again, full) << "the pool hands the same copy out again";
    for (const char* gone : {"panel_name", "icon_basement", "icon_shell"}) EXPECT_FALSE(shown(again, gone)) << gone;
    for (const char* there : {"icon_building", "panel_lv", "icon_flag"}) EXPECT_TRUE(shown(again, there)) << there;
    EXPECT_TRUE(flames(again).empty());
    EXPECT_EQ(picture(again, "icon_building"), "res/pic/world/building/icon_oil.png");
    EXPECT_EQ(textNamed(again, "text_lv"), "4");
    // The order falls as the server row rises, so a tile in a lower row is drawn over the one in
    // the row above it.
    EXPECT_EQ(again->getLocalZOrder(), 10000000 - 201);
}

TEST_F(FieldTest, BasesShowTheirTierByLevel) {
    struct Case {
        int level;
        const char* picture;
    };
    // The steps lie between 20 and 21 and somewhere after 21 up to 60. Levels outside the usual
    // span fall into the nearest tier: 0 shows the first picture and 61 the third.
    const std::vector<Case> cases = {
        {20, "res/pic/world/building/icon_player_1.png"}, {21, "res/pic/world/building/icon_player_2.png"},
        {60, "res/pic/world/building/icon_player_3.png"}, {1, "res/pic/world/building/icon_player_1.png"},
        {0, "res/pic/world/building/icon_player_1.png"},  {61, "res/pic/world/building/icon_player_3.png"}};
    Json cells = Json::array();
    // Six cells from column 100 to 105 just fit, since the window reaches five columns above the
    // centre.
    for (size_t i = 0; i < cases.size(); ++i) cells.push_back(base(100 + int(i), 200, 50 + int(i), cases[i].level));
    fetch(cells);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto t = tile(100 + int(i), 200);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(picture(t, "icon_building"), cases[i].picture) << "level " << cases[i].level;
    }
}

TEST_F(FieldTest, ResourcePointsShowTheLevelFrameOfTheirOutput) {
    struct Case {
        double yieldUp;
        const char* frame;
        double cached;
    };
    // The frame changes at 1.5 and at 2: 1.7 is still green and 2.5 is purple. An output below 1
    // is raised when the record is stored, so 0.8 is cached as 1, while the other values are kept
    // as sent.
    const std::vector<Case> cases = {{0.8, "red", 1},      {1, "red", 1},       {1.5, "green", 1.5}, {2, "purple", 2},
                                     {2.5, "purple", 2.5}, {1.7, "green", 1.7}, {3, "purple", 3}};
    Json cells = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) cells.push_back(point(98 + int(i), 201, 2, cases[i].yieldUp));
    fetch(cells);
    for (size_t i = 0; i < cases.size(); ++i) {
        auto t = tile(98 + int(i), 201);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(picture(t, "panel_lv"), std::string("res/pic/world/icon/icon_level_") + cases[i].frame + ".png")
            << cases[i].yieldUp;
        EXPECT_DOUBLE_EQ((*field->cached(idOf(98 + int(i), 201)))["yieldUp"].get<double>(), cases[i].cached);
    }
}

TEST_F(FieldTest, FlamesAreDrawnOnceWithinTheirRangesAndGoWithTheFire) {
    std::vector<std::pair<int, int>> asked;
    int calls = 0;
    // Alternately the lowest and the highest value of each range.
    field->setRandom([&](int lo, int hi) {
        // Records each range asked for and returns low, high, low and so on. A flame asks for its
        // x first and its y second, so x gets the low end and y the high end: the first flame
        // takes -50 from {-50, -40} and 10 from {-20, 10}.
        asked.emplace_back(lo, hi);
        return calls++ % 2 == 0 ? lo : hi;
    });
    Json burning = base(101, 202, 99);
    burning["fire"] = 1;
    fetch(Json::array({burning}));
    auto t = tile(101, 202);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(asked,
              (std::vector<std::pair<int, int>>{{-50, -40}, {-20, 10}, {-5, 5}, {-40, 10}, {40, 50}, {-20, 10}}));
    const auto& size = t->getContentSize();
    // Positions are taken relative to the middle of the tile and rounded, because the ranges are
    // offsets from there. The set makes the comparison independent of the order of the children.
    auto offsets = [&] {
        std::set<std::pair<int, int>> out;
        for (const auto& f : flames(t))
            out.emplace(int(std::lround(f->getPositionX() - size.width / 2)),
                        int(std::lround(f->getPositionY() - size.height / 2)));
        return out;
    };
    const std::set<std::pair<int, int>> first = {{-50, 10}, {-5, 10}, {40, 10}};
    EXPECT_EQ(offsets(), first);
    // Repeated pushes of a burning base must neither add flames nor move them. The six recorded
    // calls, two per flame, show that no new offsets were drawn.
    for (int i = 0; i < 3; ++i) field->notifyOccupyWorldInfo(burning);
    EXPECT_EQ(flames(t).size(), 3u);
    EXPECT_EQ(offsets(), first);
    EXPECT_EQ(asked.size(), 6u) << "no new offsets while the base burns";
    burning["fire"] = 0;
    field->notifyOccupyWorldInfo(burning);
    EXPECT_TRUE(flames(t).empty());
}

TEST_F(FieldTest, TheNamePlateWidensWithTheName) {
    fetch(Json::array({base(100, 200, 99, 30, "Al"), base(101, 200, 98, 30, "A much longer commander name")}));
    for (int x : {100, 101}) {
        auto t = tile(x, 200);
        ASSERT_NE(t, nullptr);
        auto plate = t->seekNodeByName("panel_name");
        auto name = t->seekNodeByName("text_name");
        // The plate is 20 wider than the text, whatever the name. The check reads the text's real
        // width, so it does not depend on the font.
        EXPECT_FLOAT_EQ(plate->getContentSize().width, name->getContentSize().width + 20);
    }
    EXPECT_GT(tile(101, 200)->seekNodeByName("panel_name")->getContentSize().width,
              tile(100, 200)->seekNodeByName("panel_name")->getContentSize().width);
}

TEST_F(FieldTest, MarksShowOwnPointsAndAllyBasesOnly) {
    setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 200}, {"guildId", 0}});
    Json noGuild = base(102, 200, 99);
    // Both sides have guild 0 here. A plain comparison of the two ids would call them allies, so 0
    // has to count as having no group.
    noGuild["guildId"] = 0;
    fetch(Json::array({point(100, 200, 1, 1, kOwnId), point(101, 200, 1, 1, 99), noGuild, base(103, 200, kOwnId)}));
    EXPECT_TRUE(shown(tile(100, 200), "icon_flag"));
    EXPECT_FALSE(shown(tile(101, 200), "icon_flag"));
    EXPECT_FALSE(shown(tile(102, 200), "icon_basement")) << "no army group on either side";
    EXPECT_FALSE(shown(tile(103, 200), "icon_flag")) << "a base never shows the own mark";
}

TEST_F(FieldTest, APushOutsideTheWindowChangesTheCacheOnly) {
    fetch(Json::array({point(100, 200, 1)}));
    const size_t tiles = field->tileCount();
    // The window around server (100, 200) ends at column 105 and row 205, so this cell is far
    // outside it. The record is still stored, and moving the centre later draws it without a new
    // reply.
    Json far = point(150, 250, 4);
    field->notifyOccupyWorldInfo(far);
    EXPECT_EQ(field->tileCount(), tiles);
    EXPECT_EQ(tile(150, 250), nullptr);
    ASSERT_NE(field->cached(idOf(150, 250)), nullptr);
    EXPECT_EQ((*field->cached(idOf(150, 250)))["resType"], 4);
    // The window reaches it: the next redraw draws the pushed record.
    field->setCurCenterCell(151, 251);
    field->freshResShow();
    ASSERT_NE(tile(150, 250), nullptr);
    EXPECT_EQ(picture(tile(150, 250), "icon_building"), "res/pic/world/building/icon_iron.png");
}

TEST_F(FieldTest, ARecordMovingToAnotherCellLeavesItsOldPlace) {
    fetch(Json::array({base(100, 200, 99)}));
    Json moved = base(102, 203, 99);
    // Keeps the id of the first cell but gives new coordinates, so the field has to find the tile
    // by id and update its index by place. The tile moves to 103 * 160 = 16480 and 204 * 120 =
    // 24480.
    moved["id"] = idOf(100, 200);
    field->notifyOccupyWorldInfo(moved);
    EXPECT_TRUE(field->idsAt(100, 200).empty());
    EXPECT_EQ(field->idsAt(102, 203), (std::vector<int64_t>{idOf(100, 200)}));
    auto t = field->tileOf(idOf(100, 200));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPosition(), (engine::Vec2{103 * 160, 204 * 120}));
}

TEST_F(FieldTest, ProtectionShowsOnTheOwnBaseEvenAfterAPushReplacedItsRecord) {
    field->setProtected(1);  // before any reply: nothing
    EXPECT_EQ(field->tileCount(), 0u);
    fetch(Json::array({base(100, 200, kOwnId, 30, "Me"), base(101, 200, 99)}));
    // The push puts a new record in place of the own base's earlier one. setProtected must then
    // act on the current record, which is why the new name has to survive the redraw that shows
    // the shell.
    field->notifyOccupyWorldInfo(base(100, 200, kOwnId, 31, "Me again"));
    field->setProtected(1);
    EXPECT_TRUE(shown(tile(100, 200), "icon_shell"));
    EXPECT_FALSE(shown(tile(101, 200), "icon_shell"));
    EXPECT_EQ(textNamed(tile(100, 200), "text_name"), "Me again");
    field->setProtected(0);
    EXPECT_FALSE(shown(tile(100, 200), "icon_shell"));
}

TEST_F(FieldTest, BadCellsAreLeftOutAndLogged) {
    Json noId = land(100, 200);
    noId.erase("id");
    // The last valid column is 399, so x = 400 is off the map although the id is fine. One bad
    // entry, even one that is not an object, must not cost the good cell in the same reply.
    Json offMap = land(100, 200);
    offMap["id"] = 5;
    offMap["x"] = 400;
    fetch(Json::array({noId, offMap, "junk", land(101, 200)}));
    EXPECT_EQ(field->cacheSize(), 1u);
    EXPECT_TRUE(logContains("left out"));
    // A reply without a list and a push of no record change nothing.
    field->getData();
    sentOf("intoWorld").back().callback(Json{{"count", 1}});
    field->notifyOccupyWorldInfo(Json());
    EXPECT_EQ(field->cacheSize(), 1u);
}

// ---- relocation -----------------------------------------------------------------------

TEST_F(FieldTest, TappingEmptyLandOffersTheRelocationByItemGoldOrRecharge) {
    struct Case {
        int items;
        long long gold;
        std::string text;
        int type;  // of transferBase; 0: none, the recharge window instead
    };
    // One item is used first, giving type 2. Without an item the move costs 98 gold, giving type 1
    // when the player has exactly 98. With 97 there is no transfer and the OK button leads to the
    // recharge window.
    const std::vector<Case> cases = {{1, 500, StringRes::format("world_goto1", 1), 2},
                                     {0, 98, StringRes::format("world_goto2", 98), 1},
                                     {0, 97, StringRes::format("world_goto3", 1), 0}};
    for (const Case& c : cases) {
        sent.clear();
        setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 200}, {"gold", c.gold}});
        field->setCurCenterCell(101, 201);
        field->getData(true);
        // The reply's count is the number of relocation items, so each case sets its stock through
        // this answer and its gold through the player record.
        reply(Json::array({land(102, 203)}), c.items);
        auto t = tile(102, 203);
        ASSERT_NE(t, nullptr);
        const int sounds = effectsPlayed(kButtonSound);
        tap(t);
        EXPECT_NE(t->getChildrenCount(), 0u) << "the highlight";
        EXPECT_EQ(PromptView::currentPage(), nullptr) << "the flash first";
        advance(0.5);
        EXPECT_EQ(t->getChildrenCount(), 0u) << "the highlight goes after its flash";
        ASSERT_NE(PromptView::currentPage(), nullptr);
        EXPECT_EQ(dialogTextAt("Text_content"), c.text);
        EXPECT_EQ(effectsPlayed(kButtonSound), sounds) << "empty land plays no sound";
        // Clears the log so that the recharge line found below can only come from this press of
        // the button.
        clearLog();
        tapDialogAt("Button_ok");
        auto transfers = sentOf("transferBase");
        if (c.type == 0) {
            EXPECT_TRUE(transfers.empty());
            EXPECT_TRUE(logContains("Recharge: show"));
        } else {
            ASSERT_EQ(transfers.size(), 1u);
            EXPECT_EQ(transfers[0].data, (Json{{"x", 102}, {"y", 203}, {"type", c.type}}));
        }
        advance(0.5);
    }
}

TEST_F(FieldTest, TheTransferReplyMovesTheBaseAndToastsItsPlace) {
    setPlayerRecord({{"playerId", kOwnId}, {"x", 100}, {"y", 200}, {"gold", 500}});
    field->getData(true);
    // No count is given, so there is no item and the offer is paid in gold. The later reply of 402
    // fits that price: 500 - 98.
    reply(Json::array({land(102, 203), base(100, 200, kOwnId)}));
    tap(tile(102, 203));
    advance(0.5);
    tapDialogAt("Button_ok");
    auto transfers = sentOf("transferBase");
    ASSERT_EQ(transfers.size(), 1u);
    const size_t fetches = sentOf("intoWorld").size();
    // The reply holds only the item count and the gold. The new coordinates of the player
    // therefore come from the cell that was tapped, not from the answer.
    transfers[0].callback(Json{{"itemsCount", 0}, {"gold", 402}});
    const auto player = PlayerData::getInstanse()->basic();
    EXPECT_EQ(player.x, 102);
    EXPECT_EQ(player.y, 203);
    EXPECT_EQ(player.gold, 402);
    EXPECT_EQ(field->data()["count"], 0);
    // Read again because the callback has just sent another fetch. The toast waits for that
    // fetch's reply, so it appears once the base is drawn in its new place.
    auto asked = sentOf("intoWorld");
    ASSERT_EQ(asked.size(), fetches + 1);
    EXPECT_EQ(asked.back().data, (Json{{"x", 101}, {"y", 201}})) << "the map stays where it is";
    EXPECT_TRUE(toasts().empty());
    asked.back().callback(Json{{"worldInfoVOs", Json::array({base(102, 203, kOwnId), land(100, 200)})}});
    EXPECT_EQ(toasts(), (Strings{StringRes::text("base_goto1") + "(102,203)"}));
    EXPECT_EQ(field->tileOf(idOf(102, 203))->getName(), "panel_building" + std::to_string(idOf(102, 203)));
}

// ---- layer ----------------------------------------------------------------------------

TEST_F(FieldTest, TheBackgroundRepeatsEvery960AcrossAndFourPicturesUp) {
    EXPECT_EQ(field->bgLayer()->getChildrenCount(), 16u);
    struct Case {
        double px, py;
        engine::Vec2 bg;
    };
    // The background shifts by the remainder of the scroll, 960 across and 1440 up, plus the fixed
    // 100 in y. For (1000, 1500) that is -40 and -60 + 100 = 40. The tile layer takes the full
    // scroll instead, so only the background wraps.
    for (const Case& c : {Case{0, 0, {0, 100}}, Case{1000, 1500, {-40, 40}}, Case{1920, 2880, {0, 100}},
                          Case{959, 1439, {-959, -1339}}}) {
        field->MoveToPixel(c.px, c.py);
        EXPECT_EQ(field->bgLayer()->getPosition(), c.bg) << c.px << "," << c.py;
        EXPECT_EQ(field->tileLayer()->getPosition(), (engine::Vec2{float(-c.px), float(-c.py + 100)}));
    }
}

TEST_F(FieldTest, TheCoordinateLabelShowsTheCentreWhileTheMapIsTouched) {
    field->setCurCenterCell(101, 51);
    auto label = field->layout().find("panel_coordinate");
    ASSERT_NE(label, nullptr);
    auto& touches = director().getTouchDispatcher();
    // Sends press and release directly, because touch() leaves no point in between at which the
    // label could be checked. The label shows server numbers, one below the centre cell (101, 51).
    touches.touchBegan(3, {300, 400});
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(textNamed(label, "text_coordinate"), "100,50");
    touches.touchEnded(3, {300, 400});
    EXPECT_FALSE(label->isVisible());
}

TEST_F(FieldTest, TheTimersStopWhenTheLayerLeavesTheStage) {
    touch({300, 400}, {0, 0}, 0.01);
    // The touch has left a fetch waiting. Putting the layer back on the scene must not revive it,
    // and one second is twice the delay it would have needed. The fixture's own pointer keeps the
    // field alive in the meantime.
    field->removeFromParent();
    scene()->addChild(field);
    advance(1);
    EXPECT_TRUE(sentOf("intoWorld").empty());
}

// ---- header ---------------------------------------------------------------------------

TEST_F(FieldTest, TheLocateButtonBringsTheMapBackToTheOwnBase) {
    fetch(Json::array());
    // Moves far away first, so that the return to the base is a real change. The centre and the
    // request are in map numbering (101, 201), while the header fields show the server's 100 and
    // 200.
    field->setCurCenterCell(301, 31);
    tap(field->layout().find("panel_header/btn_position"));
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{101, 201}));
    EXPECT_EQ(sentOf("intoWorld").back().data, (Json{{"x", 101}, {"y", 201}}));
    EXPECT_EQ(textAt(field->layout().root, "panel_header/textField_X"), "100");
    EXPECT_EQ(textAt(field->layout().root, "panel_header/textfield_Y"), "200");
}

TEST_F(FieldTest, TheCoordinateSearchCentresOnTheTypedCell) {
    fetch(Json::array());  // the first fetch has centred on the base
    auto x = field->layout().find<engine::TextField>("panel_header/textField_X");
    auto y = field->layout().find<engine::TextField>("panel_header/textfield_Y");
    ASSERT_TRUE(x && y);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Text that is not a number and numbers above 400 both turn into 0, while 400 itself is
    // accepted. The order matters: the last case leaves 100 in the field, and the search below
    // uses it as its x.
    for (const Case& c : {Case{"abc", "0"}, Case{"450", "0"}, Case{"400", "400"}, Case{"100", "100"}}) {
        x->setString("");
        x->attachWithIME();
        x->insertText(c.typed);
        EXPECT_EQ(x->getString(), c.shown) << c.typed;
    }
    // Together with the 100 left in x this asks for server (100, 50), which becomes centre (101,
    // 51).
    y->setString("50");
    tap(field->layout().find("panel_header/btn_search"));
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{101, 51}));
    auto asked = sentOf("intoWorld");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().data, (Json{{"x", 101}, {"y", 51}}));
    EXPECT_TRUE(asked.back().isShowUI);
}

TEST_F(FieldTest, TheInfoButtonFadesTheLabelsOfTheDrawnTiles) {
    fetch(Json::array({point(100, 200, 1, 1, kOwnId), base(101, 200, 99)}));
    auto opacity = [&](int x, const char* part) { return int(tile(x, 200)->seekNodeByName(part)->getOpacity()); };
    // The button works on opacity and leaves visibility alone, so switching back restores the
    // labels without deciding anew which ones belong on each tile. The building picture is not a
    // label and keeps its full opacity.
    tap(field->layout().find("panel_header/btn_info"));
    EXPECT_FALSE(field->showInfo());
    for (const char* part : {"panel_lv", "text_lv", "icon_flag"}) EXPECT_EQ(opacity(100, part), 0) << part;
    for (const char* part : {"panel_name", "text_name", "icon_basement"}) EXPECT_EQ(opacity(101, part), 0) << part;
    EXPECT_EQ(opacity(100, "icon_building"), 255);
    EXPECT_TRUE(shown(tile(100, 200), "icon_flag")) << "visibility stays as drawn";
    tap(field->layout().find("panel_header/btn_info"));
    EXPECT_EQ(opacity(101, "panel_name"), 255);
}

TEST_F(FieldTest, ShowByShowResFlashesOnlyADrawnNonEmptyTile) {
    fetch(Json::array({point(100, 200, 1), land(101, 200)}));
    // The first call hits drawn empty land and the second a cell without a tile. Both must pass
    // quietly, and the empty tile must not gain a highlight child. Only the third has a building
    // to flash.
    field->showbyshowres(101, 200);
    field->showbyshowres(120, 120);
    field->showbyshowres(100, 200);
    advance(0.2);
    auto icon = tile(100, 200)->seekNodeByName("icon_building");
    EXPECT_NE(icon->getColor(), (engine::Color3B{255, 255, 255})) << "flashing";
    EXPECT_EQ(tile(101, 200)->getChildrenCount(), 0u);
    // After the flash the icon must be pure white again, since a leftover tint would stay on the
    // tile.
    advance(3);
    EXPECT_EQ(icon->getColor(), (engine::Color3B{255, 255, 255}));
}
