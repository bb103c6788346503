/*
 * Holds the item and store tables to known ids, sub-types and prices, and checks the bag order,
 * the use buttons and the store tabs built on them. The two tables are joined by item id: each
 * priced item must also have an item row. Tab functions take a list of ids in any order, filter
 * and sort it, and log the ids they cannot resolve, so the log is cleared before such calls.
 */
#include "app/data/gItem.h"

#include <map>

#include "app/data/TablesFixture.h"
#include "app/data/gStore.h"

namespace {

using ItemTest = TablesFixture;

TEST_F(ItemTest, TheFirstElevenItemsAreResourceItems) {
    const int stype[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    for (int id = 1; id <= 11; ++id) {
        const gItem::Row* r = gItem::get(id);
        ASSERT_NE(r, nullptr) << id;
        char icon[64];
        // Pads to two digits, so id 1 gives icon_item01.png and id 11 gives icon_item11.png.
        std::snprintf(icon, sizeof icon, "res/pic/common/item/icon_item%02d.png", id);
        EXPECT_EQ(r->icon, icon);
        EXPECT_EQ(r->name, "Item_Name_" + std::to_string(id));
        EXPECT_EQ(r->desc, "Item_Description_" + std::to_string(id));
        EXPECT_EQ(r->btype, 1) << id;
        EXPECT_EQ(r->stype, stype[id - 1]) << id;
        EXPECT_EQ(r->iconeffect, 0) << id;
        EXPECT_EQ(r->use, 1) << id;
    }
}

TEST_F(ItemTest, TheStoreIsCompleteAndEveryPricedItemHasARow) {
    const std::map<int, int> prices = {
        {1, 210}, {2, 18},   {3, 98},   {4, 18},   {5, 98},      {6, 18},   {7, 98},   {8, 18},   {9, 98},   {10, 18},
        {11, 98}, {12, 160}, {13, 160}, {14, 160}, {15, 160},    {16, 160}, {17, 38},  {18, 88},  {19, 38},  {20, 88},
        {21, 18}, {22, 88},  {23, 28},  {24, 48},  {25, 118},    {26, 98},  {27, 98},  {28, 10},  {29, 10},  {30, 10},
        {31, 10}, {32, 480}, {33, 380}, {34, 960}, {35, 2800},   {36, 500}, {37, 500}, {38, 500}, {39, 500}, {40, 28},
        {41, 98}, {42, 8},   {43, 28},  {44, 15},  {45, 4},      {46, 38},  {47, 4},   {48, 38},  {49, 4},   {50, 38},
        {51, 4},  {52, 38},  {53, 4},   {54, 38},  {146, 12000}, {148, 480}};
    ASSERT_EQ(prices.size(), 56u);
    // With the price check on each listed id below, the equal count leaves no room for a store row
    // outside this list.
    EXPECT_EQ(gStore::rows().size(), 56u);
    for (const auto& [id, price] : prices) {
        EXPECT_EQ(gStore::price(id), price) << id;
        EXPECT_NE(gItem::get(id), nullptr) << id;
    }
    for (int id = 55; id <= 145; ++id) EXPECT_FALSE(gStore::price(id)) << id;
    EXPECT_EQ(gStore::get(43)->price, 28);  // the command book's offer
}

TEST_F(ItemTest, TheBagSortsByTabThenSubTypeThenId) {
    gItem::Row a;
    // The largest three-digit sub-type and id in tab 1 must still score below the smallest ones in
    // tab 2.
    a.btype = 1, a.stype = 999, a.id = 999;
    gItem::Row b;
    b.btype = 2, b.stype = 1, b.id = 1;
    EXPECT_LT(gItem::bagScore(a), gItem::bagScore(b));  // tab 1 before tab 2, whatever the sub-types
    gItem::Row huge;
    huge.btype = 5000, huge.stype = 0, huge.id = 1;
    // 5000 * 1000000 + 0 + 1 = 5000000001, which does not fit in 32 bits, so the score has to be
    // computed in 64.
    EXPECT_EQ(gItem::bagScore(huge), 5000000001LL);

    // Items 45 (crystal, sub-type 6), 2 and 47 (iron ore, 2), 1 (1) and 17 (battle tab).
    const int owned[] = {45, 17, 47, 2, 1, 9999};
    clearLog();
    // Items 2 and 47 share a sub-type, so their ids decide. Item 17 is left for tab 2, and 9999 is
    // skipped with a log line instead of failing the call.
    EXPECT_EQ(gItem::bagTab(owned, 1), (std::vector<int>{1, 2, 47, 45}));
    EXPECT_TRUE(logContains("item 9999 has no row"));
    EXPECT_EQ(gItem::bagTab(owned, 2), (std::vector<int>{17}));
    EXPECT_TRUE(gItem::bagTab(owned, 3).empty());
}

TEST_F(ItemTest, UseButtonsFollowUseCountAndTheRelocationItem) {
    struct Case {
        int id, owned;
        bool use, many;
    };
    // Item 2 gets the many button with five owned but not with one. Item 40 has a single use
    // button even with five, and item 42 has neither, however many are owned.
    for (const Case& c :
         {Case{2, 1, true, false}, Case{2, 5, true, true}, Case{40, 5, true, false}, Case{42, 50, false, false}}) {
        const gItem::Row& r = *gItem::get(c.id);
        EXPECT_EQ(gItem::showsUseButton(r), c.use) << c.id;
        EXPECT_EQ(gItem::showsManyUseButton(r, c.owned), c.many) << c.id;
    }
}

TEST_F(ItemTest, TheStoreTabListsItsTabInIdOrderWithPrices) {
    const int onSale[] = {48, 3, 17, 60, 1, 146};
    clearLog();
    // The ids arrive unsorted and come back in id order. Item 60 is dropped because it has no
    // price row, and 17 is in neither of the two tabs asked for.
    EXPECT_EQ(gStore::storeTab(onSale, 1), (std::vector<int>{1, 3, 48}));
    EXPECT_EQ(gStore::storeTab(onSale, 3), (std::vector<int>{146}));
    EXPECT_TRUE(logContains("store: item 60 has no store.json row"));
}

}  // namespace
