// The device workshop's window: the recipes of the VIP level, the batch and
// its needs, ordering and the queue-full dialog, the job rows with their own
// countdown, speed-up and cancel, and the owned counts.
#include "app/views/buildings/DeviceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/data/GameTables.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// Image_8 of a needs row shows this picture when the player owns less than is required; needs()
// turns it into a flag.
const char* const kCross = "res/pic/common/icon/function/icon_falt.png";

// A job as it stands in the server's list: baseId is the item made, and both times are in seconds.
// A remainTime above totalTime marks a job that still waits for another, such as 300 of 200.
Json job(int64_t id, int64_t baseId, int64_t num, double remain, double total) {
    return {{"id", id}, {"baseId", baseId}, {"num", num}, {"remainTime", remain}, {"totalTime", total}, {"buildId", 8}};
}

// The game tables, the running scene as the main city, and a player at VIP 2
// with 250,000 crystal, 10 honour medals and 500 gold.
class DeviceFactoryTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        gWorldScene = scene();
        // The player has to be set before a window is opened, since the window picks its recipes
        // by the VIP level at that moment.
        setPlayer({});
    }
    void TearDown() override {
        // The window goes first, while the scene, the view list and the tables are still there for
        // it.
        if (window) window->removeFromParent();
        window.reset();
        // The world scene and the view list are global; left alone they would carry this test's
        // nodes into the next one.
        gWorldScene.reset();
        ViewManager::reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Starts from the defaults on every call and not from the current record, so earlier changes
    // are undone: setting crystal alone puts the medals back to 10.
    void setPlayer(const Json& fields) {
        Json r = {{"vipLv", 2}, {"crystal", 250000}, {"medal", 10}, {"gold", 500}, {"useGoldConfirm", 1}};
        for (const auto& [k, v] : fields.items()) r[k] = v;
        setPlayerRecord(r);
    }
    // create builds the window without attaching it, so it is added to the scene here. A second
    // call replaces the pointer held for TearDown, so the former window has to be removed first.
    std::shared_ptr<DeviceFactory> open(int64_t level = 0) {
        BaseBuildVO record;
        record.templateId = 8;
        record.buildLv = level;
        record.canBuild = true;
        record.dbId = 1008;
        window = std::dynamic_pointer_cast<DeviceFactory>(DeviceFactory::create(scene(), record));
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function
        // has to return one.
        EXPECT_NE(window, nullptr);
        if (window) scene()->addChild(window);
        return window;
    }
    // The last request of the method, answered.
    void reply(const std::string& method, const Json& data) {
        // Searches from the newest request back, as a method may have been sent several times. The
        // request stays in the record, so it can be answered again.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->method == method) {
                ASSERT_TRUE(it->callback);
                // A copy: the callback may send, which grows the record.
                auto callback = it->callback;
                callback(data);
                return;
            }
        }
        FAIL() << "no " << method << " sent";
    }
    size_t sentOf(const std::string& method) const {
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& r) { return r.method == method; }));
    }
    WidgetPtr rowOf(int itemId) {
        for (const auto& item : window->recipeList()->getItems()) {
            // List items carry their item id as tag, so a row is found whatever its position, even
            // after a panel has been inserted above it.
            if (item->getTag() == itemId) return item;
        }
        ADD_FAILURE() << "no row of item " << itemId;
        return nullptr;
    }
    // Opens the recipe's row and gives its panel.
    WidgetPtr openRow(int itemId) {
        // The panel is a list item of its own and lands directly below its row, at the row's index
        // plus one.
        const long at = window->recipeList()->getIndex(rowOf(itemId));
        window->expandIndex(static_cast<int>(at));
        advance(0.3);
        auto panel = window->panelOf(itemId);
        EXPECT_NE(panel, nullptr);
        EXPECT_EQ(window->recipeList()->getItem(at + 1), panel);
        return panel;
    }
    // A node that is absent or no widget counts as disabled; that the names exist is checked by
    // the layout test.
    static bool enabled(const WidgetPtr& panel, const char* name) {
        auto w = engine::nodeCast<engine::Widget>(panel->seekNodeByName(name));
        return w && w->isEnabled();
    }
    static int sliderPercent(const WidgetPtr& panel) {
        return engine::nodeCast<engine::Slider>(panel->seekNodeByName("slider"))->getPercent();
    }
    // The from value is the percentage the slider stands at, so the drag starts there. Percentages
    // become points along the width: 50 on a slider 200 wide is x = 100 at half its height,
    // converted to world space for the touch dispatcher.
    void moveSlider(const WidgetPtr& panel, int from, int to) {
        auto s = engine::nodeCast<engine::Slider>(panel->seekNodeByName("slider"));
        const auto size = s->getContentSize();
        auto at = [&](int p) { return s->convertToWorldSpace({size.width * p / 100.0f, size.height / 2}); };
        director().getTouchDispatcher().touchBegan(3, at(from));
        director().getTouchDispatcher().touchMoved(3, at(to));
        director().getTouchDispatcher().touchEnded(3, at(to));
    }
    // The needs rows: (name, required, owned, crossed).
    struct Need {
        std::string name, require, own;
        bool crossed;
        bool operator==(const Need&) const = default;
    };
    static std::vector<Need> needs(const WidgetPtr& panel) {
        std::vector<Need> out;
        auto list = engine::nodeCast<engine::ListView>(panel->seekNodeByName("listview"));
        for (const auto& r : list->getItems()) {
            auto mark = engine::nodeCast<engine::ImageView>(r->seekNodeByName("Image_8"));
            out.push_back({textNamed(r, "category"), textNamed(r, "require"), textNamed(r, "own"),
                           mark->getTextureName() == kCross});
        }
        return out;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // at() throws for an index beyond the jobs, which fails the test instead of reading past the
    // end.
    static double remainOf(size_t i) {
        return DeviceFactory::jobs().at(i).remainTime;
    }
    // Writes the raw list that DeviceFactory::jobs() reads. Rows already drawn do not follow until
    // the window redraws them.
    void setJobs(const Json& list) { PlayerData::getInstanse()->producingProps = list; }
    // The jobs tab with the rows of the jobs given.
    NodePtr jobPage() { return window->jobList()->getParent()->shared_from_this(); }
    // The jobs are set before the tab is selected so that its rows are drawn from them. The
    // getProduceQueue request sent on opening stays unanswered unless a test calls reply, so
    // nothing overwrites this list.
    std::shared_ptr<engine::ListView> jobRows(const Json& list) {
        open();
        setJobs(list);
        window->setTabSelect(2);
        return window->jobList();
    }

    std::shared_ptr<DeviceFactory> window;
};

TEST_F(DeviceFactoryTest, LayoutsHaveTheNodesTheWindowUses) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {DeviceFactory::kTabLayout, {"listview", "text_info", "btn_ok"}},
        {DeviceFactory::kRecipeLayout,
         {"content", "content/icon_tank", "content/text_title", "content/text_info", "content/text_time",
          "content/text_need", "content/check_detail"}},
        {DeviceFactory::kItemPanelLayout, {"content", "content/icon", "content/text_info"}},
        {DeviceFactory::kOrderPanelLayout,
         {"content", "content/listview", "content/num_tank", "content/text_time", "content/slider", "content/btn_less",
          "content/btn_more", "content/btn_ok"}},
        {"res/csd/public/ResNeedItem.csb",
         {"content", "content/Image_1", "content/category", "content/require", "content/own", "content/Image_8"}},
        {DeviceFactory::kJobLayout,
         {"content/text_title", "content/text_time", "content/progress", "content/icon_item", "content/btn_speed",
          "content/Text_coin", "content/Sprite_coin", "content/btn_cancel"}},
    };
    for (const auto& c : cases) {
        // missingNames gives back the names it cannot find, so an empty list passes and a failure
        // prints the culprits. A slash leads into a child node.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
}

TEST_F(DeviceFactoryTest, TheRecipesOfTheVipLevelAreListedInIdOrder) {
    const std::vector<int> plain = {2, 4, 6, 8, 10, 21};
    const std::vector<int> all = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22};
    struct Case {
        int64_t vip;
        std::vector<int> ids;
    };
    // The second half of the recipes, 3, 5, 7, 9, 11 and 22, joins at VIP 2: level 1 still lists
    // six and level 2 lists twelve.
    for (const Case& c : {Case{0, plain}, Case{1, plain}, Case{2, all}, Case{10, all}}) {
        SCOPED_TRACE(c.vip);
        setPlayer({{"vipLv", c.vip}});
        open();
        EXPECT_EQ(window->recipeIds(), c.ids);
        ASSERT_EQ(window->recipeList()->getItemCount(), c.ids.size());
        window->removeFromParent();
    }
    // A VIP level gained while the window is open shows in the next window.
    setPlayer({{"vipLv", 1}});
    open();
    setPlayer({{"vipLv", 2}});
    // Switching to the jobs and back does not read the VIP level again, so the recipes chosen at
    // level 1 stay.
    window->setTabSelect(2);
    window->setTabSelect(1);
    EXPECT_EQ(window->recipeIds(), plain);
}

TEST_F(DeviceFactoryTest, ARecipeRowShowsTheItemItsCountAndTheTimeOfOne) {
    open();
    auto plain = rowOf(2), senior = rowOf(3);
    EXPECT_EQ(textNamed(plain, "text_title"), "铁矿增产令");
    EXPECT_EQ(textNamed(senior, "text_title"), "高级铁矿增产令");
    EXPECT_EQ(engine::nodeCast<engine::ImageView>(plain->seekNodeByName("icon_tank"))->getTextureName(),
              "res/pic/common/item/icon_item02.png");
    // 28800 seconds. From a full day on the format keeps days and hours alone, so 86400 seconds
    // read 1d0h.
    EXPECT_EQ(textNamed(plain, "text_time"), "8h0m0s");
    EXPECT_EQ(textNamed(senior, "text_time"), "1d0h");
    // getItemsNum has not been answered yet, and an unknown count shows as 0.
    EXPECT_EQ(textNamed(plain, "text_info"), "拥有：0");
    EXPECT_FALSE(plain->seekNodeByName("text_need")->isVisible());
    EXPECT_FALSE(engine::nodeCast<engine::CheckBox>(plain->seekNodeByName("check_detail"))->isSelected());
}

TEST_F(DeviceFactoryTest, OpeningAsksForTheJobsAndCountsAndEntersTheOpenWindows) {
    open(3);
    // Both requests leave during opening, the jobs first and the owned counts second. Tests that
    // count later requests of these kinds therefore clear the record beforehand.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].action, "DeviceFactoryAction");
    EXPECT_EQ(sent[0].method, "getProduceQueue");
    EXPECT_EQ(sent[0].data, (Json{{"buildId", 8}}));
    EXPECT_EQ(sent[1].method, "getItemsNum");
    EXPECT_EQ(sent[1].data, Json::object());
    for (const auto& r : sent) EXPECT_TRUE(r.isShowUI) << r.method;
    EXPECT_EQ(window->shownTab(), 1);
    // The name has no place for the level: none is shown.
    EXPECT_EQ(window->layout().find<engine::Text>("text_title")->getString(), "装置工坊");
    EXPECT_TRUE(ViewManager::isViewOpen(window));
    // The fixture still holds the window, so it is removal from the scene, not destruction, that
    // takes it off the open views.
    window->removeFromParent();
    EXPECT_FALSE(ViewManager::isViewOpen(window));
}

TEST_F(DeviceFactoryTest, TheBatchMaximumIsWhatTheCrystalAndMedalsPayForAtMost100) {
    struct Case {
        int64_t crystal, medals;
        int item;
        int64_t most;
    };
    // One of item 2 costs 100,000 crystal and 1 medal, one of item 3 costs 1,000,000 and 5. The
    // maximum is the smallest of both whole quotients and 100: 250000 / 100000 gives 2, 50000000
    // would pay for 500 but is cut to 100, and 7 medals pay for 1 of item 3. Negative crystal
    // gives 0 and not a negative batch.
    const Case cases[] = {
        {250000, 10, 2, 2},     {250000, 10, 3, 0},   {50000000, 1000, 2, 100}, {50000000, 1000, 3, 50},
        {99999, 10, 2, 0},      {250000, 0, 2, 0},    {-5, 10, 2, 0},           {50000000, 7, 3, 1},
    };
    open();
    for (const auto& c : cases) {
        setPlayer({{"crystal", c.crystal}, {"medal", c.medals}});
        EXPECT_EQ(window->getMaxNum(c.item), c.most) << c.crystal << " crystal, " << c.medals << " medals, item " << c.item;
    }
    EXPECT_EQ(window->getMaxNum(1), 0);  // no recipe
}

TEST_F(DeviceFactoryTest, ARowThatCannotPayForOneItemOpensWithItsOrderControlsOff) {
    open();
    // Item 3 needs a million crystal and the player has 250,000, so the maximum and with it the
    // batch are 0.
    auto panel = openRow(3);
    EXPECT_TRUE(engine::nodeCast<engine::CheckBox>(rowOf(3)->seekNodeByName("check_detail"))->isSelected());
    EXPECT_EQ(window->batchOf(3), 0);
    EXPECT_EQ(textNamed(panel, "num_tank"), "0");
    EXPECT_EQ(textNamed(panel, "text_time"), "1d0h");
    for (const char* name : {"btn_less", "btn_more", "slider", "btn_ok"}) EXPECT_FALSE(enabled(panel, name)) << name;
    // With a batch of 0, needs and time are still those of one item, so the player can see the
    // price. Each need is judged by itself: crystal is crossed out, the medals are not.
    EXPECT_EQ(needs(panel), (std::vector<Need>{{"水晶", "1.0M", "250.0K", true}, {"荣誉勋章", "5", "10", false}}));
    EXPECT_EQ(textNamed(panel, "text_info"), "使用后7天内铁矿产量提高25%");
    tap(panel->seekNodeByName("btn_ok"));
    EXPECT_EQ(sentOf("produce"), 0u);
}

TEST_F(DeviceFactoryTest, TheBatchStaysBetweenOneAndTheMaximum) {
    open();
    auto panel = openRow(2);  // at most 2
    EXPECT_EQ(textNamed(panel, "num_tank"), "1");
    // A freshly opened panel has the slider at 0 although the batch is 1. The buttons later set it
    // to the batch's share of the maximum, so 1 of 2 then reads 50.
    EXPECT_EQ(sliderPercent(panel), 0);
    for (const char* name : {"btn_less", "btn_more", "slider", "btn_ok"}) EXPECT_TRUE(enabled(panel, name)) << name;
    EXPECT_EQ(textNamed(panel, "text_time"), "8h0m0s");
    EXPECT_EQ(needs(panel), (std::vector<Need>{{"水晶", "100.0K", "250.0K", false}, {"荣誉勋章", "1", "10", false}}));

    // A batch of 2 doubles the needs and the time: 200,000 crystal, 2 medals and 16 hours.
    tap(panel->seekNodeByName("btn_more"));
    EXPECT_EQ(textNamed(panel, "num_tank"), "2");
    EXPECT_EQ(sliderPercent(panel), 100);
    EXPECT_EQ(textNamed(panel, "text_time"), "16h0m0s");
    EXPECT_EQ(needs(panel), (std::vector<Need>{{"水晶", "200.0K", "250.0K", false}, {"荣誉勋章", "2", "10", false}}));
    // At the maximum a further tap changes nothing; the second tap on btn_less below meets the
    // lower bound of 1 in the same way.
    tap(panel->seekNodeByName("btn_more"));
    EXPECT_EQ(window->batchOf(2), 2);
    tap(panel->seekNodeByName("btn_less"));
    EXPECT_EQ(window->batchOf(2), 1);
    EXPECT_EQ(sliderPercent(panel), 50);
    tap(panel->seekNodeByName("btn_less"));
    EXPECT_EQ(window->batchOf(2), 1);
    moveSlider(panel, 50, 100);
    EXPECT_EQ(window->batchOf(2), 2);
    // The slider at 0 percent still orders one.
    moveSlider(panel, 100, 0);
    EXPECT_EQ(window->batchOf(2), 1);
    EXPECT_EQ(textNamed(panel, "num_tank"), "1");

    // The maximum is read at every event: crystal spent elsewhere lowers it.
    setPlayer({{"crystal", 100000}});
    // 100,000 crystal pay for one item, so the tap is held at 1 where the earlier maximum of 2
    // would have let it through.
    tap(panel->seekNodeByName("btn_more"));
    EXPECT_EQ(window->batchOf(2), 1);
}

TEST_F(DeviceFactoryTest, TheOwnedCountsRewriteTheRowsAndSetOpenBatchesBackToOne) {
    open();
    auto panel = openRow(2);
    tap(panel->seekNodeByName("btn_more"));
    ASSERT_EQ(window->batchOf(2), 2);
    // The entries for 2 and 21 count. The text id, the bare 5 and the id too large for an int are
    // skipped one by one, so the good entry after them still arrives.
    reply("getItemsNum", Json::array({{{"templateId", 2}, {"count", 7}}, {{"templateId", "x"}, {"count", 3}}, 5,
                                      {{"templateId", 99999999999}, {"count", 1}}, {{"templateId", 21}, {"count", 4}}}));
    EXPECT_EQ(window->getPropCount(2), 7);
    EXPECT_EQ(window->getPropCount(21), 4);
    EXPECT_EQ(window->getPropCount(4), 0);
    EXPECT_EQ(textNamed(rowOf(2), "text_info"), "拥有：7");
    EXPECT_EQ(textNamed(rowOf(21), "text_info"), "拥有：4");
    // The reply puts batch and slider back to the state of a fresh panel, so an amount chosen
    // before it has to be chosen again.
    EXPECT_EQ(window->batchOf(2), 1);
    EXPECT_EQ(textNamed(panel, "num_tank"), "1");
    EXPECT_EQ(sliderPercent(panel), 0);

    // A reply that is no list: nothing is owned.
    window->getItemsCount();
    reply("getItemsNum", Json{{"list", 1}});
    // A reply replaces the earlier counts and is not merged with them, so 7 falls back to 0.
    EXPECT_EQ(textNamed(rowOf(2), "text_info"), "拥有：0");
}

TEST_F(DeviceFactoryTest, AnAcceptedOrderAppendsItsJobAndShowsTheJobs) {
    open();
    auto panel = openRow(2);
    tap(panel->seekNodeByName("btn_more"));
    tap(panel->seekNodeByName("btn_ok"));
    ASSERT_EQ(sentOf("produce"), 1u);
    EXPECT_EQ(sent.back().data, (Json{{"buildId", 8}, {"baseId", 2}, {"num", 2}}));
    EXPECT_TRUE(sent.back().isShowUI);

    // Any state but 1 and 2 changes nothing.
    reply("produce", {{"state", 3}});
    EXPECT_EQ(window->shownTab(), 1);

    // The reply carries the whole player record, so the present one is copied and only crystal
    // changed: 250,000 less 2 times 100,000 leaves 50,000.
    Json info = PlayerData::getInstanse()->basicData;
    info["crystal"] = 50000;
    // State 1 accepts the order: the player record is taken over, the job in produce is appended
    // and the window turns to the jobs tab by itself. Two items of 8 hours make 57600 seconds.
    reply("produce", {{"state", 1}, {"info", info}, {"produce", job(40, 2, 2, 57600, 57600)}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 50000);
    ASSERT_EQ(DeviceFactory::jobs().size(), 1u);
    EXPECT_EQ(DeviceFactory::jobs()[0].id, 40);
    EXPECT_EQ(window->shownTab(), 2);
    auto rows = window->jobList();
    ASSERT_EQ(rows->getItemCount(), 1u);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_title"), "铁矿增产令*2");
    EXPECT_EQ(textNamed(rows->getItem(0), "text_time"), "16h0m0s");
    EXPECT_FALSE(rows->getItem(0)->seekNodeByName("Text_coin")->isVisible());
    EXPECT_FALSE(rows->getItem(0)->seekNodeByName("Sprite_coin")->isVisible());
}

TEST_F(DeviceFactoryTest, AFullQueueOffersToFinishTheFirstJobWithTimeLeftAlwaysPriced) {
    open();
    auto panel = openRow(2);
    // Only jobs without time left: no dialog.
    setJobs(Json::array({job(1, 4, 1, 0, 28800)}));
    tap(panel->seekNodeByName("btn_ok"));
    reply("produce", {{"state", 2}});
    EXPECT_EQ(scene()->getChildByName("layer_more_produce_queues"), nullptr);

    // 30 s left: 1 gold, asked, since device production has no allowance.
    setJobs(Json::array({job(1, 4, 1, 0, 28800), job(2, 6, 1, 30, 28800), job(3, 8, 1, 125, 28800)}));
    tap(panel->seekNodeByName("btn_ok"));
    reply("produce", {{"state", 2}});
    auto dialog = scene()->getChildByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textNamed(dialog, "num_coin"), "1");
    advance(1.0);
    tap(dialog->seekNodeByName("btn_go"));
    advance(1.0);
    // btn_go leads to the gold question and sends nothing yet; the request waits for btn_confirm.
    EXPECT_EQ(sentOf("speedUp"), 0u);
    EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"), "是否花费1金币？");
    tapDialogAt("panel_mask/panel_bg/btn_confirm");
    ASSERT_EQ(sentOf("speedUp"), 1u);
    EXPECT_EQ(sent.back().data, (Json{{"buildId", 8}, {"id", 2}}));
}

TEST_F(DeviceFactoryTest, JobRowsShowRunningAndWaitingJobsAndAJobOfOneSecond) {
    // Job 3 has no time left and gets no row, so the later rows move up: row index 2 shows job 4
    // and row index 3 shows job 5.
    auto rows = jobRows(Json::array({job(1, 2, 3, 100, 200), job(2, 4, 1, 300, 200), job(3, 21, 1, 0, 50),
                                     job(4, 6, 1, 1, 1), job(5, 8, 1, 1, 0)}));
    ASSERT_EQ(rows->getItemCount(), 4u);
    auto bar = [&](long i) {
        return engine::nodeCast<engine::LoadingBar>(rows->getItem(i)->seekNodeByName("progress"))->getPercent();
    };
    auto speedOn = [&](long i) {
        auto b = engine::nodeCast<engine::Button>(rows->getItem(i)->seekNodeByName("btn_speed"));
        return b->isEnabled() && b->isBright();
    };
    EXPECT_EQ(textNamed(rows->getItem(0), "text_title"), "铁矿增产令*3");
    EXPECT_EQ(textNamed(rows->getItem(0), "text_time"), "1m40s");
    // The bar divides by the total less one second, here 100 / 199 or about 50.25 percent. With a
    // total of 1 that divisor is 0, so job 4 needs a case of its own.
    EXPECT_NEAR(bar(0), 100.0 * 100 / 199, 1e-3);
    EXPECT_TRUE(speedOn(0));
    EXPECT_EQ(textNamed(rows->getItem(1), "text_time"), "等待中");
    EXPECT_FLOAT_EQ(bar(1), 0);
    // Job 2 has more time left than its own total, so it has not begun and cannot be sped up.
    EXPECT_FALSE(speedOn(1));
    // Totals of 1 s and 0 s divide by nothing: a running job shows full, one beyond its total waits.
    EXPECT_FLOAT_EQ(bar(2), 100);
    EXPECT_TRUE(speedOn(2));
    EXPECT_FLOAT_EQ(bar(3), 0);
    EXPECT_FALSE(speedOn(3));
    EXPECT_FALSE(jobPage()->getChildByName("text_info")->isVisible());

    // Rows beyond the jobs with time left go at the next redraw.
    setJobs(Json::array({job(2, 4, 1, 300, 200)}));
    // countDown takes the seconds off the jobs and redraws the rows; calling it directly saves
    // waiting for the timer.
    window->countDown(0.8);
    ASSERT_EQ(rows->getItemCount(), 1u);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_title"), "石油增产令*1");
    setJobs(Json::array());
    window->countDown(0.8);
    EXPECT_EQ(rows->getItemCount(), 0u);
}

TEST_F(DeviceFactoryTest, AnEmptyJobListSaysSoAndLeadsToTheRecipes) {
    open();
    window->setTabSelect(2);
    reply("getProduceQueue", {{"buildId", 8}});  // no list: none
    // The text and the button are children of the page itself, beside the list, so they can be
    // found without any row.
    auto text = jobPage()->getChildByName("text_info");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(textNamed(jobPage(), "text_info"), "当前没有制造中的装置");
    auto ok = std::dynamic_pointer_cast<engine::Button>(jobPage()->getChildByName("btn_ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    tap(ok);
    EXPECT_EQ(window->shownTab(), 1);
}

TEST_F(DeviceFactoryTest, AJobReachingExactlyZeroIsDoneOnce) {
    open();
    // 0.5 and 28800.5 are exact in binary, so the results can be compared without a tolerance. Job
    // 2 comes down to its own total of 28800 just as job 1 ends.
    setJobs(Json::array({job(1, 2, 1, 0.5, 28800), job(2, 4, 1, 28800.5, 28800)}));
    // Opening has already sent one getItemsNum; after clearing, the count below belongs to the
    // finished job.
    sent.clear();
    window->countDown(0.5);
    EXPECT_EQ(remainOf(0), 0);
    EXPECT_EQ(remainOf(1), 28800);
    EXPECT_EQ(toasts(), std::vector<std::string>{"铁矿增产令生产完成"});
    EXPECT_EQ(sentOf("getItemsNum"), 1u);
    // This run finds job 1 already at 0. Being done is tied to the step from above 0 down to 0, so
    // neither toast nor request is repeated and the time does not go negative.
    window->countDown(0.5);
    EXPECT_EQ(remainOf(0), 0);
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(sentOf("getItemsNum"), 1u);
}

TEST_F(DeviceFactoryTest, OnlyAnOpenWindowCountsTheJobsDown) {
    open();
    setJobs(Json::array({job(1, 2, 1, 100, 28800)}));
    // The timer runs every 0.8 seconds. 0.85 seconds hold one run, which turns 100 into 99.2, and
    // 1.65 seconds hold two, which leave 98.4.
    advance(0.85);
    EXPECT_NEAR(remainOf(0), 99.2, 0.05);
    advance(0.8);
    EXPECT_NEAR(remainOf(0), 98.4, 0.05);
    // The test still holds the window, so leaving the scene is what stops the countdown; five more
    // seconds take nothing off.
    window->removeFromParent();
    advance(5);
    EXPECT_NEAR(remainOf(0), 98.4, 0.05);
}

TEST_F(DeviceFactoryTest, ASpeedUpAsksForTheGoldThenRefreshesTheJobsAndCounts) {
    auto rows = jobRows(Json::array({job(5, 2, 1, 125, 28800)}));
    ASSERT_EQ(rows->getItemCount(), 1u);
    sent.clear();
    tap(rows->getItem(0)->seekNodeByName("btn_speed"));
    EXPECT_TRUE(sent.empty());
    // 125 seconds are three started minutes, hence 3 gold, and 500 less 3 gives the 497 of the
    // reply.
    EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"), "是否花费3金币？");
    tapDialogAt("panel_mask/panel_bg/btn_confirm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "speedUp");
    EXPECT_EQ(sent[0].data, (Json{{"buildId", 8}, {"id", 5}}));
    EXPECT_TRUE(sent[0].isShowUI);
    Json info = PlayerData::getInstanse()->basicData;
    info["gold"] = 497;
    // The list in the reply replaces all jobs. The toast still names item 2, which the new list
    // does not hold, so the name has to come from the job that was sped up.
    reply("speedUp", {{"produces", {{"list", Json::array({job(6, 4, 1, 28800, 28800)})}}}, {"info", info}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 497);
    ASSERT_EQ(DeviceFactory::jobs().size(), 1u);
    EXPECT_EQ(DeviceFactory::jobs()[0].id, 6);
    EXPECT_EQ(sentOf("getItemsNum"), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"铁矿增产令生产完成"});
    // The rows follow at the next run of the timer.
    advance(0.85);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_title"), "石油增产令*1");
}

TEST_F(DeviceFactoryTest, ASpeedUpWithTooLittleGoldOffersRechargeAndSendsNothing) {
    // The price for 125 seconds is 3 gold. The shortage is found before the question whether to
    // spend, so the recharge dialog appears in place of the confirmation.
    setPlayer({{"gold", 2}});
    auto rows = jobRows(Json::array({job(5, 2, 1, 125, 28800)}));
    sent.clear();
    tap(rows->getItem(0)->seekNodeByName("btn_speed"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogTextAt("Text_content"), "需要3金币，当前拥有2金币，还差1金币。是否前往充值？");
}

TEST_F(DeviceFactoryTest, ACancelAsksFirstAndTakesTheServersJobs) {
    // Job 6 waits for job 5: its 28925 seconds are the 125 of the job ahead plus 28800 of its own.
    // Waiting keeps a job from being sped up but not from being cancelled.
    auto rows = jobRows(Json::array({job(5, 2, 1, 125, 28800), job(6, 4, 2, 28925, 28800)}));
    sent.clear();
    tap(rows->getItem(1)->seekNodeByName("btn_cancel"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogTextAt("Text_content"), "确定取消当前队列吗？");
    tapDialogAt("Button_ok");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "cancel");
    EXPECT_EQ(sent[0].data, (Json{{"buildId", 8}, {"id", 6}}));
    Json info = PlayerData::getInstanse()->basicData;
    info["crystal"] = 450000;
    reply("cancel", {{"info", info}, {"produces", {{"list", Json::array({job(5, 2, 1, 120, 28800)})}}}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 450000);
    // Unlike after a speed-up, the rows are redrawn within the reply, without a run of the timer.
    // The job left over shows the server's 120 seconds and not the local 125.
    ASSERT_EQ(rows->getItemCount(), 1u);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_time"), "2m0s");
    // Without a list the jobs are none.
    reply("cancel", {{"info", info}});
    EXPECT_TRUE(DeviceFactory::jobs().empty());
    EXPECT_EQ(rows->getItemCount(), 0u);
}

TEST_F(DeviceFactoryTest, JobsOfItemsTheCatalogueLacksShowWithoutANameAndDoNoHarm) {
    // 9999 and -3 name no item but are well-formed jobs, so they get rows; the bare string is no
    // job and is dropped.
    auto rows = jobRows(Json::array({job(1, 9999, 2, 50, 100), job(2, -3, 1, 60, 100), Json("x")}));
    ASSERT_EQ(rows->getItemCount(), 2u);
    EXPECT_EQ(textNamed(rows->getItem(0), "text_title"), "*2");
    EXPECT_TRUE(logContains("DeviceFactory: item 9999 is not in the item table"));
    // 60 seconds overshoot the first job and end the second exactly. Both count as done, and the
    // toast leaves the name out.
    window->countDown(60);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"生产完成", "生产完成"}));
}

}  // namespace
