/*
 * These tests check how a line-up of six slots is built, cut, stored and sent. Candidates become
 * unit stacks, generals are matched to those stacks, and stored line-ups are read back and reduced
 * to what is at home. The tests share two small candidate lists, and two helpers flatten slots to
 * plain numbers so that whole line-ups can be compared at once. Slots are 0-based arrays in
 * memory, while positions in stored and sent data count from 1. The tests that need the unit table
 * or stored generals run on a fixture; the others use plain values.
 */
#include "app/unit/Formation.h"

#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"

namespace {

using engine::Json;
using Formation::Candidates;
using Formation::Entry;
using Formation::SlotLists;
using Formation::Slots;

// Level and quality stay unset for a unit, and the equality checks below compare those fields too.
Entry unit(int64_t id, int64_t count, double fight) { return Entry{id, count, fight, std::nullopt, std::nullopt}; }
Entry general(int64_t id, double fight, int64_t lv = 1, int64_t quality = 1) { return Entry{id, 1, fight, lv, quality}; }

// (id, count) of each slot; {0, 0} for an empty one.
std::vector<std::pair<int64_t, int64_t>> idsAndCounts(const Slots& slots) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& s : slots) out.emplace_back(s ? s->id : 0, s ? s->count : 0);
    return out;
}

// An empty slot becomes 0 instead of being skipped, so a comparison also checks which slot each id
// stands in.
std::vector<int64_t> ids(const Slots& slots) {
    std::vector<int64_t> out;
    for (const auto& s : slots) out.push_back(s ? s->id : 0);
    return out;
}

// Units A (250, power 10), B (80, 12), C (30, 50), with lead limit 100.
constexpr int64_t A = 1, B = 2, C = 3;
const Candidates kUnits = {unit(A, 250, 10), unit(B, 80, 12), unit(C, 30, 50)};
const Candidates kGenerals = {general(21, 300), general(22, 500), general(23, 100)};

TEST(FormationFill, SplitsBigStacksAtTheLeadLimitAndLeavesTheLastSlotEmpty) {
    const auto fill = Formation::fillUnits(100, kUnits);
    // A stack's power is count times fight, and the strongest comes first: C 30 × 50 = 1500, A 100
    // × 10 = 1000 twice, B 80 × 12 = 960, then the last 50 of A with 500.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{C, 30}, {A, 100}, {A, 100}, {B, 80}, {A, 50}, {0, 0}};
    EXPECT_EQ(idsAndCounts(fill.slots), expected);
    // 250 + 80 + 30 units all found a slot, so no candidate is left with a count.
    EXPECT_TRUE(fill.remain.empty());
}

TEST(FormationFill, FewerCandidatesThanSlotsLeavesTheRestEmptyAndNoUnitsEmptiesAll) {
    EXPECT_EQ(ids(Formation::fillUnits(100, {unit(B, 80, 12)}).slots), (std::vector<int64_t>{B, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ids(Formation::fillUnits(100, {}).slots), (std::vector<int64_t>(6, 0)));
}

TEST(FormationFill, GeneralsGoStrongestFirstToSlotsWithUnitsOnly) {
    const auto units = Formation::fillUnits(100, kUnits).slots;  // slots 1 to 5 filled
    Candidates six = kGenerals;
    // Adds generals with powers 240, 250, 260 and 270. Together with 500, 300 and 100 that makes
    // seven generals for five filled slots, so the order by power decides who stays out.
    for (int id = 24; id <= 27; ++id) six.push_back(general(id, 10.0 * id));
    const auto fill = Formation::fillGenerals(units, six, Formation::inOrder());
    EXPECT_EQ(ids(fill.slots), (std::vector<int64_t>{22, 21, 27, 26, 25, 0}));
    ASSERT_EQ(fill.remain.size(), 2u);  // 24 and 23 are left over
    for (const auto& s : fill.slots) {
        if (s) {
            EXPECT_EQ(s->count, 1);
        }
    }
}

TEST(FormationFill, TheGeneralViewFillLeadsTheStrongestStackWithTheStrongestGeneral) {
    Slots units{};
    units[0] = unit(B, 10, 12);   // 120
    units[2] = unit(C, 30, 50);   // 1500
    units[4] = unit(A, 100, 10);  // 1000
    // The sort puts the slots in the order 3, 5, 1 by stack power, so the generals with 500, 300
    // and 100 go there in turn. With inOrder() the strongest would lead slot 1, the weakest stack.
    const auto fill = Formation::fillGenerals(units, kGenerals, Formation::getTankMaxSort(units));
    EXPECT_EQ(ids(fill.slots), (std::vector<int64_t>{23, 0, 22, 0, 21, 0}));
}

TEST(FormationRemaining, SlotsTakeTheirCountsOffTheFirstCandidateOfTheirId) {
    Slots slots{};
    slots[0] = unit(A, 100, 10);
    slots[3] = unit(A, 100, 10);
    slots[4] = unit(C, 30, 50);
    slots[5] = unit(9, 5, 1);  // no candidate: changes nothing
    // A loses 100 twice and keeps 50, C drops to zero and leaves the list, and B is untouched. The
    // order of the candidates is kept.
    const Candidates left = Formation::remaining(kUnits, slots);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], unit(A, 50, 10));
    EXPECT_EQ(left[1], unit(B, 80, 12));
}

// The stored line-ups, as the server sends them.
Json stored(std::initializer_list<std::tuple<int64_t, int64_t, int64_t, int64_t>> slots) {
    // Positions count from 1, and a commander of 0 means the stack has no general.
    Json out = Json::array();
    for (const auto& [position, baseId, num, commander] : slots) {
        out.push_back({{"position", position}, {"baseId", baseId}, {"num", num}, {"commander", commander}});
    }
    return out;
}

// The fixture loads the unit table that the stored base ids refer to, and it answers general
// lookups itself, so these tests do not depend on the generals cache.
class FormationStoredTest : public TablesFixture {
protected:
    // Unit 1 exists in the repository's unit table.
    const Json general7 = Json{{"templateId", 7}, {"lv", 12}, {"que", 2}, {"send", 0}};
    // Returns a pointer into the fixture, valid as long as the test object. Ids other than 7 give
    // null, which stands for a general that is not cached.
    Formation::GeneralLookup generals = [this](int64_t id) { return id == 7 ? &general7 : nullptr; };
};

TEST_F(FormationStoredTest, TheDefenceLineUpCutsALaterStackToWhatIsLeftAndSetsTheLimitFlag) {
    // Of the 150 at home the first stack takes 100, so the second asks for 100 and gets the
    // remaining 50.
    const auto r = Formation::fromDefTroops(1, stored({{1, 1, 100, 0}, {2, 1, 100, 0}}), {unit(1, 150, 10)}, 200,
                                            generals);
    EXPECT_EQ(idsAndCounts(r.slots.units),
              (std::vector<std::pair<int64_t, int64_t>>{{1, 100}, {1, 50}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_TRUE(r.limitFlag);
}

TEST_F(FormationStoredTest, TheArenaLineUpKeepsTheStoredCounts) {
    // Same input as the test before, only the type is 5 instead of 1. The second stack stays at
    // 100 although both together need 200 and 150 are at home.
    const auto r = Formation::fromDefTroops(5, stored({{1, 1, 100, 0}, {2, 1, 100, 0}}), {unit(1, 150, 10)}, 200,
                                            generals);
    EXPECT_EQ(idsAndCounts(r.slots.units),
              (std::vector<std::pair<int64_t, int64_t>>{{1, 100}, {1, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_TRUE(r.limitFlag);
}

TEST_F(FormationStoredTest, AUnitNoneOfIsAtHomeKeepsItsCountWithoutTheFlag) {
    // 90000000000 less the first 70 still leaves room for the second 70.
    const auto r = Formation::fromDefTroops(1, stored({{3, 1, 70, 7}, {6, 1, 70, 0}}), {}, 200, generals);
    EXPECT_EQ(idsAndCounts(r.slots.units),
              (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {0, 0}, {1, 70}, {0, 0}, {0, 0}, {1, 70}}));
    EXPECT_FALSE(r.limitFlag);
    ASSERT_TRUE(r.slots.generals[2]);
    // The power is unset because a stored general carries none; the level comes from "lv" and the
    // quality from "que".
    EXPECT_EQ(*r.slots.generals[2], (Entry{7, 1, std::nullopt, 12, 2}));
}

TEST_F(FormationStoredTest, NothingLeftOfAUnitDropsTheStackAndAnUncachedGeneralIsLeftOut) {
    // Slot 1 uses up all 150, so slots 2 and 4 get nothing, and general 7 goes with the dropped
    // stack of slot 2. Slot 5 has base id 0, hence no unit and no general either.
    const auto r = Formation::fromDefTroops(1, stored({{1, 1, 150, 0}, {2, 1, 20, 7}, {4, 1, 10, 99}, {5, 0, 10, 7}}),
                                            {unit(1, 150, 10)}, 100, generals);
    EXPECT_EQ(ids(r.slots.units), (std::vector<int64_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ids(r.slots.generals), (std::vector<int64_t>(6, 0)));
    // The one stack holds all 150 at home: above the limit, so no prompt.
    EXPECT_FALSE(r.limitFlag);

    // Here enough units are left, so only the unknown general 99 is missing: the stack itself must
    // survive a failed lookup.
    const auto kept = Formation::fromDefTroops(1, stored({{1, 1, 20, 99}}), {unit(1, 150, 10)}, 100, generals);
    EXPECT_EQ(ids(kept.slots.units), (std::vector<int64_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(kept.slots.generals[0]);
}

TEST_F(FormationStoredTest, APresetFillsOnlyItemsWithUnitsAndCount) {
    // Position 1 has no count and position 2 no unit, so both lose their general as well. Position
    // 4 keeps its units without the unknown general 99, and position 9 lies beyond the six slots.
    const Json preset = stored({{1, 1, 0, 7}, {2, 0, 10, 7}, {3, 1, 40, 7}, {4, 1, 5, 99}, {9, 1, 5, 0}});
    const SlotLists s = Formation::fromPreset(preset, generals);
    EXPECT_EQ(idsAndCounts(s.units),
              (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {0, 0}, {1, 40}, {1, 5}, {0, 0}, {0, 0}}));
    EXPECT_EQ(ids(s.generals), (std::vector<int64_t>{0, 0, 7, 0, 0, 0}));
}

TEST(FormationTrim, KeepsWhatIsAvailableCutToWhatIsLeftAndAGeneralOnce) {
    SlotLists f;
    f.units[0] = Entry{A, 200, std::nullopt, std::nullopt, std::nullopt};
    f.units[1] = Entry{A, 100, std::nullopt, std::nullopt, std::nullopt};  // 50 left of A
    f.units[2] = Entry{A, 10, std::nullopt, std::nullopt, std::nullopt};   // nothing left
    f.units[3] = Entry{9, 10, std::nullopt, std::nullopt, std::nullopt};   // not at home
    f.generals[0] = Entry{22, 1, std::nullopt, 30, 4};
    f.generals[1] = Entry{22, 1, std::nullopt, 30, 4};  // already standing in slot 1
    f.generals[3] = Entry{23, 1, std::nullopt, 2, 1};
    // Units and generals are trimmed separately: general 23 stays in slot 4 although the stack
    // there is dropped.
    const SlotLists t = Formation::trim(f, {unit(A, 250, 10)}, kGenerals);
    EXPECT_EQ(idsAndCounts(t.units),
              (std::vector<std::pair<int64_t, int64_t>>{{A, 200}, {A, 50}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    // The stored entry had no power, so this one was filled in from the candidate.
    EXPECT_EQ(t.units[1]->fight, 10);
    EXPECT_EQ(ids(t.generals), (std::vector<int64_t>{22, 0, 0, 23, 0, 0}));
    // The stored level and grade stay for display; the power is the candidate's.
    EXPECT_EQ(*t.generals[0], (Entry{22, 1, 500.0, 30, 4}));
}

TEST(FormationWire, TheArmyListHasOneEntryPerUnitSlotWithItsGeneral) {
    SlotLists s;
    s.units[1] = unit(A, 40, 10);
    s.units[4] = unit(C, 7, 50);
    s.generals[4] = general(22, 500);
    s.generals[5] = general(21, 300);  // no stack to lead: not sent
    // "p" is the slot counted from 1, "i" the unit id, "n" the count and "ci" the general's id,
    // with 0 for none. Index 4 therefore goes out as p 5.
    EXPECT_EQ(Formation::troopsMsg(s), Json::parse(R"([{"p":2,"i":1,"n":40,"ci":0},{"p":5,"i":3,"n":7,"ci":22}])"));
    EXPECT_EQ(Formation::troopsMsg(SlotLists{}), Json::array());
}

TEST(FormationLocalRecord, HolesAreNullUpToTheLastSlotAndAnEmptyListIsAnObject) {
    SlotLists s;
    s.units[1] = Entry{A, 40, 10.0, std::nullopt, std::nullopt};
    s.units[2] = Entry{B, 5, std::nullopt, std::nullopt, std::nullopt};
    s.generals[2] = Entry{22, 1, 500.0, 30, 4};
    const Json j = Formation::toJson(s);
    // The first list holds the units, the second the generals. Fields that are unset are left out
    // of an entry, and the empty slots after the last filled one are not written.
    EXPECT_EQ(j, Json::parse(R"([[null,{"id":1,"count":40,"fight":10.0},{"id":2,"count":5}],
                                 [null,null,{"id":22,"count":1,"fight":500.0,"lv":30,"quality":4}]])"));
    // The round trip must bring back unset fields as unset, not as 0, or the comparison fails.
    EXPECT_EQ(Formation::decode(Formation::encode(s)), s);
    EXPECT_EQ(Formation::toJson(SlotLists{}), Json::parse("[{},{}]"));
    EXPECT_EQ(Formation::localKey(3), "Formation3");
}

TEST(FormationLocalRecord, WhatDoesNotParseReadsAsEmptySlots) {
    const std::vector<std::string> unreadable = {"", "not json", "{\"a\":1}", "42", "[[{\"id\":\"x\"}]]"};
    // A wrong type deep inside, such as an id that is text, empties the whole result just like
    // text that is no JSON at all.
    for (const auto& text : unreadable) EXPECT_EQ(Formation::decode(text), SlotLists{}) << text;

    // Slot 1 empty, slots 2 to 6 filled, a seventh ignored; general slots {}.
    const SlotLists s = Formation::decode(
        R"([[null,{"id":1,"count":2},{"id":1,"count":3},{"id":1,"count":4},{"id":1,"count":5},{"id":1,"count":6},
             {"id":1,"count":7}], {}])");
    EXPECT_EQ(idsAndCounts(s.units),
              (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}));
    EXPECT_EQ(s.generals, Slots{});
}

TEST(FormationPicker, TheSliderMapsCountsAndPositions) {
    struct Case {
        int64_t maximum, count;
        int percent;
    };
    // The expected values match (count - 1) / (maximum - 1) in percent, rounded down: 78 / 79
    // gives 98 and 14 / 29 gives 48. A maximum of 1 would make that 0 / 0, and 0 is expected
    // there.
    for (const Case& c : {Case{80, 80, 100}, Case{80, 79, 98}, Case{80, 1, 0}, Case{1, 1, 0}, Case{30, 15, 48}}) {
        EXPECT_EQ(Formation::sliderPercent(c.count, c.maximum), c.percent) << c.maximum << " " << c.count;
    }
    EXPECT_EQ(Formation::countAtPercent(50, 30), 15);
    // The lowest position still means one unit, so the slider cannot pick an empty stack.
    EXPECT_EQ(Formation::countAtPercent(0, 80), 1);
    EXPECT_EQ(Formation::countAtPercent(100, 80), 80);
    EXPECT_EQ(Formation::countAtPercent(73, 1), 1);
}

class FormationLoadTest : public TablesFixture {};

TEST_F(FormationLoadTest, TheLoadCountsEveryUnitSlotByItsTableLoad) {
    // Unit 1 of the repository's table carries 100.
    ASSERT_NE(Tank::get(1), nullptr);
    Slots units{};
    units[0] = Entry{1, 30, std::nullopt, std::nullopt, std::nullopt};
    units[3] = Entry{1, 12, std::nullopt, std::nullopt, std::nullopt};
    units[5] = Entry{999999, 50, std::nullopt, std::nullopt, std::nullopt};  // no such unit
    // (30 + 12) × 100 = 4200; the id missing from the table adds nothing.
    EXPECT_EQ(Formation::load(units), 4200);
}

}  // namespace
