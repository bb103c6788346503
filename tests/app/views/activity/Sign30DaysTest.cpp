// The thirty-day sign-in on recorded requests: the day list and its client-only
// tomorrow row, the milestones, the mend dialog and its toasts on the virtual clock.
#include "app/views/activity/Sign30Days.h"

#include "app/cfg/StringRes.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// A day's gifts: gold of a count that names the day, so each text differs.
Json dayGifts(int64_t day, int count = 1) {
    // Day 3 with a count of 2 gives the amounts 300 and 301, so a text built from the wrong day or
    // the wrong slot cannot match by chance while the count stays below 100.
    Json g = Json::array();
    for (int i = 0; i < count; ++i) g.push_back({{"type", 4}, {"baseId", 0}, {"num", 100 * day + i}});
    return g;
}

// The position in the list sets the day: states[0] is day 1. The state numbers are 2 for signed, 1
// for signable and 0 for not yet.
Json days(const std::vector<int>& states) {
    Json list = Json::array();
    for (size_t i = 0; i < states.size(); ++i) {
        const auto day = static_cast<int64_t>(i + 1);
        list.push_back({{"day", day}, {"state", states[i]}, {"gifts", dayGifts(day)}});
    }
    return list;
}

// One milestone for each argument, with six gifts whose amounts follow from its state: state 1
// gives 7100 to 7105. Two milestones in the same state therefore hold equal gifts, and tests
// should not tell them apart by amount.
Json totals(int a, int b, int c) {
    Json list = Json::array();
    for (int s : {a, b, c}) list.push_back({{"state", s}, {"gifts", dayGifts(70 + s, 6)}});
    return list;
}

// Days 1-2 signed, day 3 signable, days 4-30 not yet.
Json fixtureDays() {
    std::vector<int> s(30, 0);
    s[0] = s[1] = 2;
    s[2] = 1;
    return days(s);
}

// Each test opens the window through a recorded request, answers it by hand and then reads the
// visible nodes. Row indexes passed to row() start at 0, while rowsShowing() gives day numbers
// starting at 1, so row(w, 2) is day 3.
class Sign30DaysTest : public ActivityFixture {
protected:
    std::shared_ptr<Sign30Days> open(const Json& info) {
        Sign30Days::show(scene());
        // The request must be the first one recorded, because the checks below read sent[0]; a
        // test that opens the window twice clears sent in between. This helper returns a value, so
        // it cannot use ASSERT and instead returns null by hand when nothing was sent.
        EXPECT_EQ(lastSent("openSign"), 0);
        if (lastSent("openSign") < 0) return nullptr;
        EXPECT_EQ(sent[0].action, "SignAction");
        EXPECT_EQ(sent[0].data, Json::object());
        EXPECT_TRUE(sent[0].isShowUI);
        answer("openSign", {{"signInfoVO", info}});
        return std::dynamic_pointer_cast<Sign30Days>(scene()->getChildByName(Sign30Days::kName));
    }
    // The numbers agree with each other: two signed days give totalSign 2, and the first milestone
    // is claimable. Tests that need another situation change a single field of this record.
    static Json record(int64_t nowDays = 3) {
        return {{"signStates", fixtureDays()},
                {"totalGift", totals(1, 0, 0)},
                {"totalSign", 2},
                {"nowDays", nowDays},
                {"mendSign", 4}};
    }
    static std::shared_ptr<engine::ListView> list(const std::shared_ptr<Sign30Days>& w) {
        return w->content().find<engine::ListView>("list_days");
    }
    static engine::NodePtr row(const std::shared_ptr<Sign30Days>& w, long i) { return list(w)->getItem(i); }
    // Rows whose node of that name is shown, by day number (1-based).
    static std::vector<int> rowsShowing(const std::shared_ptr<Sign30Days>& w, const char* name) {
        std::vector<int> out;
        const auto& items = list(w)->getItems();
        for (size_t i = 0; i < items.size(); ++i) {
            // A row that lacks the node counts as not showing it, so a misspelt name gives an
            // empty list and not a crash.
            if (auto n = items[i]->seekNodeByName(name); n && n->isVisible()) out.push_back(static_cast<int>(i + 1));
        }
        return out;
    }
    std::vector<std::string> mendThree(bool closeEarly);
    // The trailing space belongs to the expected text, since every reward is followed by one: day
    // 3 gives the gold text, then "x300 ".
    static std::string giftText(int64_t day) { return StringRes::text("gold") + "x" + std::to_string(100 * day) + " "; }
};

TEST_F(Sign30DaysTest, TheSignableDayHasTheButtonAndTheNextDayAloneSaysTomorrowAlsoAfterAMilestoneClaim) {
    auto w = open(record());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ViewManager::isViewOpen(w));
    ASSERT_EQ(list(w)->getItemCount(), 30u);
    EXPECT_EQ(rowsShowing(w, "btn_get"), std::vector<int>{3});
    EXPECT_EQ(rowsShowing(w, "text_tomorrow"), std::vector<int>{4});
    EXPECT_EQ(rowsShowing(w, "icon_get"), (std::vector<int>{1, 2}));
    EXPECT_EQ(textNamed(row(w, 0), "text_day"), StringRes::format("day_info", 1));

    auto claim = w->content().find<engine::Button>("btn_claim");
    ASSERT_TRUE(claim->isEnabled());
    tap(claim);
    ASSERT_GE(lastSent("getGift"), 0);
    // The first milestone is asked for by its day, 7, and not by its index, 0.
    EXPECT_EQ(sent.back().data, (Json{{"day", 7}}));
    // This reply carries no signStates, so the rows that follow must come from what the window
    // already holds. A tomorrow mark left behind by the first build would show up here as a second
    // row.
    answer("getGift", {{"state", 1}, {"totalDay", 2}, {"totalGift", totals(2, 0, 0)}});
    EXPECT_EQ(rowsShowing(w, "text_tomorrow"), std::vector<int>{4}) << "the rebuild marks one row only";
    EXPECT_EQ(rowsShowing(w, "btn_get"), std::vector<int>{3});
    // With the first milestone claimed, the selection moves to index 1. That one is still in state
    // 0, which is why the button goes grey.
    EXPECT_EQ(w->selectedMilestone(), 1);
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_FALSE(claim->isBright());
    // Nothing of the client's own state goes back: the sign request carries the day alone.
    tap(row(w, 2)->seekNodeByName("btn_get"));
    EXPECT_EQ(sent.back().data, (Json{{"day", 3}}));
}

TEST_F(Sign30DaysTest, SigningMarksTheRowAndToastsItsRewardsWithoutRebuilding) {
    auto w = open(record());
    ASSERT_NE(w, nullptr);
    // Holding the row itself lets the later comparison test identity: a rebuilt list would have a
    // different object at index 2 even if it looked the same.
    auto before = row(w, 2);
    tap(before->seekNodeByName("btn_get"));
    std::vector<int> after(30, 0);
    after[0] = after[1] = after[2] = 2;
    answer("sign", {{"state", 1}, {"totalDay", 3}, {"signStates", days(after)}, {"totalGift", totals(1, 0, 0)}});
    EXPECT_EQ(row(w, 2), before) << "the list is not rebuilt";
    EXPECT_EQ(rowsShowing(w, "btn_get"), std::vector<int>{});
    EXPECT_EQ(rowsShowing(w, "icon_get"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::format("exchange_success", giftText(3))});
    EXPECT_EQ(textNamed(w, "text_sign_days"), StringRes::format("sign_days", 3));
    // A state the window does not know changes nothing.
    answer("sign", {{"state", 7}, {"totalDay", 9}});
    EXPECT_EQ(textNamed(w, "text_sign_days"), StringRes::format("sign_days", 3));
}

TEST_F(Sign30DaysTest, AMissedDayAsksToMendAtEightTimesTheDaysToTheOneAndAHalf) {
    struct Case {
        int64_t days;
        double cost;
        const char* shown;
    };
    // The cost is 8 times days to the power 1.5. For 4 days that is 8 x 8 = 64, for 9 days 8 x 27
    // = 216; for 2 days it is 22.627, which the dialog shows as the whole number 23.
    const Case cases[] = {{1, 8, "8"}, {4, 64, "64"}, {2, 22.627, "23"}, {9, 216, "216"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_NEAR(Sign30Days::mendCost(c.days), c.cost, 0.001);
        // Without this, the second case would find the first case's openSign at index 0 and the
        // check inside open() would fail.
        sent.clear();
        Json info = record();
        info["mendSign"] = c.days;
        auto w = open(info);
        ASSERT_NE(w, nullptr);
        tap(row(w, 2)->seekNodeByName("btn_get"));
        // State 2 in a sign reply means the day was not signed and the window offers to mend
        // instead; the dialog's figures come from mendSign in the opening record.
        answer("sign", {{"state", 2}});
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("sign_mend_info", c.days, c.shown));
        // Both have to go before the next case, which opens a window under the same name and reads
        // the text of its own dialog.
        if (auto p = PromptView::currentPage()) p->removeFromParent();
        w->removeFromParent();
    }
}

// Mends days 4 to 6 and gives the last toast shown at 0, 0.9, 1.1 and 2.1 s.
std::vector<std::string> Sign30DaysTest::mendThree(bool closeEarly) {
    std::vector<std::string> out;
    auto w = open(record(10));
    if (!w) return out;
    tap(row(w, 2)->seekNodeByName("btn_get"));
    answer("sign", {{"state", 2}});
    advance(0.5);
    tapDialogAt("Button_ok");
    EXPECT_GE(lastSent("mendSign"), 0);
    if (lastSent("mendSign") < 0) return out;
    // Days 1 to 6 come back signed, and no day is in state 1. The tomorrow mark then falls on day
    // 7, right after the last signed one.
    std::vector<int> after(30, 0);
    for (size_t d = 0; d < 6; ++d) after[d] = 2;
    answer("mendSign", {{"state", 1},
                        {"mendDays", {4, 5, 6}},
                        {"totalDay", 6},
                        {"signStates", days(after)},
                        {"totalGift", totals(1, 0, 0)}});
    EXPECT_EQ(rowsShowing(w, "text_tomorrow"), std::vector<int>{7}) << "the list is rebuilt from the reply";
    // Empty text stands for no toast, which also avoids calling back() on an empty vector.
    auto shown = [&] {
        std::vector<std::string> t = toasts();
        return t.empty() ? std::string() : t.back();
    };
    // The first sample is taken before the clock moves, so it must already hold the first mended
    // day.
    out.push_back(shown());
    if (closeEarly) tap(w->panel().find("btn_close"));
    // The steps add up to 0.9, 1.1 and 2.1 seconds: just before and just after the second toast is
    // due, then just after the third.
    for (double step : {0.9, 0.2, 1.0}) {
        advance(step);
        out.push_back(shown());
    }
    return out;
}

TEST_F(Sign30DaysTest, AMendOfThreeDaysToastsEachMendedDayOneSecondApart) {
    auto t = [](int64_t day) { return StringRes::format("exchange_success", giftText(day)); };
    // Day 4 appears twice because at 0.9 seconds the toast for day 5 is not due yet.
    EXPECT_EQ(mendThree(false), (std::vector<std::string>{t(4), t(4), t(5), t(6)}));
}

TEST_F(Sign30DaysTest, ClosingTheWindowStopsTheMendToastsStillToCome) {
    const auto seen = mendThree(true);
    // mendThree() gives an empty list when the window or the mend request is missing, so this
    // guards the access to seen[0]. The samples after closing may be the day 4 toast or nothing;
    // the loop rules out just days 5 and 6.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], StringRes::format("exchange_success", giftText(4)));
    for (const auto& s : seen) {
        EXPECT_NE(s, StringRes::format("exchange_success", giftText(5)));
        EXPECT_NE(s, StringRes::format("exchange_success", giftText(6)));
    }
}

TEST_F(Sign30DaysTest, TheListScrollsToItsBottomFromTheFourthDay) {
    struct Case {
        int64_t nowDays;
        bool bottom;
    };
    for (const Case& c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.nowDays);
        sent.clear();
        auto w = open(record(c.nowDays));
        ASSERT_NE(w, nullptr);
        advance(0.5);
        auto l = list(w);
        const float y = l->getInnerContainerPosition().y;
        // Positions are measured from the bottom. At the end of the list the container's foot sits
        // at 0; at the top its y is the view height minus the content height, so a view of 400
        // over content of 1000 would give -600.
        if (c.bottom) {
            EXPECT_NEAR(y, 0, 1) << "the inner container's foot is at the list's foot";
        } else {
            EXPECT_NEAR(y, l->getContentSize().height - l->getInnerContainerSize().height, 1);
        }
        w->removeFromParent();
    }
}

TEST_F(Sign30DaysTest, AllMilestonesClaimedLeaveTheButtonGreyOnTheFirstPageAndShowAtMostFourRewards) {
    Json info = record();
    info["totalGift"] = totals(2, 2, 2);
    auto w = open(info);
    ASSERT_NE(w, nullptr);
    auto claim = w->content().find<engine::Button>("btn_claim");
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_FALSE(claim->isBright());
    // An index of -1 means that no milestone is selected. The -1 from lastSent below is separate:
    // it says that no such request was recorded.
    EXPECT_EQ(w->selectedMilestone(), -1);
    tap(claim);
    EXPECT_EQ(lastSent("getGift"), -1);
    // Milestone gifts hold six rewards: four slots show.
    info["totalGift"] = totals(1, 0, 0);
    // Clearing the requests and removing the old window lets open() find its request at index 0
    // and the new window by name.
    sent.clear();
    w->removeFromParent();
    w = open(info);
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(w->content().find("icon_total" + std::to_string(i))->isVisible()) << i;
    // The reset replaces the whole record.
    tap(row(w, 2)->seekNodeByName("btn_get"));
    answer("sign", {{"state", 2}});
    advance(0.5);
    tapDialogAt("Button_cancel");
    std::vector<int> fresh(30, 0);
    fresh[0] = 1;
    // The reply differs from the opening record in every field, so anything kept from before would
    // show: day 1 becomes signable, tomorrow moves from day 4 to day 2 and the count drops from 2
    // to 0.
    answer("reset", {{"signStates", days(fresh)},
                     {"totalGift", totals(0, 0, 0)},
                     {"totalSign", 0},
                     {"nowDays", 1},
                     {"mendSign", 0}});
    EXPECT_EQ(rowsShowing(w, "btn_get"), std::vector<int>{1});
    EXPECT_EQ(rowsShowing(w, "text_tomorrow"), std::vector<int>{2});
    EXPECT_EQ(textNamed(w, "text_sign_days"), StringRes::format("sign_days", 0));
}

TEST_F(Sign30DaysTest, TheSignInLayoutsHaveTheNodesTheWindowsUse) {
    // These row nodes are expected in both sign-in layouts, so the two lists below start from them
    // and add what is particular to each.
    const std::vector<std::string> row = {"panel_day",    "bg_day",        "text_day", "icon_reward1", "icon_reward2",
                                          "icon_reward3", "text_tomorrow", "icon_get", "btn_get",      "list_days"};
    std::vector<std::string> thirty = row;
    for (const char* n : {"btn_info", "pages_total", "panel_page", "text_page_day", "img_chest", "icon_page4",
                          "btn_left", "btn_right", "text_sign_days", "icon_total1", "icon_total4", "btn_claim"})
        thirty.push_back(n);
    std::vector<std::string> seven = row;
    // The seven-day rows show up to five rewards, so that layout needs a fifth icon as well.
    seven.push_back("icon_reward5");
    EXPECT_EQ(engine::LayoutLoader::missingNames(Sign30Days::kLayout, thirty), std::vector<std::string>{});
    EXPECT_EQ(
        engine::LayoutLoader::missingNames("res/csd/mainmap_left/daily_check_in/ui_7days_sign_in_main.csb", seven),
        std::vector<std::string>{});
}

}  // namespace
