/*
 * Checks how a troop line-up is stored in numbered presets on the server and in a record per type
 * on the device. The window tests set the player's VIP level, open the window with a line-up, tap
 * a button in a preset row and then answer the recorded request by its index. Line-ups that the
 * window hands back gather in one list, so an empty list means that the caller's line-up was left
 * alone. The device tests skip the window and compare saveLocal and getLocal with the JSON text in
 * the user defaults.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/unit/Formation.h"
#include "app/unit/GeneralData.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/ListView.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;
using Formation::Entry;
using Formation::SlotLists;

class FormationSaveTest : public TroopsWindowFixture {
protected:
    std::vector<SlotLists> results;

    // The callback appends to results, so a test can tell no call at all from a call with an empty
    // line-up.
    NodePtr open(const SlotLists& slots) {
        FormationSaveView::open(editor, [this](const SlotLists& s) { results.push_back(s); }, slots);
        return window("FormationSaveView");
    }
    // Rows count from 0 and presets from 1, so row(2) is preset 3. The result is null when the
    // window is closed or the row does not exist, which the tests also use as a check.
    NodePtr row(size_t i) {
        auto w = window("FormationSaveView");
        auto list = engine::nodeCast<engine::ListView>(w ? w->seekNodeByName("ListView_formation") : nullptr);
        return list ? list->getItem(static_cast<long>(i)) : nullptr;
    }
    // The fields of an Entry are id, count, fight, level and quality. A unit stack leaves the last
    // three unset, and a general has a count of 1.
    static Entry unit(int64_t id, int64_t count) { return Entry{id, count, std::nullopt, std::nullopt, std::nullopt}; }
    static Entry general(int64_t id, int64_t lv, int64_t quality) { return Entry{id, 1, std::nullopt, lv, quality}; }
};

TEST_F(FormationSaveTest, PresetsAboveThePlayersVipLevelOfferOnlyRecharge) {
    struct Case {
        int vip;
        const char* texts[4];
        bool open[4];
    };
    // Preset 3 needs VIP 5 and preset 4 needs VIP 8. Level 4 falls just short of the first limit,
    // and level 8 meets the second exactly, so the limit itself already opens a preset.
    const Case cases[] = {
        {4, {"阵型1", "阵型2", "阵型3（VIP5开启）", "阵型4（VIP8开启）"}, {true, true, false, false}},
        {8, {"阵型1", "阵型2", "阵型3", "阵型4"}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip);
        setPlayerRecord({{"vipLv", c.vip}});
        auto w = open({});
        ASSERT_NE(w, nullptr);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_NE(row(i), nullptr);
            EXPECT_EQ(textNamed(row(i), "Text_format"), c.texts[i]);
            EXPECT_EQ(visible(row(i), "Button_left"), c.open[i]);
            EXPECT_EQ(visible(row(i), "Button_right"), c.open[i]);
            EXPECT_EQ(visible(row(i), "Button_mid"), !c.open[i]);
        }
        // A fifth row would be at index 4, so the list ends after four presets.
        EXPECT_EQ(row(4), nullptr);
        // The window is closed before the next pass, so that the lookup by name finds the one
        // opened for the new VIP level.
        tap(w->seekNodeByName("Button_close"));
        EXPECT_EQ(window("FormationSaveView"), nullptr);
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(FormationSaveTest, RechargeOpensTheRechargeWindowAndTheWindowStays) {
    setPlayerRecord({{"vipLv", 4}});
    open({});
    // The sound is compared with a count taken just before the tap, so sounds played earlier do
    // not matter.
    const int before = effectsPlayed(kButtonSound);
    tap(row(2)->seekNodeByName("Button_mid"));
    EXPECT_TRUE(logContains("Recharge: show on"));
    EXPECT_NE(window("FormationSaveView"), nullptr);
    EXPECT_EQ(effectsPlayed(kButtonSound), before + 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(FormationSaveTest, SavingSendsTheLineUpAndHandsItBackOnlyWhenStored) {
    struct Case {
        const char* name;
        SlotLists slots;
        Json t;
    };
    SlotLists filled;
    // Slots count from 0 but the sent position "p" from 1: slot 1 goes out as p 2 with general 7
    // from the same slot as "ci", and slot 4 as p 5 with ci 0, since no general stands there.
    filled.units[1] = unit(1, 50);
    filled.units[4] = unit(3, 20);
    filled.generals[1] = general(7, 3, 2);
    filled.generals[3] = general(8, 1, 1);  // leads no stack: not sent
    const Case cases[] = {
        {"empty", SlotLists{}, Json::object()},
        {"filled", filled,
         Json::array({{{"p", 2}, {"i", 1}, {"n", 50}, {"ci", 7}}, {{"p", 5}, {"i", 3}, {"n", 20}, {"ci", 0}}})},
    };
    setPlayerRecord({{"vipLv", 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied for each case, so that index 0 is again the request of this pass.
        sent.clear();
        results.clear();
        open(c.slots);
        tap(row(0)->seekNodeByName("Button_left"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, "TroopAction");
        EXPECT_EQ(sent[0].method, "setFormation");
        EXPECT_TRUE(sent[0].isShowUI);
        EXPECT_EQ(sent[0].data, (Json{{"id", 1}, {"t", c.t}}));

        // The same request is answered twice. State 0 means not stored: nothing is handed back and
        // the window stays open. State 1 then completes the save.
        answer(0, {{"state", 0}});
        EXPECT_TRUE(results.empty());
        EXPECT_NE(window("FormationSaveView"), nullptr);
        answer(0, {{"state", 1}});
        ASSERT_EQ(results.size(), 1u);
        // The caller gets the full line-up it passed in, including general 8, who was left out of
        // the request.
        EXPECT_EQ(results[0], c.slots);
        EXPECT_EQ(window("FormationSaveView"), nullptr);
    }
    // The empty line-up goes out as an empty object, not an empty list.
    sent.clear();
    open({});
    tap(row(0)->seekNodeByName("Button_left"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].data.dump().find("\"t\":{}"), std::string::npos) << sent[0].data.dump();
}

TEST_F(FormationSaveTest, LoadingTurnsThePresetIntoSlotsAndDropsGeneralsNoLongerHeld) {
    // The held generals supply what the preset lacks: the reply names a general by id, while level
    // and quality come from "lv" and "que" here.
    GeneralData::reset(Json::array({{{"templateId", 3}, {"lv", 12}, {"que", 4}, {"send", 0}},
                                    {{"templateId", 5}, {"lv", 2}, {"que", 1}, {"send", 0}}}));
    setPlayerRecord({{"vipLv", 5}});
    open({});
    tap(row(2)->seekNodeByName("Button_right"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "TroopAction");
    EXPECT_EQ(sent[0].method, "getFormation");
    EXPECT_EQ(sent[0].data, (Json{{"id", 3}}));
    EXPECT_TRUE(sent[0].isShowUI);

    // Four entries, two of which survive. Num 0 and baseId 0 each drop the whole entry, so general
    // 5 is absent from the result although he is held. Position 6 becomes slot 5.
    answer(0, {{"formation", Json::array({
                                 {{"baseId", 1}, {"num", 40}, {"position", 1}, {"commander", 3}},
                                 {{"baseId", 2}, {"num", 0}, {"position", 2}, {"commander", 5}},
                                 {{"baseId", 0}, {"num", 9}, {"position", 3}, {"commander", 5}},
                                 {{"baseId", 4}, {"num", 7}, {"position", 6}, {"commander", 9}},
                             })}});
    ASSERT_EQ(results.size(), 1u);
    SlotLists want;
    want.units[0] = unit(1, 40);
    want.units[5] = unit(4, 7);  // its general is not held: the stack stays
    want.generals[0] = general(3, 12, 4);
    EXPECT_EQ(results[0], want);
    EXPECT_EQ(window("FormationSaveView"), nullptr);

    // An empty preset empties the line-up.
    open({});
    tap(row(0)->seekNodeByName("Button_right"));
    // The requests were not cleared after the first load, so this one has index 1.
    answer(1, {{"formation", Json::array()}});
    // An empty preset still reaches the callback, with empty slots. Without that call the old
    // line-up would stay in place.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], SlotLists{});
}

TEST_F(FormationSaveTest, ARequestAnsweredAfterTheWindowClosedChangesNothing) {
    setPlayerRecord({{"vipLv", 8}});
    open({});
    // Both requests leave while the window is open, the load as index 0 and the save as index 1.
    // Their answers come after the close and would otherwise count as successes, so results would
    // fill if they were still acted on.
    tap(row(0)->seekNodeByName("Button_right"));
    tap(row(1)->seekNodeByName("Button_left"));
    tap(window("FormationSaveView")->seekNodeByName("Button_close"));
    answer(0, {{"formation", Json::array({{{"baseId", 1}, {"num", 4}, {"position", 1}}})}});
    answer(1, {{"state", 1}});
    EXPECT_TRUE(results.empty());
}

// ---- the device's record ----

class LocalFormationTest : public FormationSaveTest {
protected:
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
};

TEST_F(LocalFormationTest, TheLastLineUpOfATypeComesBackFromTheDevice) {
    SlotLists slots;
    slots.units[1] = Entry{2, 120, 31.5, std::nullopt, std::nullopt};
    slots.units[2] = Entry{5, 8, 70.0, std::nullopt, std::nullopt};
    slots.generals[2] = Entry{4, 1, 2400.0, 9, 3};
    // Two types are written in turn under the keys Formation3 and Formation6, so that the later
    // part can show that they do not share a record.
    for (int type : {3, 6}) {
        SCOPED_TRACE(type);
        FormationSaveView::saveLocal(slots, type);
        EXPECT_EQ(FormationSaveView::getLocal(type), slots);
        // Slots 2 and 3 with a general on 3: null in every hole up to the last filled slot.
        const Json stored = Json::parse(store().getStringForKey("Formation" + std::to_string(type)));
        // The record is a pair of lists, units and then generals. A slot's place in its list is
        // its index, which is why holes need a null, and fields without a value are left out of an
        // entry.
        EXPECT_EQ(stored, Json::parse(R"([[null, {"id": 2, "count": 120, "fight": 31.5},
                                            {"id": 5, "count": 8, "fight": 70.0}],
                                           [null, null, {"id": 4, "count": 1, "fight": 2400.0, "lv": 9, "quality": 3}]])"));
    }
    // A later line-up replaces the record of its type only.
    SlotLists later;
    later.units[0] = Entry{1, 3, std::nullopt, std::nullopt, std::nullopt};
    FormationSaveView::saveLocal(later, 6);
    EXPECT_EQ(FormationSaveView::getLocal(6), later);
    EXPECT_EQ(FormationSaveView::getLocal(3), slots);
    // A side with no filled slot is written as {} and not as an empty list, so the reader has to
    // accept both shapes.
    EXPECT_EQ(Json::parse(store().getStringForKey("Formation6")), Json::parse(R"([[{"id": 1, "count": 3}], {}])"));
}

TEST_F(LocalFormationTest, AMissingOrUnreadableRecordReadsAsNoLineUp) {
    // This covers a key that was never written, so it has to run before the loop below stores
    // anything under it.
    EXPECT_EQ(FormationSaveView::getLocal(3), SlotLists{});
    // Some of these texts do not parse, and others are valid JSON of the wrong shape, such as 42
    // or an object. They all read as an empty line-up and raise no error.
    for (const char* text : {"", "not a formation", "{\"a\": 1}", "42", "[", "{}"}) {
        SCOPED_TRACE(text);
        store().setStringForKey("Formation3", text);
        EXPECT_EQ(FormationSaveView::getLocal(3), SlotLists{});
    }
    // Written with no general placed: the general slots read empty; slot 1 empty, 2 to 6 filled.
    store().setStringForKey("Formation3",
                            R"([[null, {"id": 1, "count": 2}, {"id": 1, "count": 3}, {"id": 2, "count": 4},
                                {"id": 2, "count": 5}, {"id": 3, "count": 6}], {}])");
    const SlotLists read = FormationSaveView::getLocal(3);
    EXPECT_FALSE(read.units[0].has_value());
    for (size_t i = 1; i < 6; ++i) {
        ASSERT_TRUE(read.units[i].has_value()) << i;
        // Counts were chosen as slot index plus 1, from 2 in slot 1 to 6 in slot 5, so a stack
        // read into the wrong slot shows up.
        EXPECT_EQ(read.units[i]->count, static_cast<int64_t>(i + 1));
    }
    EXPECT_EQ(read.generals, Formation::Slots{});
}

}  // namespace
