/*
 * Drives the wheel through the supplies draw view, with the test playing the server's part.
 * openView() answers the open request, a draw is sent by button or by draw(), and its reply starts
 * the spin that spinToEnd() runs frame by frame. The result panel then pages through the drawn
 * slots, one confirm for each. The tests also cover closing or removing the view mid-spin, too
 * little gold, free draws and replies that name no valid slot.
 */
#include "app/views/activity/WheelSpin.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/util/MyAudio.h"
#include "app/views/activity/DollarsSendView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Text.h"

namespace {

// The spin and its draw flow, on the supplies draw (ten slots).
class WheelSpinTest : public ActivityFixture {
protected:
    // Ten item slots, slot i holding item 10 + i, i of them.
    static Json openReply(int64_t free = 0) {
        // Item and amount both follow from the slot, so a result line identifies the slot it came
        // from: slot 6 reads as Item_Name_16 with x6.
        Json gifts = Json::array();
        for (int i = 1; i <= 10; ++i) gifts.push_back({{"id", i}, {"baseId", 10 + i}, {"type", 1}, {"num", i}});
        return {{"gifts", gifts},
                {"beginTime", 1798761600000LL},
                {"endTime", 1799971199000LL},
                {"free", free},
                {"normalCost", 100},
                {"tenCost", 900}};
    }
    // The reply must be given before the search, and the view is then found by type among the
    // scene's children. A missing view is recorded as a failure and returned as null, so callers
    // that go on to use it should assert first.
    std::shared_ptr<DollarsSendView> openView(int64_t free = 0) {
        DollarsSendView::open(scene(), 1);
        EXPECT_EQ(sent.back().data, (Json{{"atype", 1}}));
        answer("open", openReply(free));
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<DollarsSendView>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    std::shared_ptr<engine::Button> button(const std::shared_ptr<DollarsSendView>& v, const char* name) {
        return v->page().find<engine::Button>(name);
    }
    bool panelShown(const std::shared_ptr<DollarsSendView>& v) { return v->page().find("panel_result")->isVisible(); }
    std::string resultLine(const std::shared_ptr<DollarsSendView>& v) {
        return v->page().find<engine::Text>("text_result_name")->getString();
    }
    // Advances one frame at a time until the spin's timer has stopped; the ticks counted.
    int spinToEnd(const std::shared_ptr<DollarsSendView>& v) {
        // 600 frames of 1/60 s cap the wait at ten seconds, so a timer that never stops cannot
        // hang the test. If no spin is running, the loop is skipped and the current tick count
        // comes back.
        for (int frame = 0; frame < 600 && v->timerRunning(); ++frame) {
            const int before = v->spinTicks();
            advance(1.0 / 60);
            // The panel opens only on the last tick.
            if (v->timerRunning()) {
                EXPECT_FALSE(panelShown(v)) << "tick " << before;
            }
        }
        return v->spinTicks();
    }
    // Calls draw() directly, without a button tap, and answers at once. The gold given here is the
    // balance in the reply, not a price. Both callers pass count 0 on a view opened with one free
    // draw.
    void drawOnce(const std::shared_ptr<DollarsSendView>& v, const Json& ids, int count = 1, int64_t gold = 5000) {
        v->draw(count);
        answer("draw", {{"gold", gold}, {"ids", ids}});
    }
};

TEST_F(WheelSpinTest, ASpinToSlotOneEndsOnTickThirtyFiveOnSlotOne) {
    setPlayerRecord({{"gold", 1000}});
    auto v = openView();
    ASSERT_TRUE(v);
    tap(button(v, "btn_lottery"));
    ASSERT_EQ(sent.back().method, "draw");
    EXPECT_EQ(sent.back().data, (Json{{"atype", 1}, {"type", 1}}));
    answer("draw", {{"gold", 900}, {"ids", {1}}});
    EXPECT_EQ(pd()->basic().gold, 900) << "gold is the reply's";
    EXPECT_TRUE(v->IsDrawing);
    EXPECT_EQ(v->frameSlot(), 1) << "the frame is on slot 1 before the first tick";
    for (const char* b : {"btn_lottery", "btn_lottery_continue"}) EXPECT_FALSE(button(v, b)->isEnabled()) << b;
    EXPECT_FALSE(v->page().find("text_cost_single")->isVisible());

    // Effects are switched on before the first count is taken, so that the difference below
    // measures the sounds of this spin alone.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    const int ticksBefore = effectsPlayed(WheelSpin::kTickSound);
    // The spin takes 34 ticks plus the number of the drawn slot, so slot 1 gives 35.
    EXPECT_EQ(spinToEnd(v), 35);
    // Fewer moves than ticks: 20 of the 35 ticks move the frame. Twenty steps on a ring of ten are
    // two full laps, which agrees with the frame starting and ending on slot 1.
    EXPECT_EQ(effectsPlayed(WheelSpin::kTickSound) - ticksBefore, 20) << "one tick sound for each move of the frame";
    EXPECT_FALSE(v->IsDrawing);
    EXPECT_EQ(v->frameSlot(), 1);
    EXPECT_TRUE(panelShown(v));
    EXPECT_EQ(resultLine(v), StringRes::text("Item_Name_11") + " x1");

    tap(button(v, "btn_confirm"));
    EXPECT_FALSE(panelShown(v));
    EXPECT_TRUE(button(v, "btn_lottery")->isEnabled()) << "a single draw's first confirm ends it";
    EXPECT_TRUE(v->page().find("text_cost_single")->isVisible());
}

TEST_F(WheelSpinTest, ATenDrawSpinsOnceAndPagesItsResults) {
    setPlayerRecord({{"gold", 900}});
    auto v = openView();
    tap(button(v, "btn_lottery_continue"));
    ASSERT_EQ(sent.back().data, (Json{{"atype", 1}, {"type", 2}})) << "gold equal to the price is enough";
    // Slot 2 comes twice and the order is not sorted, so the paging must keep duplicates and the
    // reply's order. The first id, 4, decides where the wheel stops.
    const Json ids = {4, 2, 2, 7, 1, 9, 10, 3, 5, 6};
    answer("draw", {{"gold", 0}, {"ids", ids}});
    EXPECT_EQ(spinToEnd(v), 38) << "34 + 4";
    EXPECT_EQ(v->frameSlot(), 4);
    std::vector<std::string> shown{resultLine(v)};
    // The first result was stored before the loop, so nine confirms bring up results 2 to 10. The
    // draw buttons must stay disabled throughout, since the draw is not over until the last result
    // is confirmed.
    for (int k = 2; k <= 10; ++k) {
        EXPECT_FALSE(button(v, "btn_lottery_continue")->isEnabled()) << "result " << k - 1;
        tap(button(v, "btn_confirm"));
        EXPECT_TRUE(panelShown(v));
        EXPECT_FALSE(v->timerRunning()) << "no second spin";
        EXPECT_EQ(v->frameSlot(), 4) << "the frame stays";
        shown.push_back(resultLine(v));
    }
    for (int k = 0; k < 10; ++k) {
        // An id is both the slot and the amount, and the item is ten higher: id 7 must read as
        // Item_Name_17 x7.
        const int slot = ids[static_cast<size_t>(k)].get<int>();
        EXPECT_EQ(shown[static_cast<size_t>(k)],
                  StringRes::text("Item_Name_" + std::to_string(10 + slot)) + " x" + std::to_string(slot));
    }
    tap(button(v, "btn_confirm"));
    EXPECT_FALSE(panelShown(v));
    EXPECT_TRUE(button(v, "btn_lottery_continue")->isEnabled()) << "only the tenth confirm ends the draw";
}

TEST_F(WheelSpinTest, CloseDuringTheSpinShowsTheFirstResultAndStays) {
    auto v = openView(1);
    drawOnce(v, {6, 8, 9}, 0);
    advance(0.5);
    ASSERT_TRUE(v->timerRunning());
    // Read before close(), as the later check compares the frame with the slot it had when the
    // spin was cut.
    const int cutAt = v->frameSlot();
    v->close();
    EXPECT_FALSE(v->timerRunning());
    EXPECT_FALSE(v->IsDrawing);
    EXPECT_TRUE(panelShown(v));
    EXPECT_EQ(resultLine(v), StringRes::text("Item_Name_16") + " x6");
    EXPECT_EQ(v->frameSlot(), cutAt) << "the frame stays where the spin was cut off";
    EXPECT_EQ(v->getParent(), scene().get()) << "the view stays open";
    // The cut-off draw still pages normally: after slot 6 the confirm brings slot 8, the second
    // id.
    tap(button(v, "btn_confirm"));
    EXPECT_EQ(resultLine(v), StringRes::text("Item_Name_18") + " x8");
    // Closing while result 2 of 3 is shown closes at once; result 3 is not shown.
    v->close();
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(WheelSpinTest, RemovingTheViewMidSpinLeavesNoTimer) {
    auto v = openView(1);
    drawOnce(v, {5}, 0);
    advance(0.3);
    ASSERT_TRUE(director().getScheduler().isScheduled(WheelSpin::kTimerKey, v.get()));
    // The test's own pointer keeps the view alive after removal, so its timer state and tick count
    // can still be read.
    v->removeFromParent();
    EXPECT_FALSE(v->timerRunning());
    EXPECT_FALSE(director().getScheduler().isScheduled(WheelSpin::kTimerKey, v.get()));
    const int ticks = v->spinTicks();
    // Three seconds would be enough for further ticks if the timer had survived the removal.
    advance(3);
    EXPECT_EQ(v->spinTicks(), ticks);
}

TEST_F(WheelSpinTest, ShortGoldAsksForARechargeAndSendsNothing) {
    setPlayerRecord({{"gold", 99}});
    auto v = openView();
    // Opening the view already sent a request, so the test compares counts instead of expecting an
    // empty list.
    const size_t before = sent.size();
    tap(button(v, "btn_lottery"));
    EXPECT_EQ(sent.size(), before);
    // The text takes the price, the gold held and the shortfall: 100 - 99 = 1.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 100, 99, 1));
    const auto color = v->page().find<engine::Text>("text_cost_single")->getTextColor();
    EXPECT_EQ((std::vector<int>{color.r, color.g, color.b}), (std::vector<int>{255, 0, 0})) << "the single cost is red";
}

TEST_F(WheelSpinTest, AFreeDrawIsOfferedAloneAndSentWithoutGold) {
    setPlayerRecord({{"gold", 0}});
    auto v = openView(2);
    EXPECT_TRUE(button(v, "btn_free")->isVisible());
    EXPECT_TRUE(button(v, "btn_free")->isEnabled());
    EXPECT_FALSE(button(v, "btn_lottery")->isVisible());
    // A pending free draw replaces the single button and also disables the ten-draw, so the free
    // one has to be used first.
    EXPECT_FALSE(button(v, "btn_lottery_continue")->isEnabled());
    EXPECT_FALSE(v->page().find("text_cost_ten")->isVisible());
    tap(button(v, "btn_free"));
    ASSERT_EQ(sent.back().method, "draw");
    EXPECT_EQ(sent.back().data["type"], 1);
    // The reply of the last free draw has no `free`: the single button and costs come back.
    answer("draw", {{"gold", 0}, {"ids", {2}}});
    spinToEnd(v);
    tap(button(v, "btn_confirm"));
    EXPECT_TRUE(button(v, "btn_lottery")->isVisible());
    EXPECT_FALSE(button(v, "btn_free")->isVisible());
    EXPECT_TRUE(v->page().find("text_cost_ten")->isVisible());
}

TEST_F(WheelSpinTest, ResultsOffTheRingSpinNothingAndLeaveTheButtonsIdle) {
    // In order: an empty list, null, an object, one slot past the ring of ten and one slot before
    // it.
    const Json bad[] = {Json::array(), Json(), Json{{"x", 1}}, Json::array({11}), Json::array({0})};
    auto v = openView();
    for (const auto& ids : bad) {
        // Gold is set again for each case, so the price of 100 is always covered and a missing
        // spin can be due only to the ids.
        setPlayerRecord({{"gold", 1000}});
        v->draw(1);
        answer("draw", {{"gold", 1000}, {"ids", ids}});
        EXPECT_FALSE(v->timerRunning()) << ids.dump();
        EXPECT_FALSE(v->IsDrawing);
        EXPECT_FALSE(panelShown(v));
        EXPECT_TRUE(button(v, "btn_lottery")->isEnabled()) << ids.dump();
    }
}

}  // namespace
