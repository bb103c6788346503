/*
 * Drives the factory window through its own widgets and checks what it shows, which requests it
 * sends and what it leaves in the player data. A test puts resources, stock and building levels
 * into PlayerData, opens a window on one of the buildings 2, 3 or 11, and plays the server by
 * calling the callbacks kept with the recorded requests. The order list is shared between windows
 * and built from the widget pool, so the pool must be filled before a window opens, and one window
 * must have closed before the next uses the list.
 */
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Tank.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/preLoad.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// Template id and type are the same number, while the database id is set apart from it: building 2
// gets 1002. The requests checked below carry buildId 2, so a mix-up of the two ids would show.
BaseBuildVO building(int64_t id, int64_t lv) {
    BaseBuildVO b;
    b.templateId = id;
    b.buildLv = lv;
    b.buildType = id;
    b.dbId = 1000 + id;
    return b;
}

// The game tables, the widget pool filled (the order lists come from it), the
// running scene as the main city, and a player rich in everything with both
// factories and the refit workshop at level 20.
class TankFactoryTest : public UiKitFixture {
protected:
    // The order matters: tables first, then the scene as the city, then both resets, so that the
    // pool and the shared list start fresh before the filling begins. Player and buildings come
    // last, and a test may replace them before it opens a window.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        gWorldScene = scene();
        preLoad::resetForTests();
        TankFactory::resetForTests();
        preLoad::start({}, {});
        // The pool fills while time advances. The loop gives up after 5000 steps of 0.1 s, so a
        // pool that does not fill fails the assertion below and does not hang the run.
        for (int i = 0; i < 5000 && !preLoad::isFilled(); ++i) advance(0.1);
        ASSERT_TRUE(preLoad::isFilled());
        setPlayer({});
        setBase(20, 20, 20);
    }
    // Windows go first, while the shared list and the pool they draw on still exist. Then the
    // shared state is reset, and the tables are cleared before the base fixture goes.
    void TearDown() override {
        for (auto& w : windows) w->removeFromParent();
        windows.clear();
        TankFactory::resetForTests();
        preLoad::resetForTests();
        gWorldScene.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Lays the given fields over a rich default record, so a test names just what it limits: with
    // ferrum 161 the other resources stay plentiful.
    void setPlayer(const Json& fields) {
        Json r = {{"gold", 500},      {"ferrum", 90000000}, {"oil", 90000000}, {"lead", 90000000},
                  {"titanium", 9000000}, {"produceFreeGold", 0}, {"useGoldConfirm", 1}};
        for (const auto& [k, v] : fields.items()) r[k] = v;
        setPlayerRecord(r);
    }
    // Takes the levels of factory 2, factory 3 and the refit workshop 11, and replaces the whole
    // building list; building 1 stays at level 30. Level 0 makes a factory count as unbuilt.
    void setBase(int64_t f2, int64_t f3, int64_t refit) {
        PlayerData::getInstanse()->baseBuild = {building(1, 30), building(2, f2), building(3, f3), building(11, refit)};
    }
    void setStock(std::vector<std::pair<int64_t, int64_t>> units) {
        auto& t = PlayerData::getInstanse()->tanks;
        t.clear();
        for (auto [id, n] : units) {
            TankVO v;
            v.baseId = id;
            v.num = n;
            t.push_back(v);
        }
    }
    // Makes the window of one building, puts it on the scene, remembers it for TearDown and then
    // selects the tab: 2 shows the orders, 3 the jobs. The building must be in the list from
    // setBase, because the search result is dereferenced unchecked.
    std::shared_ptr<TankFactory> open(int64_t id, int tab = 2) {
        auto w = std::dynamic_pointer_cast<TankFactory>(
            TankFactory::create(scene(), *std::find_if(PlayerData::getInstanse()->baseBuild.begin(),
                                                       PlayerData::getInstanse()->baseBuild.end(),
                                                       [&](const auto& b) { return b.templateId == id; })));
        EXPECT_NE(w, nullptr);
        scene()->addChild(w, 5);
        windows.push_back(w);
        w->setTabSelect(tab);
        return w;
    }
    // Answers the window's job-list request.
    void answerQueue(const Json& reply) {
        // Answers the first matching request and stops. A test that opens several windows
        // therefore has to clear the recorded requests in between, or the reply would go to an
        // earlier window.
        for (auto& r : sent) {
            if (r.method == "getProduceQueue" && r.callback) {
                r.callback(reply);
                return;
            }
        }
        ADD_FAILURE() << "no getProduceQueue sent";
    }
    // Rows carry their unit id as tag, so they are found wherever opened rows above have pushed
    // them. A missing row is recorded as a failure and gives null.
    static WidgetPtr rowOf(const std::shared_ptr<TankFactory>& w, int unitId) {
        for (const auto& item : w->orderList()->getItems()) {
            if (item->getTag() == unitId) return item;
        }
        ADD_FAILURE() << "no row of unit " << unitId;
        return nullptr;
    }
    // Opens the unit's row and gives its order panel.
    WidgetPtr openRow(const std::shared_ptr<TankFactory>& w, int unitId) {
        auto list = w->orderList();
        // The expansion wants a list position, not a unit id. Opening puts two items under the
        // row, and the second of them, at + 2, is the order panel; the tag check catches a change
        // of that layout.
        const long at = list->getIndex(rowOf(w, unitId));
        w->expandIndex(static_cast<int>(at));
        advance(0.1);
        auto panel = list->getItem(at + 2);
        EXPECT_TRUE(panel && panel->getTag() == TankFactory::kOrderPanelTag);
        return panel;
    }
    static std::string numShown(const WidgetPtr& panel) { return textNamed(panel, "num_tank"); }
    // A widget that is missing or of another type reads as disabled.
    static bool enabled(const WidgetPtr& panel, const char* name) {
        auto w = engine::nodeCast<engine::Widget>(panel->seekNodeByName(name));
        return w && w->isEnabled();
    }
    static int sliderPercent(const WidgetPtr& panel) {
        return engine::nodeCast<engine::Slider>(panel->seekNodeByName("slider"))->getPercent();
    }
    // A finger put on the slider's track at that share of its width.
    void moveSlider(const WidgetPtr& panel, int percent) {
        // Turns the share into a point on the track, so 55 on a track 200 wide is x = 110 at
        // mid-height. The touch goes through the dispatcher, so the slider reacts as it would to a
        // finger and the panel hears of it.
        auto s = engine::nodeCast<engine::Slider>(panel->seekNodeByName("slider"));
        const auto size = s->getContentSize();
        const auto at = s->convertToWorldSpace({size.width * static_cast<float>(percent) / 100.0f, size.height / 2});
        director().getTouchDispatcher().touchBegan(3, at);
        director().getTouchDispatcher().touchEnded(3, at);
    }
    // The needs rows of an order panel: (name, required, owned, crossed).
    struct Need {
        std::string name, require, own;
        bool crossed;
        // Compares the four fields at once, so a whole needs row can be checked in one
        // expectation.
        bool operator==(const Need&) const = default;
    };
    static std::vector<Need> needs(const WidgetPtr& panel) {
        std::vector<Need> out;
        auto list = engine::nodeCast<engine::ListView>(panel->seekNodeByName("listview"));
        for (const auto& r : list->getItems()) {
            // A need that is not met is told by its picture, so the flag is read from the texture
            // name.
            auto mark = engine::nodeCast<engine::ImageView>(r->seekNodeByName("Image_8"));
            out.push_back({textNamed(r, "category"), textNamed(r, "require"), textNamed(r, "own"),
                           mark->getTextureName() == TankFactory::kIconShort});
        }
        return out;
    }

    std::vector<NodePtr> windows;
};

// ---- the batch ---------------------------------------------------------------------

TEST_F(TankFactoryTest, TheBatchMaximumIsTheLeastOfWhatEachNeedAllows) {
    struct Case {
        const char* name;
        int64_t building;
        int unit;
        Json player;
        std::vector<std::pair<int64_t, int64_t>> stock;
        const char* items;  // needItems of the job-list reply
        std::string shown;
        bool orderEnabled;
    };
    // Items: 5 of item 42 at 2 a unit allow 2, 3 of item 65 at 1 a unit allow 3, and the 50 source
    // units allow more, so 2 is the least. Plenty: 90000000 iron ore would pay for 555555 units of
    // 162 each, yet the batch stops at 100.
    const Case cases[] = {
        // Unit 13 refits from unit 9.
        {"refit, 3 source units", 11, 13, {}, {{9, 3}}, "", "3", true},
        {"refit, no source unit", 11, 13, {}, {}, "", "0", false},
        {"plenty", 2, 1, {}, {}, "", "100", true},
        // Unit 29 needs 2 of item 42 and 1 of item 65 a unit.
        {"items", 11, 29, {}, {{25, 50}}, "42:5,65:3", "2", true},
        // 162 iron ore a unit: 161 buys none.
        {"too little iron ore", 2, 1, {{"ferrum", 161}}, {}, "", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // answerQueue takes the first recorded request, so the one of the previous case must be
        // gone.
        sent.clear();
        setPlayer(c.player);
        setStock(c.stock);
        auto w = open(c.building);
        answerQueue({{"list", Json::array()}, {"needItems", c.items}});
        auto panel = openRow(w, c.unit);
        // The panel opens at its maximum, so the number shown is the limit under test.
        EXPECT_EQ(numShown(panel), c.shown);
        EXPECT_EQ(enabled(panel, "btn_ok"), c.orderEnabled);
        EXPECT_EQ(enabled(panel, "slider"), c.orderEnabled);
        // Holds for a maximum of 0 as well, where a share of the maximum could not be worked out.
        EXPECT_EQ(sliderPercent(panel), 100);
        w->close();
        // The list is shared, so the closing has to finish before the next case opens a window.
        advance(0.5);
    }
}

TEST_F(TankFactoryTest, WithoutASourceUnitTheRefitNeedsOneAndCrossesIt) {
    setStock({});
    auto w = open(11);
    answerQueue({{"list", Json::array()}});
    auto panel = openRow(w, 13);
    const auto rows = needs(panel);
    ASSERT_EQ(rows.size(), 5u);  // iron ore, oil, lead, titanium, the source unit
    // The source unit comes last. It is asked for as 1 although the maximum is 0, so the needs are
    // drawn for a batch of at least one.
    EXPECT_EQ(rows[4], (Need{StringRes::text(Tank::get(9)->name), "1", "0", true}));
    EXPECT_FALSE(rows[0].crossed);
}

TEST_F(TankFactoryTest, TheGuidesOverrideOrdersOneWithNothingAffordable) {
    setPlayer({{"ferrum", 0}});
    auto w = open(2);
    // Set before the row is opened, because the panel takes its maximum when it is built. Without
    // it, no iron ore would mean 0 and a disabled button.
    w->setMaxProduceNum(1);
    auto panel = openRow(w, 1);
    EXPECT_EQ(numShown(panel), "1");
    EXPECT_TRUE(enabled(panel, "btn_ok"));
    tap(panel->seekNodeByName("btn_ok"));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "produce");
    EXPECT_EQ(sent.back().data, (Json{{"buildId", 2}, {"baseId", 1}, {"num", 1}}));
}

TEST_F(TankFactoryTest, TheSliderAndButtonsKeepTheBatchBetweenOneAndTheMaximum) {
    setPlayer({{"ferrum", 162 * 10}});  // 10 units of unit 1
    setStock({{1, 7}});
    auto w = open(2);
    auto panel = openRow(w, 1);
    EXPECT_EQ(numShown(panel), "10");
    // The open row still says how many the player has.
    EXPECT_TRUE(rowOf(w, 1)->seekNodeByName("text_info")->isVisible());
    EXPECT_EQ(textNamed(rowOf(w, 1), "text_info"), "拥有：7");
    // Already at the maximum of 1620 / 162 = 10, so one more changes nothing.
    tap(panel->seekNodeByName("btn_more"));
    EXPECT_EQ(numShown(panel), "10");
    // The left end would be 0 units; the batch is held at 1.
    moveSlider(panel, 0);
    EXPECT_EQ(numShown(panel), "1");
    tap(panel->seekNodeByName("btn_less"));
    EXPECT_EQ(numShown(panel), "1");
    tap(panel->seekNodeByName("btn_more"));
    EXPECT_EQ(numShown(panel), "2");
    // The buttons move the slider too: 2 of 10 is 20 percent.
    EXPECT_EQ(sliderPercent(panel), 20);
    moveSlider(panel, 55);
    // 55 percent of 10 is 5.5, which is rounded down.
    EXPECT_EQ(numShown(panel), "5");
    // 5 units at 5 s each (level 20: 5 / 2 rounded up = 3 s a unit).
    EXPECT_EQ(textNamed(panel, "text_time"), "0m15s");
    // The needs follow the batch: 5 * 162 = 810.
    EXPECT_EQ(needs(panel)[0].require, "810");
}

// ---- the job rows -------------------------------------------------------------------

TEST_F(TankFactoryTest, AJobRunsOnceItsTimeLeftIsWithinItsOwnDuration) {
    auto w = open(2, 3);
    // With 100 s left of 100 the first job is just within its duration and runs; with 101 of 100
    // the second still waits. The third covers the shortest run, 1 s of 1.
    answerQueue({{"list", Json::array({{{"id", 1}, {"baseId", 1}, {"num", 5}, {"remainTime", 100}, {"totalTime", 100}},
                                       {{"id", 2}, {"baseId", 1}, {"num", 5}, {"remainTime", 101}, {"totalTime", 100}},
                                       {{"id", 3}, {"baseId", 1}, {"num", 5}, {"remainTime", 1}, {"totalTime", 1}}})}});
    auto list = w->jobList();
    ASSERT_EQ(list->getItemCount(), 3u);
    auto bar = [&](long i) {
        return engine::nodeCast<engine::LoadingBar>(list->getItem(i)->seekNodeByName("progress"))->getPercent();
    };
    EXPECT_EQ(textNamed(list->getItem(0), "text_time"), "1m40s");
    // Nothing of the 100 s has passed yet.
    EXPECT_FLOAT_EQ(bar(0), 0);
    EXPECT_TRUE(engine::nodeCast<engine::Button>(list->getItem(0)->seekNodeByName("btn_speed"))->isEnabled());
    EXPECT_EQ(textNamed(list->getItem(1), "text_time"), "等待中");
    EXPECT_FALSE(list->getItem(1)->seekNodeByName("Text_coin")->isVisible());
    // A waiting job shows no price and cannot be sped up.
    EXPECT_FALSE(engine::nodeCast<engine::Button>(list->getItem(1)->seekNodeByName("btn_speed"))->isEnabled());
    // A job of 1 s: a finite bar.
    EXPECT_TRUE(std::isfinite(bar(2)));
    EXPECT_GE(bar(2), 0);
    EXPECT_LE(bar(2), 100);
}

TEST_F(TankFactoryTest, AJobEndedByTheTickLeavesTheRowsAtTheNextRedraw) {
    auto w = open(2, 3);
    // The first job runs, with 2 s left of 10. The second has 60 s left, more than its own 58, so
    // it begins as a waiting one.
    answerQueue({{"list", Json::array({{{"id", 1}, {"baseId", 1}, {"num", 5}, {"remainTime", 2}, {"totalTime", 10}},
                                       {{"id", 2}, {"baseId", 5}, {"num", 1}, {"remainTime", 60}, {"totalTime", 58}}})}});
    ASSERT_EQ(w->jobList()->getItemCount(), 2u);
    advance(4.0);  // runs out within 2.4 s; the stock is asked 0.8 s after
    const auto& jobs = PlayerData::getInstanse()->producingTank["key2"];
    // The finished job stays in the player data and loses just its row, so from here on row 0 is
    // job 1 of the vector. Row positions must not be used as job positions.
    EXPECT_EQ(jobs[0].remainTime, 0);  // stays at 0
    EXPECT_EQ(w->jobList()->getItemCount(), 1u);
    EXPECT_EQ(textNamed(w->jobList()->getItem(0), "text_title"), StringRes::text(Tank::get(5)->name) + "*1");
    // The tick asked for the new stock of the factory.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const auto& r) { return r.method == "refWarUnits"; }));
}

TEST_F(TankFactoryTest, ASpeedUpWithinTheAllowanceIsFreeAndOneGoldAboveAsksTheWholePrice) {
    setPlayer({{"produceFreeGold", 2}});
    auto w = open(2, 3);
    // 120 s: 2 gold, within the allowance; 121 s: 3 gold, asked whole.
    answerQueue({{"list", Json::array({{{"id", 7}, {"baseId", 1}, {"num", 5}, {"remainTime", 120}, {"totalTime", 200}},
                                       {{"id", 8}, {"baseId", 1}, {"num", 5}, {"remainTime", 121}, {"totalTime", 121}}})}});
    auto list = w->jobList();
    EXPECT_EQ(textNamed(list->getItem(0), "Text_coin"), "0");
    // The allowance of 2 is not taken off: the price is the full 3, not 1.
    EXPECT_EQ(textNamed(list->getItem(1), "Text_coin"), "3");
    sent.clear();
    tap(list->getItem(0)->seekNodeByName("btn_speed"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "speedUp");
    EXPECT_EQ(sent[0].data, (Json{{"buildId", 2}, {"id", 7}}));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    tap(list->getItem(1)->seekNodeByName("btn_speed"));
    // Still one request: the paid speed-up waits for the answer to the question.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"), "是否花费3金币？");
}

TEST_F(TankFactoryTest, FullQueuesWithEveryJobAtZeroOpenNoDialog) {
    auto w = open(2);
    answerQueue({{"list", Json::array({{{"id", 1}, {"baseId", 1}, {"num", 5}, {"remainTime", 0}, {"totalTime", 10}}})}});
    auto panel = openRow(w, 1);
    tap(panel->seekNodeByName("btn_ok"));
    // The last request is the order just tapped. State 2 tells that the queues are full; the one
    // job has no time left, so there is nothing to offer a speed-up for.
    sent.back().callback({{"state", 2}});
    EXPECT_EQ(scene()->getChildByName("layer_more_produce_queues"), nullptr);

    // The same job with 30 s left, written straight into the data, is enough to bring the dialog
    // up.
    PlayerData::getInstanse()->producingTank["key2"][0].remainTime = 30;
    tap(panel->seekNodeByName("btn_ok"));
    sent.back().callback({{"state", 2}});
    EXPECT_NE(scene()->getChildByName("layer_more_produce_queues"), nullptr);
}

TEST_F(TankFactoryTest, AnOrderAppendsItsJobAndShowsTheQueue) {
    auto w = open(2);
    answerQueue({{"list", Json::array()}, {"needItems", ""}});
    auto panel = openRow(w, 1);
    tap(panel->seekNodeByName("btn_ok"));
    ASSERT_EQ(sent.back().method, "produce");
    EXPECT_TRUE(sent.back().isShowUI);
    // The reply carries a whole player record, so it starts as a copy of the present one. An iron
    // ore of 5 can come from nowhere but this reply.
    Json info = PlayerData::getInstanse()->basicData;
    info["ferrum"] = 5;
    sent.back().callback({{"state", 1},
                          {"info", info},
                          {"produce", {{"id", 40}, {"baseId", 1}, {"num", 100}, {"remainTime", 300}, {"totalTime", 300}}},
                          {"needItems", ""}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 5);
    ASSERT_EQ(PlayerData::getInstanse()->producingTank["key2"].size(), 1u);
    // The window was opened on the orders tab and no test code switches it: a visible job list
    // shows that the order did.
    ASSERT_NE(w->jobList(), nullptr);
    EXPECT_EQ(w->jobList()->getItemCount(), 1u);
    EXPECT_TRUE(w->jobList()->isVisible());
}

// ---- locks, sharing, guards ----------------------------------------------------------

TEST_F(TankFactoryTest, RefitLocksUseTheHigherFactoryLevelAndTimesTheWorkshopsOwn) {
    // Unit 13 opens at 18, unit 17 at 22.
    setBase(18, 5, 20);
    auto w = open(11);
    // The higher factory level, 18, just reaches what unit 13 needs; the 5 of the other factory
    // would lock it. Unit 17 stays locked, as 18 is below 22.
    EXPECT_FALSE(rowOf(w, 13)->seekNodeByName("text_need")->isVisible());
    EXPECT_TRUE(rowOf(w, 17)->seekNodeByName("text_need")->isVisible());
    EXPECT_EQ(textNamed(rowOf(w, 17), "text_need"), "需要坦克工厂22级");
    // 12 s of refit at level 20: 12 / 2 = 6 s.
    EXPECT_EQ(textNamed(rowOf(w, 13), "text_time"), "0m6s");
}

TEST_F(TankFactoryTest, ClosingWithTwoRowsOpenLeavesTheListClosedForTheNextWindow) {
    auto first = open(2);
    openRow(first, 1);
    // The first opening has put two items into the list, so this row's position is looked up
    // afresh.
    openRow(first, 2);
    auto list = first->orderList();
    const size_t rows = Tank::factoryList().size();
    // Two items for each of the two open rows.
    EXPECT_EQ(list->getItemCount(), rows + 4);
    first->close();
    advance(0.5);
    auto second = open(3);
    EXPECT_EQ(second->orderList(), list);  // the same shared list
    EXPECT_EQ(list->getItemCount(), rows);
    for (const auto& item : list->getItems()) {
        auto check = engine::nodeCast<engine::CheckBox>(item->seekNodeByName("check_detail"));
        ASSERT_NE(check, nullptr);
        // A mark left over would show a closed row as open in the next window.
        EXPECT_FALSE(check->isSelected());
    }
}

TEST_F(TankFactoryTest, AnUnbuiltFactoryFallsBackToItsBuildTab) {
    setBase(20, 0, 20);
    auto w = open(3, 2);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("build_notice3"));
    EXPECT_EQ(w->getChildByName("BuildView")->isVisible(), true);
    // No job list is asked for while the factory is unbuilt, though the orders tab was requested.
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const auto& r) { return r.method == "getProduceQueue"; }));
}

}  // namespace
