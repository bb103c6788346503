// The warehouse window on recorded requests: its rows from the player record,
// the 1 s re-read, the boost times, the bar, and use and buy-and-use.
#include <gtest/gtest.h>

#include "app/unit/PlayerData.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/buff/ResInfo.h"
#include "app/views/prompt/PromptView.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The demo role's warehouse figures.
Json record() {
    // The key names are uneven: iron is "ferrum" with "feyield" and titanium has "titanyield",
    // while the others put "yield" after the full name. The only item held is bag entry 31 of
    // template 45, so the two ids can't be mixed up in a request.
    return {{"gold", 1860},
            {"protect", 100000},
            {"crystal", 80000},
            {"crystalMax", 200000},
            {"crystalyield", 1200},
            {"ferrum", 100000},
            {"ferrumMax", 400000},
            {"feyield", 6400},
            {"oil", 150000},
            {"oilMax", 400000},
            {"oilyield", 6000},
            {"lead", 60000},
            {"leadMax", 400000},
            {"leadyield", 4800},
            {"titanium", 40000},
            {"titaniumMax", 200000},
            {"titanyield", 2400},
            {"resourseBuffVOs", Json::array()},
            {"resourceItemsVOs", Json::array({{{"id", 31}, {"templateId", 45}, {"count", 1}}})}};
}

// Opens the window on the record above for each test. Tests change the figures with patch() or by
// answering a request, then read the rows back from the list.
class ResInfoTest : public BuffWindowFixture {
protected:
    // The record has to be in place before the window is created, because the first rows are
    // checked without any further redraw. The window is put on the scene so that taps and the
    // clock reach it.
    void SetUp() override {
        BuffWindowFixture::SetUp();
        setPlayerRecord(record());
        window = ResInfo::create();
        ASSERT_NE(window, nullptr);
        scene()->addChild(window, 10);
    }
    // The test's own hold on the window goes first, so it does not outlive the tables and the
    // registry that the base fixture clears.
    void TearDown() override {
        window.reset();
        BuffWindowFixture::TearDown();
    }
    // List item i (0 the gold row).
    NodePtr item(long i) { return window->listView()->getItem(i); }
    // The resource row of gResources id (1 crystal .. 5 titanium), while no row is open above it.
    NodePtr resource(long id) { return item(id); }
    // A row has two labels called text_time, so this one is looked up inside barBg. boostLabel()
    // takes the row's direct child instead.
    std::string barText(long id) { return textAt(resource(id)->getChildByName("barBg"), "text_time"); }
    // A missing bar gives -1, which no stock can produce, so the comparison fails instead of
    // passing as an empty bar.
    float barPercent(long id) {
        auto bar = engine::nodeCast<engine::LoadingBar>(resource(id)->findByPath("barBg/progress"));
        return bar ? bar->getPercent() : -1;
    }
    // The row's own boost label, not the bar's.
    NodePtr boostLabel(long id) { return resource(id)->getChildByName("text_time"); }
    // Writes straight into the stored record and leaves the other keys alone. Nothing tells the
    // window, so a test must call redraw() or let the second pass before it reads the rows.
    void patch(const Json& fields) {
        auto& r = PlayerData::getInstanse()->basicData;
        for (auto& [k, v] : fields.items()) r[k] = v;
    }

    // Held by the test so that it can still be asked for its parent after it has left the scene.
    std::shared_ptr<ResInfo> window;
};

// An empty result means that no listed name is missing. A node renamed in the layout is reported
// here by name, not as a null node in some later test.
TEST_F(ResInfoTest, TheLayoutHasEveryNodeTheWindowUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  ResInfo::kLayout,
                  {"node_bg",  "text_title", "text_info",   "btn_close",    "listView_content", "item_gold",
                   "text_cur", "btn_buy",    "item_main",   "icon_item",    "text_capacity",    "barBg",
                   "progress", "text_time",  "text_output", "check_detail", "content_dtl",      "item_detail",
                   "icon_dtl", "text_title", "num_coin",    "text_num",     "btn_use"}),
              std::vector<std::string>{});
}

TEST_F(ResInfoTest, OneRowAResourceAfterTheGoldRowWithTheRecordsFigures) {
    EXPECT_TRUE(ViewManager::isViewOpen(window));
    EXPECT_EQ(textAt(window, "node_bg/text_title"), "仓库");
    EXPECT_EQ(textAt(window->findByPath("node_bg"), "text_info"), "受保护的资源：100.0K");
    ASSERT_EQ(window->listView()->getItemCount(), 6u);
    EXPECT_EQ(item(0)->getName(), "item_gold");
    EXPECT_EQ(textAt(item(0), "text_cur"), "拥有：1860");
    struct Expect {
        const char* label;
        const char* icon;
        const char* output;
        const char* bar;
        float percent;
    };
    // The rows stand in id order, 1 to 5, but the icon numbers do not follow it (91, 90, 92, 94,
    // 93), so they are spelled out. Stock and capacity are shortened to thousands, while output
    // and gold are written in full. Oil, for example, is 150,000 of 400,000, which is 37.5
    // percent.
    const Expect rows[] = {
        {"水晶", "res/pic/common/item/icon_item91.png", "产量：1200/小时", "80.0K/200.0K", 40},
        {"铁矿", "res/pic/common/item/icon_item90.png", "产量：6400/小时", "100.0K/400.0K", 25},
        {"石油", "res/pic/common/item/icon_item92.png", "产量：6000/小时", "150.0K/400.0K", 37.5},
        {"铅矿", "res/pic/common/item/icon_item94.png", "产量：4800/小时", "60.0K/400.0K", 15},
        {"钛矿", "res/pic/common/item/icon_item93.png", "产量：2400/小时", "40.0K/200.0K", 20},
    };
    for (long id = 1; id <= 5; ++id) {
        const auto& e = rows[id - 1];
        SCOPED_TRACE(e.label);
        auto r = resource(id);
        EXPECT_EQ(textAt(r, "text_info"), e.label);
        auto icon = engine::nodeCast<engine::ImageView>(r->seekNodeByName("icon_item"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureName(), e.icon);
        EXPECT_EQ(textAt(r, "text_output"), e.output);
        EXPECT_EQ(textAt(r, "text_capacity"), "容量：");
        EXPECT_EQ(barText(id), e.bar);
        EXPECT_FLOAT_EQ(barPercent(id), e.percent);
        // The record's boost list is empty, so no row may show a boost time.
        EXPECT_FALSE(boostLabel(id)->isVisible());
        // The bar starts where the capacity label ends.
        const auto label = r->seekNodeByName("text_capacity")->getBoundingBox();
        EXPECT_FLOAT_EQ(r->getChildByName("barBg")->getPositionX(), label.minX() + label.size.width);
    }
}

TEST_F(ResInfoTest, TheBarIsTheStockAgainstTheCapacityAndEmptyWithoutACapacity) {
    struct Case {
        long long stock, capacity;
        float percent;
        const char* text;
    };
    // Without a capacity the bar is 0 even when there is stock (7/0). A stock above the capacity
    // fills the bar to 100 and no further, but the text keeps the true figures, 150/100.
    const Case cases[] = {{50, 100, 50, "50/100"},
                          {0, 0, 0, "0/0"},
                          {7, 0, 0, "7/0"},
                          {150, 100, 100, "150/100"},
                          {1, 3, 100.0f / 3, "1/3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        patch({{"oil", c.stock}, {"oilMax", c.capacity}});
        window->redraw();
        EXPECT_FLOAT_EQ(barPercent(3), c.percent);
        EXPECT_EQ(barText(3), c.text);
    }
}

TEST_F(ResInfoTest, TheRowsReReadTheRecordEverySecond) {
    patch({{"crystal", 150000}, {"crystalyield", 1500}, {"protect", 250000}, {"gold", 20}});
    // Half a second is before the first tick, so the old figures must still stand. The next step
    // brings the total to 1.1 s, just past it.
    advance(0.5);
    EXPECT_EQ(barText(1), "80.0K/200.0K");
    advance(0.6);
    EXPECT_EQ(barText(1), "150.0K/200.0K");
    EXPECT_EQ(textAt(resource(1), "text_output"), "产量：1500/小时");
    EXPECT_EQ(textAt(window->findByPath("node_bg"), "text_info"), "受保护的资源：250.0K");
    EXPECT_EQ(textAt(item(0), "text_cur"), "拥有：20");
}

TEST_F(ResInfoTest, ABoostShowsItsTimeUntilTheTickHasRunItOut) {
    // Boost id 2 belongs to the iron row, and its 90 s read as 1m30s. Id 9 matches no row and must
    // not light up any label.
    patch({{"resourseBuffVOs", Json::array({{{"id", 2}, {"time", 90}}, {{"id", 9}, {"time", 500}}})}});
    window->redraw();
    ASSERT_TRUE(boostLabel(2)->isVisible());
    EXPECT_EQ(textAt(resource(2), "text_time"), "(1m30s)");
    for (long id : {1, 3, 4, 5}) EXPECT_FALSE(boostLabel(id)->isVisible()) << id;
    // One second more than the boost's 90, so the countdown has surely reached its end.
    advance(91);
    EXPECT_FALSE(boostLabel(2)->isVisible());
}

// Follows one use through two requests. The answer to the first updates the item's row and sends
// the reload, and the answer to the second redraws the resource row.
TEST_F(ResInfoTest, UsingReloadsThePlayerRecordWithoutTheWaitLayerAndRedrawsAtOnce) {
    window->expandIndex(1);
    advance(0.3);
    auto box = engine::nodeCast<engine::CheckBox>(resource(1)->seekNodeByName("check_detail"));
    EXPECT_TRUE(box->isSelected());
    // The opened panel is a list item of its own, placed right below its row. Every row after it
    // moves down by one, so resource() is valid here only for id 1.
    auto panel = item(2);
    ASSERT_EQ(panel->getName(), "content_dtl");
    const auto& rows = panel->getChildren();
    ASSERT_EQ(rows.size(), 3u);
    const char* titles[] = {"水晶增产令", "水晶1万", "水晶10万"};
    const char* owned[] = {"拥有：0", "拥有：1", "拥有：0"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(textAt(rows[i], "text_title"), titles[i]);
        EXPECT_EQ(textAt(rows[i], "text_num"), owned[i]);
    }

    tap(rows[1]->seekNodeByName("btn_use"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "useBagItems");
    // The request names the bag entry, 31, and not its template, 45.
    EXPECT_EQ(sent[0].data, (Json{{"id", 31}, {"count", 1}}));
    EXPECT_TRUE(sent[0].isShowUI);
    // The count in the answer is what is left. At 0 the row must swap its use button for the buy
    // button.
    answer(0, {{"state", 1}, {"count", 0}});
    EXPECT_EQ(textAt(rows[1], "text_num"), "拥有：0");
    EXPECT_TRUE(visible(rows[1], "btn_buy"));
    EXPECT_FALSE(visible(rows[1], "btn_use"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].action, "PlayerAction");
    EXPECT_EQ(sent[1].method, "getPlayerInfo");
    EXPECT_EQ(sent[1].data, Json::object());
    EXPECT_FALSE(sent[1].isShowUI);

    // Stock, capacity and output change together, without waiting for the second.
    Json fresh = record();
    fresh["crystal"] = 90000;
    fresh["crystalMax"] = 300000;
    fresh["crystalyield"] = 1300;
    // No time passes between this answer and the checks, so the redraw must come from the answer
    // itself and not from the tick. The new bar is 90,000 of 300,000, or 30 percent.
    answer(1, fresh);
    EXPECT_EQ(barText(1), "90.0K/300.0K");
    EXPECT_FLOAT_EQ(barPercent(1), 30);
    EXPECT_EQ(textAt(resource(1), "text_output"), "产量：1300/小时");
    EXPECT_TRUE(toastShown("成功使用水晶1万"));
}

TEST_F(ResInfoTest, AnItemNotHeldIsBoughtAndUsedAtOnce) {
    window->expandIndex(5);
    advance(0.3);
    // Titanium is the last row, so its panel becomes item 6, one past the closed list's last
    // index.
    auto rows = item(6)->getChildren();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(textAt(rows[2], "text_title"), "钛矿10万");
    EXPECT_EQ(textAt(rows[2], "text_num"), "拥有：0");
    EXPECT_TRUE(visible(rows[2], "btn_buy"));
    tap(rows[2]->seekNodeByName("btn_buy"));
    ASSERT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(textAt(PromptView::currentPage(), "Text_content"), "是否花费38金币购买1个钛矿10万？");
    tap(PromptView::currentPage()->findByPath("Button_ok"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "buyShopItems");
    EXPECT_EQ(sent[0].data, (Json{{"id", 54}}));
    // The 38 gold asked for leaves 1860 - 38 = 1822. The id in this answer, 77, is the one the use
    // request must carry, since the item had no bag entry before.
    answer(0, {{"state", 1}, {"gold", 1822}, {"id", 77}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 1822);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "useBagItems");
    EXPECT_EQ(sent[1].data, (Json{{"id", 77}, {"count", 1}}));
    answer(1, {{"state", 0}});
    EXPECT_EQ(sent.size(), 2u);  // not used: no reload
}

TEST_F(ResInfoTest, CloseSlidesTheLatestWindowOutAndTheGoldRowNeverOpens) {
    // Asking the gold row to open must add no panel, so the count stays at 6.
    window->expandIndex(0);
    advance(0.3);
    EXPECT_EQ(window->listView()->getItemCount(), 6u);
    tap(window->findByPath("node_bg/btn_close"));
    // Right after the tap the window is still on the scene, because it slides out first. It must
    // be gone 0.4 s later.
    EXPECT_NE(window->getParent(), nullptr);
    advance(0.4);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(ViewManager::isViewOpen(window));
    ResInfo::close();  // none open: nothing
    // The test still holds the window here, off the scene, while two more ticks' worth of time
    // goes by.
    advance(2);
}

}  // namespace
