/*
 * Exercises how entering a base building leads to its window, an unlock notice or a toast,
 * together with the checks and time formulas beside it. The fixture loads the game tables and
 * hangs a parent layer on the scene. A test then writes the building list or the player record
 * into the PlayerData singleton, calls a static function of Buildings and reads the outcome from
 * recorded openings, dialogs, toasts, sounds and sent requests. Openers are shared by the whole
 * process, so the fixture resets them before and after each test.
 */
#include "app/views/buildings/Buildings.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;
using Strings = std::vector<std::string>;

// With the defaults a record at level 0 is locked. The dbId is kept apart from the template id,
// 102 for building 2, so the two never hold the same value.
BaseBuildVO building(int64_t id, int64_t lv, bool canBuild = false, double time = 0) {
    BaseBuildVO b;
    b.templateId = id;
    b.buildLv = lv;
    b.canBuild = canBuild;
    b.time = time;
    b.dbId = 100 + id;
    return b;
}

// The game tables with the simplified-Chinese texts, sound effects on, a
// parent layer on the scene, and openers that record what they were asked.
class BuildingsTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        engine::UserDefault::getInstance().setBoolForKey("effectcontrol", true);
        // Openers are static in Buildings and outlast a test, so each test starts again from the
        // default set.
        Buildings::resetOpeners();
        parent = engine::Node::create();
        parent->setName("parent");
        scene()->addChild(parent, 10);
    }
    void TearDown() override {
        // Openers made by recordOpener hold a pointer to this fixture. They have to go before it
        // is destroyed, or a later enter would call into a dead object.
        Buildings::resetOpeners();
        clearGameTables();
        UiKitFixture::TearDown();
    }

    // One call of a recorded opener. Id and level are copied out because the record is passed by
    // reference; tab stays empty when no particular tab was asked for.
    struct Opened {
        int64_t id;
        int64_t lv;
        NodePtr parent;
        std::optional<int> tab;
    };
    // Takes the place of the building's real window: the opener notes its arguments and adds no
    // node.
    void recordOpener(int id) {
        Buildings::registerOpener(id, [this](const NodePtr& p, const BaseBuildVO& r, std::optional<int> tab) {
            opened.push_back({r.templateId, r.buildLv, p, tab});
        });
    }
    // Replacing the list invalidates pointers to its elements, so a record handed to enter by
    // address has to be taken after this call.
    void setBase(std::vector<BaseBuildVO> list) { PlayerData::getInstanse()->baseBuild = std::move(list); }
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    std::string dialogText() { return textNamed(PromptView::currentPage(), "Text_content"); }
    void dropToasts() {
        // Walks over a copy, since removeFromParent changes the child list.
        for (const auto& c : std::vector<NodePtr>(director().getNotificationNode()->getChildren())) {
            if (c->typeName() == "FlyWordPrompt") c->removeFromParent();
        }
    }

    NodePtr parent;
    std::vector<Opened> opened;
};

// ---- entering ---------------------------------------------------------------------

TEST_F(BuildingsTest, ABuildingIsEnterableWhenBuildableBuiltOrUnderConstruction) {
    struct Case {
        const char* what;
        // Optional, so that the table can hold the null case: nullopt becomes a null pointer at
        // the call.
        std::optional<BaseBuildVO> record;
        bool expected;
    };
    // One of three facts is enough: canBuild, a level above 0 or a time above 0. Each row
    // expecting true sets just one of them, so a condition dropped from isCanEnter fails its own
    // row.
    const Case cases[] = {
        {"no record", std::nullopt, false},
        {"level 0, not buildable, nothing running", building(5, 0), false},
        {"buildable", building(5, 0, true), true},
        {"built", building(5, 3), true},
        {"being built for the first time", building(5, 0, false, 12), true},
        {"a time below zero runs nothing", building(5, 0, false, -1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Buildings::isCanEnter(c.record ? &*c.record : nullptr), c.expected);
    }
}

TEST_F(BuildingsTest, ALockedBuildingShowsItsUnlockNoticeAndNothingElse) {
    setBase({building(1, 2)});
    recordOpener(5);
    // Level 0, not buildable and no time running: isCanEnter refuses this record, and enter stops
    // at the notice before any sound or window.
    const BaseBuildVO science = building(5, 0);
    Buildings::enter(&science, parent);
    // The science centre's unlock text formatted with its unlock level, 3.
    EXPECT_EQ(dialogText(), "指挥中心达到3级后开放科技中心");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(effectsPlayed("res/sound/bldg_science.mp3"), 0);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(BuildingsTest, AnEnterableBuildingPlaysItsSoundAndOpensItsWindowWithACopyOfTheRecord) {
    setBase({building(1, 5), building(2, 3)});
    int64_t levelSeen = -1;
    // The lambda refers to locals of this test, which works because enter calls it before
    // returning and TearDown drops it.
    Buildings::registerOpener(2, [&](const NodePtr& p, const BaseBuildVO& r, std::optional<int> tab) {
        // The window's code may replace the list the caller's record points into.
        PlayerData::getInstanse()->baseBuild.clear();
        // The clear has just destroyed the element the caller pointed to. Level 3 can be read here
        // only because enter hands over a copy of its own.
        levelSeen = r.buildLv;
        opened.push_back({r.templateId, r.buildLv, p, tab});
    });
    Buildings::enter(&PlayerData::getInstanse()->baseBuild[1], parent);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, 2);
    EXPECT_EQ(levelSeen, 3);
    EXPECT_EQ(opened[0].parent, parent);
    EXPECT_FALSE(opened[0].tab.has_value());  // the window's own first tab
    EXPECT_EQ(effectsPlayed("res/sound/bldg_tank_factory.mp3"), 1);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(BuildingsTest, ABuildingWithoutAWindowShowsAToastNamingIt) {
    // An empty function takes the opener away, which leaves building 6 without a window.
    Buildings::registerOpener(6, {});
    EXPECT_FALSE(Buildings::hasOpener(6));
    const BaseBuildVO warehouse = building(6, 1);
    Buildings::enter(&warehouse, parent);
    EXPECT_EQ(toasts(), (Strings{"仓库的功能窗口暂未开放"}));
    // The sound belongs to entering and not to the window, so it plays even when a toast is all
    // that follows.
    EXPECT_EQ(effectsPlayed("res/sound/bldg_warehouse.mp3"), 1);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(BuildingsTest, EachBaseBuildingReachesItsOwnWindow) {
    // The windows built open on the parent with their build tab; each stand-in
    // of one not built yet names itself and adds nothing.
    setPlayerRecord({{"guildId", 0}});
    struct Case {
        int id;
        const char* toast;  // null: the window opens
    };
    const Case cases[] = {
        {1, nullptr}, {2, nullptr}, {3, nullptr},  {4, nullptr},  {5, nullptr},  {6, nullptr},  {7, nullptr},
        {8, nullptr}, {9, nullptr}, {10, nullptr}, {11, nullptr}, {12, nullptr}, {13, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        dropToasts();
        // Clears the window of the previous round, so that exactly one child after enter is the
        // one this building opened.
        parent->removeAllChildren();
        // Level 1 passes isCanEnter, so every round gets beyond the unlock notice.
        const BaseBuildVO record = building(c.id, 1);
        Buildings::enter(&record, parent);
        if (c.id == 9) {
            // The war college asks for the recruit state and opens on the reply.
            EXPECT_TRUE(toasts().empty());
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back().method, "openCommanderRecruit");
            // An empty object is answer enough: the window is on the parent as soon as the
            // callback returns.
            sent.back().callback(engine::Json::object());
            ASSERT_EQ(parent->getChildren().size(), 1u);
            EXPECT_EQ(parent->getChildren()[0]->typeName(), "AcademyMain");
            continue;
        }
        if (c.toast) {
            EXPECT_EQ(toasts(), (Strings{c.toast}));
            EXPECT_TRUE(parent->getChildren().empty());
        } else {
            EXPECT_TRUE(toasts().empty());
            ASSERT_EQ(parent->getChildren().size(), 1u);
            EXPECT_NE(std::dynamic_pointer_cast<PanelTabLayer>(parent->getChildren()[0]), nullptr);
            // The army-group finder, the device workshop, the parts factory's entry list and the combat centre have no
            // build tab.
            EXPECT_EQ(parent->getChildren()[0]->seekNodeByName("BuildView") != nullptr,
                      c.id != 4 && c.id != 8 && c.id != 12 && c.id != 13);
        }
    }
}

TEST_F(BuildingsTest, TheArmyGroupBuildingOpensTheSearchOutsideAGroupAndTheGroupInsideOne) {
    // The same record is entered twice at the same player level. Only guildId changes, from 0 to
    // 42, and it decides between ArmyGroupApply and ArmyGroupMain.
    const BaseBuildVO hq = building(4, 1);
    // Player level 1 is below the army-group gate; entering the building does not apply it.
    setPlayerRecord({{"lv", 1}, {"guildId", 0}});
    Buildings::enter(&hq, parent);
    EXPECT_TRUE(toasts().empty());
    ASSERT_NE(ArmyGroupApply::current(), nullptr) << "the finder";
    EXPECT_EQ(ArmyGroupApply::current()->getParent(), parent.get());
    ArmyGroupApply::current()->removeFromParent();
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    dropToasts();
    setPlayerRecord({{"lv", 1}, {"guildId", 42}});
    Buildings::enter(&hq, parent);
    EXPECT_TRUE(toasts().empty());
    auto window = ArmyGroupMain::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), parent.get());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "openGuild");
    // The current window is static state, so it is removed and the class reset; otherwise the next
    // test could find it.
    window->removeFromParent();
    ArmyGroupMain::resetForTests();
}

TEST_F(BuildingsTest, AMissingRecordOrAnUnknownBuildingOpensNothing) {
    // Recorders on all catalogue ids, 1 to 18, make an opening visible whichever building a wrong
    // lookup would land on.
    for (int id = 1; id <= 18; ++id) recordOpener(id);
    Buildings::enter(nullptr, parent);
    EXPECT_TRUE(logContains("enter without a building record"));
    // 99 lies above the catalogue and 0 just below its first id. Both records have level 1, so it
    // is not the lock that stops them.
    const BaseBuildVO unknown = building(99, 1), none = building(0, 1);
    Buildings::enter(&unknown, parent);
    Buildings::enter(&none, parent);
    EXPECT_TRUE(logContains("building 99 is not in the catalogue"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(BuildingsTest, BuildingsOpenedElsewhereShowNoToastThroughEnter) {
    // The resource buildings and the basement open their own windows from the maps.
    for (int id : {14, 15, 16, 17, 18}) {
        SCOPED_TRACE(id);
        const BaseBuildVO record = building(id, 2);
        Buildings::enter(&record, parent);
    }
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(BuildingsTest, OpenersAreRegisteredOnlyForCatalogueIds) {
    auto any = [](const NodePtr&, const BaseBuildVO&, std::optional<int>) {};
    // 0 and 19 are the neighbours of the valid range 1 to 18; a registration for either is
    // dropped.
    Buildings::registerOpener(0, any);
    Buildings::registerOpener(19, any);
    EXPECT_FALSE(Buildings::hasOpener(0));
    EXPECT_FALSE(Buildings::hasOpener(19));
    EXPECT_TRUE(logContains("no building 19"));
    Buildings::registerOpener(18, any);
    EXPECT_TRUE(Buildings::hasOpener(18));
    // The reset drops the opener added for 18 and puts the default ones back, which is why
    // building 1 has an opener without being registered here.
    Buildings::resetOpeners();
    EXPECT_FALSE(Buildings::hasOpener(18));
    EXPECT_TRUE(Buildings::hasOpener(1));
}

TEST_F(BuildingsTest, AWindowIsAddedSlidInAndShownOnTheTabAsked) {
    // Passing the parent to create does not attach the window. showWindow does that, and the
    // orphan below stays without a parent for the same reason.
    auto window = PanelTabLayer::create(parent, {"工厂", std::vector<std::string>{"a", "b", "c"}});
    int tabTwo = 0;
    window->registerTabEvent(2, [&] { ++tabTwo; });
    Buildings::showWindow(parent, window, 2);
    EXPECT_EQ(window->getParent(), parent.get());
    // Exactly 1: the tab asked for is selected once, not again when the slide ends or the window
    // is attached.
    EXPECT_EQ(tabTwo, 1);
    EXPECT_GT(NodeTranslator::interceptViewCount(scene()), 0u);  // sliding in
    advance(0.4);
    EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 0u);

    // A window not built yet, or no parent, adds nothing.
    Buildings::showWindow(parent, nullptr, 2);
    auto orphan = PanelTabLayer::create(parent, {"工厂", std::nullopt});
    Buildings::showWindow(nullptr, orphan);
    EXPECT_EQ(orphan->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren().size(), 1u);
}

// ---- the upgrade check --------------------------------------------------------------

TEST_F(BuildingsTest, TheUpgradeCheckTellsHighestLevelRequirementUnmetOrPossible) {
    // Levels 5 of the command centre and 5, 6 of the tank factory, 100 of each resource.
    ASSERT_TRUE(GameTables::loadText("building_Consumption.json",
                                     R"({"1_5": {"fe": 100, "oil": 100, "lead": 100},
                                         "2_5": {"fe": 100, "oil": 100, "lead": 100},
                                         "2_6": {"fe": 100, "oil": 100, "lead": 100}})",
                                     [](std::string_view) { return std::optional<std::string>(); }));
    // Iron ore is ferrum in the player record but fe in the table, so CheckUpgrade has to pair the
    // two names.
    const Json ample{{"ferrum", 1000}, {"oil", 1000}, {"lead", 1000}};
    const Json exact{{"ferrum", 100}, {"oil", 100}, {"lead", 100}};
    // Takes the record by value, so ample stays unchanged for the other rows.
    auto with = [&](Json record, const char* key, Json value) {
        record[key] = std::move(value);
        return record;
    };
    struct Case {
        const char* what;
        Json record;
        int64_t commandCentre, id, lv;
        int expected;
    };
    // 1 means the upgrade is possible, 2 that a requirement is unmet, 3 that the level is the
    // highest. Taking the factory from 4 to 5 under a command centre at 4 gives 2, at 5 it gives
    // 1. Having exactly the 100 needed passes, 99 does not. A buildLimit of 5 ends the upgrades at
    // level 5 even though 2_6 exists.
    const Case cases[] = {
        {"factory at 4 under a command centre at 4, ample resources", ample, 4, 2, 4, 2},
        {"the command centre at 4 has no such bound", ample, 4, 1, 4, 1},
        {"factory at 4 under a command centre at 5", ample, 5, 2, 4, 1},
        {"exactly the resources needed", exact, 5, 2, 4, 1},
        {"iron ore short by one", with(ample, "ferrum", 99), 5, 2, 4, 2},
        {"oil short by one", with(ample, "oil", 99), 5, 2, 4, 2},
        {"lead short by one", with(ample, "lead", 99), 5, 2, 4, 2},
        {"command centre and iron ore both short", with(ample, "ferrum", 0), 4, 2, 4, 2},
        {"at the build limit though level 6 exists", with(ample, "buildLimit", 5), 10, 2, 5, 3},
        {"under the build limit", with(ample, "buildLimit", 6), 10, 2, 5, 1},
        {"no row for level 7", ample, 10, 2, 6, 3},
        {"no row for level 7, whatever the limit", with(ample, "buildLimit", 50), 10, 2, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayerRecord(c.record);
        // The list keeps the factory at level 4 while lv runs up to 6, so the level judged is the
        // argument and not the listed one.
        setBase({building(1, c.commandCentre), building(2, 4)});
        EXPECT_EQ(Buildings::CheckUpgrade(c.id, c.lv), c.expected);
    }
}

// ---- production times ---------------------------------------------------------------

TEST_F(BuildingsTest, OneDeviceTakesTheTableTimeOverOnePlusAFifthPerLevelRoundedUp) {
    // The divisor is 1 plus 0.05 per level: level 10 gives 150 / 1.5 = 100 and level 2 gives 100 /
    // 1.1 = 90.9, rounded up to 91. At level 0 the table time is just rounded up, 37.5 to 38.
    EXPECT_EQ(Buildings::getNeedTime(0, 37.5), 38);
    EXPECT_EQ(Buildings::getNeedTime(0, 40), 40);
    // 69 / 1.15 and 21 / 1.4 are whole, though computed a hair above: no second added.
    EXPECT_EQ(Buildings::getNeedTime(3, 69), 60);
    EXPECT_EQ(Buildings::getNeedTime(8, 21), 15);
    EXPECT_EQ(Buildings::getNeedTime(10, 150), 100);
    EXPECT_EQ(Buildings::getNeedTime(2, 100), 91);  // 90.9
    EXPECT_EQ(Buildings::getNeedTime(0, 0), 0);
}

TEST_F(BuildingsTest, OneUnitTakesItsTimeOverLevelAndTheBuildingsBonus) {
    ASSERT_TRUE(GameTables::loadText("Tank.json", R"({"1": {"id": 1, "needTime": 100, "reformTime": 80}})",
                                     [](std::string_view) { return std::optional<std::string>(); }));
    PlayerAdditionVO bonus;
    bonus.tankAdd = 0.2;
    bonus.reformAdd = 0.3;
    PlayerData::getInstanse()->PlayerAddition = bonus;
    struct Case {
        const char* what;
        int64_t lv, unit, building;
        int64_t expected;
    };
    // Level share and bonus are summed before dividing: level 10 with tankAdd 0.2 gives 1 + 0.5 +
    // 0.2 = 1.7, and 100 / 1.7 = 58.8 becomes 59. Building 11 uses reformTime and reformAdd
    // instead, 80 / 1.8 = 44.4, so 45. A building that makes no units, or an unknown unit, gives
    // 0.
    const Case cases[] = {
        {"tank factory, 100 / 1.7", 10, 1, 2, 59},   {"second tank factory, the same", 10, 1, 3, 59},
        {"refit workshop, 80 / 1.8", 10, 1, 11, 45}, {"level 0, 100 / 1.2", 0, 1, 2, 84},
        {"another building", 10, 1, 5, 0},           {"a unit the catalogue lacks", 10, 99, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Buildings::getTankNeedTime(c.lv, c.unit, c.building), c.expected);
    }
    // The bonus is optional, and an empty one counts as 0.
    PlayerData::getInstanse()->PlayerAddition.reset();
    EXPECT_EQ(Buildings::getTankNeedTime(10, 1, 2), 67);  // 100 / 1.5 without a bonus
}

// ---- the army-group gate --------------------------------------------------------------

TEST_F(BuildingsTest, TheArmyGroupGateWantsPlayerLevelThreeAndAGroup) {
    // Level 2 in a group: the army-group building's unlock notice (its unlock level 5).
    setPlayerRecord({{"lv", 2}, {"guildId", 9}});
    // The gate compares with player level 3 although the notice says 5, because that text is
    // formatted with the building's own unlock level.
    EXPECT_FALSE(Buildings::checkArmyGroup(parent));
    EXPECT_EQ(dialogText(), "指挥中心达到5级后开放军团大楼");
    EXPECT_TRUE(toasts().empty());

    // Takes the notice down, so that the later check for no open dialog speaks for the second
    // call.
    PromptView::destroyLast();
    // Level 3 is the lowest that passes, so the lack of a group is all that fails here. The gate
    // opens the finder itself and still returns false, which tells the caller to stop.
    setPlayerRecord({{"lv", 3}, {"guildId", 0}});
    EXPECT_FALSE(Buildings::checkArmyGroup(parent, 2));
    EXPECT_TRUE(toasts().empty());
    ASSERT_NE(ArmyGroupApply::current(), nullptr) << "the finder";
    EXPECT_EQ(ArmyGroupApply::current()->getParent(), parent.get());
    ArmyGroupApply::current()->removeFromParent();
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    dropToasts();
    setPlayerRecord({{"lv", 3}, {"guildId", 9}});
    EXPECT_TRUE(Buildings::checkArmyGroup(parent));
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(BuildingsTest, TheArmyGroupScreensOpenOnlyThroughTheGate) {
    setPlayerRecord({{"lv", 30}, {"guildId", 9}});
    // Empties the request record, so that the three indexes below belong to the three calls.
    sent.clear();
    Buildings::gotoArmyGroupStore(parent);
    Buildings::gotoArmyGroupTechnology(parent);
    Buildings::gotoArmyGroupFB(parent);
    // The store and the technologies ask for their contents; the dungeon opens on its overview's reply.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, "openGuildShop");
    EXPECT_EQ(sent[1].method, "openGuildTech");
    EXPECT_EQ(sent[2].method, "openGuildFb");
    EXPECT_TRUE(toasts().empty());

    dropToasts();
    setPlayerRecord({{"lv", 30}, {"guildId", 0}});
    Buildings::gotoArmyGroupStore(parent);
    EXPECT_TRUE(toasts().empty());
    ASSERT_NE(ArmyGroupApply::current(), nullptr) << "the finder";
    EXPECT_EQ(ArmyGroupApply::current()->getParent(), parent.get());
    ArmyGroupApply::current()->removeFromParent();
}

// ---- the highest tank factory -------------------------------------------------------

TEST_F(BuildingsTest, TheHighestTankFactoryOpensOnTheTabAskedOnceBuilt) {
    recordOpener(2);
    recordOpener(3);
    struct Case {
        const char* what;
        std::vector<BaseBuildVO> base;
        int index;
        int64_t id, lv;
        int tab;
    };
    // The higher level wins and a tie goes to building 2. The tab asked for is kept only if the
    // factory is built and has that tab: tab 2 at level 0 becomes 1, and so does tab 7 at level 3.
    // The first row also shows that the lock of enter does not apply here, since a record at level
    // 0 still opens.
    const Case cases[] = {
        {"both at level 0: the build tab", {building(2, 0), building(3, 0)}, 2, 2, 0, 1},
        {"3 and 5: the second factory", {building(2, 3), building(3, 5)}, 2, 3, 5, 2},
        {"equal levels: the first factory", {building(2, 4), building(3, 4)}, 2, 2, 4, 2},
        {"only the second factory", {building(1, 9), building(3, 5)}, 2, 3, 5, 2},
        {"a tab the window lacks: the build tab", {building(2, 3)}, 7, 2, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        setBase(c.base);
        Buildings::openMaxTankFactory(parent, c.index);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].id, c.id);
        EXPECT_EQ(opened[0].lv, c.lv);
        EXPECT_EQ(opened[0].tab, c.tab);
        EXPECT_EQ(opened[0].parent, parent);
    }
    EXPECT_EQ(effectsPlayed("res/sound/bldg_tank_factory.mp3"), 0);  // no sound on this way in

    opened.clear();
    // With neither factory in the list there is nothing to choose, and the call ends without a
    // window or a toast.
    setBase({building(1, 9)});
    Buildings::openMaxTankFactory(parent, 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
