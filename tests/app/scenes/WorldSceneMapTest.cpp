// The base and outskirts maps drawn from the player state: the looks of the
// buildings, their badges, hammer and animation, the units, the army-group
// building, the plots, the labels while a map is touched, the statue, and the
// taps that open what a button stands for.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/views/kit/ViewGlobals.h"
#include "app/data/BuildingId.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gBlock.h"
#include "app/data/gBuilding.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/MapArt.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/ResBuild.h"
#include "app/views/buildings/TankBasement.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/ArmatureFile.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::NodePtr;

// Drives the city's base and outskirts maps by editing the player records in place, redrawing, and
// reading back the nodes of the buttons. Tests enter the city with open(), change records through
// building(), block() or pd(), and call redraw() for a page; until that call the buttons still
// show the earlier state. Taps go through the real touch path, so the head-up display is hidden
// first and simulated time is advanced past the button's flash. Warnings about unknown ids are
// counted in the log, which is why those tests clear it after entering. A separate test at the end
// loads the template sheet without a city.
constexpr const char* kOreReady = "res/pic/resources/resource_map/icon_ore_ready.png";
constexpr const char* kBuildReady = "res/pic/resources/resource_map/icon_build_ready.png";
// The plot animations of the outskirts buildings of the catalogue.
const std::vector<std::string> kPlotArt = {"res/art/UI/map/ani_mine/drill;drill;loop_play",
                                           "res/art/UI/map/ani_mine/pump;pump;loop_play"};

// The city stays null until a test calls open(), which lets a test read a layout or set something
// up before the scene exists.
class WorldSceneMapTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        provideArt(tempDir() / "art", kPlotArt);
    }
    void TearDown() override {
        // Openers are registered process-wide and may capture a test's local variables by
        // reference, so they have to go before the next test runs.
        Buildings::resetOpeners();
        // The scene is released while the tables and the base fixture are still there, since its
        // nodes were built from them.
        city.reset();
        engine::ArmatureFactory::getInstance().clear();
        clearGameTables();
        CityFixture::TearDown();
    }

    // The city entered, its first reload applied and every reply in.
    void open() {
        // The short pump lets the first requests go out, and the 11 simulated seconds then outlast
        // the wait layers, so a test starts on a city with nothing in its way.
        city = enter();
        pumpUntil([] { return false; }, 30);
        advance(11.0);
    }
    NodePtr onBase(const std::string& name) { return city->BaseBgButton()->getChildByName(name); }
    // The block table gives the name of the button for a plot id. The result is null for an id
    // without a row as well as for a name the map does not have.
    NodePtr plotOf(long long blockId) {
        const auto* row = gBlock::get(static_cast<int>(blockId));
        return row ? city->OutSideGbButton()->getChildByName(row->position) : nullptr;
    }
    // Removes every record of the template. The remaining records move up, so a reference taken
    // into the list earlier may afterwards name a different building.
    void dropBuilding(long long templateId) {
        auto& list = pd()->baseBuild;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.templateId == templateId; }),
                   list.end());
    }
    // Draws the page straight from the player state instead of going through TurnBgQuest, so what
    // a test has just written into the records is what gets drawn.
    void redraw(int page) {
        city->BgPage = page;
        city->FreshBGPage();
    }
    // The text of a badge of a button; "<none>" without the badge.
    static std::string badgeText(const NodePtr& button, const char* badge) {
        // Visibility plays no part here: a hidden badge still returns its text. A badge without a
        // Text_level child counts as missing.
        auto b = button ? button->getChildByName(badge) : nullptr;
        auto t = b ? engine::nodeCast<engine::Text>(b->getChildByName("Text_level")) : nullptr;
        return t ? t->getString() : "<none>";
    }
    // A badge can be hidden in two independent ways, by its visible flag and by a scale of 0, and
    // it counts as shown when neither applies.
    static bool badgeShown(const NodePtr& button, const char* badge) {
        auto b = button ? button->getChildByName(badge) : nullptr;
        return b && b->isVisible() && b->getScaleX() > 0;
    }
    // A missing badge gives -1, which cannot be mistaken for the 0 of a badge that is scaled away.
    static float badgeScale(const NodePtr& button, const char* badge) {
        auto b = button ? button->getChildByName(badge) : nullptr;
        return b ? b->getScaleX() : -1;
    }
    std::string name(long long templateId) {
        // The row is used without a null check, so the id has to be in the building table.
        return StringRes::text(gBuilding::get(static_cast<int>(templateId))->name);
    }
    // Taps a button of a map with the head-up display out of the way.
    void tapOnMap(const std::shared_ptr<engine::ScrollView>& view, const NodePtr& button) {
        // The bars lie over the map and would take the touch themselves. They stay hidden for the
        // rest of the test.
        for (const auto* hud : {&city->topUI(), &city->MiddleUI(), &city->BottomUI()}) hud->root->setVisible(false);
        if (auto chat = city->getChildByName("chatShowTopBtn")) chat->setVisible(false);
        bringIntoView(view, button);
        tap(button);
    }
    std::shared_ptr<engine::ScrollView> baseView() { return city->BaseBg().find<engine::ScrollView>("ScrollView_1"); }
    std::shared_ptr<engine::ScrollView> outsideView() {
        return city->OutSideBg().find<engine::ScrollView>("ScrollView_1");
    }
    // Toasts already floating would hide whether a tap made one.
    void clearToasts() {
        auto note = director().getNotificationNode();
        std::vector<NodePtr> old;
        for (const auto& c : note->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") old.push_back(c);
        }
        for (const auto& c : old) c->removeFromParent();
    }
    // Counts matching lines, not matches within a line, over what was logged since the last
    // clearLog().
    size_t linesWith(const std::string& needle) {
        return static_cast<size_t>(std::count_if(logLines().begin(), logLines().end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(WorldSceneMapTest, ABuildingShowsFromFiveCommandCentreLevelsBeforeItOpens) {
    open();
    struct Case {
        long long centre;  // -1: no command-centre record
        long long templateId;
        const char* button;
        bool shown;
    };
    // A building shows when the centre's level plus 5 reaches its opening level: at centre 7 the
    // sum is 12, so 12 shows and 13 does not. A missing centre record behaves like level 0, where
    // 3 is within reach and 9 is not.
    const Case cases[] = {
        {7, 3, "Button_15", false},  // opens at 13
        {7, 12, "Button_4", true},   // opens at 12
        {7, 10, "Button_7", true},   // opens at 7
        {-1, 2, "Button_16", true},  // opens at 1
        {-1, 5, "Button_12", true},  // opens at 3
        {-1, 6, "Button_1", false},  // opens at 9
    };
    // A copy of the whole list, because a case may remove the command centre's record and the next
    // one needs it back.
    const auto start = pd()->baseBuild;
    for (const Case& c : cases) {
        pd()->baseBuild = start;
        if (c.centre < 0) {
            dropBuilding(BuildingId::CommandCentre);
        } else {
            building(BuildingId::CommandCentre).buildLv = c.centre;
        }
        redraw(WorldScene::kBasePage);
        ASSERT_NE(onBase(c.button), nullptr) << c.button;
        EXPECT_EQ(onBase(c.button)->isVisible(), c.shown) << "centre " << c.centre << ", building " << c.templateId;
    }
}

TEST_F(WorldSceneMapTest, ABuildingPassesFromLockedToBuildableToBuilt) {
    open();
    auto button = onBase("Button_7");  // building 10
    ASSERT_NE(button, nullptr);
    // The hammer is a sibling of the button, named after it with a suffix, so it is looked for on
    // the map's layer and not among the button's children.
    const auto hammers = [&] { return childrenNamed(city->BaseBgButton(), "Button_7chuizi"); };
    auto& crystal = building(10);

    // Level 0 without permission to build is the locked state: the button stays visible but is
    // grey together with its children.
    crystal.buildLv = 0;
    crystal.canBuild = false;
    redraw(WorldScene::kBasePage);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(showShader::isshowShaderGray(*button));
    // Without children the loop below would check nothing and still pass.
    ASSERT_FALSE(button->getChildren().empty());
    for (const auto& c : button->getChildren()) EXPECT_TRUE(showShader::isshowShaderGray(*c)) << c->getName();
    EXPECT_EQ(hammers(), 0u);
    EXPECT_FALSE(badgeShown(button, "Image_12") || badgeShown(button, "Image_1"));
    // The check before this one also accepts a badge scaled to 0; here the visible flag itself has
    // to be off.
    EXPECT_FALSE(button->getChildByName("Image_1")->isVisible());

    // Permission alone turns the grey off again. The half-transparent look and the hammer are what
    // tell a buildable site from a finished building.
    crystal.canBuild = true;
    redraw(WorldScene::kBasePage);
    EXPECT_TRUE(showShader::isshowShaderNormal(*button));
    for (const auto& c : button->getChildren()) EXPECT_TRUE(showShader::isshowShaderNormal(*c)) << c->getName();
    EXPECT_EQ(button->getOpacity(), 150);
    EXPECT_EQ(hammers(), 1u);
    EXPECT_EQ(city->BaseBgButton()->getChildByName("Button_7chuizi")->getPosition(), button->getPosition());
    EXPECT_FALSE(button->getChildByName("Image_1")->isVisible());

    // canBuild is still true here, so it is the level above 0 that removes the hammer and restores
    // full opacity.
    crystal.buildLv = 4;
    redraw(WorldScene::kBasePage);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_EQ(hammers(), 0u);
    EXPECT_TRUE(button->getChildByName("Image_1")->isVisible());
    EXPECT_TRUE(button->getChildByName("Image_12")->isVisible());
    EXPECT_EQ(badgeText(button, "Image_1"), "4");
    EXPECT_EQ(badgeText(button, "Image_12"), name(10));
    // The level badge sits where the catalogue says.
    EXPECT_EQ(button->getChildByName("Image_1")->getPosition(), engine::Vec2(50.5f, 49.0f));

    // A buildable building out of reach is hidden, and so is its hammer.
    crystal.buildLv = 0;
    // Building 10 opens at 7, and 1 + 5 = 6 falls just short of it. Reach therefore outweighs the
    // permission that is still set.
    building(BuildingId::CommandCentre).buildLv = 1;
    redraw(WorldScene::kBasePage);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(hammers(), 0u);
}

TEST_F(WorldSceneMapTest, ABuiltBuildingGetsItsAnimationOnceAndItsStillPictureGoes) {
    open();
    auto centre = onBase("Button_9");  // the command centre, with an animation
    ASSERT_NE(centre, nullptr);
    // Entering the city may already have attached the animation, so it is removed to make the next
    // redraw build it while the still picture is present.
    centre->removeChildByName("Anim");
    auto still = engine::Node::create();
    centre->addChild(still, 0, "Image_Base");
    redraw(WorldScene::kBasePage);
    auto anim = centre->getChildByName("Anim");
    ASSERT_NE(anim, nullptr);
    // Order 1 puts the animation above the still picture, which was added at 0.
    EXPECT_EQ(anim->getLocalZOrder(), 1);
    EXPECT_FALSE(still->isVisible());
    redraw(WorldScene::kBasePage);
    // The same node has to come back: a new one would start the animation over at each redraw.
    EXPECT_EQ(centre->getChildByName("Anim"), anim);
    // The tank factory's catalogue row has no animation.
    EXPECT_EQ(onBase("Button_16")->getChildByName("Anim"), nullptr);
}

TEST_F(WorldSceneMapTest, TenRedrawsMakeNothingTwice) {
    open();
    // These records are chosen so that the redraws pass through the hammer and the empty plot as
    // well as through finished buildings.
    building(8).buildLv = 0;
    building(8).canBuild = true;  // a hammer
    block(4).templateId = 0;      // an empty plot beside built ones
    block(4).canBuild = "14";
    // Counts the children of both maps and of each button on them. Two children with the same name
    // would share one key, but the map's own total would still reveal the extra one.
    const auto snapshot = [&] {
        std::map<std::string, size_t> counts;
        for (const auto& map : {city->BaseBgButton(), city->OutSideGbButton()}) {
            counts[map->getName()] = map->getChildrenCount();
            for (const auto& b : map->getChildren())
                counts[map->getName() + "/" + b->getName()] = b->getChildrenCount();
        }
        return counts;
    };
    redraw(WorldScene::kBasePage);
    redraw(WorldScene::kOutsidePage);
    city->freshLoadingBars();
    // The baseline is taken after one full draw, because that draw may rightly add badges and bars
    // for the records changed above.
    const auto first = snapshot();
    for (int i = 0; i < 10; ++i) {
        redraw(WorldScene::kBasePage);
        redraw(WorldScene::kOutsidePage);
        city->freshLoadingBars();
    }
    EXPECT_EQ(snapshot(), first);
    for (const auto& map : {city->BaseBgButton(), city->OutSideGbButton()}) {
        for (const auto& b : map->getChildren()) {
            // Not every button carries each of these, so the rule is at most one.
            for (const char* made : {"Image_12", "Image_1", "Image_4", "Image_3", "Image_5", "Anim"}) {
                EXPECT_LE(childrenNamed(b, made), 1u) << b->getName() << " " << made;
            }
        }
    }
    // Equal counts would also hold if nothing had been made, so the hammer and one animation on
    // each map are checked to exist.
    EXPECT_EQ(childrenNamed(city->BaseBgButton(), "Button_5chuizi"), 1u);
    EXPECT_NE(onBase("Button_9")->getChildByName("Anim"), nullptr);
    EXPECT_NE(plotOf(1)->getChildByName("Anim"), nullptr);
}

TEST_F(WorldSceneMapTest, TheLabelsFollowTheTouchAndTheBuildingNameSwitch) {
    open();
    building(8).buildLv = 3;  // the device workshop: a building without levels
    redraw(WorldScene::kBasePage);
    redraw(WorldScene::kOutsidePage);
    auto factory = onBase("Button_16");
    auto workshop = onBase("Button_5");
    auto plot = plotOf(1);
    ASSERT_TRUE(factory && workshop && plot);
    // Level 3 is set, yet the level badge stays hidden for this building while its name is filled
    // in as usual.
    EXPECT_FALSE(workshop->getChildByName("Image_1")->isVisible());
    EXPECT_EQ(badgeText(workshop, "Image_12"), name(8));

    struct Case {
        bool switchOn;
        bool touched;
        float level, name;
    };
    // The level shows at 0.6 while the map is untouched, whatever the switch says. A touch takes
    // the level away in both settings, and the name replaces it at full size when the switch is
    // on; with the switch off a touched map shows neither.
    for (const Case& c :
         {Case{true, false, 0.6f, 0}, Case{true, true, 0, 1}, Case{false, false, 0.6f, 0}, Case{false, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "switch " << c.switchOn << " touched " << c.touched);
        engine::UserDefault::getInstance().setBoolForKey("buildingname", c.switchOn);
        // Going back to the untouched state first makes a touched case a real change, whatever the
        // previous case left behind.
        city->showName(false);
        city->showName(c.touched);
        for (const auto& b : {factory, workshop, plot}) {
            EXPECT_FLOAT_EQ(badgeScale(b, "Image_1"), c.level) << b->getName();
            EXPECT_FLOAT_EQ(badgeScale(b, "Image_12"), c.name) << b->getName();
        }
        // Shown is what both allow: the workshop's level never is.
        EXPECT_FALSE(badgeShown(workshop, "Image_1"));
        EXPECT_EQ(badgeShown(workshop, "Image_12"), c.name > 0);
    }

    // A finger on the base map shows the names until it lifts.
    engine::UserDefault::getInstance().setBoolForKey("buildingname", true);
    city->BgPage = WorldScene::kBasePage;
    city->FreshBGPage();
    for (const auto* hud : {&city->topUI(), &city->MiddleUI(), &city->BottomUI()}) hud->root->setVisible(false);
    auto view = baseView();
    const auto& size = view->getContentSize();
    // Touches are given in world coordinates, so the middle of the view is converted from its own.
    const engine::Vec2 middle = view->convertToWorldSpace({size.width / 2, size.height / 2});
    director().getTouchDispatcher().touchBegan(5, middle);
    EXPECT_FLOAT_EQ(badgeScale(factory, "Image_12"), 1);
    // The same touch id as at the start, which lets the dispatcher match the lift to the finger
    // that went down.
    director().getTouchDispatcher().touchEnded(5, middle);
    EXPECT_FLOAT_EQ(badgeScale(factory, "Image_12"), 0);
    EXPECT_FLOAT_EQ(badgeScale(factory, "Image_1"), 0.6f);
}

TEST_F(WorldSceneMapTest, TheUnitsStandOnTheBaseAndSpentRecordsLeaveTheStock) {
    open();
    auto& stock = pd()->tanks;
    stock.clear();
    // Units 1 and 3 have a count of 0 and are spent. Units 30 and 61 lie beyond the 28 buttons of
    // the yard, so they test stock that has no place to stand.
    for (auto [id, num] : std::vector<std::pair<long long, long long>>{{1, 0}, {3, 0}, {2, 5}, {30, 4}, {61, 1}}) {
        TankVO t;
        t.baseId = id;
        t.num = num;
        stock.push_back(t);
    }
    clearLog();
    // Several redraws, so that a badge added twice or a log line repeated would show up in the
    // counts below.
    for (int i = 0; i < 3; ++i) redraw(WorldScene::kBasePage);
    std::vector<std::pair<long long, long long>> left;
    for (const auto& t : stock) left.emplace_back(t.baseId, t.num);
    // Spent records are gone from the player's own list, while units without a button are kept and
    // the order is unchanged.
    EXPECT_EQ(left, (std::vector<std::pair<long long, long long>>{{2, 5}, {30, 4}, {61, 1}}));
    for (int id = 1; id <= 28; ++id) {
        EXPECT_EQ(onBase("Button_Tank_" + std::to_string(id))->isVisible(), id == 2) << id;
    }
    auto two = onBase("Button_Tank_2");
    EXPECT_EQ(badgeText(two, "Image_4"), "5");
    const auto& size = two->getContentSize();
    EXPECT_EQ(two->getChildByName("Image_4")->getPosition(), engine::Vec2(size.width / 2, size.height / 2 + 50));
    EXPECT_EQ(childrenNamed(two, "Image_4"), 1u);
    EXPECT_EQ(linesWith("unit 61"), 1u);
    // A count that changes is only rewritten.
    stock[0].num = 7;
    redraw(WorldScene::kBasePage);
    EXPECT_EQ(badgeText(two, "Image_4"), "7");
    EXPECT_EQ(childrenNamed(two, "Image_4"), 1u);
}

TEST_F(WorldSceneMapTest, AnEmptyPlotShowsWhetherOneOrSeveralKindsMayBeBuilt) {
    open();
    struct Case {
        const char* canBuild;
        const char* picture;
    };
    // canBuild is a comma-separated list of template ids. The single id 14 gives the ore picture,
    // while two ids or four give the general building picture.
    for (const Case& c : {Case{"14", kOreReady}, Case{"14,15", kBuildReady}, Case{"14,15,16,17", kBuildReady}}) {
        block(2).templateId = 0;
        block(2).canBuild = c.canBuild;
        redraw(WorldScene::kOutsidePage);
        auto plot = engine::nodeCast<engine::Button>(plotOf(2));
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->getNormalTextureName(), c.picture) << c.canBuild;
        EXPECT_TRUE(plot->isVisible());
    }
}

TEST_F(WorldSceneMapTest, APlotMovesWithItsBuildingAndADemolishedOneGoesBackToItsLayoutPlace) {
    // The layout is loaded separately, before the city exists, so the home position comes from the
    // file and not from a button that a redraw has already moved.
    const engine::LayoutResult layout = engine::LayoutLoader::load(WorldScene::kOutsideLayout);
    const auto* row = gBlock::get(5);
    ASSERT_NE(row, nullptr);
    const engine::Vec2 home = layout.find(row->position)->getPosition();
    open();
    auto plot = engine::nodeCast<engine::Button>(plotOf(5));
    ASSERT_NE(plot, nullptr);
    auto& record = block(5);
    record.templateId = 14;
    record.buildLv = 3;
    // Three redraws show that the offset does not add up: applied to the current position each
    // time, it would end at (-12, 36) from home.
    for (int i = 0; i < 3; ++i) redraw(WorldScene::kOutsidePage);
    // The iron mine's offset on a plot is (-4, 12), once, from the layout's place.
    EXPECT_EQ(plot->getPosition(), engine::Vec2(home.x - 4, home.y + 12));
    EXPECT_EQ(plot->getNormalTextureName(), gBuilding::get(14)->stand);
    EXPECT_EQ(badgeText(plot, "Image_1"), "3");
    EXPECT_EQ(badgeText(plot, "Image_12"), name(14));
    // Holding the pointer keeps the old animation alive after its removal, so the new one cannot
    // be given the same address and the later comparison is reliable.
    auto mine = plot->getChildByName("Anim");
    ASSERT_NE(mine, nullptr);

    // Template 0 marks an empty plot. The level is still 3 in the record, so the badge has to be
    // hidden because of the template and not because of the level.
    record.templateId = 0;
    record.canBuild = "14,15";
    redraw(WorldScene::kOutsidePage);
    EXPECT_EQ(plot->getPosition(), home);
    EXPECT_EQ(plot->getChildByName("Anim"), nullptr);
    EXPECT_FALSE(plot->getChildByName("Image_1")->isVisible());

    // Built again, as an oil well: a new animation of its own.
    record.templateId = 15;
    record.buildLv = 1;
    redraw(WorldScene::kOutsidePage);
    auto well = plot->getChildByName("Anim");
    ASSERT_NE(well, nullptr);
    EXPECT_NE(well, mine);
    EXPECT_EQ(plot->getNormalTextureName(), gBuilding::get(15)->stand);
    // The new offset is again counted from the layout's place, not from where the mine stood.
    EXPECT_EQ(plot->getPosition(), engine::Vec2(home.x - 4, home.y + 12));
}

TEST_F(WorldSceneMapTest, IdsOutsideTheTablesAreSkippedWithOneLogLineEach) {
    open();
    // There are three kinds of stranger: a building record with an unknown template, a known
    // building on an unknown plot, and an unknown building on a known plot.
    BaseBuildVO stranger;
    stranger.templateId = 99;
    stranger.buildLv = 3;
    pd()->baseBuild.push_back(stranger);
    OutsideBlockVO farPlot;
    farPlot.blockId = 99;
    farPlot.templateId = 14;
    farPlot.buildLv = 1;
    pd()->outSideBuild.push_back(farPlot);
    OutsideBlockVO oddBuilding;
    oddBuilding.blockId = 6;
    oddBuilding.templateId = 77;
    oddBuilding.buildLv = 1;
    // The record of plot 6 is replaced in place, so the plot is not listed twice.
    block(6) = oddBuilding;
    clearLog();
    // Labels and loading bars walk the same records as the redraws, so they too have to skip the
    // strangers without logging them again.
    for (int i = 0; i < 5; ++i) {
        redraw(WorldScene::kBasePage);
        redraw(WorldScene::kOutsidePage);
        city->showName(true);
        city->showName(false);
        city->freshLoadingBars();
    }
    EXPECT_EQ(linesWith("building 99"), 1u);
    EXPECT_EQ(linesWith("plot 99"), 1u);
    EXPECT_EQ(linesWith("building 77"), 1u);
    // The rest is drawn all the same.
    EXPECT_TRUE(onBase("Button_9")->isVisible());
    EXPECT_EQ(badgeText(plotOf(1), "Image_1"), std::to_string(block(1).buildLv));
}

TEST_F(WorldSceneMapTest, WithoutAPlayerRecordTheRedrawLeavesThePages) {
    open();
    // The page number is changed but the redraw gives up without player data, so the base stays on
    // screen although BgPage already names the outskirts.
    pd()->basicData = nullptr;
    city->BgPage = WorldScene::kOutsidePage;
    city->FreshBGPage();
    EXPECT_TRUE(city->BaseBg().root->isVisible());
    EXPECT_FALSE(city->OutSideBg().root->isVisible());
}

TEST_F(WorldSceneMapTest, ATapOnABuildingOpensTheRecordLastDrawnAfterTheFlash) {
    open();
    std::vector<BaseBuildVO> opened;
    // The opener replaces the real window for template 2 and collects the records it is handed. It
    // captures local variables by reference, which TearDown's reset accounts for.
    Buildings::registerOpener(2, [&](const NodePtr& parent, const BaseBuildVO& r, std::optional<int>) {
        EXPECT_EQ(parent, city);
        opened.push_back(r);
    });
    auto& factory = building(2);
    factory.buildLv = 10;
    redraw(WorldScene::kBasePage);
    // The change reaches the record but not the button, which shows whether a tap uses the drawn
    // state or the live one.
    factory.buildLv = 11;  // not drawn yet
    auto button = onBase("Button_16");
    tapOnMap(baseView(), button);
    advance(0.2);
    // At 0.2 seconds the flash is still running: the button is darkened, the city carries an
    // intercept view, and nothing has opened yet.
    EXPECT_TRUE(opened.empty());
    EXPECT_LT(button->getColor().r, 255);
    EXPECT_GT(NodeTranslator::interceptViewCount(city), 0u);
    advance(0.3);
    ASSERT_EQ(opened.size(), 1u);
    // The tap hands over the record as it was drawn, level 10, although the live record already
    // says 11.
    EXPECT_EQ(opened[0].buildLv, 10);
    EXPECT_EQ(opened[0].dbId, factory.dbId);
    EXPECT_EQ(button->getColor().r, 255);

    // After another redraw the same tap delivers level 11, so the button's record is renewed with
    // each drawing.
    redraw(WorldScene::kBasePage);
    tapOnMap(baseView(), button);
    advance(0.5);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].buildLv, 11);
}

TEST_F(WorldSceneMapTest, APlotTapOpensItsWindowUnlessTheBuildingIsStillGoingUp) {
    open();
    struct Case {
        long long templateId, buildLv;
        const char* window;  // null: the tap only flashes
    };
    // A built plot opens its building's window, an empty one the construction menu.
    auto windows = [this] {
        std::vector<std::string> out;
        for (const auto& c : city->getChildren()) {
            if (std::dynamic_pointer_cast<ResBuild>(c)) {
                out.push_back("ResBuild");
            } else if (std::dynamic_pointer_cast<PanelTabLayer>(c) && c->seekNodeByName("BuildView")) {
                out.push_back("BuildView");
            }
        }
        return out;
    };
    // Template 14 at level 0 is still going up and opens nothing; at level 2 it opens its building
    // window. Template 0 is an empty plot and opens the construction menu.
    for (const Case& c : {Case{14, 0, nullptr}, Case{14, 2, "BuildView"}, Case{0, 0, "ResBuild"}}) {
        // Packs both values into one number for the trace, for example 14 and 2 become 1402.
        SCOPED_TRACE(c.templateId * 100 + c.buildLv);
        // A plot at the front of its group: the boxes of the plots behind
        // it reach under it, but it is drawn, and so touched, above them.
        auto& record = block(30);
        record.templateId = c.templateId;
        record.buildLv = c.buildLv;
        record.canBuild = "14,15";
        redraw(WorldScene::kOutsidePage);
        auto plot = plotOf(30);
        tapOnMap(outsideView(), plot);
        // The flash comes in all three cases, also where no window follows, and no window may
        // appear before it has ended.
        advance(0.2);
        EXPECT_LT(plot->getColor().r, 255);
        EXPECT_TRUE(windows().empty());
        advance(0.3);
        if (!c.window) {
            EXPECT_TRUE(windows().empty());
        } else {
            EXPECT_EQ(windows(), std::vector<std::string>{c.window});
        }
        advance(0.5);  // slid in
        // Iterates over a copy, because removing a window changes the city's own list of children.
        for (const auto& w : std::vector<NodePtr>(city->getChildren())) {
            if (std::dynamic_pointer_cast<PanelTabLayer>(w)) w->removeFromParent();
        }
    }
}

TEST_F(WorldSceneMapTest, TheMiddleOfAnOutskirtsPlotIsTakenByThatPlotAlone) {
    open();
    city->BgPage = WorldScene::kOutsidePage;
    // This test needs the page really switched and laid out, so it goes through the request and
    // waits for the outskirts to be visible.
    city->TurnBgQuest();
    pumpUntil([this] { return waitLayers() == 0 && city->OutSideBg().root->isVisible(); });
    std::vector<std::shared_ptr<engine::Widget>> plots;
    for (const auto& c : city->OutSideGbButton()->getChildren()) {
        // Button_1 is the way back to the base and not a plot. Hidden buttons are left out because
        // they take no touches.
        if (c->getName() == "Button_1" || c->getName().rfind("Button_", 0) != 0 || !c->isVisible()) continue;
        if (auto w = engine::nodeCast<engine::Widget>(c)) plots.push_back(w);
    }
    // Guards the loops below, which would pass without checking anything if the filter found no
    // plots.
    ASSERT_GE(plots.size(), 30u);
    // Neighbours stand 74 apart across and 37 up or down: their boxes overlap,
    // their diamonds do not.
    int inOtherBoxes = 0;
    for (const auto& p : plots) {
        const auto size = p->getContentSize();
        const engine::Vec2 middle = p->convertToWorldSpace({size.width / 2, size.height / 2});
        EXPECT_TRUE(p->hitTestWorld(middle)) << p->getName() << " refuses its own middle";
        for (const auto& q : plots) {
            if (q == p) continue;
            // The boolean adds 0 or 1, counting how often a plot's middle falls inside a
            // neighbour's rectangle.
            inOtherBoxes += q->getWorldBoundingBox().containsPoint(middle);
            EXPECT_FALSE(q->hitTestWorld(middle)) << q->getName() << " takes the middle of " << p->getName();
        }
    }
    // Without such overlaps plain rectangular hit areas would pass as well, and the test would say
    // nothing about the diamond shape.
    EXPECT_GT(inOtherBoxes, 0) << "no plot's middle lies in another plot's box";
}

TEST_F(WorldSceneMapTest, TheBaseMapOpensAtItsLeftEdgeAFifthOfTheWayDown) {
    open();
    auto view = baseView();
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->getInnerContainerPosition().x, 0, 0.5) << "the left edge";
    // The position is compared as a scrolled percentage, so it does not depend on the height of
    // the map.
    EXPECT_NEAR(view->getScrolledPercentVertical(), 20, 0.5);
    // The first tank factory stands in the view there, above the bottom menu.
    const auto factory = onBase("Button_16")->getWorldBoundingBox();
    const auto shown = view->getWorldBoundingBox();
    // The middle of the factory is what has to be in view; its edges may reach beyond it.
    EXPECT_TRUE(shown.containsPoint({(factory.minX() + factory.maxX()) / 2, (factory.minY() + factory.maxY()) / 2}));
    // The y axis points up, so the factory's lower edge has to lie above the upper edge of the
    // menu's background.
    EXPECT_GT(factory.minY(), city->BottomUI().find("Image_bottombg")->getWorldBoundingBox().maxY());
}

TEST_F(WorldSceneMapTest, NoUnitCountBadgeStandsUnderTheLeftButtonColumnWhereTheMapOpens) {
    open();
    // Units 1 to 28, so every button of the yard shows its badge.
    pd()->tanks.clear();
    // The counts run from 46 for unit 1 to 73 for unit 28, so the badges carry two digits
    // throughout.
    for (int id = 1; id <= 28; ++id) pd()->tanks.push_back(TankVO{id, 45 + id, Json::object()});
    redraw(WorldScene::kBasePage);
    // The column's boxes are taken in world coordinates, as are the badges', because the two
    // belong to different layers and the map scrolls.
    std::vector<std::pair<std::string, engine::Rect>> column;
    for (const char* name : {"Button_L1", "Button_L2", "Button_L3", "Button_L5", "Buttonjiangli_10"}) {
        auto b = city->MiddleUI().find(name);
        ASSERT_NE(b, nullptr) << name;
        column.emplace_back(name, b->getWorldBoundingBox());
    }
    int shown = 0;
    for (int id = 1; id <= 28; ++id) {
        auto unit = onBase("Button_Tank_" + std::to_string(id));
        auto badge = unit ? unit->getChildByName("Image_4") : nullptr;
        if (!badge || !unit->isVisible()) continue;
        ++shown;
        const auto box = badge->getWorldBoundingBox();
        for (const auto& [name, button] : column) {
            // Two boxes overlap when they cross on both axes. The comparisons are strict, so boxes
            // that merely touch at an edge are accepted.
            const bool overlap = box.minX() < button.maxX() && button.minX() < box.maxX() &&
                                 box.minY() < button.maxY() && button.minY() < box.maxY();
            EXPECT_FALSE(overlap) << "unit " << id << "'s badge under " << name;
        }
    }
    // Units without a visible badge are skipped above, so this makes sure that all 28 were really
    // compared.
    EXPECT_EQ(shown, 28);
}

TEST_F(WorldSceneMapTest, TheOutskirtsWayBackLeadsToTheBasePage) {
    open();
    city->BgPage = WorldScene::kOutsidePage;
    city->TurnBgQuest();
    pumpUntil([this] { return waitLayers() == 0 && city->OutSideBg().root->isVisible(); });
    // The number of requests so far is taken before the tap, since entering the city and turning
    // the page have sent some of their own.
    const size_t loads = requestsOf("InterfaceAction", "loadInterface").size();
    auto back = city->OutSideGbButton()->getChildByName("Button_1");
    tapOnMap(outsideView(), back);
    advance(0.2);
    // During the flash the page is still the outskirts; the change comes between 0.2 and 0.5
    // seconds after the tap.
    EXPECT_EQ(city->BgPage, WorldScene::kOutsidePage);
    advance(0.3);
    EXPECT_EQ(city->BgPage, WorldScene::kBasePage);
    // The base page reloads: the request reaches the server over the loopback.
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("InterfaceAction", "loadInterface").size() == loads + 1; }));
}

TEST_F(WorldSceneMapTest, TheArmyGroupBuildingShowsTheArmyGroupAndLeadsToItsWindows) {
    open();
    dropBuilding(4);  // its record would take the button over on the base page
    auto button = onBase("Button_11");
    struct Case {
        long long lv, guildId, guildLv;
        std::string name;
        bool level;
        bool grey;
    };
    // Without an army group the button carries the building's own name and no level, grey at
    // player level 2 and in colour at 5. With one it shows the prefix, the group's name and the
    // group's level, here 4.
    const Case cases[] = {
        {2, 0, 0, name(4), false, true},
        {5, 0, 0, name(4), false, false},
        {5, 301, 4, text("guildname_999") + "Iron Wolves", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pd()->setBasicField("lv", c.lv);
        pd()->setBasicField("guildId", c.guildId);
        pd()->setBasicField("guildLv", c.guildLv);
        // The name is set even in the cases without an army group, so it is the guildId of 0 that
        // decides what the button shows.
        pd()->setBasicField("guildName", "Iron Wolves");
        redraw(WorldScene::kOutsidePage);  // drawn on every page
        EXPECT_EQ(badgeText(button, "Image_12"), c.name);
        // A level badge that was not made yet and one that is hidden both count as no level.
        EXPECT_EQ(button->getChildByName("Image_1") && button->getChildByName("Image_1")->isVisible(), c.level);
        if (c.level) {
            EXPECT_EQ(badgeText(button, "Image_1"), std::to_string(c.guildLv));
        }
        EXPECT_EQ(showShader::isshowShaderGray(*button), c.grey);
    }

    // The taps: the unlock notice below level 3, the search without an army group, the main window with one.
    struct Tap {
        long long lv, guildId;
        std::string dialog, toast;
    };
    const Tap taps[] = {
        {2, 0, StringRes::format("buildingunlockdes_4", 5), ""},
        {5, 0, "", ""},
        {5, 301, "", ""},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.lv * 1000 + t.guildId);
        // A prompt from the previous tap would otherwise still be read as this tap's dialog.
        PromptView::destroyLast();
        pd()->setBasicField("lv", t.lv);
        pd()->setBasicField("guildId", t.guildId);
        // Redraws after the level and the army group have changed, so that the button is tapped in
        // the state these values give it.
        redraw(WorldScene::kBasePage);
        clearToasts();
        const size_t before = toasts().size();
        tapOnMap(baseView(), button);
        // One frame is enough here, as this button is not followed by a wait for a flash.
        frame();
        EXPECT_EQ(dialogText(), t.dialog);
        if (t.toast.empty()) {
            EXPECT_EQ(toasts().size(), before);
        } else {
            ASSERT_EQ(toasts().size(), before + 1);
            EXPECT_NE(toasts().back().find(t.toast), std::string::npos) << toasts().back();
        }
        // With an army group the main window opens on the city, without one the finder.
        auto window = ArmyGroupMain::current();
        EXPECT_EQ(window != nullptr, t.guildId != 0);
        if (window) window->removeFromParent();
        auto finder = ArmyGroupApply::current();
        // Below level 3 neither window opens. From there on the finder appears for a player
        // without an army group, as at level 5 with guildId 0.
        EXPECT_EQ(finder != nullptr, t.lv >= 3 && t.guildId == 0);
        if (finder) finder->removeFromParent();
        // The finder's first page (no army-group server here) ends with its wait layer.
        advance(11.0);
    }
    ArmyGroupMain::resetForTests();
}

TEST_F(WorldSceneMapTest, TheStatueCarriesTheFirstPlaceOnABackdropFiftyPointsWider) {
    open();
    auto statue = onBase("Button_arena_top");
    auto label = engine::nodeCast<engine::Text>(statue->getChildByName("text_name"));
    auto backdrop = statue->getChildByName("panel_name_bg");
    ASSERT_TRUE(label && backdrop);
    // The reload wrote the server's first place.
    EXPECT_EQ(label->getString(), fixture["arenaNO1Name"].get<std::string>());
    // An ordinary long name checks that the backdrop grows with the label, and the empty one
    // checks the text used when nobody holds first place.
    for (const std::string& first : {std::string("A much longer champion name"), std::string()}) {
        pd()->arenaNO1Name = first;
        city->doDiaoxiang();
        EXPECT_EQ(label->getString(), first.empty() ? text("text_world00032") : first);
        // The backdrop may be widened by its size or by its scale, so the product of the two is
        // compared with the label's width plus 50.
        EXPECT_NEAR(backdrop->getContentSize().width * backdrop->getScaleX(), label->getContentSize().width + 50, 0.01);
    }
}

TEST_F(WorldSceneMapTest, TheBasementIsNamedAndOpensFromItsUnlockLevel) {
    open();
    auto basement = onBase("icon_basement");
    EXPECT_EQ(badgeText(basement, "Image_12"), name(18));
    // The level comes from the table, so the loop tests the two values on either side of the limit
    // whatever the catalogue says.
    const int unlock = gBuilding::get(18)->unlock;
    for (int centre : {unlock - 1, unlock}) {
        SCOPED_TRACE(centre);
        PromptView::destroyLast();
        building(BuildingId::CommandCentre).buildLv = centre;
        // The centre's level was changed without a redraw, so the tap has to go by the current
        // record and not by a drawn one.
        tapOnMap(baseView(), basement);
        frame();
        const bool open = city->getChildByName(TankBasement::kName) != nullptr;
        // Exactly one of the two happens: the basement opens at the unlock level, or a dialog
        // appears one level below it.
        EXPECT_EQ(open, centre >= unlock);
        EXPECT_EQ(dialogText().empty(), centre >= unlock);
    }
}

TEST(WorldSceneMapSheetTest, TheSmallTemplateSheetHasTheBadgesAndBarsTheMapsCopy) {
    // This test has no city fixture, so it sets the resource root itself and first drops whatever
    // an earlier test configured.
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    engine::FileUtils::getInstance().addSearchPath("res/");
    engine::LayoutResult sheet = engine::LayoutLoader::load(kLittleUiLayout);
    ASSERT_TRUE(sheet.root);
    const std::pair<const char*, const char*> wanted[] = {
        {"Image_12/Text_level", "Text"},        {"Image_1/Text_level", "Text"},         {"Image_4/Text_level", "Text"},
        {"Image_3/LoadingBar_1", "LoadingBar"}, {"Image_5/LoadingBar_1", "LoadingBar"},
    };
    for (const auto& [path, type] : wanted) {
        auto n = engine::LayoutLoader::lookup(sheet.root, path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_EQ(n->typeName(), type) << path;
        // The path ends at the text or bar inside a template, so its parent is the template and
        // the parent above that has to be the sheet's root.
        EXPECT_EQ(n->getParent()->getParent(), sheet.root.get()) << path << ": a template is a child of the sheet";
    }
    // The file settings are shared by the process, so the root set here must not reach the next
    // test.
    engine::FileUtils::resetInstance();
}

}  // namespace
