// The lucky draw window with its replies given by hand: the page states, the
// buy panel's cost and gold question, the draw with its shown prizes, the free
// draws, the senior lock and pulse, and replies that name no prize of the page.
#include "app/views/lottery/LotteryMainView.h"

#include <gtest/gtest.h>

#include <set>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"

namespace {

using engine::Json;
using LuckyDraw::State;

// Opens the draw window in a scene and plays the server by answering its requests by hand. Page 1
// is the normal draw and page 2 the senior one.
class LotteryMainViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The prize rows and names come from these tables. A failure here ends the setup, and the
        // test body doesn't run.
        ASSERT_TRUE(loadGameTables());
        // A source built from a fixed number replaces the usual one, so the prizes picked for the
        // other boxes don't vary between runs.
        LotteryMainView::setRandomSource(std::make_shared<RandomTable>(42));
        // Level 20 is above the senior page's limit of 15, and 100 gold covers the highest cost
        // used here, which is 45. Tests that need a lock or a lack of gold set their own record.
        record(20, 100);
        PlayerData::getInstanse()->getGametipsVO = {{"normalDraw", 0}, {"seniorDraw", 0}};
    }
    void TearDown() override {
        // The window is released first, while the tables and the random source it works with are
        // still in place.
        window.reset();
        LotteryMainView::setRandomSource(nullptr);
        clearGameTables();
        UiKitFixture::TearDown();
    }
    void record(int lv, int gold) { setPlayerRecord({{"playerId", 10001}, {"lv", lv}, {"gold", gold}}); }
    void open(int page, int64_t coins) {
        window = LotteryMainView::open(scene(), page);
        // An ASSERT in a helper leaves only the helper, so the failure is recorded but the calling
        // test goes on.
        ASSERT_NE(window, nullptr);
        advance(0.4);
        ASSERT_NE(last("getCostItemNum"), nullptr);
        // The window asks for the number of coins once it is open. Until this answer comes the
        // page can't tell whether to offer a draw or a purchase, so the tests begin after it.
        answer("getCostItemNum", {{"baseId", 56}, {"count", coins}});
    }
    const Connect::Request* last(const std::string& method) { return lastSent(method); }
    std::shared_ptr<LotteryView> page(int type) { return window->page(type); }
    bool shown(int type, const char* panel) {
        auto p = page(type)->layout().find(panel);
        // A panel that doesn't exist counts as hidden.
        return p && p->isVisible();
    }
    std::string drawText(int type) { return textAt(page(type)->layout().root, "Panel_draw/Text_draw"); }
    void tapBuy(int type) { tap(page(type)->layout().find("Button_buy")); }

    std::shared_ptr<LotteryMainView> window;
};

TEST_F(LotteryMainViewTest, TheLayoutHasEveryNodeAPageFills) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  LotteryView::kLayout,
                  {"Panel_draw", "Text_draw", "Text_coin", "Panel_boxes", "Image_box", "Image_box/Image_light",
                   "Image_box/Image_prize", "Panel_lock", "Panel_buy", "Text_buy", "Image_cost", "Text_cost",
                   "Button_buy", "Panel_prize", "Image_openbox", "Image_reward", "Text_reward_name",
                   "Text_reward_desc", "Button_confirm"}),
              std::vector<std::string>{});
}

// A normal draw takes 1 coin and a senior draw 3, and each missing coin costs 15 gold. Page 2 with
// 1 coin lacks 2, so the panel shows 2 * 15 = 30.
TEST_F(LotteryMainViewTest, TheBuyPanelCostsFifteenGoldAMissingCoin) {
    struct Case {
        int page;
        int64_t coins;
        int64_t cost, shortfall;
    };
    const Case cases[] = {{1, 0, 15, 1}, {2, 1, 30, 2}, {2, 0, 45, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " coins " + std::to_string(c.coins));
        // Forgets the previous row's requests, so last() can't return a purchase made by an
        // earlier window.
        sent.clear();
        open(c.page, c.coins);
        EXPECT_EQ(page(c.page)->state(), State::Buy);
        EXPECT_TRUE(shown(c.page, "Panel_buy"));
        EXPECT_EQ(textAt(page(c.page)->layout().root, "Panel_buy/Text_cost"), std::to_string(c.cost));
        EXPECT_EQ(drawText(c.page), StringRes::text("luky_unenough" + std::to_string(c.page)));
        EXPECT_EQ(textAt(page(c.page)->layout().root, "Panel_draw/Text_coin"), StringRes::format("dailyluck", c.coins));
        tapBuy(c.page);
        ASSERT_NE(last("buyCostItems"), nullptr);
        // The request carries the number of missing coins, not the price; the gold is worked out
        // again on the reply.
        EXPECT_EQ(last("buyCostItems")->data, (Json{{"id", 56}, {"num", c.shortfall}}));
        window->removeFromParent();
    }
}

TEST_F(LotteryMainViewTest, GoldEqualToTheCostBuysAndOneLessAsksForRecharge) {
    record(20, 14);
    open(1, 0);
    tapBuy(1);
    // The dialog is given the cost, the gold held and the gap: 15, 14 and 1. The purchase request
    // must not go out at all.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 15, 14, 1));
    EXPECT_EQ(last("buyCostItems"), nullptr);
    tapDialogAt("Button_cancel");
    window->removeFromParent();

    record(20, 15);
    open(1, 0);
    tapBuy(1);
    ASSERT_NE(last("buyCostItems"), nullptr);
    // State 0 is a refusal. The page must go by that state and stay on the buy panel.
    answer("buyCostItems", {{"state", 0}, {"gold", 15}, {"count", 0}});
    EXPECT_EQ(page(1)->state(), State::Buy) << "a refused purchase changes nothing";
    // Gold and coins are taken from the reply, not worked out by the window. One coin is enough
    // for a normal draw, so the page moves on to picking a box.
    answer("buyCostItems", {{"state", 1}, {"gold", 0}, {"count", 1}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 0);
    EXPECT_EQ(window->coins()->count, 1);
    EXPECT_EQ(page(1)->state(), State::Pick);
    EXPECT_FALSE(shown(1, "Panel_buy"));
    EXPECT_EQ(drawText(1), StringRes::format("luky_enough", 1));
}

TEST_F(LotteryMainViewTest, ADrawOpensTheChosenBoxOnTheWonRowAndTheOthersOnEightOtherRows) {
    // Three coins pay for exactly one senior draw, which is why the page ends on the buy panel
    // after the prize is confirmed.
    open(2, 3);
    ASSERT_EQ(page(2)->state(), State::Pick);
    auto icon = page(2)->layout().find("Image_reward");
    // Read before the draw, because the icon is moved to the chosen box when the prize is shown.
    const engine::Vec2 home = icon->getPosition();
    tap(page(2)->boxes()[3]);  // box 4
    ASSERT_NE(last("draw"), nullptr);
    // The boxes are counted from 0 in the code but from 1 in the request, so boxes()[3] is sent as
    // 4. The type is one less than the page number.
    EXPECT_EQ(last("draw")->data, (Json{{"index", 4}, {"type", 1}}));
    answer("draw", {{"id", 30}, {"count", 0}});
    EXPECT_EQ(page(2)->state(), State::Opened);
    EXPECT_TRUE(shown(2, "Panel_prize"));
    EXPECT_EQ(drawText(2), StringRes::text("item_to_bag"));
    const auto rows = page(2)->shownRows();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3], 30);
    // A set drops repeats, so a size of 8 proves that the eight other boxes show different rows.
    // The range 22 to 42 keeps them within the senior page's prizes.
    std::set<int> others;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k == 3) continue;
        EXPECT_NE(rows[k], 30);
        EXPECT_GE(rows[k], 22);
        EXPECT_LE(rows[k], 42);
        others.insert(rows[k]);
    }
    EXPECT_EQ(others.size(), 8u);
    EXPECT_FALSE(page(2)->boxes()[3]->isVisible()) << "the chosen box is hidden";
    EXPECT_TRUE(page(2)->boxes()[0]->getChildByName("Image_prize")->isVisible());
    // Row 30 is 1 item 24.
    EXPECT_EQ(textAt(page(2)->layout().root, "Panel_prize/Text_reward_name"), StringRes::text("Item_Name_24") + " x1");
    EXPECT_EQ(window->coins()->count, 0);
    // The prize flies from the chosen box to its place in the prize panel.
    EXPECT_NE(icon->getPosition().x, home.x);
    // Half a second is enough for the flight to end, and the icon must then be back exactly where
    // the layout put it.
    advance(0.5);
    EXPECT_FLOAT_EQ(icon->getPosition().x, home.x);
    EXPECT_FLOAT_EQ(icon->getPosition().y, home.y);

    tap(page(2)->layout().find("Button_confirm"));
    EXPECT_EQ(page(2)->state(), State::Buy) << "no coins left";
}

TEST_F(LotteryMainViewTest, ADrawReplyNamingARowOutsideThePageIsIgnored) {
    open(1, 1);
    tap(page(1)->boxes()[0]);
    // Row 22 belongs to the senior page, while 0 and 99 are on neither. Each reply also claims
    // that no coins are left, so a count still at 1 shows that the whole reply was dropped, not
    // just its prize.
    for (int row : {22, 0, 99}) {
        answer("draw", {{"id", row}, {"count", 0}});
        EXPECT_EQ(page(1)->state(), State::Pick) << row;
        EXPECT_EQ(window->coins()->count, 1) << row;
    }
}

TEST_F(LotteryMainViewTest, AFreeDrawShowsItsButtonAndIsCountedOffOnceUsed) {
    // Set before opening, since the page picks its first state from this count.
    PlayerData::getInstanse()->getGametipsVO["normalDraw"] = 1;
    open(1, 5);
    EXPECT_EQ(page(1)->state(), State::Buy) << "free draws show the buy panel even with coins";
    EXPECT_EQ(drawText(1), StringRes::text("gain_free_lottery"));
    EXPECT_FALSE(page(1)->layout().find("Text_cost")->isVisible());
    // In this state the same button claims the free draw: it sends no purchase and goes straight
    // to picking a box.
    tapBuy(1);
    EXPECT_EQ(last("buyCostItems"), nullptr);
    EXPECT_EQ(page(1)->state(), State::Pick);
    EXPECT_EQ(drawText(1), StringRes::text("free_lottery_des"));
    tap(page(1)->boxes()[8]);
    // The coin count stays at 5, as a free draw doesn't use one. The free count goes from 1 to 0
    // when this reply arrives.
    answer("draw", {{"id", 7}, {"count", 5}});
    EXPECT_EQ(PlayerData::getInstanse()->getGametipsVO["normalDraw"], 0);
    tap(page(1)->boxes()[8]);
    // This draw is paid with a coin, 5 to 4. The free count is already 0 and must not fall to -1.
    answer("draw", {{"id", 8}, {"count", 4}});
    EXPECT_EQ(PlayerData::getInstanse()->getGametipsVO["normalDraw"], 0) << "stays at 0";
}

TEST_F(LotteryMainViewTest, TheSeniorTabIsMarkedLockedBelowFifteenYetSelectable) {
    // Level 14 is one below the limit, the highest level at which the page is still locked.
    record(14, 100);
    open(1, 0);
    EXPECT_TRUE(window->isLocked(2));
    EXPECT_FALSE(window->seniorPulsing()) << "a locked senior tab does not pulse";
    // The tabs are counted from 0, so tabs()[1] is the senior page. The lock doesn't stop the tap:
    // the page opens and shows its lock panel instead of the draw.
    tap(window->tabs()[1]);
    EXPECT_TRUE(page(2)->isVisible());
    EXPECT_FALSE(page(1)->isVisible());
    EXPECT_EQ(page(2)->state(), State::Locked);
    EXPECT_TRUE(shown(2, "Panel_lock"));
    EXPECT_FALSE(shown(2, "Panel_draw"));
}

TEST_F(LotteryMainViewTest, TheSeniorTitlePulsesOnlyWhileTheNormalPageShows) {
    open(1, 0);
    EXPECT_FALSE(window->isLocked(2));
    EXPECT_TRUE(window->seniorPulsing());
    // Switching there and back shows that the pulse is started again, not just stopped once.
    tap(window->tabs()[1]);
    EXPECT_FALSE(window->seniorPulsing());
    tap(window->tabs()[0]);
    EXPECT_TRUE(window->seniorPulsing());
}

TEST_F(LotteryMainViewTest, OpeningOnTheSeniorPageShowsItFirst) {
    open(2, 0);
    EXPECT_TRUE(page(2)->isVisible());
    EXPECT_FALSE(page(1)->isVisible());
    // The pulse draws attention to the senior tab, so it must be off from the start when that page
    // is already showing.
    EXPECT_FALSE(window->seniorPulsing());
}

}  // namespace
