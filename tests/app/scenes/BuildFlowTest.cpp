// The building windows against the devserver: every BuildAction flow from the
// tap to the state the reply leaves, on the virtual clock.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/ResBuild.h"
#include "app/views/buildings/ResBuilding.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Button.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Drives the building windows through real taps and checks the request sent, the client's record
// and, in places, the server's record. A test may first patch the server, then calls open(),
// brings up a window and taps its buttons. Builds run out on the virtual clock, so no test waits
// out a real build time.
class BuildFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        // The scene and its windows go before the tables they were built from.
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }

    // Before entering: the command centre at 17 and the second warehouse, which
    // opens there, still to build.
    void unlockSecondWarehouse() {
        // Works on a copy of the fixture's list and patches only the server, so it takes effect
        // when the city loads its data. It therefore has to be called before open().
        Json list = fixture["middleInterfaceVOs"];
        for (auto& b : list) {
            if (b["templateId"] == 1) b["buildLv"] = 17;
            if (b["templateId"] == 7) b["canBuild"] = true;
        }
        server().world().patchInterface(10001, {{"middleInterfaceVOs", list}});
    }
    void open() {
        city = enter();
        // Runs 30 frames so that the entry's requests are under way; settle() alone could return
        // before the first wait layer appears.
        pumpUntil([] { return false; }, 30);
        settle();
    }
    // Waits for the reply of the request in flight; generous, as a loaded machine may answer slowly.
    void settle() { pumpUntil([this] { return waitLayers() == 0 && !PromptView::currentPage(); }); }

    // The window of a base building, opened as the map's tap opens it.
    std::shared_ptr<BuildView> openBuilding(long long id) {
        Buildings::enter(&building(id), city);
        return tabOf(id);
    }
    // The build tab alone, for a building whose window has more to build yet.
    std::shared_ptr<BuildView> openTab(long long id) {
        auto tab = BuildView::create(city, building(id));
        city->addChild(tab, 5);
        return tab;
    }
    std::shared_ptr<BuildView> tabOf(long long id) {
        // Several windows can be open at once, so the build tab is matched by building as well as
        // by name. When none fits, the failure is recorded here and the null result stops
        // tapButton.
        for (const auto& c : city->getChildren()) {
            auto tab = c->seekNodeByName("BuildView");
            auto view = engine::nodeCast<BuildView>(tab);
            if (view && view->templateId() == id) return view;
        }
        ADD_FAILURE() << "no build tab of " << id;
        return nullptr;
    }
    void tapButton(const std::shared_ptr<BuildView>& view, const char* name) {
        ASSERT_NE(view, nullptr);
        auto b = engine::nodeCast<engine::Button>(view->findByPath(std::string("TabBuild/") + name));
        ASSERT_NE(b, nullptr) << name;
        // A hidden or disabled button fails here, with its name, rather than as a tap that has no
        // effect.
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        advance(0.4);  // slid in
        tap(b);
    }
    void confirmGold() {
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        tap(page->findByPath("panel_mask/panel_bg/btn_confirm"));
    }
    size_t sentToServer(const char* method) { return requestsOf("BuildAction", method).size(); }
    // Reads the server's own state, to show that both sides agree after a flow. An unknown id
    // gives a null value.
    Json serverRecord(long long id) {
        const Json body = server().world().interfaceOf(10001).value_or(Json::object());
        for (const auto& b : body.value("middleInterfaceVOs", Json::array())) {
            if (b["templateId"] == id) return b;
        }
        return {};
    }
    // Frames until the record's build has run out; false when it never does.
    bool untilRunOut(const std::function<double()>& time) {
        // 600 frames are 20 s of virtual time, ample for the short builds waited for here.
        return pumpUntil([&] { return time() <= 0; }, 600);
    }
    // After the tick that ran the build out: no completion for 0.7 s, then one.
    void expectOneCompletionAfterTheSettleDelay(const char* method, size_t before) {
        // At 30 frames a second, 21 frames are 0.7 s, just short of the 0.8 s delay. The 15 frames
        // that follow reach to 1.2 s, so a completion sent too early and one not sent at all both
        // fail.
        for (int i = 0; i < 21; ++i) pumpUntil([] { return false; }, 1);
        EXPECT_EQ(sentToServer(method), before) << "sent before 0.8 s";
        EXPECT_TRUE(pumpUntil([&] { return sentToServer(method) == before + 1; }, 15)) << method;
    }

    std::shared_ptr<WorldScene> city;
};

// Takes one warehouse from level 0 to 2 through the same button, so the second round shows that a
// finished build leaves nothing behind that blocks or repeats the next completion.
TEST_F(BuildFlowTest, ABuildFromLevelZeroAndItsUpgradeCompleteThroughTheTickOnceEach) {
    unlockSecondWarehouse();
    open();
    auto tab = openBuilding(7);
    tapButton(tab, "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(7).time > 0; }));
    EXPECT_EQ(requestsOf("BuildAction", "buildinglvup").back().data, (Json{{"type", 7}, {"dbId", 1007}}));
    EXPECT_EQ(building(7).allTime, 1);  // level 1 of time factor 3
    ASSERT_TRUE(untilRunOut([&] { return building(7).time; }));
    // The second argument is the number of completions already sent: 0 here and 1 after the
    // upgrade.
    expectOneCompletionAfterTheSettleDelay("buildlvUpTimeOver", 0);
    ASSERT_TRUE(pumpUntil([&] { return building(7).buildLv == 1; }));
    EXPECT_EQ(toasts().back(), "二号仓库升级到1级");

    // The button is tapped again only when the last reply is handled and no dialog covers it.
    settle();
    tapButton(tab, "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(7).time > 0; }));
    EXPECT_EQ(building(7).allTime, 4);  // level 2 of time factor 3
    ASSERT_TRUE(untilRunOut([&] { return building(7).time; }));
    expectOneCompletionAfterTheSettleDelay("buildlvUpTimeOver", 1);
    ASSERT_TRUE(pumpUntil([&] { return building(7).buildLv == 2; }));
    // A repeated completion would arrive within these frames and raise the count below to 3.
    pumpUntil([] { return false; }, 150);  // 5 s more: never again
    EXPECT_EQ(sentToServer("buildlvUpTimeOver"), 2u);
    // Compares with the server, so that a level raised only on the client would be noticed.
    EXPECT_EQ(serverRecord(7)["buildLv"], 2);
}

TEST_F(BuildFlowTest, APlotsFirstConstructionEndsWithBuildingTimeOver) {
    open();
    auto menu = ResBuild::create(city, block(8));
    city->addChild(menu);
    advance(0.4);
    menu->expandIndex(0);  // the iron mine
    advance(0.3);          // the row's panel slides open
    auto build = engine::nodeCast<engine::Button>(menu->seekNodeByName("btnBuild"));
    ASSERT_NE(build, nullptr);
    tap(build);
    // The plot takes the mine's template as soon as construction starts, while its level stays 0
    // until the completion is answered.
    ASSERT_TRUE(pumpUntil([&] { return block(8).templateId == 14; }));
    EXPECT_EQ(requestsOf("BuildAction", "buildingOutskirtsBuild").back().data,
              (Json{{"buildType", 14}, {"blockId", 8}}));
    EXPECT_EQ(block(8).buildLv, 0);
    ASSERT_TRUE(untilRunOut([&] { return block(8).time; }));
    expectOneCompletionAfterTheSettleDelay("buildingTimeOver", 0);
    ASSERT_TRUE(pumpUntil([&] { return block(8).buildLv == 1; }));
    EXPECT_EQ(requestsOf("BuildAction", "buildingTimeOver").back().data["blockId"], 8);
    // A first construction and an upgrade finish through different methods; only the one for
    // constructions may be sent here.
    EXPECT_EQ(sentToServer("buildlvUpTimeOver"), 0u);
}

TEST_F(BuildFlowTest, FullQueuesOfferToFinishTheShortestRunningBuild) {
    open();
    // Building 5 (86 s left) and plot 7 (95 s) run; a third build fills the queues.
    tapButton(openBuilding(6), "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(6).time > 0; }));
    settle();
    tapButton(openBuilding(10), "btnRight");
    NodePtr dialog;
    // The dialog is assigned inside the condition, so the node found by the wait is the one used
    // afterwards.
    ASSERT_TRUE(pumpUntil([&] { return (dialog = city->getChildByName("layer_more_produce_queues")) != nullptr; }));
    // The fourth build was not started; the dialog came up in its place.
    EXPECT_LE(building(10).time, 0);
    advance(0.5);
    tap(dialog->seekNodeByName("btn_go"));  // 2 gold, within the allowance of 5: no question
    ASSERT_TRUE(pumpUntil([&] { return sentToServer("buildOverSpeedUpFree") == 1; }));
    // Of the running builds, building 5 has the least time left, 86 s against 95 s for the plot,
    // so the speed-up names it and not the building that was tapped.
    EXPECT_EQ(requestsOf("BuildAction", "buildOverSpeedUpFree")[0].data, (Json{{"type", 5}, {"dbId", 1005}}));
    ASSERT_TRUE(pumpUntil([&] { return building(5).buildLv == 10 && building(5).time <= 0; }));
    EXPECT_EQ(serverRecord(5)["buildLv"], 10);
}

TEST_F(BuildFlowTest, UpgradeNowWithTooLittleGoldOpensTheShortfallDialogAndSendsNothing) {
    // Server and client both need the new amount: the server record is patched first, then read
    // back and applied to the player, all before the city opens.
    server().world().patchPlayerInfo(10001, {{"gold", 3}});
    fixture = *server().world().interfaceOf(10001);
    PlayerData::getInstanse()->applyPlayerInfo(fixture["playerInfoVO"]);
    open();
    tapButton(openBuilding(10), "btnMiddle");
    EXPECT_NE(dialogText().find("当前拥有3金币"), std::string::npos) << dialogText();
    // Gives a request sent by mistake half a second to reach the server before the count is
    // checked.
    pumpUntil([] { return false; }, 15);
    EXPECT_EQ(sentToServer("buildinglvupNow"), 0u);
}

TEST_F(BuildFlowTest, UpgradeNowRaisesTheLevelAndChargesItsGold) {
    open();
    const long long gold = pd()->basic().gold;
    // The prices in these tests fit one gold for each started minute: 210 s is 3.5 minutes, so 4
    // gold, and 415 s gives 7.
    tapButton(openBuilding(6), "btnMiddle");  // level 7: 210 s, 4 gold; resources in stock
    confirmGold();
    ASSERT_TRUE(pumpUntil([&] { return building(6).buildLv == 7; }));
    EXPECT_EQ(pd()->basic().gold, gold - 4);
    EXPECT_EQ(toasts().back(), "仓库升级到7级");
}

TEST_F(BuildFlowTest, AFreeAndAPaidSpeedUp) {
    open();
    const long long gold = pd()->basic().gold;
    // 86 s left: 2 gold, within the allowance of 5.
    tapButton(openTab(5), "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(5).buildLv == 10; }));
    // The speed-up is priced at 2 gold, but within the allowance it costs nothing.
    EXPECT_EQ(pd()->basic().gold, gold);
    settle();
    // The crystal factory's level 8 takes 415 s: 7 gold, asked first.
    auto tab = openBuilding(10);
    tapButton(tab, "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(10).time > 0; }));
    settle();
    // The same button that started the upgrade speeds it up while it runs.
    tapButton(tab, "btnRight");
    // The one counted is the free speed-up from before; the paid one must not go out until the
    // player has confirmed.
    EXPECT_EQ(sentToServer("buildOverSpeedUpFree"), 1u);
    confirmGold();
    ASSERT_TRUE(pumpUntil([&] { return building(10).buildLv == 8; }));
    EXPECT_EQ(pd()->basic().gold, gold - 7);
}

TEST_F(BuildFlowTest, CancelGivesTheCostBack) {
    open();
    // A copy, not a reference, so it keeps the amounts from before the upgrade for the comparison
    // at the end.
    const BasicData before = pd()->basic();
    auto tab = openBuilding(10);
    tapButton(tab, "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(10).time > 0; }));
    EXPECT_EQ(pd()->basic().ferrum, before.ferrum - 3459);  // the cost of level 8
    settle();
    // The middle button, which upgrades at once on an idle building, cancels while a build is
    // running.
    tapButton(tab, "btnMiddle");
    tapDialogOk();
    ASSERT_TRUE(pumpUntil([&] { return building(10).time == 0; }));
    EXPECT_EQ(pd()->basic().ferrum, before.ferrum);
    EXPECT_EQ(pd()->basic().oil, before.oil);
    // Cancelling gives back the resources and leaves the level where it was.
    EXPECT_EQ(building(10).buildLv, 7);
}

TEST_F(BuildFlowTest, ADemolishedMineLeavesAnEmptyPlot) {
    open();
    auto window = ResBuilding::create(city, block(1));
    city->addChild(window);
    auto tab = engine::nodeCast<BuildView>(window->seekNodeByName("BuildView"));
    tapButton(tab, "btnLeft");
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr);
    // Demolishing asks the player to type a word; it is entered before the button is tapped.
    engine::nodeCast<engine::TextField>(page->seekNodeByName("textfield"))->setString("OK");
    tap(page->seekNodeByName("btn_ok"));
    // A template of 0 marks an empty plot.
    ASSERT_TRUE(pumpUntil([&] { return block(1).templateId == 0; }));
    EXPECT_EQ(requestsOf("BuildAction", "removeOutskirtsBuilding").back().data,
              (Json{{"blockId", 1}, {"buildType", 14}, {"dbId", 2001}}));
    // The open window drops its build tab too, as there is no building left for it to show.
    EXPECT_EQ(window->seekNodeByName("BuildView"), nullptr);
}

TEST_F(BuildFlowTest, AFinishedCommandCentreReloadsTheCity) {
    open();
    auto tab = openBuilding(1);
    tapButton(tab, "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(1).time > 0; }));
    settle();
    // Counted after the city has settled, so the load made on entering is not mistaken for the
    // reload. The comparison below asks for exactly one more.
    const size_t loads = requestsOf("InterfaceAction", "loadInterface").size();
    tapButton(tab, "btnRight");  // 1,327 s left: 23 gold, asked
    confirmGold();
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("InterfaceAction", "loadInterface").size() == loads + 1; }));
    ASSERT_TRUE(pumpUntil([&] { return building(1).buildLv == 11; }));
}

TEST_F(BuildFlowTest, ATickCompletionAndASpeedUpOfOneBuildRaiseItOnce) {
    unlockSecondWarehouse();
    open();
    tapButton(openBuilding(7), "btnRight");
    ASSERT_TRUE(pumpUntil([&] { return building(7).time > 0; }));
    // Ends right as the build runs out, which leaves 0.8 s before the tick sends its own
    // completion.
    ASSERT_TRUE(untilRunOut([&] { return building(7).time; }));
    // While the tick's completion waits its 0.8 s, a speed-up of the same build goes out.
    int folded = 0;
    Connect::sendMsg("BuildAction", "buildOverSpeedUpFree", Json{{"type", 7}, {"dbId", 1007}},
                     [&](const Json& reply) {
                         // The reply goes through the function that applies a finished build to
                         // the player data, so both completions really reach the same record.
                         PlayerDataBuild::BuildTimeOverFresh(*pd(), reply);
                         ++folded;
                     });
    // Waits until the speed-up's reply is applied and the tick's request has arrived; the 2 s
    // after that let the second reply come in as well.
    ASSERT_TRUE(pumpUntil([&] { return folded == 1 && sentToServer("buildlvUpTimeOver") == 1; }));
    pumpUntil([] { return false; }, 60);
    // Two completions were sent for one build, so a level of 2 on either side would mean that it
    // was counted twice.
    EXPECT_EQ(building(7).buildLv, 1);
    EXPECT_EQ(serverRecord(7)["buildLv"], 1);
}

}  // namespace
