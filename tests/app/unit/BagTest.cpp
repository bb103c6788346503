// The bag and shop as the player state keeps them: bag order and categories,
// counts after a use, the new-item counters, the shop's ids and the use toast.
#include "app/unit/Bag.h"

#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"

namespace {

using engine::Json;

Json entry(int64_t id, int64_t templateId, int64_t count) {
    return {{"id", id}, {"templateId", templateId}, {"count", count}};
}

std::vector<int64_t> ids(const std::vector<Bag::Entry>& entries) {
    std::vector<int64_t> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

// A mixed bag: resources 47 (tab 1, sub-type 2), 45 and 46 (tab 1, sub-type 6),
// battle items 19 and 17 (tab 2), chests 12 and 57 (tab 3), the relocation
// order 40 and the honour medal 42 (tab 4), and an item no table knows.
class BagTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        Bag::applyOpenBag(state, Json::array({entry(1, 46, 2), entry(2, 19, 1), entry(3, 57, 1), entry(4, 40, 1),
                                              entry(5, 45, 3), entry(6, 12, 2), entry(7, 17, 4), entry(8, 42, 9),
                                              entry(9, 47, 1), entry(10, 9999, 5)}));
    }
    PlayerState state;
};

TEST_F(BagTest, TheBagIsSortedByCategorySubTypeAndItemAndShownOneCategoryAtATime) {
    const std::vector<std::pair<int, std::vector<int64_t>>> cases{
        {1, {9, 5, 1}},  // 47 (sub-type 2), then 45 and 46 (sub-type 6) by item id
        {2, {7, 2}},     // 17 (sub-type 1), 19 (sub-type 2)
        {3, {6, 3}},     // 12 (sub-type 1), 57 (sub-type 9)
        {4, {4, 8}},     // 40 (sub-type 3), 42 (sub-type 4)
        {5, {}},
    };
    for (const auto& [category, expected] : cases) {
        EXPECT_EQ(ids(Bag::entriesOf(state, category)), expected) << "category " << category;
    }
    // The stored list itself is in that order, the unknown item first (score 0).
    ASSERT_EQ(state.openBagVOs.size(), 10u);
    EXPECT_EQ(state.openBagVOs[0]["templateId"], 9999);
    EXPECT_EQ(state.openBagVOs[1]["sortScore"], 1 * 1000000 + 2 * 1000 + 47);
}

TEST_F(BagTest, AReplyThatIsNoListKeepsTheBag) {
    Bag::applyOpenBag(state, Json{{"state", 1}});
    EXPECT_EQ(state.openBagVOs.size(), 10u);
}

TEST_F(BagTest, AUseSetsTheEntrysCountAndTheLastItemRemovesIt) {
    EXPECT_TRUE(Bag::resetBagVOsData(state, 5, 1));
    EXPECT_EQ(Bag::entry(state, 5)->count, 1);
    EXPECT_TRUE(Bag::resetBagVOsData(state, 5, 0));
    EXPECT_FALSE(Bag::entry(state, 5).has_value());
    EXPECT_EQ(ids(Bag::entriesOf(state, 1)), (std::vector<int64_t>{9, 1}));
    EXPECT_FALSE(Bag::resetBagVOsData(state, 77, 3));
    EXPECT_EQ(state.openBagVOs.size(), 9u);
}

TEST_F(BagTest, NewItemCountersAreReadAndClearedPerCategory) {
    EXPECT_EQ(Bag::newCount(state, 1), 0) << "absent counters count as 0";
    state.notifyItesmCountVO = ItemsCountVO{};
    state.notifyItesmCountVO->itemsType1 = 2;
    state.notifyItesmCountVO->itemsType3 = 5;
    Bag::clearNewCount(state, 3);
    Bag::clearNewCount(state, 9);
    EXPECT_EQ(Bag::newCount(state, 1), 2);
    EXPECT_EQ(Bag::newCount(state, 3), 0);
    EXPECT_EQ(Bag::newCount(state, 0), 0);
}

TEST_F(BagTest, TheShopKeepsItsIdsAscending) {
    Bag::applyOpenShop(state, Json{{"ids", {40, 12, 3, "x", 45}}});
    EXPECT_EQ(Bag::shopIds(state), (std::vector<int>{3, 12, 40, 45}));
    Bag::applyOpenShop(state, Json{{"state", 1}});
    EXPECT_EQ(Bag::shopIds(state), (std::vector<int>{3, 12, 40, 45})) << "a reply without ids keeps the list";
}

TEST_F(BagTest, TheUseToastNamesEveryGainByItsKind) {
    const std::string used = StringRes::format("use_success", "X");
    const std::string item = StringRes::text("Item_Name_46");
    const std::string unit = StringRes::text("Tank_Name_9");
    struct Case {
        const char* what;
        Json reply;
        std::string toast;
    };
    const Case cases[] = {
        {"a list", Json{{"getBagItemsVOs", {{{"type", 1}, {"templateId", 46}, {"getCount", 3}},
                                            {{"type", 3}, {"templateId", 9}, {"getCount", 20}}}}},
         used + "   " + item + "x3" + "   " + unit + "x20"},
        {"one gain at the top", Json{{"type", 1}, {"templateId", 46}, {"getCount", 6}}, used + "   " + item + "x6"},
        {"a top-level type outside 1-3", Json{{"type", 7}, {"templateId", 46}, {"getCount", 6}}, used},
        {"no gains", Json{{"state", 1}}, used},
    };
    for (const auto& c : cases) EXPECT_EQ(Bag::useToast("X", c.reply), c.toast) << c.what;
}

}  // namespace
