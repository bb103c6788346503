// The troops window against the devserver: the bottom menu's troops button,
// the stored defence line-up, its store on closing, a march push over the
// real link, and the repair tab.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsRepairView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/Troops.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class TroopsFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        city.reset();
        GeneralData::reset(Json::array());
        clearGameTables();
        CityFixture::TearDown();
    }
    void open() {
        city = enter();
        // What the session start asks for (CityFixture registered its pushes).
        GeneralData::init();
        pumpUntil([] { return GeneralData::all().size() >= 6; }, 300);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
    }
    std::shared_ptr<TroopsView> openFromTheMenu() {
        auto button = city->BottomUI().find("ListView_1/Button_4");
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        tap(button);
        // The march list fetches its marches with the wait layer as the window opens.
        pumpUntil([this] { return TroopsView::current() != nullptr && waitLayers() == 0; }, 300);
        return TroopsView::current();
    }

    // Opens the window on its repair tab, with its tab button.
    std::shared_ptr<TroopsView> openRepairs() {
        open();
        auto w = openFromTheMenu();
        if (!w) return nullptr;
        tap(w->tabs()[2]);
        pumpUntil([] { return false; }, 5);
        return w;
    }
    engine::NodePtr allButton(const std::shared_ptr<TroopsView>& w, const char* name) {
        auto panel = w->repairView()->layout().find("Image_repair");
        return panel ? panel->findByPath(name) : nullptr;
    }
    int64_t unitsAtHome(int64_t id) {
        for (const auto& t : pd()->tanks) {
            if (t.baseId == id) return t.num;
        }
        return 0;
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(TroopsFlowTest, TheStoredDefenceLineUpOpensAndTheEditIsStoredOnClosing) {
    open();
    auto w = openFromTheMenu();
    ASSERT_NE(w, nullptr);
    auto& e = *w->editor();
    // The demo role keeps 120 of unit 1 led by general 13, 60 of unit 5 led by
    // 19 and 100 of unit 2, on slots 1, 2 and 4; more than that is at home.
    ASSERT_TRUE(e.CurrentBattleList.units[0] && e.CurrentBattleList.units[1] && e.CurrentBattleList.units[3]);
    EXPECT_EQ(e.CurrentBattleList.units[0]->count, 120);
    EXPECT_EQ(e.CurrentBattleList.units[1]->count, 60);
    EXPECT_EQ(e.CurrentBattleList.units[3]->count, 100);
    ASSERT_TRUE(e.CurrentBattleList.generals[0]);
    EXPECT_EQ(e.CurrentBattleList.generals[0]->id, 13);

    // The right button of the defence line-up fills the slots at the lead limit.
    tap(e.layout().find("Button_right"));
    const int64_t limit = pd()->basic().armyCount + pd()->basic().warArmyCount + pd()->basic().commandArmyCount;
    for (const auto& s : e.CurrentBattleList.units) {
        ASSERT_TRUE(s);
        EXPECT_LE(s->count, limit);
    }
    w->close();
    auto stored = [this] { return server().world().interfaceOf(10001)->at("defTroops"); };
    ASSERT_TRUE(pumpUntil([&] { return stored().size() == 6u; }));
    EXPECT_EQ(stored()[0]["num"], e.CurrentBattleList.units[0]->count);
    pumpUntil([this] { return waitLayers() == 0; });

    // The next window, once the first has slid away, reads the stored line-up back.
    ASSERT_TRUE(pumpUntil([&] { return w->getParent() == nullptr; }));
    auto again = openFromTheMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->editor()->CurrentBattleList.units, e.CurrentBattleList.units);
}

TEST_F(TroopsFlowTest, AMarchPushReloadsTheBaseAndRereadsTheOpenWindowsRepairs) {
    open();
    auto w = openFromTheMenu();
    ASSERT_NE(w, nullptr);
    // The demo role has two damaged stacks.
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 2);
    const size_t reloads = requestsOf("InterfaceAction", "loadInterface").size();
    const size_t reads = requestsOf("TroopAction", "getTroopInfo").size();
    ASSERT_TRUE(devserver::pushMarch(server(), 10001, "notifyDefPlayerOver",
                                     {{"crystal", 11}, {"fe", 12}, {"oil", 13}, {"lead", 14}, {"titan", 15}, {"repairnum", 0}}));
    ASSERT_TRUE(pumpUntil([&] {
        return requestsOf("InterfaceAction", "loadInterface").size() == reloads + 1 &&
               requestsOf("TroopAction", "getTroopInfo").size() == reads + 1;
    }));
    // Neither request shows the wait layer.
    EXPECT_EQ(waitLayers(), 0);
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 0);
    EXPECT_EQ(pd()->basic().titanium, 15);
}

TEST_F(TroopsFlowTest, RepairingAllForGoldTakesTheGoldAndGivesTheUnitsBack) {
    auto w = openRepairs();
    ASSERT_NE(w, nullptr);
    // The demo role: 1860 gold; 340 of unit 1 and 120 of unit 5 at home, 12
    // and 8 of them damaged for 30 and 45 gold.
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 2);
    ASSERT_EQ(w->repairView()->repairs().size(), 2u);
    EXPECT_EQ(pd()->basic().gold, 1860);
    const size_t reloads = requestsOf("InterfaceAction", "loadInterface").size();
    tap(allButton(w, "Image_money"));
    ASSERT_TRUE(pumpUntil([&] {
        return requestsOf("InterfaceAction", "loadInterface").size() == reloads + 1 && waitLayers() == 0 &&
               pd()->basic().gold == 1785;
    }));
    EXPECT_EQ(server().world().playerInfo(10001)->at("gold"), 1785);
    EXPECT_EQ(unitsAtHome(1), 352);
    EXPECT_EQ(unitsAtHome(5), 128);
    EXPECT_TRUE(w->repairView()->repairs().empty());
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 0);
    const Strings shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), StringRes::text("repair_all")), shown.end());

    // The editor's tab now offers the repaired units.
    tap(w->tabs()[0]);
    const auto& offered = w->editor()->CanBattleList[0];
    auto unit1 = std::find_if(offered.begin(), offered.end(), [](const auto& e) { return e.id == 1; });
    ASSERT_NE(unit1, offered.end());
    EXPECT_EQ(unit1->count, 352);
}

TEST_F(TroopsFlowTest, ARepairTheServerRefusesChangesNothing) {
    server().world().patchPlayerInfo(10001, {{"gold", 29}});
    auto w = openRepairs();
    ASSERT_NE(w, nullptr);
    const size_t reloads = requestsOf("InterfaceAction", "loadInterface").size();
    // Unit 1's stack costs 30 gold.
    auto row = w->repairView()->layout().find<engine::ListView>("ListView_repair")->getItem(0);
    ASSERT_NE(row, nullptr);
    tap(row->findByPath("Image_money"));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("TroopAction", "repair").size() == 1 && waitLayers() == 0; }));
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(requestsOf("TroopAction", "repair")[0].data, (Json{{"type", 1}, {"baseId", 1}}));
    EXPECT_EQ(server().world().playerInfo(10001)->at("gold"), 29);
    EXPECT_EQ(w->repairView()->repairs().size(), 2u);
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 2);
    EXPECT_FALSE(w->CanUpdate1);
    EXPECT_EQ(requestsOf("InterfaceAction", "loadInterface").size(), reloads);
    EXPECT_EQ(unitsAtHome(1), 340);
}

}  // namespace
