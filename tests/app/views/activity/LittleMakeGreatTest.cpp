/*
 * Drives the activity window and the ranking window it opens against recorded requests, without a
 * server. The window tests go through one opening helper, which answers the first request with a
 * fixed set of five records; the expected texts, button states and claims are derived from those
 * amounts. From there a test selects a tab, expands a row or taps a button, then reads node texts,
 * the requests in `sent` and the toasts. Rows can only be expanded after the second tab has been
 * selected, and both tables and layouts are also checked directly through static calls.
 */
#include "app/views/activity/LittleMakeGreat.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gActivity.h"
#include "app/data/gUIeffect.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ExpandListView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Builds one record in the shape the reply uses. Each of the four target fields holds a state: 2
// is already claimed, 1 is reached and ready to claim, 0 is not reached. The expected buttons
// further down follow from these three values.
Json record(int resType, long long gather, int t1, int t2, int t3, int t4) {
    return {{"resType", resType}, {"gather", gather}, {"target1", t1},
            {"target2", t2},      {"target3", t3},    {"target4", t4}};
}

// The name in the unit table is a text key, not a display text, so it has to go through StringRes
// before it can be compared with a toast.
std::string unit(int id) { return StringRes::text(Tank::get(id)->name); }

class LittleMakeGreatTest : public ActivityFixture {
protected:
    // Opens the window and feeds it its data in one step. The request is checked before it is
    // answered, so a wrong method or id shows up here and not as a puzzling failure in a test. The
    // crystal ranking is empty unless a test passes one, while the second ranking has one entry.
    std::shared_ptr<LittleMakeGreat> open(int id, const Json& crystalRanks = Json::array()) {
        pd()->basicData = Json{{"guildId", 0}};
        LittleMakeGreat::show(scene(), id);
        EXPECT_EQ(sent.back().method, "openActivityGather");
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        // The amounts are picked to reach each form of shortened number: 999 stays as it is, 1500
        // becomes 1.5K and 25000000 becomes 25.0M. The own rank of 0 stands for a player without a
        // place.
        answer("openActivityGather",
               Json{{"startTime", "12-26"},
                    {"endTime", "01-02"},
                    {"getStartTime", "01-03"},
                    {"getEndTime", "01-05"},
                    {"cryGatherRanks", crystalRanks},
                    {"feGatherRanks", Json::array({{{"rank", 1}, {"name", "Falcon"}, {"gather", 1500}}})},
                    {"cryGatherRank", {{"rank", 0}, {"gather", 999}}},
                    {"activityGatherTargetVOs",
                     Json::array({record(1, 999, 0, 0, 0, 0), record(2, 25000000, 2, 1, 0, 0), record(3, 0, 0, 0, 0, 0),
                                  record(4, 120000000, 1, 1, 1, 1), record(5, 1500, 0, 0, 0, 0)})}});
        // Gives null when no child has that name or the child is of another type, which is why
        // callers assert the result before using it.
        return std::dynamic_pointer_cast<LittleMakeGreat>(scene()->getChildByName("LittleMakeGreat"));
    }
    // Opens the resource row at the list index and lets the move end.
    engine::NodePtr expand(const std::shared_ptr<LittleMakeGreat>& w, long index) {
        // The index counts from 0 while the kinds count from 1, so index 1 opens the row of the
        // record with resType 2.
        w->expandList()->selectItem(index);
        advance(0.3);
        return w->openLines();
    }
};

TEST_F(LittleMakeGreatTest, TheEditionPicksTheTablesAndEitherShowsTheTitleOfActivityTwenty) {
    // The unit and count belong to target 2 of an edition; the last field is the unit in the third
    // ranking row, read with index 2.
    struct Case {
        int id;
        int unit2;
        int count2;
        int firstRankUnit3;
    };
    // Edition 20 gives 20 of unit 12 for the second target, edition 89 gives 30 of unit 20. The
    // first target amount, 4000000, is the same in both.
    const Case cases[] = {{20, 12, 20, 17}, {89, 20, 30, 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(LittleMakeGreat::targetRow(c.id, 2)->tank, c.unit2);
        EXPECT_EQ(LittleMakeGreat::targetRow(c.id, 2)->count, c.count2);
        EXPECT_EQ(LittleMakeGreat::targetRow(c.id, 1)->targetcount, 4000000);
        EXPECT_EQ(LittleMakeGreat::rankRows(c.id).at(2).tank, c.firstRankUnit3);
        auto w = open(c.id);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->activityId(), c.id);
        // The title is compared with the name of activity 20 in both rounds, so opening 89 must
        // not show a name of its own.
        EXPECT_EQ(textNamed(w, "text_title"), gActivity::find(20)->name);
        // The helper finds the window by name under the scene. Without this removal the second
        // round could get the window of the first.
        w->removeFromParent();
    }
}

TEST_F(LittleMakeGreatTest, TheRankingsPageShowsThePeriodsAndLeadersAndRebuildsItsParagraphOnce) {
    auto w = open(20);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->currentTab(), 1);
    EXPECT_EQ(textNamed(w->page().root, "text_time"), "12-26～01-02");
    EXPECT_EQ(textNamed(w->page().root, "text_get_time"), "01-03～01-05");
    EXPECT_EQ(textNamed(w->page().find("panel_leader_2"), "text_name"), "Falcon");
    EXPECT_EQ(textNamed(w->page().find("panel_leader_1"), "text_name"), "") << "an empty ranking";
    // Leaving the first tab and coming back draws it twice. A redraw that appended instead of
    // rebuilding would leave two paragraphs in the list.
    w->setTabSelect(2);
    w->setTabSelect(1);
    EXPECT_EQ(w->page().find<engine::ListView>("listview_desc")->getItems().size(), 1u);
    EXPECT_TRUE(w->page().find("panel_rankings")->isVisible());
    EXPECT_FALSE(w->page().find("panel_targets")->isVisible());
}

TEST_F(LittleMakeGreatTest, ARowCountsReachedTargetsAndItsLinesDrawEachState) {
    auto w = open(20);
    ASSERT_TRUE(w);
    w->setTabSelect(2);
    const auto& rows = w->targetList()->getItems();
    ASSERT_EQ(rows.size(), 5u);
    // Claimed and claimable targets both count as reached: the states 2, 1, 0, 0 give 2 of 4, and
    // four times state 1 gives 4 of 4.
    EXPECT_EQ(textNamed(rows[1], "text_res"), StringRes::text("iron_ore") + ":2/4");
    EXPECT_EQ(textNamed(rows[3], "text_res"), StringRes::text("vanadium") + ":4/4");
    auto lines = expand(w, 1);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(
        engine::nodeCast<engine::CheckBox>(w->targetList()->getItems()[1]->seekNodeByName("cb_expand"))->isSelected());
    const std::string glow(gUIeffect::effect(gUIeffect::kRotatingGlow));
    struct Line {
        const char* target;
        std::string title;
        bool enabled;
        bool glows;
    };
    // One entry for each line of the record with states 2, 1, 0, 0. A claimed line is disabled, a
    // claimable one glows, and an unreached one has no title but stays enabled, because a tap on
    // it shows a preview.
    const Line want[] = {{"4.0M", StringRes::text("already_attach"), false, false},
                         {"20.0M", StringRes::text("attach"), true, true},
                         {"60.0M", "", true, false},
                         {"120.0M", "", true, false}};
    // Node names count from 1 and the table from 0, hence k - 1. The amount on the left of the
    // progress text is the same 25.0M in each line; only the target changes.
    for (int k = 1; k <= 4; ++k) {
        auto line = lines->seekNodeByName("panel_line_" + std::to_string(k));
        auto b = engine::nodeCast<engine::Button>(line->seekNodeByName("btn_target"));
        EXPECT_EQ(textNamed(line, "text_target"), want[k - 1].target);
        EXPECT_EQ(textNamed(line, "text_progress"), std::string("25.0M/") + want[k - 1].target);
        EXPECT_EQ(b->getTitleText(), want[k - 1].title) << k;
        EXPECT_EQ(b->isEnabled(), want[k - 1].enabled) << k;
        EXPECT_EQ(b->getChildByName(glow) != nullptr, want[k - 1].glows) << k;
    }
}

TEST_F(LittleMakeGreatTest, AClaimSendsKindTargetAndIdAndTheReplyReplacesTheRecord) {
    auto w = open(20);
    ASSERT_TRUE(w);
    w->setTabSelect(2);
    auto lines = expand(w, 1);
    ASSERT_TRUE(lines);
    // The pointer is kept across the reply, so the later checks prove that this same button is
    // updated in place.
    auto button = engine::nodeCast<engine::Button>(lines->seekNodeByName("panel_line_2")->seekNodeByName("btn_target"));
    tap(button);
    ASSERT_EQ(sent.back().method, "getGatherTargetReward");
    // resType comes from the expanded row, target is the number of the line and type is the id the
    // window was opened with.
    EXPECT_EQ(sent.back().data, (Json{{"resType", 2}, {"target", 2}, {"type", 20}}));
    answer("getGatherTargetReward", record(2, 26000000, 2, 2, 0, 0));
    EXPECT_EQ(*w->record(2), record(2, 26000000, 2, 2, 0, 0));
    // The toast is built from the target table, since the reply carries states and no reward:
    // target 2 of edition 20 is 20 of unit 12.
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + unit(12) + ":20");
    EXPECT_EQ(button->getTitleText(), StringRes::text("already_attach"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->getChildByName(std::string(gUIeffect::effect(gUIeffect::kRotatingGlow))));
    // The search starts at the whole block and yields the first line, so the new 26.0M stands
    // against the first target of 4.0M.
    EXPECT_EQ(textNamed(lines, "text_progress"), "26.0M/4.0M");
    EXPECT_EQ(textNamed(w->targetList()->getItems()[1], "text_res"), StringRes::text("iron_ore") + ":2/4")
        << "not redrawn";
    // A record of a kind without a place changes nothing.
    tap(engine::nodeCast<engine::Button>(lines->seekNodeByName("panel_line_2")->seekNodeByName("btn_target")));
    answer("getGatherTargetReward", record(9, 1, 1, 1, 1, 1));
    EXPECT_EQ(*w->record(2), record(2, 26000000, 2, 2, 0, 0));
}

TEST_F(LittleMakeGreatTest, APreviewButtonShowsTheUnitAndSendsNothing) {
    auto w = open(89);
    ASSERT_TRUE(w);
    w->setTabSelect(2);
    auto lines = expand(w, 1);
    ASSERT_TRUE(lines);
    // Taken after the row is open, so that only a request caused by the tap itself could change
    // the number.
    const size_t before = sent.size();
    tap(lines->seekNodeByName("panel_line_3")->seekNodeByName("btn_target"));
    EXPECT_EQ(sent.size(), before);
    size_t pops = 0;
    for (const auto& c : w->getChildren()) pops += c->typeName() == "DescriptView" ? 1 : 0;
    EXPECT_EQ(pops, 1u);
}

TEST_F(LittleMakeGreatTest, TheRankingWindowShowsThePlaceThirtyPlusAndTheList) {
    struct Case {
        Json own;
        const char* place;
    };
    // The text 30+ stands for a missing place: 0, a negative rank and a null record all give it. A
    // real rank of 31 is printed as 31, so the text is not a cap on large ranks.
    const Case cases[] = {{{{"rank", 0}}, "30+"}, {{{"rank", -1}}, "30+"}, {{{"rank", 31}}, "31"}, {Json(), "30+"}};
    for (const Case& c : cases) EXPECT_EQ(LittleMakeCreatRank::placeText(c.own), c.place);
    struct Amount {
        double value;
        const char* text;
    };
    // Listed from small to large while the ranking runs from large to small, so row i is compared
    // with entry 2 - i.
    const Amount amounts[] = {{999, "999"}, {1500, "1.5K"}, {120000000, "120.0M"}};
    auto w = open(20, Json::array({{{"rank", 1}, {"name", "Bear"}, {"gather", 120000000}},
                                   {{"rank", 2}, {"name", "Owl"}, {"gather", 1500}},
                                   {{"rank", 3}, {"name", "Fox"}, {"gather", 999}}}));
    ASSERT_TRUE(w);
    tap(w->page().find("panel_leader_1")->seekNodeByName("btn_rank"));
    auto rank = std::dynamic_pointer_cast<LittleMakeCreatRank>(w->getChildByName("LittleMakeCreatRank"));
    ASSERT_TRUE(rank);
    EXPECT_EQ(textNamed(rank->page().root, "text_my_rank"), "30+");
    EXPECT_EQ(textNamed(rank->page().root, "text_my_gather"), "999");
    const auto& rows = rank->page().find<engine::ListView>("listview_rank")->getItems();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(textNamed(rows[i], "text_gather"), amounts[2 - i].text);
    EXPECT_EQ(textNamed(rows[0], "text_name"), "Bear");
    tap(rank->panel().find("btn_close"));
    EXPECT_FALSE(rank->getParent());
    // An empty ranking lists nothing.
    tap(w->page().find("panel_leader_3")->seekNodeByName("btn_rank"));
    // The lookup by name finds the second window because closing the first one detached it from
    // its parent.
    rank = std::dynamic_pointer_cast<LittleMakeCreatRank>(w->getChildByName("LittleMakeCreatRank"));
    ASSERT_TRUE(rank);
    EXPECT_TRUE(rank->page().find<engine::ListView>("listview_rank")->getItems().empty());
}

TEST_F(LittleMakeGreatTest, TheLayoutsHoldEveryNodeTheWindowsLookUp) {
    // Comparing with an empty vector makes a failure print the names that the layout lacks.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  LittleMakeGreat::kLayout,
                  {"panel_rankings",  "panel_targets",  "text_time",   "text_get_time", "btn_about", "listview_desc",
                   "panel_leader_1",  "panel_leader_5", "text_res",    "text_name",     "btn_rank",  "listview_goal",
                   "listview_target", "panel_para",     "text_para",   "panel_res_row", "cb_expand", "panel_lines",
                   "panel_line_1",    "panel_line_4",   "text_target", "text_progress", "btn_target"}),
              std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(LittleMakeCreatRank::kLayout,
                                                 {"text_my_rank", "text_my_gather", "btn_info", "listview_rank",
                                                  "panel_row", "text_rank", "text_name", "text_gather"}),
              std::vector<std::string>{});
}

}  // namespace
