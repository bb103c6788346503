// The device workshop against the devserver: ordering, speeding up, the
// queue-full dialog and cancelling, from the tap to the state both sides keep.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The demo role (VIP 3: three jobs at once, 1860 gold) with 5,000,000
// crystal, 40 honour medals and its device workshop at level 1.
class DeviceFlowTest : public CityFixture {
protected:
    // Both patches go into the server's world first and the client is then loaded from that world,
    // so the two sides start from equal numbers and the tests can compare them after each step.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        server().world().patchPlayerInfo(10001, {{"crystal", 5000000}, {"medal", 40}});
        // The building list is copied, changed and handed back whole; only entries with templateId
        // 8 get level 1, the others keep their values.
        Json list = fixture["middleInterfaceVOs"];
        for (auto& b : list) {
            if (b["templateId"] == 8) b["buildLv"] = 1;
        }
        server().world().patchInterface(10001, {{"middleInterfaceVOs", list}});
        // Read again after both patches: the copy taken by the base fixture would still hold the
        // old crystal, medals and building level.
        fixture = *server().world().interfaceOf(10001);
        pd()->applyPlayerInfo(fixture["playerInfoVO"]);
        city = enter();
        // The condition is never true, so this runs out its full limit of 30 and lets the city
        // start up before settle() looks for wait layers and prompts.
        pumpUntil([] { return false; }, 30);
        settle();
        Buildings::enter(&building(8), city);
        for (const auto& c : city->getChildren()) {
            if (auto w = std::dynamic_pointer_cast<DeviceFactory>(c)) window = w;
        }
        // A fatal failure here makes gtest skip the test body, so the tests use window without
        // checking it again.
        ASSERT_NE(window, nullptr);
        advance(0.4);  // slid in
        settle();
    }
    // The window and the city are released while the game tables are still loaded, then the tables
    // go, then the base fixture: the reverse of SetUp.
    void TearDown() override {
        window.reset();
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    // Waits for the reply of the request in flight; generous, as a loaded machine may answer slowly.
    void settle() { pumpUntil([this] { return waitLayers() == 0 && !PromptView::currentPage(); }); }
    // A yes or no as 1 or 0, not a count; with no running scene it is 0.
    int waitLayers() {
        auto running = director().getRunningScene();
        return running && running->getChildByName(Connect::kWaitLayerName) ? 1 : 0;
    }
    // Orders n of the item from its row (opened when it is closed) and waits for the reply.
    void order(int itemId, int n) {
        // Needed for each further order, because a successful order leaves the window on tab 2.
        window->setTabSelect(1);
        auto list = window->recipeList();
        // Rows carry the item id as their tag, so the position to expand is searched for instead
        // of being computed from the id.
        if (!window->panelOf(itemId)) {
            long at = -1;
            for (size_t i = 0; i < list->getItemCount(); ++i) {
                if (list->getItem(static_cast<long>(i))->getTag() == itemId) at = static_cast<long>(i);
            }
            window->expandIndex(static_cast<int>(at));
            advance(0.3);
        }
        auto panel = window->panelOf(itemId);
        ASSERT_NE(panel, nullptr);
        // A fresh panel stands at a batch of 1, so n takes n - 1 taps: order(2, 2) taps once.
        for (int i = 1; i < n; ++i) tap(panel->seekNodeByName("btn_more"));
        ASSERT_EQ(window->batchOf(itemId), n);
        // Counted before the tap, so that the wait is for exactly one more request however many
        // orders the test has already sent.
        const size_t before = requestsOf(DeviceFactory::kAction, "produce").size();
        tap(panel->seekNodeByName("btn_ok"));
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(DeviceFactory::kAction, "produce").size() == before + 1; }));
        settle();
    }
    Json serverJobs() { return server().world().interfaceOf(10001).value_or(Json::object()).value("deviceJobs", Json()); }
    // A missing player or key gives -1, which cannot be mistaken for a stock spent down to 0.
    int64_t serverStat(const char* key) {
        return server().world().playerInfo(10001).value_or(Json::object()).value(key, int64_t{-1});
    }
    void confirmGold() {
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        tap(page->findByPath("panel_mask/panel_bg/btn_confirm"));
    }
    // A row past the end records a failure and gives nullptr; ASSERT is not possible in a function
    // that returns a value.
    NodePtr jobButton(size_t row, const char* name) {
        auto rows = window->jobList();
        EXPECT_GT(rows->getItemCount(), row);
        return rows->getItemCount() > row ? rows->getItem(static_cast<long>(row))->seekNodeByName(name) : nullptr;
    }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<DeviceFactory> window;
};

TEST_F(DeviceFlowTest, AnOrderRunsOnTheServerAndASpeedUpDeliversTheItems) {
    // Entering the building in SetUp has already asked for the queue, without any tap in the
    // window.
    EXPECT_EQ(requestsOf(DeviceFactory::kAction, "getProduceQueue").back().data, (Json{{"buildId", 8}}));
    order(2, 2);
    EXPECT_EQ(requestsOf(DeviceFactory::kAction, "produce").back().data,
              (Json{{"buildId", 8}, {"baseId", 2}, {"num", 2}}));
    // A batch is one job, not one per item: two items of 28800 s make a totalTime of 57600.
    ASSERT_EQ(DeviceFactory::jobs().size(), 1u);
    EXPECT_EQ(DeviceFactory::jobs()[0].totalTime, 57600);
    EXPECT_EQ(window->shownTab(), 2);
    // Each item costs 100,000 crystal and one medal, so two leave 5,000,000 - 200,000 = 4,800,000
    // crystal and 40 - 2 = 38 medals.
    EXPECT_EQ(pd()->basic().crystal, 4800000);
    EXPECT_EQ(serverStat("crystal"), 4800000);
    EXPECT_EQ(serverStat("medal"), 38);
    EXPECT_EQ(serverJobs().size(), 1u);

    // 57600 s left: 960 gold.
    tap(jobButton(0, "btn_speed"));
    confirmGold();
    ASSERT_TRUE(pumpUntil([&] { return DeviceFactory::jobs().empty(); }));
    // One gold per 60 s: 57600 / 60 = 960, which leaves 900 of the 1860 on both sides.
    EXPECT_EQ(pd()->basic().gold, 1860 - 960);
    EXPECT_EQ(serverStat("gold"), 900);
    // The items have their own wait, as the job leaving the queue does not yet mean that the stock
    // has been updated.
    ASSERT_TRUE(pumpUntil([&] { return window->getPropCount(2) == 2; }));
    EXPECT_EQ(toasts().back(), "铁矿增产令生产完成");
    // The job is already gone from jobs(); its row is given 0.85 s more before the list is
    // counted.
    advance(0.85);
    EXPECT_EQ(window->jobList()->getItemCount(), 0u);
    window->setTabSelect(1);
    EXPECT_EQ(textNamed(window->recipeList()->getItem(0), "text_info"), "拥有：2");
}

TEST_F(DeviceFlowTest, CancellingAWaitingJobGivesItsCostsBack) {
    order(2, 1);
    order(4, 1);
    ASSERT_EQ(DeviceFactory::jobs().size(), 2u);
    // The second waits behind the first.
    EXPECT_EQ(textNamed(window->jobList()->getItem(1), "text_time"), "等待中");
    EXPECT_EQ(pd()->basic().crystal, 4800000);
    // Row 1 is the waiting job. Its costs of 100,000 crystal and one medal return, giving
    // 4,900,000 and 39, while the job for item 2 stays.
    tap(jobButton(1, "btn_cancel"));
    tapDialogAt("Button_ok");
    ASSERT_TRUE(pumpUntil([&] { return DeviceFactory::jobs().size() == 1; }));
    EXPECT_EQ(DeviceFactory::jobs()[0].baseId, 2);
    EXPECT_EQ(pd()->basic().crystal, 4900000);
    EXPECT_EQ(serverStat("crystal"), 4900000);
    EXPECT_EQ(serverStat("medal"), 39);
    EXPECT_EQ(serverJobs().size(), 1u);
    EXPECT_EQ(window->jobList()->getItemCount(), 1u);
}

TEST_F(DeviceFlowTest, AFullQueueOffersToFinishTheRunningJobForGold) {
    for (int item : {2, 4, 6}) order(item, 1);
    ASSERT_EQ(DeviceFactory::jobs().size(), 3u);
    // Kept now, because the job has left the queue by the time the speedUp request is compared
    // with it.
    const int64_t running = DeviceFactory::jobs()[0].id;
    // order() insists on a produce request, so the fourth order does reach the server and the
    // dialog comes after it.
    order(8, 1);
    NodePtr dialog;
    // The assignment inside the condition keeps the dialog that ended the wait for the checks
    // below.
    ASSERT_TRUE(pumpUntil([&] { return (dialog = city->getChildByName("layer_more_produce_queues")) != nullptr; }));
    EXPECT_EQ(DeviceFactory::jobs().size(), 3u);
    // Three orders at 100,000 each leave 4,700,000; the refused fourth costs nothing.
    EXPECT_EQ(serverStat("crystal"), 4700000);
    // The running job has 28800 s left: 480 gold, asked.
    EXPECT_EQ(textNamed(dialog, "num_coin"), "480");
    advance(0.5);
    tap(dialog->seekNodeByName("btn_go"));
    advance(0.5);
    confirmGold();
    ASSERT_TRUE(pumpUntil([&] { return DeviceFactory::jobs().size() == 2; }));
    EXPECT_EQ(requestsOf(DeviceFactory::kAction, "speedUp").back().data, (Json{{"buildId", 8}, {"id", running}}));
    EXPECT_EQ(serverStat("gold"), 1860 - 480);
    // The job behind it runs now.
    EXPECT_EQ(DeviceFactory::jobs()[0].baseId, 4);
    // The next job moves to the front with its full 28800 s; the tolerance of 1 allows for the
    // countdown having begun.
    EXPECT_NEAR(DeviceFactory::jobs()[0].remainTime, 28800, 1);
}

}  // namespace
