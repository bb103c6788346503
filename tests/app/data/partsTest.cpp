/*
 * Checks the accessory parts table and the rules that work on its rows: bonuses, upgrade limits,
 * composing from fragments, materials and bonus texts. Most tests read real rows through the
 * fixture, while the composing and improvement checks build rows by hand so that the numbers stay
 * independent of the table. Whole parts, fragments, the universal fragment and materials share one
 * table, so several tests also pin down which kind a row belongs to.
 */
#include "app/data/parts.h"

#include "app/data/TablesFixture.h"

namespace {

using PartsTest = TablesFixture;

TEST_F(PartsTest, TheFirstEightPartsAreTheGameOnes) {
    // Holds just the fields that differ among the first eight parts. Position 1, no follow-up id,
    // no fragment count and a strengthening limit of 100 are the same for all of them and stand in
    // the comparison itself.
    struct Want {
        int type, que;
        const char* effect;
        int reformlv;
        const char* reformup;
        const char* strengthup;
    };
    const Want want[] = {
        {1, 1, "def:0.01", 60, "def:0.075", "def:0.01"},    {2, 1, "def:0.01", 60, "def:0.075", "def:0.01"},
        {3, 1, "def:0.01", 60, "def:0.075", "def:0.01"},    {4, 1, "def:0.01", 100, "def:0.075", "def:0.01"},
        {1, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"}, {2, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"},
        {3, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"}, {4, 2, "def:0.0125", 100, "def:0.1", "def:0.0125"}};
    for (int id = 1; id <= 8; ++id) {
        const parts::Row* p = parts::get(id);
        ASSERT_NE(p, nullptr) << id;
        const Want& w = want[id - 1];
        SCOPED_TRACE(id);
        // The picture goes by type and not by id: parts 1 and 5 are both of type 1 and share an
        // icon.
        EXPECT_EQ(p->icon,
                  "res/pic/accessory/warehouse/complete_peace/icon_tank" + std::to_string(w.type) + "accessory_1.png");
        EXPECT_EQ(p->nameKey, "parts_name_" + std::to_string(id));
        EXPECT_EQ(p->decriptKey, "parts_des_" + std::to_string(id));
        EXPECT_EQ(p->name, *text(p->nameKey));
        EXPECT_EQ(p->decript, *text(p->decriptKey));
        EXPECT_EQ(std::vector<int>({p->type, p->que, p->pos, p->upId, p->comcount, p->reformlv, p->strengthlv}),
                  std::vector<int>({w.type, w.que, 1, 0, 0, w.reformlv, 100}));
        EXPECT_EQ(p->effect, w.effect);
        EXPECT_EQ(p->reformup, w.reformup);
        EXPECT_EQ(p->strengthup, w.strengthup);
    }
}

TEST_F(PartsTest, BonusGrowsWithReformAndStrengthening) {
    const parts::Row& p1 = *parts::get(1);
    auto bonus = parts::bonusAt(p1, 2, 3);
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].attr, "def");
    // The base 0.01 plus two reforms of 0.075 and three strengthenings of 0.01 make 0.19. The sum
    // of binary fractions may miss that by a last digit, hence the tolerance.
    EXPECT_NEAR(bonus[0].value, 0.19, 1e-12);
    EXPECT_EQ(parts::bonusText(bonus[0], lookup()), "防护+19%");
    // A part of two attributes grows in both.
    const parts::Row* two = nullptr;
    // Looks for a row by its shape instead of a fixed id, so the check survives a renumbered
    // table; it fails if no part has two attributes.
    for (const auto& [id, p] : parts::rows()) {
        if (p.effects.size() == 2) {
            two = &p;
            break;
        }
    }
    ASSERT_NE(two, nullptr);
    auto both = parts::bonusAt(*two, 1, 1);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_GT(both[1].value, two->effects[1].value);
}

TEST_F(PartsTest, ReformAndStrengtheningStopAtTheirMaximum) {
    const parts::Row& p1 = *parts::get(1);
    const parts::Row& p4 = *parts::get(4);
    // The maximum comes from the part's own row and is the first level refused: part 1 stops at
    // 60, while part 4 goes on to 100.
    EXPECT_TRUE(parts::canReform(p1, 59));
    EXPECT_FALSE(parts::canReform(p1, 60));
    EXPECT_TRUE(parts::canReform(p4, 60));
    EXPECT_FALSE(parts::canReform(p4, 100));
    EXPECT_TRUE(parts::canStrengthen(p1, 99));
    EXPECT_FALSE(parts::canStrengthen(p1, 100));
}

TEST_F(PartsTest, ComposingUsesUniversalFragmentsOnlyForWhatIsMissing) {
    // A made-up fragment of which ten compose one part.
    parts::Row fragment;
    fragment.type = 5;
    fragment.comcount = 10;
    struct Case {
        int owned, universal;
        bool possible;
        int used;
    };
    // With 7 owned, 3 are missing and 3 universal ones fill the gap; with 2 the attempt fails and
    // uses up none. Ten or more owned leave the universal ones alone. A negative count is taken as
    // 0, so -5 uses 10 universal fragments and not 15.
    for (const Case& c : {Case{7, 3, true, 3}, Case{7, 2, false, 0}, Case{10, 5, true, 0}, Case{12, 0, true, 0},
                          Case{-5, 20, true, 10}}) {
        auto r = parts::compose(fragment, c.owned, c.universal);
        EXPECT_EQ(r.possible, c.possible) << c.owned << "+" << c.universal;
        EXPECT_EQ(r.universalUsed, c.used) << c.owned << "+" << c.universal;
    }
    // A fragment row that asks for nothing is broken, never a free part.
    fragment.comcount = 0;
    EXPECT_FALSE(parts::compose(fragment, 0, 0).possible);
    // A whole part cannot be composed, however many pieces are offered.
    parts::Row whole = *parts::get(1);
    EXPECT_FALSE(parts::compose(whole, 100, 100).possible);
}

TEST_F(PartsTest, FragmentsNameTheirPartAndBatchComposingLeavesOutTheUniversalOne) {
    int fragments = 0;
    for (const auto& [id, p] : parts::rows()) {
        // The universal fragment stands in for others, so it is not expected to name a part of its
        // own.
        if (!parts::isFragment(p) || id == parts::kUniversalFragment) continue;
        ++fragments;
        const parts::Row* whole = parts::get(p.upId);
        ASSERT_NE(whole, nullptr) << id;
        EXPECT_TRUE(parts::isWholePart(*whole)) << id;
        EXPECT_EQ(whole->que, p.que) << id;
        EXPECT_EQ(whole->pos, p.pos) << id;
        EXPECT_GT(p.comcount, 0) << id;
    }
    // Without this the loop would pass on a table in which no fragment was recognised.
    EXPECT_GT(fragments, 0);
    const parts::Row* f = parts::get(129);
    ASSERT_TRUE(f && parts::isFragment(*f));
    // Enough pieces for two parts with one left over, which must not count. The universal
    // fragments, the whole part 1 and the unknown id 999 must add nothing, so the total stays 2.
    const std::pair<int, int> owned[] = {
        {129, f->comcount * 2 + 1}, {parts::kUniversalFragment, 500}, {1, 9}, {999, 40}};
    EXPECT_EQ(parts::batchComposeCount(owned), 2);
}

TEST_F(PartsTest, TheAddressedIdsExistAndPiecesUseTheirBackground) {
    const parts::Row* universal = parts::get(parts::kUniversalFragment);
    ASSERT_NE(universal, nullptr);
    EXPECT_TRUE(parts::isFragment(*universal));
    auto materials = parts::materials();
    ASSERT_EQ(materials.size(), 7u);
    for (size_t i = 0; i < materials.size(); ++i) {
        // The materials must come in id order without gaps, from 238 to 244.
        EXPECT_EQ(materials[i]->id, 238 + int(i));
        EXPECT_TRUE(parts::isMaterial(*materials[i]));
        EXPECT_TRUE(parts::usesPieceBackground(*materials[i]));
        EXPECT_FALSE(materials[i]->name.empty());
    }
    EXPECT_FALSE(parts::usesPieceBackground(*parts::get(1)));
    EXPECT_TRUE(parts::usesPieceBackground(*parts::get(129)));
}

TEST(PartsRules, ImprovementAndBonusTexts) {
    // Rows outside the table, with nothing but the quality field set, since that is what decides
    // here. Having no part to compare with counts as an improvement; an equal one does not.
    parts::Row blue, green;
    blue.que = 2;
    green.que = 1;
    EXPECT_TRUE(parts::isImprovement(blue, nullptr));
    EXPECT_TRUE(parts::isImprovement(blue, &green));
    EXPECT_FALSE(parts::isImprovement(green, &blue));
    EXPECT_FALSE(parts::isImprovement(blue, &blue));
    // Broken pairs are skipped one by one and the rest keep their order: "hp:x" has no number and
    // ":1" has no attribute name.
    EXPECT_EQ(parts::parseBonus("atk:0.02,hp:x,:1,pierce:0.015"),
              (std::vector<parts::Bonus>{{"atk", 0.02}, {"pierce", 0.015}}));
    EXPECT_TRUE(parts::parseBonus("").empty());
}

}  // namespace
