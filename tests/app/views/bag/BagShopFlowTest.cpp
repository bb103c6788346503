// The bag, the shop and the lucky draw in the city against the devserver:
// gold and items change only by the server's word.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/data/draw.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/Bag.h"
#include "app/views/bag/BagAndStore.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/views/lottery/LotteryMainView.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/BagShop.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// These tests tap their way in from the city and let the devserver answer. Each waits with
// settle() or pumpUntil() before it compares the client's data with the server's.
class BagShopFlowTest : public CityWindowFixture {
protected:
    // The wait lets the window come in, and settle() lets the requests it sent on opening be
    // answered, so callers find a filled page.
    void tapBottom(const char* name) {
        tap(city->BottomUI().find(std::string("ListView_1/") + name));
        advance(0.4);
        settle();
    }
    // Rows carry the item id as their name; null means the shop page does not list the item at
    // present.
    std::shared_ptr<engine::Widget> storeRow(const std::shared_ptr<BagAndStore>& w, int id) {
        for (const auto& r : w->storePage().find<engine::ListView>("ListView_list")->getItems()) {
            if (r->getName() == std::to_string(id)) return r;
        }
        return nullptr;
    }
    // Read from the server's own record and not from the client's copy, so comparing the two shows
    // whether they agree. A record without gold counts as 0.
    int64_t serverGold() { return server().world().playerInfo(10001)->value("gold", 0); }
};

TEST_F(BagShopFlowTest, AShopPurchaseWithGoldEqualToThePriceGoesAheadAfterTheConfirmation) {
    // Both sides need the 28. The client compares its own copy with the price before it puts the
    // question, and the server charges from its record.
    server().world().patchPlayerInfo(10001, {{"gold", 28}});
    pd()->setBasicField("gold", 28);
    tapBottom("Button_5");
    auto window = windowOnCity<BagAndStore>();
    ASSERT_NE(window, nullptr);
    // Item 40 is listed under this category, and storeRow() sees just the rows of the open one.
    tap(window->storePage().find("Button_Else"));
    auto row = storeRow(window, 40);  // the relocation order, 28 gold
    ASSERT_NE(row, nullptr);
    tap(row->seekNodeByName("Button_buy"));
    ASSERT_NE(PromptView::currentPage(), nullptr);
    // The question is on screen and nothing has been asked of the server yet.
    EXPECT_TRUE(requestsOf("ShopAction", "buyShopItems").empty());
    tapDialogAt("Button_ok");
    settle();
    // The client's gold falls when the server's answer comes in, so the test waits for that before
    // it reads the server's side.
    ASSERT_TRUE(pumpUntil([this] { return pd()->basic().gold == 0; }));
    EXPECT_EQ(serverGold(), 0);
    EXPECT_EQ(devserver::bagCount(server().world(), 10001, 40), 2);
}

TEST_F(BagShopFlowTest, AnOpenedChestPutsItsContentsInTheBag) {
    tapBottom("Button_6");
    auto window = windowOnCity<BagAndStore>();
    ASSERT_NE(window, nullptr);
    tap(window->bagPage().find("Button_Chest"));
    settle();  // its resetItemsNewCount
    const auto chests = window->bagRows();
    ASSERT_FALSE(chests.empty());
    const int64_t crystalChest = chests.front();  // item 12, the first chest in bag order
    ASSERT_EQ(Bag::entry(*pd(), crystalChest)->templateId, 12);
    // Taken before the use, because opening the window has already loaded the bag. One more load
    // is the sign that the chest's reply was handled.
    const size_t loads = requestsOf("BagAction", "openBag").size();
    tap(window->bagRow(crystalChest)->seekNodeByName("Button_use"));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("BagAction", "openBag").size() == loads + 1; }));
    settle();
    bool packs = false;
    // Asks for one entry holding exactly three of item 46 among the entries of category 1.
    for (const auto& e : Bag::entriesOf(*pd(), 1)) packs |= e.templateId == 46 && e.count == 3;
    EXPECT_TRUE(packs) << "three 100K crystal packs";
    // The chest's stack went down by one and its entry remains.
    EXPECT_EQ(Bag::entry(*pd(), crystalChest)->count, 1);
    // The entry is in the data already; this checks that the page lists it too once its category
    // is opened.
    tap(window->bagPage().find("Button_Res"));
    bool listed = false;
    for (int64_t id : window->bagRows()) listed |= Bag::entry(*pd(), id)->templateId == 46;
    EXPECT_TRUE(listed);
}

TEST_F(BagShopFlowTest, PushedNewItemCountsRedrawTheOpenBagsBadges) {
    loadLittleUi();  // the badge template, which the include list loads at start-up
    tapBottom("Button_6");
    auto window = windowOnCity<BagAndStore>();
    ASSERT_NE(window, nullptr);
    // A missing badge and a hidden one both read as "".
    auto badge = [&](const char* button) {
        auto b = window->bagPage().find(button)->getChildByName("Image_7");
        return b && b->isVisible() ? textNamed(b, "Text_num") : std::string();
    };
    EXPECT_EQ(badge("Button_Chest"), "1");
    // One push carries all four counts. When the 4 has appeared on the battle button, the 0 for
    // chests has been handled as well, so the next line need not wait.
    server().pushTo(serverLink(), "notifyItesmCount",
                    {{"itemsType1", 0}, {"itemsType2", 4}, {"itemsType3", 0}, {"itemsType4", 0}});
    ASSERT_TRUE(pumpUntil([&] { return badge("Button_Battle") == "4"; }));
    EXPECT_EQ(badge("Button_Chest"), "");
}

TEST_F(BagShopFlowTest, TheDrawTakesItsCostAndGrantsTheRowTheServerPicked) {
    pd()->getGametipsVO["normalDraw"] = 0;
    // The tips are read, changed and put back as a whole, so the other fields in them survive the
    // patch. The client's copy was set to the same 0 above, before the draw window opens.
    auto tips = server().world().interfaceOf(10001)->value("getGametipsVO", Json::object());
    tips["normalDraw"] = 0;
    server().world().patchInterface(10001, {{"getGametipsVO", tips}});
    tap(city->MiddleUI().find("Button_L2"));
    advance(0.4);
    settle();
    auto window = windowOnCity<LotteryMainView>();
    ASSERT_NE(window, nullptr);
    auto page = window->page(1);
    EXPECT_EQ(window->coins()->count, 2);
    ASSERT_EQ(page->state(), LuckyDraw::State::Pick);
    // The prize may be an item or a unit and is not known until the draw, so both holdings are
    // noted first.
    const Json bagBefore = devserver::bagEntries(server().world(), 10001);
    const Json troopsBefore = server().world().interfaceOf(10001)->value("troops", Json::array());
    // Adds up every entry with the id, so a prize spread over several stacks is still counted in
    // full. Entries without the key add 0.
    auto held = [](const Json& list, const char* idKey, const char* countKey, int64_t id) {
        int64_t n = 0;
        for (const Json& e : list) n += e.value(idKey, 0) == id ? e.value(countKey, int64_t{0}) : 0;
        return n;
    };
    tap(page->boxes()[4]);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return page->state() == LuckyDraw::State::Opened; }));
    EXPECT_EQ(window->coins()->count, 1);
    EXPECT_EQ(devserver::bagCount(server().world(), 10001, 56), 1);
    // The box that was tapped, index 4, is the one that shows the row won.
    const int won = page->shownRows()[4];
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 21);
    const auto prize = draw::prize(won);
    ASSERT_TRUE(prize.has_value());
    // Units go to the troops, counted by baseId and num; anything else goes to the bag, counted by
    // templateId and count.
    if (prize->unit) {
        const Json troops = server().world().interfaceOf(10001)->value("troops", Json::array());
        EXPECT_EQ(held(troops, "baseId", "num", prize->id), held(troopsBefore, "baseId", "num", prize->id) + prize->count);
    } else {
        const Json bag = devserver::bagEntries(server().world(), 10001);
        // The draw itself costs one of item 56. If the prize is that same item, the stack grows by
        // one less than the prize.
        EXPECT_EQ(held(bag, "templateId", "count", prize->id),
                  held(bagBefore, "templateId", "count", prize->id) + prize->count - (prize->id == 56 ? 1 : 0));
    }
    const auto records = requestsOf("DrawAction", "draw");
    ASSERT_EQ(records.size(), 1u);

    // Buying the missing coin: 15 gold, by the server's count.
    const int64_t gold = serverGold();
    // One coin is left, so confirming leads back to the choice of a box. After the next draw there
    // is none, and the same button leads to the purchase.
    tap(page->layout().find("Button_confirm"));
    ASSERT_EQ(page->state(), LuckyDraw::State::Pick);
    tap(page->boxes()[0]);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return window->coins()->count == 0; }));
    tap(page->layout().find("Button_confirm"));
    ASSERT_EQ(page->state(), LuckyDraw::State::Buy);
    tap(page->layout().find("Button_buy"));
    settle();
    ASSERT_TRUE(pumpUntil([&] { return page->state() == LuckyDraw::State::Pick; }));
    // The gold is checked on both sides: 15 less in the server's record and the same figure in the
    // client's copy, with one coin to draw again.
    EXPECT_EQ(serverGold(), gold - 15);
    EXPECT_EQ(pd()->basic().gold, gold - 15);
    EXPECT_EQ(window->coins()->count, 1);
}

}  // namespace
