// The city's shortcut column and battle quick buttons against the devserver's
// demo city: which kinds fill which slot, what each tag shows and what a tap
// opens, the refresh after a job runs out, the column's open and close, the
// build-queue purchase, and the quick buttons following garrisons, hostile
// marches and the production stop; the buttons of the top bar and the middle
// layer. Timers run on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gItem.h"
#include "app/scenes/CityFixture.h"
#include "app/net/Connect.h"
#include "app/views/Field/Field.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/troops/TaskExeBar.h"
#include "devserver/Shortcuts.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using Strings = std::vector<std::string>;

const std::string kPic = "res/pic/mainmap/ui_middle/";
const std::string kDeviceIdle = kPic + "btn_prop.png";
const std::string kResearchIdle = kPic + "btn_research.png";
const std::string kQueuesFree = kPic + "btn_build_buy.png";
const std::string kFactoryIdle = kPic + "btn_production.png";
const std::string kBuyBuilder = kPic + "btn_build.png";
const std::string kGarrison = kPic + "btn_occupy.png";
const std::string kEnemy = kPic + "btn_warn.png";
const std::string kFire = kPic + "btn_fire.png";
const Strings kColumn = {"Button_R2", "Button_R3", "Button_R4", "Button_R5", "Button_R6", "Button_R7"};
const Strings kQuick = {"Button_07", "Button_08", "Button_09"};

// The demo city (devserver fixtures): VIP 3 with the tier-1 queue bought,
// three build queues, two builds under way (the science centre, 86 s left,
// and the lead mine on plot 7, 95 s), tank factory 2 at level 10, factory 3
// and the device workshop not built, three garrisons (one arriving in 180 s)
// and one hostile march (245 s).
class WorldSceneQuickTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        // Nothing over the column but the city's own layers.
        for (const char* name : {"chatShowTopBtn", "chatShow"}) {
            if (auto n = city->getChildByName(name)) n->setVisible(false);
        }
    }
    void TearDown() override {
        Connect::setSink({});
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }

    std::shared_ptr<engine::Button> button(const std::string& name) {
        auto b = city->MiddleUI().find<engine::Button>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // The pictures of the visible slots in order, "-" for a hidden one.
    Strings shown(const Strings& names) {
        Strings out;
        for (const auto& name : names) {
            auto b = button(name);
            out.push_back(b && b->isVisible() ? b->getNormalTextureName() : "-");
        }
        return out;
    }
    // The countdown tag's text; "<none>" without a tag, "<hidden>" while hidden.
    std::string tag(const std::string& name) {
        auto t = button(name)->getChildByName("Image_10");
        if (!t) return "<none>";
        if (!t->isVisible()) return "<hidden>";
        auto text = engine::nodeCast<engine::Text>(t->getChildByName("Text_num"));
        return text ? text->getString() : "<no text>";
    }
    void drawColumn(const Json& shortcuts, long long vip = 3, long long bought = 1) {
        pd()->setBasicField("vipLv", vip);
        pd()->setBasicField("buyBuild", bought);
        pd()->ShortcutVO = shortcuts;
        city->freshRightBtn();
    }
    void drawQuick(bool garrisons, bool march, const Json& tips) {
        if (!garrisons) pd()->FriendTroop.clear();
        if (!march) pd()->EnemyIncoming.clear();
        pd()->getGametipsVO = tips;
        city->freshBattleQuick();
    }
    // What the city sends from now on goes to this list instead of the server.
    void captureRequests() {
        Connect::setSink([this](const Connect::Request& r) { captured.push_back(r.action + "." + r.method); });
    }
    size_t capturedOf(const std::string& call) { return std::count(captured.begin(), captured.end(), call); }
    // The window the last tap opened, if it is of the kind.
    template <typename T>
    std::shared_ptr<T> window() {
        auto w = std::dynamic_pointer_cast<T>(PanelTabLayer::__CurView.lock());
        return w && w->getParent() == city.get() ? w : nullptr;
    }
    static bool tabSelected(const std::shared_ptr<PanelTabLayer>& w, size_t index) {
        return w && w->tabs().size() >= index && !w->tabs()[index - 1]->isBright();
    }
    size_t linesWith(const std::string& needle) {
        return static_cast<size_t>(std::count_if(logLines().begin(), logLines().end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        }));
    }

    // Slides over and the windows' requests answered.
    void settle() {
        advance(0.4);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    // The city's child that the call added.
    NodePtr added(const std::function<void()>& call) {
        const std::vector<NodePtr> before = city->getChildren();
        call();
        for (const auto& c : city->getChildren()) {
            if (std::find(before.begin(), before.end(), c) == before.end()) return c;
        }
        return nullptr;
    }
    // One garrison on its way with the time given, the others arrived; the
    // first march with its time.
    void setTimes(double garrison, double march) {
        bool first = true;
        for (auto& [key, troop] : pd()->FriendTroop) {
            troop.time = first ? garrison : 0;
            first = false;
        }
        if (!pd()->EnemyIncoming.empty()) pd()->EnemyIncoming[0].time = march;
    }

    std::shared_ptr<WorldScene> city;
    Strings captured;
};

// ---- the column -----------------------------------------------------------------------

TEST_F(WorldSceneQuickTest, TheLayoutsHaveTheNodesTheColumnAndTheButtonsUse) {
    Strings names = {"Button_R1"};
    names.insert(names.end(), kColumn.begin(), kColumn.end());
    names.insert(names.end(), kQuick.begin(), kQuick.end());
    EXPECT_EQ(engine::LayoutLoader::missingNames(WorldScene::kMiddleLayout, names), Strings());
    EXPECT_EQ(engine::LayoutLoader::missingNames(kLittleUiLayout, {"Image_10", "Text_num"}), Strings());
    // The toggle stays above the slots that rest under it while the column is closed.
    for (const auto& name : kColumn) EXPECT_GT(button("Button_R1")->getLocalZOrder(), button(name)->getLocalZOrder());
}

TEST_F(WorldSceneQuickTest, TheKindsFillTheColumnFromTheTopInTheirFixedOrder) {
    const std::string device = gItem::get(2)->icon;
    const std::string research = ScienceStudyCfg::get(1)->icon;
    struct Case {
        const char* what;
        Json shortcuts;
        long long vip;
        Strings column;
    };
    const Json everything = {{"df", {{"baseId", 2}, {"remainTime", 100}}},
                             {"tc", {{"type", 1}, {"remainTime", 50}}},
                             {"tf", {{{"templateId", 2}, {"baseId", 0}, {"remainTime", 0}}}},
                             {"ts", Json::object()}};
    const Case cases[] = {
        {"nothing, VIP 0", Json::object(), 0, {kQueuesFree, kBuyBuilder, "-", "-", "-", "-"}},
        {"every kind, VIP 3", everything, 3, {device, research, kQueuesFree, kFactoryIdle, kBuyBuilder, "-"}},
        {"every kind, VIP 8", everything, 8, {device, research, kQueuesFree, kFactoryIdle, kBuyBuilder, "-"}},
        {"an empty factory list", {{"tf", Json::array()}}, 0, {kQueuesFree, kBuyBuilder, "-", "-", "-", "-"}},
        {"VIP 9: no queue left to buy", everything, 9, {device, research, kQueuesFree, kFactoryIdle, "-", "-"}},
        {"a workshop record that is no record",
         {{"df", 3}, {"tc", Json::array()}},
         12,
         {kQueuesFree, "-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        drawColumn(c.shortcuts, c.vip);
        EXPECT_EQ(shown(kColumn), c.column) << c.what;
    }
    // Without a shortcut record the column stays as it was.
    const Strings before = shown(kColumn);
    drawColumn(Json());
    EXPECT_EQ(shown(kColumn), before);
}

TEST_F(WorldSceneQuickTest, IdleAndBusyJobsShowTheirPictureAndTag) {
    struct Case {
        const char* what;
        Json shortcuts;
        std::string picture;
        std::string tag;
    };
    const Case cases[] = {
        {"workshop idle", {{"df", {{"baseId", 0}, {"remainTime", 0}}}}, kDeviceIdle, "0/1"},
        {"workshop busy", {{"df", {{"baseId", 3}, {"remainTime", 75}}}}, gItem::get(3)->icon, "1m15s"},
        {"no research", {{"tc", {{"type", 0}}}}, kResearchIdle, "0/1"},
        {"research", {{"tc", {{"type", 2}, {"remainTime", 3725}}}}, ScienceStudyCfg::get(2)->icon, "1h2m5s"},
        // An id the tables lack keeps the idle picture and still counts down.
        {"unknown item", {{"df", {{"baseId", 999999}, {"remainTime", 10}}}}, kDeviceIdle, "0m10s"},
    };
    for (const Case& c : cases) {
        drawColumn(c.shortcuts);
        EXPECT_EQ(button("Button_R2")->getNormalTextureName(), c.picture) << c.what;
        EXPECT_EQ(tag("Button_R2"), c.tag) << c.what;
    }
    EXPECT_EQ(linesWith("has no icon for 999999"), 1u);
}

TEST_F(WorldSceneQuickTest, TheBuildQueueTagCountsBusyQueuesUntilAllAreBusy) {
    struct Case {
        const char* what;
        long long queues;
        bool buildsRunning;
        std::string picture;
        std::string tag;
    };
    const Case cases[] = {
        {"two builds, three queues", 3, true, kQueuesFree, "2/3"},
        {"two builds, two queues: the nearest", 2, true, gBuilding::get(5)->icon, "1m26s"},
        // No queue and nothing running: there is no nearest build to show.
        {"no queue, nothing running", 0, false, kQueuesFree, "0/0"},
    };
    for (const Case& c : cases) {
        building(5).time = c.buildsRunning ? 86 : 0;
        block(7).time = c.buildsRunning ? 95 : 0;
        pd()->setBasicField("buildCount", c.queues);
        drawColumn(Json::object());
        EXPECT_EQ(button("Button_R2")->getNormalTextureName(), c.picture) << c.what;
        EXPECT_EQ(tag("Button_R2"), c.tag) << c.what;
    }
    // The tap opens the player information on its builder list.
    tap(button("Button_R2"));
    auto info = std::dynamic_pointer_cast<PlayerInfo>(node("PlayerInfo"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->page(PlayerInfo::kBuildersTab), nullptr);
    EXPECT_TRUE(info->page(PlayerInfo::kBuildersTab)->isVisible());
}

TEST_F(WorldSceneQuickTest, TheProductionButtonCountsBusyFactoriesAndOpensTheOneItShows) {
    struct Case {
        const char* what;
        long long level2, level3;
        Json factories;
        std::string picture;
        std::string tag;
        long long opens;
    };
    const auto factory = [](long long id, long long unit, double left) {
        return Json{{"templateId", id}, {"baseId", unit}, {"remainTime", left}};
    };
    const Case cases[] = {
        {"one of two busy", 10, 5, {factory(2, 1, 30), factory(3, 0, 0)}, kFactoryIdle, "1/2", 3},
        {"both idle, levels 5 and 7", 5, 7, {factory(2, 0, 0), factory(3, 0, 0)}, kFactoryIdle, "0/2", 3},
        {"both idle, levels 7 and 5", 7, 5, {factory(2, 0, 0), factory(3, 0, 0)}, kFactoryIdle, "0/2", 2},
        {"both idle, equal levels", 6, 6, {factory(3, 0, 0), factory(2, 0, 0)}, kFactoryIdle, "0/2", 3},
        {"both busy: the one ending first",
         10,
         5,
         {factory(2, 1, 40), factory(3, 2, 20)},
         Tank::get(2)->icon,
         "0m20s",
         3},
        {"both busy, equal times: the first",
         10,
         5,
         {factory(3, 2, 20), factory(2, 1, 20)},
         Tank::get(2)->icon,
         "0m20s",
         3},
    };
    for (const Case& c : cases) {
        building(2).buildLv = c.level2;
        building(3).buildLv = c.level3;
        drawColumn({{"tf", c.factories}});
        auto slot = button("Button_R3");
        EXPECT_EQ(slot->getNormalTextureName(), c.picture) << c.what;
        EXPECT_EQ(tag("Button_R3"), c.tag) << c.what;
        const bool allBusy = c.picture != kFactoryIdle;
        EXPECT_EQ(slot->getContentSize() == engine::Size(100, 100), allBusy) << c.what;
        tap(slot);
        auto opened = window<TankFactory>();
        ASSERT_NE(opened, nullptr) << c.what;
        EXPECT_EQ(opened->buildingId(), c.opens) << c.what;
        EXPECT_TRUE(tabSelected(opened, 2)) << c.what;
        opened->removeFromParent();
        settle();
    }
}

TEST_F(WorldSceneQuickTest, ATapOpensTheWindowOfTheJobOrNothingWithoutItsBuilding) {
    drawColumn({{"df", {{"baseId", 0}}}, {"tc", {{"type", 0}}}});
    tap(button("Button_R2"));
    auto workshop = window<DeviceFactory>();
    ASSERT_NE(workshop, nullptr);
    EXPECT_TRUE(tabSelected(workshop, 1));
    workshop->removeFromParent();
    settle();

    tap(button("Button_R3"));
    auto science = window<PanelTabLayer>();
    ASSERT_NE(science, nullptr);
    EXPECT_TRUE(tabSelected(science, 2));
    science->removeFromParent();
    settle();

    // The workshop's building record is gone: the tap opens nothing.
    auto& list = pd()->baseBuild;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r.templateId == 8; }), list.end());
    const size_t children = city->getChildrenCount();
    tap(button("Button_R2"));
    settle();
    EXPECT_EQ(city->getChildrenCount(), children);
    EXPECT_TRUE(logContains("building 8 has no record"));
}

// ---- the refresh after a job runs out ---------------------------------------------------

TEST_F(WorldSceneQuickTest, AJobThatRunsOutInATickAsksForFreshRecordsOnce08SecondsLater) {
    // A tick steps 0.9 s: both jobs run out in the first one.
    for (double left : {0.5, 0.9}) {
        SCOPED_TRACE(left);
        drawColumn({{"tc", {{"type", 1}, {"remainTime", left}}}});
        captured.clear();
        captureRequests();
        advance(0.9);
        EXPECT_EQ(tag("Button_R2"), "0m0s");
        EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 0u);
        advance(0.7);
        EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 0u);
        advance(0.1);
        EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 1u);
        EXPECT_EQ(capturedOf("InterfaceAction.getGametips"), 1u);
        // The record stays at zero and asks nothing more.
        advance(2.7);
        EXPECT_EQ(tag("Button_R2"), "0m0s");
        EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 1u);
        Connect::setSink({});
    }
}

TEST_F(WorldSceneQuickTest, EveryJobThatRunsOutSetsOffItsOwnRefresh) {
    drawColumn({{"df", {{"baseId", 2}, {"remainTime", 0.3}}},
                {"tc", {{"type", 1}, {"remainTime", 0.4}}},
                {"tf",
                 {{{"templateId", 2}, {"baseId", 1}, {"remainTime", 0.2}},
                  {{"templateId", 3}, {"baseId", 0}, {"remainTime", 0}}}}});
    captureRequests();
    advance(1.8);
    EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 3u);
    // The countdown went on in the record itself.
    EXPECT_LT(pd()->ShortcutVO["tc"]["remainTime"].get<double>(), 0);
}

TEST_F(WorldSceneQuickTest, TimersGoWithTheirTagAndTheirCity) {
    // A redraw that drops the job's button drops its countdown.
    drawColumn({{"tc", {{"type", 1}, {"remainTime", 0.5}}}});
    captureRequests();
    drawColumn(Json::object());
    advance(2);
    EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 0u);

    // A refresh set off before the city went never runs.
    drawColumn({{"tc", {{"type", 1}, {"remainTime", 0.5}}}});
    advance(0.9);
    director().replaceScene(engine::Scene::create());
    advance(0.1);
    city.reset();
    advance(2);
    EXPECT_EQ(capturedOf("InterfaceAction.getShortcutInfo"), 0u);
}

// ---- open and close ---------------------------------------------------------------------

TEST_F(WorldSceneQuickTest, TheColumnClosesOntoItsToggleAndOpensBackToTheLayout) {
    auto toggle = button("Button_R1");
    std::vector<engine::Vec2> layout;
    for (const auto& name : kColumn) layout.push_back(button(name)->getPosition());
    const auto positions = [&] {
        std::vector<engine::Vec2> out;
        for (const auto& name : kColumn) out.push_back(button(name)->getPosition());
        return out;
    };
    const std::vector<engine::Vec2> closed(kColumn.size(), toggle->getPosition());

    tap(toggle);
    EXPECT_FALSE(city->RightBtnOpen);
    EXPECT_EQ(toggle->getNormalTextureName(), "pic/mainmap_right/btn/btn_down.png");
    // The top slot takes 0.1 s, each next one 0.05 s more.
    advance(0.2);
    EXPECT_EQ(button("Button_R2")->getPosition(), toggle->getPosition());
    EXPECT_NE(button("Button_R7")->getPosition(), toggle->getPosition());
    advance(0.2);
    EXPECT_EQ(positions(), closed);

    // A redraw while closed changes what shows, not where.
    drawColumn(Json::object());
    EXPECT_EQ(positions(), closed);
    // Closing a closed column keeps the recorded positions.
    city->R1Hide();
    advance(0.4);
    EXPECT_EQ(positions(), closed);

    tap(toggle);
    EXPECT_TRUE(city->RightBtnOpen);
    EXPECT_EQ(toggle->getNormalTextureName(), "pic/mainmap_right/btn/btn_up.png");
    advance(0.4);
    EXPECT_EQ(positions(), layout);

    // R1Hide on an open column closes it.
    city->R1Hide();
    advance(0.4);
    EXPECT_EQ(positions(), closed);
}

// ---- the build-queue purchase -----------------------------------------------------------

TEST_F(WorldSceneQuickTest, TheBuyBuilderButtonOffersTheQueueOfTheTierReachedOrNamesTheNext) {
    struct Case {
        long long vip, bought;
        bool offers;
        long long names;  // the tier named when it offers nothing
    };
    const Case cases[] = {{0, 0, false, 1}, {4, 1, true, 0}, {4, 3, false, 5}, {8, 7, false, 9}, {2, 3, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VIP " << c.vip << ", bought " << c.bought);
        drawColumn(Json::object(), c.vip, c.bought);
        tap(button("Button_R3"));
        ASSERT_NE(PromptView::currentPage(), nullptr);
        const bool twoButtons = PromptView::currentPage()->seekNodeByName("Button_cancel") != nullptr;
        EXPECT_EQ(twoButtons, c.offers);
        EXPECT_EQ(dialogText(),
                  c.offers ? StringRes::format("buy_build", 100) : StringRes::format("vip_builder", c.names));
        PromptView::destroyLast();
    }
    EXPECT_EQ(requestsOf("PlayerAction", "buyBuildCount").size(), 0u);
}

TEST_F(WorldSceneQuickTest, BuyingAQueueStoresTheGoldAndTheTierAndSaysSo) {
    // The demo: VIP 3 with the tier-1 queue bought, 1860 gold.
    drawColumn(Json::object(), 3, 1);
    tap(button("Button_R3"));
    tapDialogOk();
    EXPECT_EQ(waitLayers(), 0);
    ASSERT_TRUE(pumpUntil([&] { return pd()->basic().buyBuild == 3; }));
    EXPECT_EQ(pd()->basic().gold, 1760);
    EXPECT_TRUE(pumpUntil([&] {
        const auto t = toasts();
        return std::find(t.begin(), t.end(), StringRes::text("prompt_buycreatNum")) != t.end();
    }));
    // The queue count changes only with a later player record; the next tap names tier 5.
    tap(button("Button_R3"));
    EXPECT_EQ(dialogText(), StringRes::format("vip_builder", 5));
}

// ---- the battle quick buttons -------------------------------------------------------------

TEST_F(WorldSceneQuickTest, TheQuickButtonsPackGarrisonMarchAndProductionStopFromTheTop) {
    struct Case {
        const char* what;
        bool garrisons, march;
        Json tips;
        Strings buttons;
    };
    const Json stop = {{"deBuffId", 1}, {"deBuffTime", 120}};
    const Case cases[] = {
        {"the production stop alone", false, false, stop, {kFire, "-", "-"}},
        {"all three", true, true, stop, {kGarrison, kEnemy, kFire}},
        {"a march and the stop", false, true, stop, {kEnemy, kFire, "-"}},
        {"a stop without time left", true, false, {{"deBuffId", 1}, {"deBuffTime", 0}}, {kGarrison, "-", "-"}},
        {"no stop running", false, true, {{"deBuffId", 0}, {"deBuffTime", 50}}, {kEnemy, "-", "-"}},
        {"no badge record yet", true, true, Json(), {kGarrison, kEnemy, "-"}},
    };
    const auto garrisons = pd()->FriendTroop;
    const auto marches = pd()->EnemyIncoming;
    for (const Case& c : cases) {
        pd()->FriendTroop = garrisons;
        pd()->EnemyIncoming = marches;
        drawQuick(c.garrisons, c.march, c.tips);
        EXPECT_EQ(shown(kQuick), c.buttons) << c.what;
    }
    // The tags: a garrison still on its way, the first march, the stop's time.
    pd()->FriendTroop = garrisons;
    pd()->EnemyIncoming = marches;
    setTimes(180, 245);
    drawQuick(true, true, stop);
    EXPECT_EQ(tag("Button_07"), "3m0s");
    EXPECT_EQ(tag("Button_08"), "4m5s");
    EXPECT_EQ(tag("Button_09"), "2m0s");
    // Garrisons that have all arrived keep the button, without a countdown.
    for (auto& [key, troop] : pd()->FriendTroop) troop.time = 0;
    advance(0.9);
    EXPECT_EQ(shown(kQuick)[0], kGarrison);
    EXPECT_EQ(tag("Button_07"), "<hidden>");
}

TEST_F(WorldSceneQuickTest, TheLastMarchGoneTheWarningGoesWithinATickAndTheStopMovesUp) {
    pd()->EnemyIncoming.resize(1);
    pd()->EnemyIncoming[0].time = 0.3;
    drawQuick(false, true, {{"deBuffId", 1}, {"deBuffTime", 100}});
    ASSERT_EQ(shown(kQuick), (Strings{kEnemy, kFire, "-"}));
    // The player-state tick drops the march once its time is below 0.
    double elapsed = 0;
    while (!pd()->EnemyIncoming.empty() && elapsed < 2) {
        advance(1.0 / 30);
        elapsed += 1.0 / 30;
    }
    ASSERT_TRUE(pd()->EnemyIncoming.empty());
    advance(0.9);
    elapsed += 0.9;
    EXPECT_EQ(shown(kQuick), (Strings{kFire, "-", "-"}));
    // The redraw from inside the warning's tick counted the stop down once at most.
    const double left = pd()->getGametipsVO["deBuffTime"].get<double>();
    EXPECT_GE(left, 100 - elapsed - 1e-3);
    EXPECT_LE(left, 100.0);
}

TEST_F(WorldSceneQuickTest, PayingForTheProductionStopEndsItsButtonAtTheTagsNextTick) {
    drawQuick(false, false, {{"deBuffId", 1}, {"deBuffTime", 125}});
    ASSERT_EQ(shown(kQuick), (Strings{kFire, "-", "-"}));
    NodePtr dialog = added([&] { tap(button("Button_07")); });
    ASSERT_NE(dialog, nullptr) << "the production-stop dialog";
    advance(0.3);
    clearLog();
    tap(dialog->seekNodeByName("Button_ok"));
    ASSERT_TRUE(pumpUntil([&] { return pd()->getGametipsVO["deBuffTime"] == 0; }));
    EXPECT_EQ(shown(kQuick)[0], kFire);
    advance(0.9);
    EXPECT_EQ(shown(kQuick), (Strings{"-", "-", "-"}));
    EXPECT_TRUE(logContains("Field: "));
}

TEST_F(WorldSceneQuickTest, TheTroopTaskBarShowsWhileTroopsAreOut) {
    auto bar = city->Feild()->taskExeBar();
    ASSERT_NE(bar, nullptr);
    auto node = bar->node();
    ASSERT_NE(node, nullptr);
    const engine::Vec2 home = bar->closedPosition();
    struct Case {
        Json shortcuts;
        bool shown;
    };
    const Case cases[] = {{{{"ts", Json::object()}}, true},
                          {Json::object(), false},
                          {{{"ts", {{"troops", 2}}}, {"tc", {{"type", 0}}}}, true},
                          {{{"ts", nullptr}}, false}};
    for (const Case& c : cases) {
        node->setPosition(home + engine::Vec2(200, 0));  // as if slid open
        drawColumn(c.shortcuts);
        EXPECT_EQ(node->isVisible(), c.shown) << c.shortcuts.dump();
        EXPECT_FALSE(bar->isOpen());
        // Shown where it stands; folded back when hidden.
        EXPECT_EQ(node->getPosition(), c.shown ? home + engine::Vec2(200, 0) : home) << c.shortcuts.dump();
    }
}

TEST_F(WorldSceneQuickTest, TheServersPushesRedrawTheQuickButtons) {
    drawQuick(false, false, {{"deBuffId", 0}, {"deBuffTime", 0}});
    ASSERT_EQ(shown(kQuick), (Strings{"-", "-", "-"}));
    ASSERT_TRUE(devserver::pushProductionStop(server(), 10001, 2, 300));
    ASSERT_TRUE(pumpUntil([&] { return shown(kQuick)[0] == kFire; }));
    ASSERT_TRUE(devserver::pushIncomingMarch(
        server(), 10001, {{"troopId", 90002}, {"type", 0}, {"name", "x"}, {"x", 1}, {"y", 2}, {"time", 60}}));
    ASSERT_TRUE(pumpUntil([&] { return shown(kQuick) == Strings{kEnemy, kFire, "-"}; }));
    ASSERT_TRUE(devserver::pushGarrisons(
        server(), 10001, {{{"playerId", 7}, {"armyId", 1}, {"playerName", "y"}, {"state", 6}, {"time", 30}}}));
    ASSERT_TRUE(pumpUntil([&] { return shown(kQuick) == Strings{kGarrison, kEnemy, kFire}; }));
    ASSERT_TRUE(devserver::pushGarrisons(server(), 10001, Json::array()));
    EXPECT_TRUE(pumpUntil([&] { return shown(kQuick) == Strings{kEnemy, kFire, "-"}; }));
}

TEST_F(WorldSceneQuickTest, TheQuickButtonsOpenTheirDialogsOnTheCity) {
    // Three garrisons, one hostile march, a production stop of 60 s: each
    // button opens the dialog of its own state, which lists that state.
    drawQuick(true, true, {{"deBuffId", 1}, {"deBuffTime", 60}});
    ASSERT_EQ(pd()->FriendTroop.size(), 3u);
    ASSERT_EQ(pd()->EnemyIncoming.size(), 1u);
    ASSERT_EQ(shown(kQuick), (Strings{kGarrison, kEnemy, kFire}));
    auto rows = [](const NodePtr& dialog, const char* list) -> long {
        auto l = engine::nodeCast<engine::ListView>(dialog->seekNodeByName(list));
        return l ? static_cast<long>(l->getItemCount()) : -1;
    };
    NodePtr garrisons = added([&] { tap(button("Button_07")); });
    ASSERT_NE(garrisons, nullptr);
    advance(0.3);
    EXPECT_EQ(rows(garrisons, "listview_bg"), 3) << "the garrison list, a row for each garrison";
    EXPECT_EQ(rows(garrisons, "listview_note"), -1) << "not the hostile marches";
    garrisons->removeFromParent();

    NodePtr marches = added([&] { tap(button("Button_08")); });
    ASSERT_NE(marches, nullptr);
    advance(0.3);
    EXPECT_EQ(rows(marches, "listview_note"), 1) << "the hostile marches, a row for the one march";
    EXPECT_EQ(rows(marches, "listview_bg"), -1) << "not the garrisons";
    marches->removeFromParent();

    NodePtr stop = added([&] { tap(button("Button_09")); });
    ASSERT_NE(stop, nullptr);
    advance(0.3);
    EXPECT_NE(stop->seekNodeByName("Button_cancel"), nullptr) << "the production-stop dialog";
    EXPECT_EQ(rows(stop, "listview_bg") + rows(stop, "listview_note"), -2) << "no list of troops";
    stop->removeFromParent();
}

// ---- the buttons of the top bar and the middle layer ------------------------------------

// A tap on each opens its own window (or, for a window not built yet, the
// toast naming it); the sign-in button follows the sign-in state.
class WorldSceneHudTest : public WorldSceneQuickTest {
protected:
    static std::string notOpen(const char* window) {
        return "toast " + StringRes::format(NotOpenYet::kTextKey, NotOpenYet::displayName(window));
    }
    static std::string windowOf(const char* type) { return std::string("window ") + type; }
    // What a tap on the node led to: the windows it added to the city (by
    // kind) and the toasts it showed, after its requests were answered.
    Strings tapped(const engine::NodePtr& button) {
        const auto children = city->getChildren();
        const size_t toastsBefore = toasts().size();
        tap(button);
        advance(0.4);
        pumpUntil([] { return false; }, 10);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        Strings out;
        for (const auto& c : city->getChildren()) {
            // A window may bring a plain shade or touch guard along: only the game's windows count.
            const std::string kind = c->typeName();
            const bool plain = kind == "Node" || kind == "Layout" || kind == "Layer" || kind == "LayerColor";
            if (!plain && std::find(children.begin(), children.end(), c) == children.end()) out.push_back(windowOf(kind.c_str()));
        }
        const Strings now = toasts();
        for (size_t i = toastsBefore; i < now.size(); ++i) out.push_back("toast " + now[i]);
        return out;
    }
};

TEST_F(WorldSceneHudTest, EachButtonOfTheTopBarAndTheMiddleLayerOpensItsOwnWindow) {
    struct Case {
        const char* layer;  // "top", "middle" or "bottom"
        const char* node;
        std::optional<long long> signIn;
        Strings opened;
    };
    const Case cases[] = {
        {"middle", "Buttonjiangli_10", {}, {windowOf("MilitaryExerciseAward")}},
        {"middle", "Button_L1", {}, {windowOf("BuffInfo")}},
        {"middle", "Button_L2", {}, {windowOf("LotteryMainView")}},
        {"middle", "Button_L5", {}, {windowOf("MainActivity")}},
        {"middle", "panel_women", {}, {windowOf("AssistantView")}},
        // The sign-in: seven days in state 1, thirty days in state 2, nothing otherwise.
        {"middle", "Button_L3", 1, {windowOf("Sign7Days")}},
        {"middle", "Button_L3", 2, {windowOf("Sign30Days")}},
        {"middle", "Button_L3", 0, {}},
        {"middle", "Button_L3", 3, {}},
        {"top", "Button_1", {}, {windowOf("ResInfo")}},
        {"top", "Button_2", {}, {windowOf("PlayerInfo")}},
        {"top", "Button_3", {}, {windowOf("VipInfo")}},
        {"top", "Button_4", {}, {windowOf("ForceUpgrade")}},
        {"bottom", "ListView_1/Button_task", {}, {windowOf("TaskInfo")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.signIn ? " in sign-in state " + std::to_string(*c.signIn) : ""));
        if (c.signIn) pd()->signOr7day = *c.signIn;
        const std::string layer = c.layer;
        const auto& ui = layer == "top" ? city->topUI() : layer == "middle" ? city->MiddleUI() : city->BottomUI();
        auto button = ui.find(c.node);
        ASSERT_NE(button, nullptr);
        const Strings opened = tapped(button);
        EXPECT_EQ(opened, c.opened);
        const auto children = city->getChildren();
        for (const auto& child : children) {
            if (std::find_if(opened.begin(), opened.end(), [&](const std::string& o) {
                    return o == windowOf(child->typeName().c_str());
                }) != opened.end()) {
                child->removeFromParent();
            }
        }
        const auto notes = director().getNotificationNode()->getChildren();
        for (const auto& n : notes) n->removeFromParent();
        AssistantGuide::over();
        city->PlayerInfo = nullptr;
        city->TaskInfo = nullptr;
        advance(0.4);
    }
}

TEST_F(WorldSceneHudTest, TheRechargeButtonOpensTheRechargeOnTheCity) {
    // The recharge window is not built yet: its entry point names the parent it was asked to open on.
    clearLog();
    tap(city->topUI().find("Button_5"));
    EXPECT_TRUE(logContains("Recharge: show on \"" + city->getName() + "\""));
}

}  // namespace
