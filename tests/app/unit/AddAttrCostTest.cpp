/*
 * Pins down the arithmetic of upgrading and dismantling tank parts: the price of one step, the sum
 * of the steps already taken, what a batch gives back, and the chance that a strengthening
 * succeeds. The yield builds on the total cost, which in turn sums the step costs, so a changed
 * step price shows up in the first three tests together. Costs are compared as whole six-place
 * lists, so an amount put in the wrong place fails as well.
 */
#include "app/unit/AddAttrCost.h"

#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"
#include "app/unit/PartEntries.h"

namespace {

using AddAttrCost::Cost;

class AddAttrCostTest : public TablesFixture, public PartEntries {
protected:
    // Forwards to the entry helper of PartEntries with defaults for a single untouched part, so
    // that cases name only the levels they need.
    PartPtr part(int64_t templateId, int64_t strLv = 0, int64_t relv = 0, int64_t count = 1) {
        return entry(templateId, strLv, relv, count);
    }
};

TEST_F(AddAttrCostTest, StepCosts) {
    struct Case {
        bool reform;
        int64_t level;
        int que;
        Cost want;
    };
    // Strengthening costs 10000 + level * 4250 * factor, with factors 1, 4, 8 and 15 for qualities
    // 1 to 4, so at level 0 quality makes no difference. Reforming costs its base amounts times
    // (level + 1) times quality: level 2 at quality 4 gives 2500 * 3 * 4 = 30000.
    const Case cases[] = {
        {false, 0, 1, {0, 0, 10000, 0, 0, 0}},
        {false, 0, 4, {0, 0, 10000, 0, 0, 0}},
        {false, 1, 1, {0, 0, 14250, 0, 0, 0}},
        {false, 3, 2, {0, 0, 10000 + 3 * 4250 * 4, 0, 0, 0}},
        {false, 10, 3, {0, 0, 10000 + 10 * 4250 * 8, 0, 0, 0}},
        {false, 10, 4, {0, 0, 10000 + 10 * 4250 * 15, 0, 0, 0}},
        {true, 0, 1, {2500, 0, 0, 5, 10, 50}},
        {true, 1, 1, {5000, 0, 0, 10, 20, 100}},
        {true, 2, 4, {30000, 0, 0, 60, 120, 600}},  // the quality itself, not the strengthen factor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reform ? "reform " : "strengthen ") << c.level << " q" << c.que);
        EXPECT_EQ(c.reform ? AddAttrCost::getReformCost(c.level, c.que) : AddAttrCost::getStrenCost(c.level, c.que),
                  c.want);
    }
}

TEST_F(AddAttrCostTest, AllCostSumsEveryStepTaken) {
    struct Case {
        int64_t templateId, strLv, relv;
        Cost want;
    };
    // A part at level n has paid for the steps from level 0 to n - 1, so strLv 3 sums three steps
    // and an untouched part has cost nothing.
    const Case cases[] = {
        {partId(1, 1, 1), 0, 0, {0, 0, 0, 0, 0, 0}},
        {partId(1, 1, 1), 1, 1, {2500, 0, 10000, 5, 10, 50}},
        // 10000 + 14250 + 18500 crystal; reform steps 1 and 2 at quality 1.
        {partId(1, 1, 1), 3, 2, {7500, 0, 42750, 15, 30, 150}},
        // Quality 4: 10000 + 73750; reform 1 + 2 + 3 steps times 4.
        {partId(3, 5, 4), 2, 3, {60000, 0, 83750, 120, 240, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        EXPECT_EQ(AddAttrCost::getAllCost(*part(c.templateId, c.strLv, c.relv)), c.want);
    }
}

TEST_F(AddAttrCostTest, DecomposeYield) {
    const int64_t greenSlot5 = partId(1, 5, 1);
    struct Case {
        const char* name;
        std::vector<PartPtr> entries;
        Cost want;
        int slot;
    };
    // A green part gives 5 part crystals per slot number, so slot 5 gives 25. A third of the spent
    // crystals and materials comes back, rounded up: 10000 becomes 3334, and 5, 10 and 50 become
    // 2, 4 and 17. The 2500 components of the reform step are not returned, which leaves the plain
    // 150.
    const std::vector<Case> cases = {
        {"an untouched part gives components and part crystals", {part(partId(1, 2, 1))}, {150, 10, 0, 0, 0, 0}, 2},
        {"strengthened and reformed once, slot 5", {part(greenSlot5, 1, 1)}, {150, 25, 3334, 2, 4, 17}, 5},
        // ceil(20000 / 3) = 6667, one less than 2 x ceil(10000 / 3).
        {"the third is rounded once per list",
         {part(partId(1, 1, 1), 1), part(partId(2, 1, 1), 1)},
         {300, 10, 6667, 0, 0, 0},
         1},
        // Blue target: 75 x slot 1 over 10 fragments -> ceil(7.5) = 8 each; components 100 each.
        {"fragments round their share up each", {fragmentOf(partId(1, 1, 2), 3)}, {300, 24, 0, 0, 0, 0}, 1},
        // Orange target of slot 1: 2000 over 30 -> ceil(66.67) = 67 each.
        {"orange fragments", {fragmentOf(partId(1, 1, 4), 2)}, {600, 134, 0, 0, 0, 0}, 1},
        // Blue target of slot 5: 75 x 5 = 375 over 10 -> 38 each.
        {"a mixed batch takes the first entry's slot",
         {part(partId(2, 7, 2)), fragmentOf(partId(1, 5, 2), 1)},
         {600, 75 * 7 + 38, 0, 0, 0, 0},
         7},
        {"the fragment's slot is its target's",
         {fragmentOf(partId(4, 6, 3), 1), part(partId(1, 1, 1))},
         {200 + 150, 90 + 5, 0, 0, 0, 0},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto y = AddAttrCost::getReformGet(c.entries);
        EXPECT_EQ(y.cost, c.want);
        EXPECT_EQ(y.slot, c.slot);
    }
    // A blue target worth 75 part crystals made of 20 fragments: ceil(3.75) = 4 a fragment.
    auto blue = fragmentOf(partId(1, 1, 2), 1);
    ASSERT_NE(blue, nullptr);
    // The row is copied before its fragment count is changed, so the shared catalogue keeps its
    // own value. The copy is declared before the stack that points at it and therefore outlives
    // it.
    parts::Row twenty = *blue->data;
    twenty.comcount = 20;
    auto stack = part(twenty.id, 0, 0, 5);
    stack->data = &twenty;
    // Rounding is per fragment: 5 * ceil(75 / 20) = 5 * 4 = 20, whereas rounding the whole stack
    // would give ceil(18.75) = 19.
    EXPECT_EQ(AddAttrCost::getReformGet(std::vector<PartPtr>{stack}).cost[AddAttrCost::PartCrystal], 20);
    std::vector<int> kinds;
    for (int slot = 1; slot <= 8; ++slot) kinds.push_back(AddAttrCost::crystalKind(slot));
    EXPECT_EQ(kinds, std::vector<int>({1, 1, 1, 1, 2, 2, 3, 3}));
}

TEST_F(AddAttrCostTest, StrengthenChance) {
    struct Case {
        int64_t level;
        int que;
        double pro, scale;
        int64_t boxes;
        double want;
    };
    // The base is 0.985 less 0.015 per level, times a quality factor (0.95 for 2, 0.85 for 4). The
    // pro bonus multiplies that, while scale and 0.05 per box are added afterwards: quality 2 with
    // one box gives 0.985 * 0.95 + 0.05 = 0.98575, and a second box would reach 1.03575 and is
    // capped at 1.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0.985},      {10, 4, 0, 0, 0, 0.70975},
        {60, 4, 0, 0.3, 0, 0.37225},                                          // VIP 8
        {0, 2, 0, 0, 1, 0.98575},    {0, 2, 0, 0, 2, 1.0},                    // capped
        {61, 1, 0, 0, 0, 0.085},                                              // above 60 counts as 60
        {500, 4, 0, 0, 0, 0.07225},  {10, 4, 0.1, 0, 0, 0.835 * 0.85 * 1.1},  // PlayerAddition multiplies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " q" << c.que << " boxes " << c.boxes);
        EXPECT_NEAR(AddAttrCost::strengthChance(c.level, c.que, c.pro, c.scale, c.boxes), c.want, 1e-9);
    }
}

}  // namespace
