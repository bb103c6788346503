/*
 * Checks the store of tank parts against the real lookup tables: how a list of entries is split
 * into fitted and unfitted views, how fitting and unloading move entries between them, and how
 * level gates, comparison and bonuses are worked out. The store is one shared instance, so the
 * fixture empties it around each test, and the table-driven loops empty it again before each case.
 * Entries come in as JSON through init or initAll, and come back out as shared handles whose state
 * changes with the store. invariantHolds is asked after the loads and moves that could leave the
 * views disagreeing.
 */
#include "app/unit/AccessoryItem.h"

#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"

namespace {

using engine::Json;

// Builds one entry in the JSON shape that the store loads. The defaults describe a single,
// unfitted part that was neither strengthened nor reformed, so a case spells out only what it
// depends on.
Json entry(int64_t id, int64_t templateId, bool eq = false, int64_t strLv = 0, int64_t relv = 0, int64_t count = 1) {
    return {{"id", id}, {"templateId", templateId}, {"eq", eq}, {"strLv", strLv}, {"relv", relv}, {"count", count}};
}

// Template 1: a green tank part of slot 1; 5: a blue one of slot 1; 9: purple; 2: a green anti-tank gun part.
class AccessoryItemTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        // The instance outlives the fixture, so entries of an earlier test would otherwise still
        // be in it.
        store.clear();
    }
    void TearDown() override {
        // The store is emptied before the base fixture tears down, the reverse of the order in
        // SetUp.
        store.clear();
        TablesFixture::TearDown();
    }
    AccessoryItem& store = AccessoryItem::instance();
};

TEST_F(AccessoryItemTest, InitAllFillsTheViewsAndTheCrystals) {
    // Entry 1 is fitted and entry 2 shares its kind and slot, so one lands in the slot view and
    // the other in the warehouse view. Entries 3 and 4 are a material and a fragment, which carry
    // a count above 1.
    store.initAll({{"partsVOs", Json::array({entry(1, 1, true), entry(2, 5), entry(3, 243, false, 0, 0, 7),
                                             entry(4, 129, false, 0, 0, 4)})},
                   {"crystalVO", {{"blueCrystal", 11}, {"yellowCrystal", 22}, {"redCrystal", 33}}}});
    EXPECT_TRUE(store.invariantHolds());
    EXPECT_EQ(store.items().size(), 4u);
    ASSERT_NE(store.getEquip(1, 1), nullptr);
    EXPECT_EQ(store.getEquip(1, 1)->id, 1);
    EXPECT_EQ(store.getByType(1).size(), 1u);  // the fitted part is never listed
    EXPECT_EQ(store.getByTypeAndPos(1, 1).size(), 1u);
    EXPECT_TRUE(store.getByTypeAndPos(1, 2).empty());
    EXPECT_EQ(store.getByDataId(243)->count, 7);
    EXPECT_EQ(store.getIdTabBytype(6).count(243), 1u);
    EXPECT_EQ(store.getByDataId(237), nullptr);  // no universal fragment: callers count 0
    EXPECT_EQ(store.countOf(237), 0);
    // Kinds 1 to 3 read blue, yellow and red in that order, whatever the order of the keys in the
    // reply; a kind outside them reads 0.
    EXPECT_EQ(std::vector<int64_t>({store.getCry(1), store.getCry(2), store.getCry(3), store.getCry(4)}),
              std::vector<int64_t>({11, 22, 33, 0}));

    store.clear();
    EXPECT_EQ(store.getCry(1), 0);
    EXPECT_EQ(store.getById(1), nullptr);
    EXPECT_EQ(store.getEquip(1, 1), nullptr);
    EXPECT_TRUE(store.getByType(6).empty());
}

TEST_F(AccessoryItemTest, TheInvariantHoldsThroughAddEquipAndUnload) {
    struct Case {
        const char* name;
        std::vector<Json> entries;
        int64_t fittedIn11;                  // entry fitted in kind 1 slot 1 after adding, 0 for none
        std::vector<int64_t> unfittedKind1;  // ids of kind 1 in the warehouse
    };
    const std::vector<Case> cases = {
        {"one fitted, one not", {entry(1, 1, true), entry(2, 5)}, 1, {2}},
        // Two fitted entries for one slot: the later takes it, the earlier stays owned, unfitted.
        {"double fitted reply", {entry(1, 1, true), entry(2, 5, true)}, 2, {1}},
        {"unknown template left out", {entry(1, 1, true), entry(2, 99999)}, 1, {}},
        {"a fitted material is kept unfitted", {entry(1, 241, true, 0, 0, 50)}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        // init takes the bare list of entries, while initAll takes the whole reply with partsVOs
        // and crystalVO.
        store.init(Json(c.entries));
        EXPECT_TRUE(store.invariantHolds());
        auto fitted = store.getEquip(1, 1);
        EXPECT_EQ(fitted ? fitted->id : 0, c.fittedIn11);
        std::vector<int64_t> unfitted;
        for (const auto& [id, e] : store.getByType(1)) unfitted.push_back(id);
        EXPECT_EQ(unfitted, c.unfittedKind1);
    }

    // Equipping into a taken slot sends the other part back unfitted.
    store.clear();
    store.init(Json::array({entry(1, 1, true), entry(2, 5), entry(3, 9)}));
    // The handles are taken before any move, so the later check of one->eq proves that the store
    // updates the shared entry itself and not a copy.
    auto one = store.getById(1), two = store.getById(2), three = store.getById(3);
    store.equipItem(two);
    EXPECT_TRUE(store.invariantHolds());
    EXPECT_EQ(store.getEquip(1, 1), two);
    EXPECT_FALSE(one->eq);
    EXPECT_EQ(store.getByType(1).count(1), 1u);
    EXPECT_EQ(store.getByType(1).count(2), 0u);
    // Unloading empties the slot without bringing back the part that was there before, so all
    // three parts end up in the warehouse.
    store.unloadItem(two);
    EXPECT_TRUE(store.invariantHolds());
    EXPECT_EQ(store.getEquip(1, 1), nullptr);
    EXPECT_EQ(store.getByType(1).size(), 3u);
    // An entry the store does not hold changes nothing.
    auto stranger = std::make_shared<PartEntry>(*three);
    // The copy has the same id and template as entry 3, yet it is refused: what counts is being
    // the very object the store holds, not having a matching id.
    store.equipItem(stranger);
    EXPECT_EQ(store.getEquip(1, 1), nullptr);
    EXPECT_TRUE(store.invariantHolds());
}

TEST_F(AccessoryItemTest, SlotsOpenByLevel) {
    // Template ids step by 16 from slot to slot, so 2 + 16 * 2 = 34 is two slots beyond template
    // 2. That slot opens at level 15, the slot of template 1 at level 8, and the limit itself
    // already counts as open.
    store.init(Json::array({entry(1, 1), entry(2, 2 + 16 * 2)}));  // slot 1, and an anti-tank part of slot 3
    auto check = AccessoryItem::canEquipItem(*store.getById(1), 7);
    EXPECT_FALSE(check.open);
    // The slot is returned even when it is still closed, so a caller can show the level that it
    // needs.
    ASSERT_NE(check.slot, nullptr);
    EXPECT_EQ(check.slot->unlock, 8);
    EXPECT_TRUE(AccessoryItem::canEquipItem(*store.getById(1), 8).open);
    EXPECT_FALSE(AccessoryItem::canEquipItem(*store.getById(2), 14).open);
    EXPECT_TRUE(AccessoryItem::canEquipItem(*store.getById(2), 15).open);
    std::vector<int> unlocks;
    for (const auto& s : AccessoryClassCfg::get(4)->accessory) unlocks.push_back(s.unlock);
    EXPECT_EQ(unlocks, std::vector<int>({8, 8, 15, 25, 35, 45, 55, 65}));
    EXPECT_EQ(AccessoryClassCfg::get(2)->icon, "pic/accessory/accessory/icon_lineTank_hunter.png");
    EXPECT_EQ(AccessoryClassCfg::get(5), nullptr);
    const RichDescript& d = AccessoryClassCfg::get(3)->descript;
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.lines[3].runs.at(0).str, *text("tank_access_descript4"));
    EXPECT_EQ(d.lines[3].runs.at(0).size, 24);
}

TEST_F(AccessoryItemTest, CompareEquip) {
    // 9 purple, 5 blue, 13 orange, all kind 1 slot 1.
    struct Case {
        const char* name;
        std::vector<Json> entries;
        int64_t compared;
        int64_t level;
        bool better;
    };
    // Only quality decides between two parts: a plain purple one beats a blue one at 90/90, while
    // a 50/50 purple one does not beat a plain purple one. An equal quality is not better, and a
    // slot that is closed, or an entry that fits no slot, never gives a better result.
    const std::vector<Case> cases = {
        {"empty open slot", {entry(1, 9)}, 1, 10, true},
        {"slot not open yet", {entry(1, 9)}, 1, 7, false},
        {"purple against fitted purple", {entry(1, 9, true, 0, 0), entry(2, 9, false, 50, 50)}, 2, 10, false},
        {"purple against fitted blue", {entry(1, 5, true, 90, 90), entry(2, 9)}, 2, 10, true},
        {"blue against fitted orange", {entry(1, 13, true), entry(2, 5)}, 2, 10, false},
        {"the fitted part against itself", {entry(1, 1, true)}, 1, 10, false},
        {"a fragment", {entry(1, 129, false, 0, 0, 3)}, 1, 90, false},
        {"a material", {entry(1, 241, false, 0, 0, 3)}, 1, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        store.init(Json(c.entries));
        EXPECT_EQ(store.compareEquip(*store.getById(c.compared), c.level), c.better);
    }
}

TEST_F(AccessoryItemTest, BonusOfAnEntry) {
    store.init(Json::array({entry(1, 1, false, 2, 1), entry(2, 1)}));
    auto bonus = AccessoryItem::bonusOf(*store.getById(1));
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].attr, "def");
    // Values are fractions and percentText turns them into percent, so 0.105 reads "10.5". The
    // tolerance absorbs floating-point error in the sum.
    EXPECT_NEAR(bonus[0].value, 0.105, 1e-12);
    EXPECT_EQ(AccessoryItem::percentText(bonus[0].value), "10.5");
    auto base = AccessoryItem::bonusOf(*store.getById(2));
    ASSERT_EQ(base.size(), 1u);
    EXPECT_NEAR(base[0].value, 0.01, 1e-12);
    // Two decimals survive, so 0.0125 must not be shortened to 1.3 or 1.2.
    EXPECT_EQ(AccessoryItem::percentText(0.0125), "1.25");
}

}  // namespace
