// The troops window against the devserver: the bottom menu's troops button,
// the stored defence line-up, its store on closing, and a march push over the
// real link.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/Troops.h"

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
        // What the session start registers and asks for.
        TroopsView::initData();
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
        pumpUntil([] { return TroopsView::current() != nullptr; }, 300);
        return TroopsView::current();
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

}  // namespace
