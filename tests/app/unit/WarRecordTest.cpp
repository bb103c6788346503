// The readers of the report record's packed strings: pairs with decimal
// counts, whole-number triples, the spy place order and the record time.
#include "app/unit/WarRecord.h"

#include <gtest/gtest.h>

namespace {

using WarRecord::Pair;
using WarRecord::Triple;

TEST(WarRecordTest, PairsKeepTheirOrderAndSkipMalformedPieces) {
    struct Case {
        const char* text;
        std::vector<Pair> pairs;
    };
    // In the third row only 43:2 and crystal:12.5 survive: the others are empty, have a count that
    // is no number, lack a key, lack a count, or have a part too many. In the fourth, 1e400 is too
    // large for a double and nan is no usable count.
    const Case cases[] = {
        {"ferrum:1000,oil:300", {{"ferrum", 1000}, {"oil", 300}}},
        {"hf:0.05", {{"hf", 0.05}}},
        {"43:2,,ferrum:x,:5,oil,a:1:2,crystal:12.5", {{"43", 2}, {"crystal", 12.5}}},
        {"hf:1e400,ht:nan", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WarRecord::readPairs(c.text), c.pairs) << c.text;
    // A repeated key keeps its last count in the map, 7 here.
    EXPECT_EQ(WarRecord::readMap("oil:1,oil:7").at("oil"), 7);
}

TEST(WarRecordTest, TriplesAreThreeWholeNumbers) {
    // Zeros are valid, so 2:0:0 stays. Dropped are a non-number, a piece of two parts, one of
    // four, and one with a fraction.
    EXPECT_EQ(WarRecord::readTriples("1:50:20,2:0:0,x:1:1,1:2,3:4:5:6,4:1.5:1,7:8:9"),
              (std::vector<Triple>{{1, 50, 20}, {2, 0, 0}, {7, 8, 9}}));
}

TEST(WarRecordTest, TheSpyOrderPutsOtherKeysFirstReversedAndRenamesResources) {
    // The other keys exp and lv come out reversed as lv, exp. Then hf, hc and ht follow as ferrum,
    // crystal and titanium, and a count of 0 is kept.
    const auto ordered = WarRecord::spyOrder(WarRecord::readPairs("hf:500,exp:30,hc:0,lv:2,ht:1"));
    EXPECT_EQ(ordered, (std::vector<Pair>{{"lv", 2}, {"exp", 30}, {"ferrum", 500}, {"crystal", 0}, {"titanium", 1}}));
}

TEST(WarRecordTest, TheRecordTimeAndCounts) {
    EXPECT_EQ(WarRecord::shortTime("2026-12-28 09:05:07"), "12/28 09:05");
    EXPECT_EQ(WarRecord::shortTime("2026-12-28 09:05"), "12/28 09:05");
    EXPECT_EQ(WarRecord::shortTime("yesterday"), "yesterday");
    // Text that does not fit the date pattern comes back unchanged, here because of the x in the
    // month.
    EXPECT_EQ(WarRecord::shortTime("2026-1x-28 09:05:07"), "2026-1x-28 09:05:07");
    EXPECT_EQ(WarRecord::countText(0.05 * 100), "5");
    EXPECT_EQ(WarRecord::countText(12.5), "12.5");
    EXPECT_EQ(WarRecord::countText(1000), "1000");
}

TEST(WarRecordTest, TheViewAndTheAttackerRules) {
    struct Case {
        int type;
        WarRecord::View view;
        bool attacked, attackedInLosses;
    };
    using V = WarRecord::View;
    // Types 98 and 99 are why there are two attacker rules: each gives opposite answers to them,
    // while for the other types listed both agree.
    for (const Case c : {Case{1, V::Spy, true, true}, Case{2, V::Spy, false, false}, Case{3, V::War, true, true},
                         Case{4, V::War, false, false}, Case{7, V::Return, true, true}, Case{8, V::Spy, false, false},
                         Case{98, V::War, false, true}, Case{99, V::War, true, false}}) {
        EXPECT_EQ(WarRecord::viewFor(c.type), c.view) << c.type;
        EXPECT_EQ(WarRecord::ownerAttacked(c.type), c.attacked) << c.type;
        EXPECT_EQ(WarRecord::ownerAttackedInLosses(c.type), c.attackedInLosses) << c.type;
    }
}

}  // namespace
