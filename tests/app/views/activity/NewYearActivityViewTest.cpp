/*
 * Tests one activity window that comes in two types, each with draws paid in gold and draws earned
 * by tasks. The open() helper sets the player's gold, opens the window and answers with a full
 * default reply, in which a test can replace single fields. Draw replies then change the player's
 * gold, the window's own state and its labels, and the tests compare these with the strings of the
 * type's config. Task rows are checked for order, short numbers and colour, and a last test feeds
 * a reply with most fields absent.
 */
#include "app/views/activity/NewYearActivityView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Text.h"

namespace {

using engine::Json;

class NewYearActivityViewTest : public ActivityFixture {
protected:
    // State 1 marks a finished task; count and total are the raw numbers before they are shortened
    // for display.
    static Json task(int id, int state, double count, double total) {
        return {{"taskId", id}, {"state", state}, {"count", count}, {"total", total}};
    }
    // The gold must be set before the window opens, since the price colour on opening depends on
    // it.
    std::shared_ptr<NewYearActivityView> open(int type, int gold, const Json& fields = Json::object()) {
        pd()->basicData = Json{{"gold", gold}};
        NewYearActivityView::open(scene(), type);
        Json reply = {{"startTime", "12-28"},
                      {"endTime", "01-04"},
                      {"cost", 100},
                      {"remainTimes", 5},
                      {"min", 120},
                      {"max", 200},
                      {"remainTreasureTimes", 2},
                      {"round", 1},
                      {"tasks", Json::array({task(4, 0, 2500, 1000000), task(13, 0, 999, 5000000),
                                             task(22, 1, 3, 10000000), task(2, 0, 1, 2)})},
                      {"logs", Json::array({Json{{"c", 50}, {"g", 70}}})}};
        // Overwrites whole top-level fields: {"cost", 0} replaces the price and leaves the rest,
        // while a new "tasks" would replace the entire list.
        reply.update(fields);
        answer("open", reply);
        return std::dynamic_pointer_cast<NewYearActivityView>(scene()->getChildByName("NewYearActivityView"));
    }
    // Keeps only red, green and blue, so that a text colour can be compared with the CommonColor
    // values.
    static engine::Color3B rgb(const engine::NodePtr& node) {
        const auto c = std::dynamic_pointer_cast<engine::Text>(node)->getTextColor();
        return {c.r, c.g, c.b};
    }
    static engine::Color3B colourOf(const std::shared_ptr<NewYearActivityView>& v, const std::string& name) {
        return rgb(v->page().find(name));
    }
};

TEST_F(NewYearActivityViewTest, AGoldDrawWithExactGoldGoesAndThePriceColourFollowsTheNewGoldAndCost) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // Empties the record, so that front() below is the open request of this pass.
        sent.clear();
        auto v = open(type, 100);
        ASSERT_TRUE(v);
        const auto* cfg = NewYearActivityView::config(type);
        EXPECT_EQ(sent.front().action, cfg->action);
        EXPECT_EQ(textNamed(v, "text_time"), "12-28~01-04");
        EXPECT_EQ(textNamed(v, "text_range"), "120-200");
        EXPECT_EQ(textNamed(v, "text_remain"), StringRes::format(cfg->goldLeft, 5));
        // 100 gold against a price of 100: having exactly enough counts as enough.
        EXPECT_EQ(colourOf(v, "text_cost"), CommonColor::Golden);
        tap(v->page().find("btn_draw"));
        ASSERT_GE(lastSent("goldTreasure"), 0);
        EXPECT_EQ(sent.back().data, Json());
        // The reply carries the new balance and not a difference: 100 held, less 100 paid, plus
        // 150 won makes 150. It also sets the next price and range.
        answer("goldTreasure", {{"gold", 150},
                                {"get", 150},
                                {"log", {{"c", 100}, {"g", 150}}},
                                {"cost", 200},
                                {"remainTimes", 4},
                                {"min", 240},
                                {"max", 400}});
        EXPECT_EQ(pd()->basicData["gold"], 150);
        EXPECT_EQ(textNamed(v, "text_cost"), "200");
        // The new balance of 150 is below the new price of 200, so the colour has to change
        // without reopening the window.
        EXPECT_EQ(colourOf(v, "text_cost"), CommonColor::Red);
        EXPECT_EQ(toasts().back(), StringRes::format(cfg->goldToast, "150"));
        EXPECT_EQ(v->state()["logs"].size(), 2u);
        // New log entries go to the end, after the one from the opening reply.
        EXPECT_EQ(v->state()["logs"][1], (Json{{"c", 100}, {"g", 150}}));
        // Short of the new price: the dialog, nothing sent.
        sent.clear();
        tap(v->page().find("btn_draw"));
        EXPECT_EQ(lastSent("goldTreasure"), -1);
        // The dialog names the price, the gold held and the gap: 200 - 150 = 50.
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 200, 150, 50));
        PromptView::destroyLast();
        // Both passes look the window up by the same name, so the old one must be gone first.
        v->removeFromParent();
    }
}

TEST_F(NewYearActivityViewTest, TaskRowsShowTheTableTargetsCompactAndDoneRowsInGreen) {
    auto v = open(1, 0);
    ASSERT_TRUE(v);
    // Round 1 has a text of its own; the last test shows that a round without one appears as its
    // number.
    EXPECT_EQ(textNamed(v, "text_round"), StringRes::text("newyear_task_round1"));
    struct Row {
        int row;
        std::string desc, progress;
        engine::Color3B colour;
    };
    // Rows keep the order of the reply, so task 2 comes last. 2500 is shortened to 2.5K and 999
    // stays whole. Row 3 shows the done text although its count is only 3 of 10000000: the state
    // decides, not the count.
    const Row rows[] = {
        {1, StringRes::format("springBlessing_4", "1.0M"), StringRes::format("springBlessing_11", "2.5K", "1.0M"),
         CommonColor::Red},
        {2, StringRes::format("springBlessing_4", "5.0M"), StringRes::format("springBlessing_11", "999", "5.0M"),
         CommonColor::Red},
        {3, StringRes::format("springBlessing_4", "10.0M"), StringRes::text("springBlessing_10"), CommonColor::Green},
        {4, StringRes::format("springBlessing_2", "2"), StringRes::format("springBlessing_13", "1", "2"),
         CommonColor::Red},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto row = v->page().find("panel_task_" + std::to_string(r.row));
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(textNamed(row, "text_desc"), r.desc);
        EXPECT_EQ(textNamed(row, "text_progress"), r.progress);
        EXPECT_EQ(rgb(row->seekNodeByName("text_progress")), r.colour);
    }
    // The reply has four tasks, so the fifth panel is hidden.
    EXPECT_FALSE(v->page().find("panel_task_5")->isVisible());
}

TEST_F(NewYearActivityViewTest, DrawsAreNamedByTheirMethodAndEmptyCountersDisableTheButtons) {
    auto v = open(2, 0, {{"cost", 0}, {"remainTreasureTimes", 1}});
    ASSERT_TRUE(v);
    const auto* cfg = NewYearActivityView::config(2);
    // A gold draw at price 0 is still a gold draw.
    tap(v->page().find("btn_draw"));
    // No "gold" and no "log" in this reply; the toast must still be the gold one, although the
    // price was 0.
    answer("goldTreasure", {{"get", 30}, {"cost", 0}, {"remainTimes", 0}, {"min", 1}, {"max", 2}});
    EXPECT_EQ(toasts().back(), StringRes::format(cfg->goldToast, "30"));
    EXPECT_FALSE(v->page().find<engine::Button>("btn_draw")->isEnabled());
    sent.clear();
    // The last gold draw is used up, so this tap must send nothing.
    tap(v->page().find("btn_draw"));
    EXPECT_TRUE(sent.empty());

    // Switches to the task side, whose draw uses a counter apart from the gold draws.
    v->setTabSelect(2);
    EXPECT_FALSE(v->page().find("panel_gold")->isVisible());
    tap(v->page().find("btn_task_draw"));
    ASSERT_GE(lastSent("taskTreasure"), 0);
    answer("taskTreasure",
           {{"gifts", Json::array({Json{{"type", 1}, {"baseId", 42}, {"num", 5}}})}, {"remainTreasureTimes", 0}});
    EXPECT_EQ(toasts().back(), StringRes::format(cfg->taskToast, StringRes::text(gItem::get(42)->name) + "x5"));
    EXPECT_EQ(v->state()["logs"].size(), 1u) << "replies without a log add nothing to the record";
    EXPECT_FALSE(v->page().find<engine::Button>("btn_task_draw")->isEnabled());
    EXPECT_EQ(textNamed(v->page().find("panel_task_1"), "text_progress"),
              StringRes::format("springBlessing_11", "2.5K", "1.0M"))
        << "the task rows stay as opened";
}

TEST_F(NewYearActivityViewTest, AReplyMissingFieldsAndUnknownTasksOpensWithoutFailing) {
    pd()->basicData = Json{{"gold", 0}};
    NewYearActivityView::open(scene(), 1);
    // Nothing here fits: round 99 has no text, task 999 is unknown, 5 is no record and the logs
    // are a string.
    answer("open", {{"round", 99}, {"tasks", Json::array({task(999, 0, 1, 1), Json(5)})}, {"logs", "x"}});
    auto v = std::dynamic_pointer_cast<NewYearActivityView>(scene()->getChildByName("NewYearActivityView"));
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v, "text_round"), "99");
    EXPECT_FALSE(v->page().find("panel_task_1")->isVisible());
    // With no remaining draws given, the button stays disabled.
    EXPECT_FALSE(v->page().find<engine::Button>("btn_draw")->isEnabled());
    const size_t before = sent.size();
    NewYearActivityView::open(scene(), 7);
    EXPECT_EQ(sent.size(), before) << "an unknown type sends nothing";
}

}  // namespace
