// The road of one unit order against the devserver, on the virtual clock:
// the factory's window from the map, the order tab, a row, a batch, the job
// counting down and the new units in the stock.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/MapArt.h"
#include "app/views/kit/preLoad.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"

namespace {

using engine::Json;
using engine::NodePtr;

class FactoryFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        TankFactory::resetForTests();
        ASSERT_TRUE(runPreload());
    }
    void TearDown() override {
        city.reset();
        TankFactory::resetForTests();
        preLoad::resetForTests();
        clearGameTables();
        CityFixture::TearDown();
    }
    void open() {
        city = enter();
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0 && !PromptView::currentPage(); }, 300);
    }
    std::shared_ptr<TankFactory> factory() {
        for (const auto& c : city->getChildren()) {
            if (auto f = std::dynamic_pointer_cast<TankFactory>(c)) return f;
        }
        return nullptr;
    }
    long long stockOf(long long unit) {
        for (const auto& t : pd()->tanks) {
            if (t.baseId == unit) return t.num;
        }
        return 0;
    }
    size_t sentToServer(const char* method) { return requestsOf("TankFactoryAction", method).size(); }

    std::shared_ptr<WorldScene> city;
};

TEST_F(FactoryFlowTest, OneOrderFromTheMapToTheNewUnitsInTheYard) {
    open();
    // The first tank factory, tapped on the base map as a finger does.
    for (const auto* hud : {&city->topUI(), &city->MiddleUI(), &city->BottomUI()}) hud->root->setVisible(false);
    auto button = city->BaseBgButton()->getChildByName("Button_16");
    ASSERT_NE(button, nullptr);
    bringIntoView(city->BaseBg().find<engine::ScrollView>("ScrollView_1"), button);
    tap(button);
    ASSERT_TRUE(pumpUntil([&] { return factory() != nullptr; }, 60));
    auto window = factory();
    ASSERT_TRUE(pumpUntil([&] { return sentToServer("getProduceQueue") == 1; }));
    advance(0.4);  // slid in

    tap(window->tabs()[1]);
    auto list = window->orderList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // Unit 1's row, opened as a tap opens it.
    window->expandIndex(0);
    advance(0.1);
    auto panel = list->getItem(2);
    ASSERT_EQ(panel->getTag(), TankFactory::kOrderPanelTag);
    // The demo's 60,000 lead buys 740 light tanks: the batch is capped at 100; take 4.
    tap(panel->seekNodeByName("btn_less"));
    EXPECT_EQ(textNamed(panel, "num_tank"), "99");
    const long long before = stockOf(1);
    const long long lead = pd()->basic().lead;
    for (int i = 0; i < 95; ++i) tap(panel->seekNodeByName("btn_less"));
    EXPECT_EQ(textNamed(panel, "num_tank"), "4");
    tap(panel->seekNodeByName("btn_ok"));
    ASSERT_TRUE(pumpUntil([&] { return sentToServer("produce") == 1; }));
    EXPECT_EQ(requestsOf("TankFactoryAction", "produce")[0].data, (Json{{"buildId", 2}, {"baseId", 1}, {"num", 4}}));
    ASSERT_TRUE(pumpUntil([&] { return !pd()->producingTank["key2"].empty(); }));
    EXPECT_EQ(pd()->basic().lead, lead - 4 * 81);

    // The queue tab counts the job down: 4 units of 5 s at level 10 (5 / 1.5, 4 s each).
    ASSERT_NE(window->jobList(), nullptr);
    EXPECT_TRUE(window->jobList()->isVisible());
    ASSERT_EQ(window->jobList()->getItemCount(), 1u);
    EXPECT_EQ(textNamed(window->jobList()->getItem(0), "text_title"), "轻型坦克*4");
    EXPECT_EQ(pd()->producingTank["key2"][0].totalTime, 16);
    EXPECT_EQ(sentToServer("refWarUnits"), 0u);

    // The end of the job: the stock is asked 0.8 s later, replaced, and a toast says so.
    ASSERT_TRUE(pumpUntil([&] { return pd()->producingTank["key2"][0].remainTime <= 0; }, 900));
    EXPECT_TRUE(pumpUntil([&] { return sentToServer("refWarUnits") == 1; }, 60));
    ASSERT_TRUE(pumpUntil([&] { return stockOf(1) == before + 4; }));
    EXPECT_EQ(toasts().back(), "轻型坦克生产完成");
    advance(1.0);
    EXPECT_EQ(window->jobList()->getItemCount(), 0u);
    EXPECT_EQ(sentToServer("refWarUnits"), 1u);
}

}  // namespace
