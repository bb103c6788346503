// The buff catalogue and the warehouse rows: the rows the game fixes, and a
// patched file's broken item lists.
#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"
#include "app/data/gBuff.h"
#include "app/data/gItem.h"
#include "app/data/gResources.h"
#include "app/data/gStore.h"

namespace {

using BuffTablesTest = TablesFixture;

TEST_F(BuffTablesTest, TheTenBuffsWithTheirIconsAndItemsInDisplayOrder) {
    struct Expect {
        const char* icon;
        std::vector<int> items;
    };
    // The position gives the id: entry 0 is buff 1. Buff 10 shares its icon with buff 6 and lists
    // no items, so the item loop below does nothing for it.
    const Expect buffs[] = {
        {"icon_buff_crystal_up.png", {10, 11, 1}}, {"icon_buff_copper.png", {2, 3, 1}},
        {"icon_buff_oil_up.png", {4, 5, 1}},       {"icon_buff_iron_up.png", {6, 7, 1}},
        {"icon_buff_ore_up.png", {8, 9, 1}},       {"icon_buff_protection.png", {23, 24, 25}},
        {"icon_buff_attack_up.png", {17, 18}},     {"icon_buff_hurt_down.png", {19, 20}},
        {"icon_buff_speed_up.png", {21, 22}},      {"icon_buff_protection.png", {}},
    };
    ASSERT_EQ(gBuff::rows().size(), 10u);
    for (int id = 1; id <= 10; ++id) {
        SCOPED_TRACE(id);
        const gBuff::Row* row = gBuff::get(id);
        // A missing row ends the test here, before the pointer is read below.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->icon, std::string("res/pic/buffer/icon/") + buffs[id - 1].icon);
        EXPECT_EQ(row->desc, "buff_descript_" + std::to_string(id));
        EXPECT_TRUE(text(row->desc).has_value());
        // Comparing vectors checks the order as well: 1, 10, 11 would fail for buff 1.
        EXPECT_EQ(row->items, buffs[id - 1].items);
        // Every item listed can be shown and bought.
        for (int item : row->items) {
            EXPECT_NE(gItem::get(item), nullptr) << item;
            EXPECT_TRUE(gStore::price(item).has_value()) << item;
        }
    }
    // Comparing the pointers ties kTerritoryWar to row 10 itself, not just to a row with equal
    // contents.
    EXPECT_EQ(gBuff::find(10), gBuff::get(gBuff::kTerritoryWar));
    EXPECT_EQ(gBuff::find(0), nullptr);
    // The number is 2^32 + 1, whose low 32 bits are 1, so the range has to be checked before the
    // id is narrowed.
    EXPECT_EQ(gBuff::find(4294967297LL), nullptr);  // not buff 1 cut to int
}

TEST_F(BuffTablesTest, TheFiveWarehouseRowsNameTheirResourceItemsAndBoost) {
    struct Expect {
        const char* icon;
        const char* name;
        std::vector<int> items;
    };
    // The first item of each row is also the first item of the buff with the same id: 10 for row
    // 1, 2 for row 2.
    const Expect rows[] = {
        {"res/pic/common/item/icon_item91.png", "水晶", {10, 45, 46}},
        {"res/pic/common/item/icon_item90.png", "铁矿", {2, 47, 48}},
        {"res/pic/common/item/icon_item92.png", "石油", {4, 49, 50}},
        {"res/pic/common/item/icon_item94.png", "铅矿", {6, 51, 52}},
        {"res/pic/common/item/icon_item93.png", "钛矿", {8, 53, 54}},
    };
    ASSERT_EQ(gResources::rows().size(), 5u);
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        const gResources::Row* row = gResources::get(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->icon, rows[id - 1].icon);
        // The name cell is a language key. If it has no text, the optional is empty and compares
        // unequal, so the check fails without a dereference.
        EXPECT_EQ(text(row->name), rows[id - 1].name);
        EXPECT_EQ(row->items, rows[id - 1].items);
        EXPECT_EQ(row->getbuff, id);
        for (int item : row->items) EXPECT_TRUE(gStore::price(item).has_value()) << item;
    }
}

TEST_F(BuffTablesTest, APatchedItemListKeepsTheIdsThatReadAsIds) {
    // Both patches must be in place before load reads them. From the first list, x, the blank
    // entry and 2.5 are dropped and the spaces around 11 are ignored, which leaves 10, 11, 1 in
    // their order. A bad cell does not fail the load: a number in place of a list gives no items,
    // and the text "one" for getbuff gives 0.
    patchTable(std::string(gBuff::kFile),
               R"({"1": {"icon": "a.png", "desc": "d", "item": "10, x,,11 ,2.5,1"}, "2": {"item": 7},)"
               R"( "3": {"icon": "c.png", "item": ""}})");
    patchTable(std::string(gResources::kFile), R"({"1": {"item": "45,,46", "getbuff": "one"}})");
    ASSERT_TRUE(gBuff::load());
    ASSERT_TRUE(gResources::load());
    EXPECT_EQ(gBuff::get(1)->items, (std::vector<int>{10, 11, 1}));
    EXPECT_TRUE(gBuff::get(2)->items.empty());
    EXPECT_TRUE(gBuff::get(3)->items.empty());
    EXPECT_EQ(gResources::get(1)->items, (std::vector<int>{45, 46}));
    EXPECT_EQ(gResources::get(1)->getbuff, 0);
}

}  // namespace
