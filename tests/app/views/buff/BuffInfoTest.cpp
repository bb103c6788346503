// The buff window on recorded requests: order, rows, times, the detail
// panels, use and buy-and-use, and the refresh that re-points the rows.
#include <gtest/gtest.h>

#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/buff/BuffInfo.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/prompt/PromptView.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Builds one element of an openBuff reply. The items are the player's bag entries for that buff,
// each with a templateId, a count and an id. The effect stays 0 unless the caller overwrites it,
// as the territory-war test does.
Json entry(int id, double time, Json items = Json::array()) {
    return {{"templateId", id}, {"time", time}, {"effect", 0}, {"buffItemsVOs", std::move(items)}};
}

class BuffInfoTest : public BuffWindowFixture {
protected:
    // The window gets a parent of its own, so open() has only that node's children to search. The
    // 100 gold is enough for the 38 gold item bought below and is the balance a refused purchase
    // must leave untouched.
    void SetUp() override {
        BuffWindowFixture::SetUp();
        parent = engine::Node::create();
        scene()->addChild(parent, 10);
        setPlayerRecord({{"gold", 100}});
    }
    void TearDown() override {
        window.reset();
        BuffWindowFixture::TearDown();
    }
    // Opens the window on the reply given to its openBuff, slid in.
    void open(const Json& reply) {
        // Expects an empty request log, because the opening request is checked and answered as
        // number 0. A test that opens the window a second time must clear sent and remove the old
        // window first. A failed ASSERT here leaves only this helper, and the calling test runs
        // on.
        BuffInfo::show(parent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, "BuffAction");
        EXPECT_EQ(sent[0].method, "openBuff");
        EXPECT_EQ(sent[0].data, Json::object());
        EXPECT_TRUE(sent[0].isShowUI);
        answer(0, reply);
        for (const auto& c : parent->getChildren()) {
            if (auto w = std::dynamic_pointer_cast<BuffInfo>(c)) window = w;
        }
        ASSERT_NE(window, nullptr);
        advance(0.4);
    }
    // A missing row is reported with its buff id, but EXPECT does not stop the test, so the caller
    // still receives the null.
    NodePtr row(int buffId) {
        auto r = window->rowOf(buffId);
        EXPECT_NE(r, nullptr) << "no row of buff " << buffId;
        return r;
    }
    // The detail panel right below a buff's row, or null.
    NodePtr detailBelow(int buffId) {
        auto list = window->listView();
        // The panel is a list item of its own, inserted straight after its row: with the row at
        // index 0 it sits at index 1. The name check tells it from the next buff's row, which
        // takes that place while the panel is closed.
        const long at = list->getIndex(engine::nodeCast<engine::Widget>(row(buffId)));
        auto next = list->getItem(at + 1);
        return next && next->getName() == "content_dtl" ? next : nullptr;
    }
    // A toggle: a second call on the same buff closes its panel again. The wait gives the list
    // time to change before it is inspected.
    void expand(int buffId) {
        tap(row(buffId));
        advance(0.3);
    }
    // Also false when the row has no such check box, so a false result alone does not show that
    // the box exists.
    bool ticked(int buffId) {
        auto box = engine::nodeCast<engine::CheckBox>(row(buffId)->seekNodeByName("check_detail"));
        return box && box->isSelected();
    }

    NodePtr parent;
    std::shared_ptr<BuffInfo> window;
};

TEST(BuffSort, LongerTimesLeadAndEqualTimesGoByBuffId) {
    struct Case {
        std::vector<std::pair<int, double>> entries;  // (templateId, time)
        std::vector<int> order;
    };
    // The second case puts a negative time behind zero: 7200, 60, 0, -1 gives 6, 7, 5, 10. In the
    // third all times are equal and the ids decide as numbers, so 10 comes after 9.
    const Case cases[] = {
        {{{3, 300}, {1, 0}, {2, 300}, {4, 0}}, {2, 3, 1, 4}},
        {{{10, -1}, {5, 0}, {7, 60}, {6, 7200}}, {6, 7, 5, 10}},
        {{{9, 0}, {8, 0}, {1, 0}, {10, 0}}, {1, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        std::vector<BuffInfoVO> list;
        for (auto [id, time] : c.entries) {
            BuffInfoVO e;
            e.templateId = id;
            e.time = time;
            list.push_back(e);
        }
        BuffInfo::sortBuffs(list);
        std::vector<int> order;
        for (const auto& e : list) order.push_back(static_cast<int>(e.templateId));
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(BuffInfoTest, TheLayoutHasEveryNodeTheWindowUses) {
    // missingNames is expected to return an empty list; on failure the assertion prints the names
    // that were not found.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  BuffInfo::kLayout, {"node_bg", "text_title", "btn_close", "listView_content", "item_main",
                                      "icon_item", "text_info", "check_detail", "icon_time", "text_time", "content_dtl",
                                      "item_detail", "icon_dtl", "num_coin", "text_num", "btn_use", "btn_buy"}),
              std::vector<std::string>{});
}

TEST_F(BuffInfoTest, RowsFollowTheSortedReplyWithRunningTimesShown) {
    open(Json::array({entry(3, 300), entry(1, 0), entry(2, 300), entry(4, 0)}));
    EXPECT_EQ(window->rowBuffs(), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(textAt(window, "node_bg/text_title"), "增益效果");
    EXPECT_TRUE(ViewManager::isViewOpen(window));
    EXPECT_EQ(textAt(row(2), "text_info"), "提高铁矿的产量");
    EXPECT_TRUE(visible(row(2), "icon_time"));
    // 300 s is five minutes, and the day, hour and second parts are printed even when they are
    // zero.
    EXPECT_EQ(textAt(row(2), "text_time"), "0d0h5m0s");
    EXPECT_FALSE(visible(row(1), "icon_time"));
    EXPECT_FALSE(visible(row(4), "icon_time"));
    EXPECT_TRUE(visible(row(1), "check_detail"));
    // Opening also stores the list in the shared player state, already sorted: buff 2 is first
    // there although the reply began with buff 3.
    ASSERT_EQ(PlayerData::getInstanse()->buffInfos.size(), 4u);
    EXPECT_EQ(PlayerData::getInstanse()->buffInfos[0].templateId, 2);
}

TEST_F(BuffInfoTest, TimesAreRedrawnEverySecondFromTheEntriesThePlayerStateHolds) {
    open(Json::array({entry(2, 300), entry(1, 0)}));
    auto& list = PlayerData::getInstanse()->buffInfos;
    // The indexes follow the sorted order, so 0 is buff 2 with its 300 s. Writing to the player
    // state directly shows that the redraw reads from there and not from a copy in the rows.
    list[0].time = 0;     // buff 2 ran out
    list[1].time = 3700;  // buff 1 started
    // Together with the 0.4 s spent in open() this makes 0.9 s, just short of a redraw; the 0.6 s
    // that follow cross the one-second mark.
    advance(0.5);
    EXPECT_TRUE(visible(row(2), "icon_time"));  // not before the next second
    advance(0.6);
    EXPECT_FALSE(visible(row(2), "icon_time"));
    ASSERT_TRUE(visible(row(1), "icon_time"));
    // 3700 s less the tick's counting meanwhile.
    EXPECT_EQ(textAt(row(1), "text_time").substr(0, 6), "0d1h1m");
}

TEST_F(BuffInfoTest, TheTerritoryWarBuffIsAPlainRowLastInTheList) {
    struct Case {
        double time;
        double effect;
        const char* info;
        const char* label;
    };
    // Only a negative time counts as active here, and then the effect is shown as a percentage:
    // 0.125 becomes 12.5%. At zero or above the text says 0%, whatever the effect is.
    const Case cases[] = {
        {-1, 0.05, "领土战加成：全部资源产量提高5%", "已激活"},
        {-1, 0.125, "领土战加成：全部资源产量提高12.5%", "已激活"},
        {0, 0.05, "领土战加成：全部资源产量提高0%", "未激活"},
        {600, 0.05, "领土战加成：全部资源产量提高0%", "未激活"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // open() expects exactly one logged request and looks for the window among the parent's
        // children, so the previous round's request and window have to go first.
        sent.clear();
        if (window) window->removeFromParent();
        Json war = entry(10, c.time);
        war["effect"] = c.effect;
        open(Json::array({war, entry(1, 0), entry(6, 0)}));
        // With 600 s the buff would sort ahead of the two idle ones, so last place is only checked
        // for a negative time.
        if (c.time < 0) {
            EXPECT_EQ(window->rowBuffs().back(), 10);
        }
        auto plain = row(10);
        EXPECT_EQ(textAt(plain, "text_info"), c.info);
        EXPECT_TRUE(visible(plain, "icon_time"));
        EXPECT_EQ(textAt(plain, "text_time"), c.label);
        EXPECT_FALSE(visible(plain, "check_detail"));
        // Tapping this row must add no panel, which would show as one more list item.
        const size_t items = window->listView()->getItemCount();
        expand(10);
        EXPECT_EQ(window->listView()->getItemCount(), items);
        // Long enough for a redraw, which must leave the label alone and not turn it into a
        // running time.
        advance(1.1);
        EXPECT_EQ(textAt(plain, "text_time"), c.label);
    }
}

TEST_F(BuffInfoTest, ARowOpensToItsItemsWithCountsPricesAndButtonsAndClosesAgain) {
    // The reply lists only the owned item, template 3. The panel still shows all three items of
    // buff 2, the other two with a count of 0 and the buy button.
    open(Json::array({entry(2, 300, Json::array({{{"templateId", 3}, {"count", 2}, {"id", 900}}})), entry(4, 0)}));
    expand(2);
    EXPECT_TRUE(ticked(2));
    auto panel = detailBelow(2);
    ASSERT_NE(panel, nullptr);
    struct Expect {
        const char* title;
        const char* price;
        const char* owned;
        bool canUse;
    };
    const Expect items[] = {{"铁矿增产令", "18", "拥有：0", false},
                            {"高级铁矿增产令", "98", "拥有：2", true},
                            {"全面增产令", "210", "拥有：0", false}};
    const auto& rows = panel->getChildren();
    ASSERT_EQ(rows.size(), 3u);
    const float rowHeight = rows[0]->getContentSize().height;
    EXPECT_FLOAT_EQ(panel->getContentSize().height, 3 * rowHeight);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i].title);
        EXPECT_EQ(textAt(rows[i], "text_title"), items[i].title);
        EXPECT_EQ(textAt(rows[i], "num_coin"), items[i].price);
        EXPECT_EQ(textAt(rows[i], "text_num"), items[i].owned);
        EXPECT_EQ(visible(rows[i], "btn_use"), items[i].canUse);
        EXPECT_EQ(visible(rows[i], "btn_buy"), !items[i].canUse);
        // Positions count up from the bottom of the panel: the first of the three rows sits at two
        // row heights, the last at 0.
        EXPECT_FLOAT_EQ(rows[i]->getPositionY(), (2 - static_cast<float>(i)) * rowHeight);
    }

    expand(2);
    EXPECT_FALSE(ticked(2));
    EXPECT_EQ(detailBelow(2), nullptr);
}

TEST_F(BuffInfoTest, UsingTheLastItemSwitchesToBuyAndTheRefreshRepointsTheRowsInPlace) {
    open(Json::array(
        {entry(2, 300, Json::array({{{"templateId", 3}, {"count", 1}, {"id", 900}}})), entry(3, 120), entry(1, 0)}));
    ASSERT_EQ(window->rowBuffs(), (std::vector<int>{2, 3, 1}));
    expand(2);
    // The second row of the panel is template 3, the one item held.
    auto item = detailBelow(2)->getChildren()[1];
    tap(item->seekNodeByName("btn_use"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].action, "BagAction");
    EXPECT_EQ(sent[1].method, "useBagItems");
    // The request names the bag entry, 900, and not the item's template id, 3.
    EXPECT_EQ(sent[1].data, (Json{{"id", 900}, {"count", 1}}));
    EXPECT_TRUE(sent[1].isShowUI);

    // The count in the reply is what is left. At 0 the row changes to buying at once, and a new
    // openBuff goes out; the success message waits for that second reply.
    answer(1, {{"state", 1}, {"count", 0}});
    EXPECT_EQ(textAt(item, "text_num"), "拥有：0");
    EXPECT_TRUE(visible(item, "btn_buy"));
    EXPECT_FALSE(visible(item, "btn_use"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].method, "openBuff");
    EXPECT_EQ(sent[2].data, Json::object());
    EXPECT_TRUE(sent[2].isShowUI);
    EXPECT_FALSE(toastShown("成功使用高级铁矿增产令"));  // after the refresh

    // Buff 1 now runs longest and buff 3 is no longer listed.
    const double buff3Left = PlayerData::getInstanse()->buffInfos[1].time;
    // The values give 7 days 5 minutes and 10 days 10 hours (864000 + 36000 s). Buff 1 now leads
    // the stored list, yet the rows keep their places, so each row has to find its entry by buff
    // id and not by position.
    answer(2, Json::array({entry(2, 604800 + 300), entry(1, 900000)}));
    EXPECT_EQ(window->rowBuffs(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(textAt(row(2), "text_time"), "7d0h5m0s");
    EXPECT_TRUE(visible(row(1), "icon_time"));
    EXPECT_EQ(textAt(row(1), "text_time"), "10d10h0m0s");
    EXPECT_TRUE(visible(row(3), "icon_time"));
    // Its entry has left the stored list, so the row goes on showing the time read before the
    // refresh.
    EXPECT_EQ(textAt(row(3), "text_time"), StringTemp::toTime2(buff3Left));
    EXPECT_EQ(PlayerData::getInstanse()->buffInfos[0].templateId, 1);  // the state is sorted
    EXPECT_TRUE(toastShown("成功使用高级铁矿增产令"));
    // The open panel keeps the counts of its own replies.
    EXPECT_EQ(textAt(item, "text_num"), "拥有：0");
}

TEST_F(BuffInfoTest, BuyAndUseBuysThenUsesTheBagEntryThePurchaseNames) {
    open(Json::array({entry(7, 0), entry(1, 0)}));
    expand(7);
    auto item = detailBelow(7)->getChildren()[0];
    tap(item->seekNodeByName("btn_buy"));
    auto dialog = PromptView::currentPage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textAt(dialog, "Text_content"), "是否花费38金币购买1个攻击强化卡？");
    // Opening the dialog sends nothing; the purchase is requested only after the confirmation.
    EXPECT_EQ(sent.size(), 1u);
    tap(dialog->findByPath("Button_ok"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].action, "ShopAction");
    EXPECT_EQ(sent[1].method, "buyShopItems");
    EXPECT_EQ(sent[1].data, (Json{{"id", 17}}));
    EXPECT_TRUE(sent[1].isShowUI);

    // The reply carries the new balance, 100 - 38 = 62, and the id of the bag entry, 555, which
    // the use request that follows must name.
    answer(1, {{"state", 1}, {"gold", 62}, {"id", 555}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 62);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].method, "useBagItems");
    EXPECT_EQ(sent[2].data, (Json{{"id", 555}, {"count", 1}}));
    EXPECT_TRUE(sent[2].isShowUI);
    answer(2, {{"state", 1}, {"count", 0}});
    ASSERT_EQ(sent.size(), 4u);
    // The whole chain is four requests: open, buy, use, and the refresh that a successful use sets
    // off.
    EXPECT_EQ(sent[3].method, "openBuff");
}

TEST_F(BuffInfoTest, RepliesOfAnotherStateChangeNothing) {
    open(Json::array({entry(7, 0, Json::array({{{"templateId", 18}, {"count", 3}, {"id", 41}}}))}));
    expand(7);
    auto cheap = detailBelow(7)->getChildren()[0];
    auto owned = detailBelow(7)->getChildren()[1];
    tap(owned->seekNodeByName("btn_use"));
    // The count of 0 would show in the row if the reply were applied, so the unchanged 3 proves it
    // was ignored. No refresh follows either: the purchase below is request number 2.
    answer(1, {{"state", 0}, {"count", 0}});
    EXPECT_EQ(textAt(owned, "text_num"), "拥有：3");
    EXPECT_TRUE(visible(owned, "btn_use"));

    tap(cheap->seekNodeByName("btn_buy"));
    tap(PromptView::currentPage()->findByPath("Button_ok"));
    // A refused purchase must neither take over the gold value of 1 nor go on to use entry 9, so
    // the log stays at three requests.
    answer(2, {{"state", 2}, {"gold", 1}, {"id", 9}});
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 100);

    // Too little gold: the recharge offer, nothing sent.
    setPlayerRecord({{"gold", 10}});
    // The price of 38 against 10 gold leaves 28 short, the three numbers the message has to show.
    tap(cheap->seekNodeByName("btn_buy"));
    EXPECT_EQ(textAt(PromptView::currentPage(), "Text_content"),
              "需要38金币，当前拥有10金币，还差28金币。是否前往充值？");
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(BuffInfoTest, AnUnknownBuffGetsNoRowAndABadListNoRows) {
    // Buff 99 has the longest time but no row, and the entry whose id is a string is passed over
    // without losing the valid one.
    open(Json::array({entry(2, 10), entry(99, 500), {{"templateId", "x"}}}));
    EXPECT_EQ(window->rowBuffs(), (std::vector<int>{2}));
    window->removeFromParent();
    sent.clear();
    // Dropping the old pointer makes the null check in open() prove that a new window was found.
    window.reset();
    // An object in place of the array still opens the window, only without rows.
    open(Json{{"code", 3}});
    EXPECT_TRUE(window->rowBuffs().empty());
}

TEST_F(BuffInfoTest, TheCloseButtonSlidesTheWindowOutAndRemovesIt) {
    open(Json::array({entry(2, 300)}));
    tap(window->findByPath("node_bg/btn_close"));
    // Still attached right after the tap, because removal waits for the slide to end.
    EXPECT_NE(window->getParent(), nullptr);
    advance(0.4);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(ViewManager::isViewOpen(window));
    advance(2);  // its timer is gone with it
}

}  // namespace
