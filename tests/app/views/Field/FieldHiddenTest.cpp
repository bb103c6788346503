// The world map's developer auto-attack tool on recorded requests and the virtual clock.
#include "app/views/Field/FieldHidden.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Scene.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// The start sequence: favourites, favourites, locate, locate, info, favourites,
// favourites, locate, locate, favourites.
const std::vector<int> kTaps{2, 2, 1, 1, 3, 2, 2, 1, 1, 2};

class FieldHiddenTest : public UiKitFixture {
protected:
    // FieldHidden is used through static calls, so it is reset before and after each test to keep
    // a run or kept taps from leaking into the next one.
    void SetUp() override {
        UiKitFixture::SetUp();
        FieldHidden::reset();
        FieldHidden::setEnabled(true);
        // Makes the draws predictable: the range -30 to 30 yields 4, and other ranges yield their
        // lower bound. With the base at (100, 200) the search therefore goes to (104, 204).
        FieldHidden::setRandom([](int lo, int hi) { return hi == 30 && lo == -30 ? 4 : lo; });
        gWorldScene = scene();
        setPlayerRecord({{"x", 100}, {"y", 200}, {"gold", 50}, {"useGoldConfirm", 0}});
    }
    void TearDown() override {
        // The run is ended while the scene that holds its pop-up still exists.
        FieldHidden::reset();
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }
    // The taps of `keys`, `gap` seconds apart, the first right away.
    void tapSequence(const std::vector<int>& keys, double gap) {
        // There is no wait after the last tap, so n taps span n - 1 gaps: ten taps at 1 s take 9
        // s.
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) advance(gap);
            FieldHidden::caidanKey(keys[i]);
        }
    }
    int countSent(const std::string& method) const {
        int n = 0;
        for (const auto& r : sent) n += r.method == method ? 1 : 0;
        return n;
    }
    // Insists that the newest request has this method, so a step that sent something else, or
    // something more, fails here. The callback runs at once, and a follow-up request it makes is
    // already the last in sent when this returns.
    void answerLast(const std::string& method, const Json& data) {
        ASSERT_FALSE(sent.empty());
        ASSERT_EQ(sent.back().method, method);
        ASSERT_TRUE(sent.back().callback);
        sent.back().callback(data);
    }
    // Finds the run's pop-up by its type name and returns null once it is closed.
    engine::NodePtr popup() {
        for (const auto& child : scene()->getChildren()) {
            if (child->typeName() == "DescriptView") return child;
        }
        return nullptr;
    }
    // Starts a run and answers its formation request; the first search follows in 2 s.
    void startRun() {
        FieldHidden::caidan1();
        ASSERT_TRUE(FieldHidden::running());
        // The second unit has a num of 0, so that the attack test can show it is left out of the
        // army.
        answerLast("getFormation",
                   {{"formation", Json::array({{{"baseId", 11}, {"num", 5}, {"position", 2}, {"commander", 7}},
                                               {{"baseId", 12}, {"num", 0}, {"position", 3}, {"commander", 0}}})}});
    }
};

TEST_F(FieldHiddenTest, TheShippedSettingIsOffAndTheSequenceThenStartsNothing) {
    std::ifstream file(std::string(TANK_SOURCE_DIR) + "/bundle/config/devtools.json");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const Json settings = Json::parse(text.str());
    EXPECT_EQ(settings.at("hiddenAttackMode"), false);

    // Overrides the fixture, which switches the tool on. The taps below span 4.5 s and would start
    // a run if it were enabled.
    FieldHidden::setEnabled(false);
    tapSequence(kTaps, 0.5);
    EXPECT_FALSE(FieldHidden::running());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(popup(), nullptr);
}

// One way of tapping and whether it starts a run. The keys are the numbers passed to caidanKey: 1
// for locate, 2 for favourites, 3 for info.
struct TapCase {
    const char* name;
    std::vector<int> keys;
    double gap;          // seconds between taps
    double strayBefore;  // a stray info tap this long before the first, 0 for none
    bool starts;
};

class FieldHiddenTaps : public FieldHiddenTest, public testing::WithParamInterface<TapCase> {};

TEST_P(FieldHiddenTaps, TheSequenceStartsOneRunOnlyWithinTenSeconds) {
    const TapCase& c = GetParam();
    // Moves the clock on by more than the ten-second window before the first tap.
    advance(15);
    if (c.strayBefore > 0) {
        FieldHidden::caidanKey(3);
        advance(c.strayBefore);
    }
    // Nothing starts before the tenth tap.
    tapSequence(std::vector<int>(c.keys.begin(), c.keys.end() - 1), c.gap);
    EXPECT_EQ(countSent("getFormation"), 0);
    // tapSequence does not wait after its last tap, so the gap before the tenth is added here.
    advance(c.gap);
    FieldHidden::caidanKey(c.keys.back());
    EXPECT_EQ(FieldHidden::running(), c.starts);
    EXPECT_EQ(countSent("getFormation"), c.starts ? 1 : 0);
    if (c.starts) {
        EXPECT_NE(popup(), nullptr);
        EXPECT_EQ(sent.back().data, (Json{{"id", 2}}));
    }
}

// Nine gaps of 11/9 s make 11 s, so the first tap has expired by the tenth. The wrong tap differs
// from the sequence in its fifth key alone. A stray tap that is still kept stands in front and
// shifts the sequence by one, so the first ten kept taps no longer match; once it is over ten
// seconds old it is dropped and the match succeeds.
INSTANTIATE_TEST_SUITE_P(Taps, FieldHiddenTaps,
                         testing::Values(TapCase{"within9s", kTaps, 1.0, 0, true},  // 9 s from first to tenth
                                         TapCase{"over11s", kTaps, 11.0 / 9, 0, false},
                                         TapCase{"wrongTap", {2, 2, 1, 1, 2, 2, 2, 1, 1, 2}, 0.5, 0, false},
                                         TapCase{"strayExpires", kTaps, 1.0, 3, true},  // stray 12 s old at the tenth
                                         TapCase{"strayStillKept", kTaps, 0.5, 3, false}),  // stray 7.5 s old
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldHiddenTest, APauseOverTenSecondsResetsTheSequence) {
    tapSequence({2, 2, 1, 1, 3}, 0.5);
    advance(10.5);
    // Joined together, the two halves are exactly the start sequence, so nothing but the pause
    // keeps the run from starting.
    tapSequence({2, 2, 1, 1, 2}, 0.5);
    EXPECT_FALSE(FieldHidden::running());
    // The whole sequence afresh starts it.
    advance(11);
    tapSequence(kTaps, 0.5);
    EXPECT_TRUE(FieldHidden::running());
}

TEST_F(FieldHiddenTest, AMatchWhileRunningStartsNoSecondRun) {
    tapSequence(kTaps, 0.5);
    ASSERT_TRUE(FieldHidden::running());
    // The sequence took 4.5 s, so after 2 s more its first tap is 6.5 s old and all ten are still
    // kept.
    advance(2);
    FieldHidden::caidanKey(1);  // the first ten kept taps still match
    FieldHidden::caidan1();
    EXPECT_EQ(countSent("getFormation"), 1);
    // Counted by hand, because popup() stops at the first one and would not notice a second.
    int popups = 0;
    for (const auto& child : scene()->getChildren()) popups += child->typeName() == "DescriptView" ? 1 : 0;
    EXPECT_EQ(popups, 1);
}

TEST_F(FieldHiddenTest, TheLevelWindowMayNotBeWidenedOnBothSides) {
    struct Window {
        int lo, hi;
        bool starts;
    };
    // The window may pass 2..60 on one side: 0..60 and 5..400 start, while 0..400 passes both ends
    // and is refused.
    for (const Window w : {Window{0, 400, false}, Window{0, 60, true}, Window{5, 400, true}, Window{2, 60, true}}) {
        SCOPED_TRACE(std::to_string(w.lo) + ".." + std::to_string(w.hi));
        // Ends the run that the previous window may have started, so that running() speaks for
        // this window alone.
        FieldHidden::reset();
        FieldHidden::setEnabled(true);
        FieldHidden::setLevelWindow(w.lo, w.hi);
        FieldHidden::caidan1();
        EXPECT_EQ(FieldHidden::running(), w.starts);
    }
}

// Follows one full round, each reply leading to the next step: getFormation, a 2 s wait,
// searchWorld, executeWorldTask, getWorldTroopsInfo, the confirmed speed-up, getWorldTroopsInfo
// again, the confirmed speed-up back, getTroopInfo, and another 2 s wait before the next search.
TEST_F(FieldHiddenTest, ARunAttacksTheFirstHitInTheWindowAndConfirmsEverySpeedUp) {
    startRun();
    // The checks at 1.9 s and 2.1 s enclose the 2 s timer from both sides.
    advance(1.9);
    EXPECT_EQ(countSent("searchWorld"), 0);
    advance(0.2);
    ASSERT_EQ(countSent("searchWorld"), 1);
    EXPECT_EQ(sent.back().data, (Json{{"x", 104}, {"y", 204}}));  // base (100, 200) plus the drawn 4 and 4
    EXPECT_FALSE(sent.back().isShowUI);

    // Levels 1 and 70 lie outside 2..60; the other lists are not looked at.
    answerLast("searchWorld", {{"pSearchWorldInfoVOs", Json::array({{{"x", 1}, {"y", 1}, {"lv", 10}}})},
                               {"fSearchWorldInfoVOs", Json::array({{{"x", 90}, {"y", 91}, {"lv", 1}},
                                                                    {{"x", 92}, {"y", 93}, {"lv", 70}},
                                                                    {{"x", 94}, {"y", 95}, {"lv", 40}}})}});
    ASSERT_EQ(sent.back().method, "executeWorldTask");
    // The target is the third entry, the first whose level fits. The army repeats the formation
    // under short keys: baseId 11 as i, num 5 as n, position 2 as p and commander 7 as ci. The
    // unit with num 0 is missing.
    EXPECT_EQ(sent.back().data, (Json{{"x", 94},
                                      {"y", 95},
                                      {"terrainId", 3},
                                      {"state", 0},
                                      {"armyStr", Json::array({{{"i", 11}, {"n", 5}, {"p", 2}, {"ci", 7}}})}}));

    answerLast("executeWorldTask", Json::object());
    // The march is picked by its target cell, not by its place in the list: troop 8 comes first
    // but goes to (1, 1), so troop 9 at (94, 95) is the one to speed up.
    answerLast("getWorldTroopsInfo", Json::array({{{"troopId", 8}, {"type", 1}, {"x", 1}, {"y", 1}, {"time", 500}},
                                                  {{"troopId", 9}, {"type", 1}, {"x", 94}, {"y", 95}, {"time", 61}}}));
    // The speed-up waits for the player: 61 s cost 2 gold.
    EXPECT_EQ(sent.back().method, "getWorldTroopsInfo");
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("complete_cost", 2, StringRes::text("gold")));
    tapDialogAt("Button_ok");
    ASSERT_EQ(sent.back().method, "speedUpWroldTroop");
    EXPECT_EQ(sent.back().data, (Json{{"troopId", 9}}));

    answerLast("speedUpWroldTroop", Json::object());
    // The type decides the request that follows: 1 led to speedUpWroldTroop above, and 3 leads to
    // speedUpWorldTroopBack.
    answerLast("getWorldTroopsInfo", Json::array({{{"troopId", 9}, {"type", 3}, {"x", 94}, {"y", 95}, {"time", 30}}}));
    // 30 s cost 1 gold where 61 s cost 2, which fits one gold for each minute begun.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("complete_cost", 1, StringRes::text("gold")));
    tapDialogAt("Button_ok");
    ASSERT_EQ(sent.back().method, "speedUpWorldTroopBack");
    answerLast("speedUpWorldTroopBack", Json::object());

    // Home with nothing to repair: the next search 2 s later.
    answerLast("getTroopInfo", {{"repairs", Json::array()}});
    advance(2.1);
    EXPECT_EQ(countSent("searchWorld"), 2);
}

TEST_F(FieldHiddenTest, UnitsToRepairEndTheRunAndCloseThePopUp) {
    startRun();
    advance(2.1);
    answerLast("searchWorld", {{"fSearchWorldInfoVOs", Json::array({{{"x", 3}, {"y", 4}, {"lv", 5}}})}});
    answerLast("executeWorldTask", Json::object());
    // A troop already of type 3 goes straight to the speed-up back, without the outward one.
    answerLast("getWorldTroopsInfo", Json::array({{{"troopId", 2}, {"type", 3}, {"x", 3}, {"y", 4}, {"time", 10}}}));
    tapDialogAt("Button_ok");
    answerLast("speedUpWorldTroopBack", Json::object());
    answerLast("getTroopInfo", {{"repairs", Json::array({{{"baseId", 11}, {"num", 1}}})}});
    EXPECT_FALSE(FieldHidden::running());
    EXPECT_EQ(popup(), nullptr);
    const size_t count = sent.size();
    // Well beyond the 2 s search delay, so a timer left behind by the ended run would show up as a
    // new request.
    advance(5);
    EXPECT_EQ(sent.size(), count);
}

TEST_F(FieldHiddenTest, AnEmptySearchTriesAgainTwoSecondsLater) {
    startRun();
    advance(2.1);
    answerLast("searchWorld", {{"fSearchWorldInfoVOs", Json::array()}});
    // 1.8 s is still short of the delay; the 0.3 s below carries the clock past it.
    advance(1.8);
    EXPECT_EQ(countSent("searchWorld"), 1);
    advance(0.3);
    EXPECT_EQ(countSent("searchWorld"), 2);
}

TEST_F(FieldHiddenTest, ClosingThePopUpStopsTheRun) {
    // Closed while waiting: the timer sends nothing.
    startRun();
    ASSERT_NE(popup(), nullptr);
    popup()->removeFromParent();
    const size_t count = sent.size();
    // Longer than the 2 s wait, so the pending search comes due after the pop-up is gone and must
    // send nothing.
    advance(3);
    EXPECT_EQ(sent.size(), count);
    EXPECT_FALSE(FieldHidden::running());

    // Closed while a reply is out: the reply leads nowhere.
    startRun();
    advance(2.1);
    ASSERT_EQ(sent.back().method, "searchWorld");
    popup()->removeFromParent();
    const size_t before = sent.size();
    // The hit has level 5, inside the window, so a run that was still alive would answer with an
    // attack.
    sent.back().callback({{"fSearchWorldInfoVOs", Json::array({{{"x", 3}, {"y", 4}, {"lv", 5}}})}});
    advance(3);
    EXPECT_EQ(sent.size(), before);
    // A new run may start after it.
    FieldHidden::caidan1();
    EXPECT_TRUE(FieldHidden::running());
}

TEST_F(FieldHiddenTest, NoMarchAtTheTargetOrARefusalEndsTheRunAndTheNextMayStart) {
    startRun();
    advance(2.1);
    answerLast("searchWorld", {{"fSearchWorldInfoVOs", Json::array({{{"x", 3}, {"y", 4}, {"lv", 5}}})}});
    answerLast("executeWorldTask", Json::object());
    // The one march goes to (9, 9) while the target is (3, 4), so there is nothing to speed up and
    // the run ends.
    answerLast("getWorldTroopsInfo", Json::array({{{"troopId", 2}, {"type", 1}, {"x", 9}, {"y", 9}, {"time", 10}}}));
    EXPECT_FALSE(FieldHidden::running());

    // The run has already ended here; stopping it once more must not keep the next one from
    // starting.
    FieldHidden::stop();
    startRun();
    advance(2.1);
    ASSERT_TRUE(sent.back().onFail);
    // The search is refused through its failure callback, which ends the run instead of trying
    // again as an empty result does.
    sent.back().onFail(5);
    EXPECT_FALSE(FieldHidden::running());
}

// The world map's header reports its taps and writes the level window;
// leaving the map ends the run.
class FieldHiddenOnMap : public FieldHiddenTest {
protected:
    // The base fixture sets the scene and switches the tool on first; the preloaded data and the
    // terrain table follow, and then the field that is built on them.
    void SetUp() override {
        FieldHiddenTest::SetUp();
        preLoad::resetForTests();
        preLoad::init();
        gWorldTerrain::load();
        field = Field::create();
        scene()->addChild(field);
    }
    void TearDown() override {
        field.reset();
        gWorldTerrain::clear();
        preLoad::resetForTests();
        FieldHiddenTest::TearDown();
    }
    // A missing node is recorded as a failure under its name, but null is still returned to the
    // caller.
    engine::NodePtr header(const std::string& name) {
        auto n = field->layout().find("panel_world_header/panel_header/" + name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    std::shared_ptr<Field> field;
};

TEST_F(FieldHiddenOnMap, TheHeaderButtonsStartTheRunAndLeavingTheMapStopsIt) {
    // The index is the key number in kTaps, so slot 0 is just a filler.
    const char* buttons[] = {"", "btn_position", "btn_favorite", "btn_info"};
    for (size_t i = 0; i < kTaps.size(); ++i) {
        advance(0.5);
        tap(header(buttons[kTaps[i]]));
    }
    ASSERT_TRUE(FieldHidden::running());
    EXPECT_EQ(countSent("getFormation"), 1);
    // The fixture still holds the field, so it is leaving the scene, not being destroyed, that
    // ends the run and closes the pop-up.
    field->removeFromParent();
    EXPECT_FALSE(FieldHidden::running());
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(FieldHiddenOnMap, TheCoordinateSearchWritesTheLevelWindow) {
    auto x = engine::nodeCast<engine::TextField>(header("textField_X"));
    auto y = engine::nodeCast<engine::TextField>(header("textfield_Y"));
    ASSERT_TRUE(x && y);
    // The two coordinate fields double as the level window: X gives the lower bound and Y the
    // upper, taken over when the search button is tapped.
    x->setString("5");
    y->setString("40");
    tap(header("btn_search"));
    EXPECT_EQ(FieldHidden::caidan1Levelmin(), 5);
    EXPECT_EQ(FieldHidden::caidan1Levelmax(), 40);
}

}  // namespace
