/*
 * Plays the three-reel tank lottery window against hand-written replies and a clock the tests move
 * themselves. openView answers the open request and finds the window on the scene; pull taps the
 * button and answers with stops, wins and the gold left. Time then has to be advanced before the
 * spin ends, and that end is what lowers the free count, shows the toast and enables the button
 * again. The tests follow it through stepsDone, IsRunning and endsRun, and also reach it early
 * with the lever or cut it off by closing.
 */
#include "app/views/activity/TankPullPaView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "engine/CheckBox.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

// Opens and drives the window for the tests below. Reels are numbered from 1 in the window's
// methods, while the arrays returned here start at 0.
class TankPullPaViewTest : public ActivityFixture {
protected:
    // Opens the window, by default with no free pull, so that the paid look is drawn.
    std::shared_ptr<TankPullPaView> openView(int64_t id = 23, int64_t freeCount = 0) {
        TankPullPaView::open(scene(), id);
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        answer("openLaba",
               {{"startTime", "2026-12-28 00:00:00"}, {"endTime", "2027-01-04 23:59:59"}, {"freeCount", freeCount}});
        // Returns the first window of this type on the scene. A test that opens several must
        // remove each one before the next, or it would get the old one back.
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<TankPullPaView>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    static std::shared_ptr<engine::Button> btn(const std::shared_ptr<TankPullPaView>& v, const char* name) {
        return v->page().find<engine::Button>(name);
    }
    static std::string text(const std::shared_ptr<TankPullPaView>& v, const char* name) {
        return v->page().find<engine::Text>(name)->getString();
    }
    // Setting the box from code is followed by updateOther, which brings the price in line with
    // the new choice.
    static void tickTen(const std::shared_ptr<TankPullPaView>& v, bool on) {
        v->page().find<engine::CheckBox>("btn_check")->setSelected(on);
        v->updateOther();
    }
    // Pulls once and answers with these stops and wins.
    void pull(const std::shared_ptr<TankPullPaView>& v, const std::string& stops, Json won = Json::array(),
              int64_t goldAfter = 0) {
        // The tap must come first: the answer belongs to the pullLaba request it sends. The button
        // therefore has to be enabled and the pull payable.
        tap(btn(v, "btn_free"));
        answer("pullLaba", {{"gold", goldAfter}, {"tankIds", stops}, {"labaEnds", won}});
    }
    static std::array<int, 3> paylines(const std::shared_ptr<TankPullPaView>& v) {
        return {v->paylineSymbol(1), v->paylineSymbol(2), v->paylineSymbol(3)};
    }
    static std::array<bool, 3> lit(const std::shared_ptr<TankPullPaView>& v) {
        return {v->highlighted(1), v->highlighted(2), v->highlighted(3)};
    }
    static std::string unitName(int id) { return StringRes::text(Tank::get(id)->name); }
};

TEST_F(TankPullPaViewTest, TheLayoutHoldsEveryNodeTheWindowUses) {
    // missingNames returns the names the layout lacks, so comparing with an empty list makes a
    // failure print exactly which nodes are gone.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  TankPullPaView::kLayout,
                  {"text_time", "text_content", "btn_info", "listview_tanke_1", "listview_tanke_2", "listview_tanke_3",
                   "Image_tank", "btn_slot", "btn_free", "panel_bg", "btn_check", "num_need", "btn_slotinfor"}),
              std::vector<std::string>{});
}

TEST_F(TankPullPaViewTest, AnActivityWithoutAPrizeTableOpensNothing) {
    for (int64_t id : {0, 1, 22, 29, 78, 85}) {
        // Not even the open request may go out for these ids, so the count of sent messages must
        // stay the same.
        const size_t before = sent.size();
        TankPullPaView::open(scene(), id);
        EXPECT_EQ(sent.size(), before) << id;
    }
}

TEST_F(TankPullPaViewTest, ThePriceIsTheTablesAndTenPullsCostNine) {
    struct Case {
        int64_t id, one, ten;
    };
    // Ten pulls cost nine times one: 12 gives 108, 96 gives 864 and 58 gives 522.
    const Case cases[] = {{23, 12, 108}, {84, 96, 864}, {2, 58, 522}};
    for (const auto& c : cases) {
        auto v = openView(c.id);
        EXPECT_EQ(v->getParent(), scene().get()) << "added at once";
        EXPECT_EQ(text(v, "num_need"), std::to_string(c.one));
        EXPECT_TRUE(v->page().find("panel_bg")->isVisible());
        tickTen(v, true);
        EXPECT_EQ(text(v, "num_need"), std::to_string(c.ten));
        // Tests both sides of the limit: with 107 gold for a price of 108 nothing is sent, with
        // exactly 108 the pull goes out.
        setPlayerRecord({{"gold", c.ten - 1}});
        size_t before = sent.size();
        tap(btn(v, "btn_free"));
        EXPECT_EQ(sent.size(), before) << c.id << ": one gold short sends nothing";
        setPlayerRecord({{"gold", c.ten}});
        v->draw();  // the gold dialog above takes taps
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().data, (Json{{"type", c.id}, {"ten", 1}}));
        // Without this, openView would find this window again in the next round.
        v->removeFromParent();
    }
}

TEST_F(TankPullPaViewTest, AFreePullNeedsNoGoldAndTheLastOneTurnsThePaidLookBack) {
    // No gold at all, so a pull that goes through can only be the free one.
    setPlayerRecord({{"gold", 0}});
    auto v = openView(23, 1);
    EXPECT_EQ(text(v, "num_need"), "0");
    EXPECT_FALSE(v->page().find("panel_bg")->isVisible());
    EXPECT_EQ(btn(v, "btn_free")->getTitleText(), StringRes::text("free_lottery_tank"));
    pull(v, "5,6,7");
    EXPECT_EQ(sent.back().data, (Json{{"type", 23}, {"ten", 0}}));
    EXPECT_TRUE(v->IsRunning);
    EXPECT_FALSE(btn(v, "btn_free")->isEnabled()) << "off while the reels spin";
    // 25 seconds outlast the longest reel here, which takes 19.2 seconds for stop 5.
    advance(25);
    EXPECT_FALSE(v->IsRunning);
    // The free count drops from 1 to 0 at the end of the spin, and the price and button text
    // return to the paid look.
    EXPECT_EQ(v->Data["freeCount"], 0);
    EXPECT_EQ(text(v, "num_need"), "12");
    EXPECT_TRUE(v->page().find("panel_bg")->isVisible());
    EXPECT_EQ(btn(v, "btn_free")->getTitleText(), StringRes::text("start_lottery_tank"));
    EXPECT_TRUE(btn(v, "btn_free")->isEnabled());
}

TEST_F(TankPullPaViewTest, TheSpinEndsWhenTheLastReelStopsNotTheThird) {
    setPlayerRecord({{"gold", 100}});
    auto v = openView();
    // The reply's gold, 88, is taken over at once, before any reel has stopped.
    pull(v, "5,8,7", Json::array(), 88);
    EXPECT_EQ(pd()->basic().gold, 88);
    // Reel 1: 41 steps, 19.2 s; reel 2: 104 steps, 15.9 s; reel 3: 83 steps, 16.56 s.
    advance(0.21);
    EXPECT_EQ(v->stepsDone(1), 1);
    EXPECT_EQ(v->paylineSymbol(1), 1) << "steps count from symbol 1";
    // Just past 15.9 s: reel 2 has finished its 104 steps while reel 1 is still short of 41.
    advance(15.95 - 0.21);
    EXPECT_EQ(v->stepsDone(2), 104);
    EXPECT_LT(v->stepsDone(1), 41);
    // Just past 16.56 s, reel 3 has stopped as well. An end tied to the third reel would fire
    // here, with reel 1 still turning.
    advance(16.62 - 15.95);
    EXPECT_EQ(v->stepsDone(3), 83) << v->stepsDone(1) << " " << v->stepsDone(2);
    EXPECT_TRUE(v->IsRunning) << "reel 1 still spins";
    EXPECT_EQ(v->endsRun(), 0);
    advance(19.0 - 16.62);  // advance rounds up to whole frames: keep a margin
    EXPECT_TRUE(v->IsRunning);
    // The total is now 19.35 s, past reel 1's 19.2 s, and the end has run exactly once.
    advance(0.35);
    EXPECT_FALSE(v->IsRunning);
    EXPECT_EQ(v->stepsDone(1), 41);
    EXPECT_EQ(v->endsRun(), 1);
    EXPECT_EQ(paylines(v), (std::array<int, 3>{1, 4, 3}));
    EXPECT_EQ(v->cellSymbolOf(1, 2), 2);
    EXPECT_EQ(v->cellSymbolOf(1, 4), 4);
}

TEST_F(TankPullPaViewTest, MatchingReelsAreHighlightedAndANewPullClearsThem) {
    struct Case {
        const char* stops;
        std::array<bool, 3> lit;
    };
    // Equal stops light their reels, so two, three or none of them are lit.
    const Case cases[] = {
        {"5,5,7", {true, true, false}}, {"6,6,6", {true, true, true}}, {"5,6,7", {false, false, false}}};
    setPlayerRecord({{"gold", 1000}});
    auto v = openView();
    for (const auto& c : cases) {
        // The reply leaves 1000 gold, so the next round can pay for its pull.
        pull(v, c.stops, Json::array(), 1000);
        advance(25);
        EXPECT_EQ(lit(v), c.lit) << c.stops;
    }
    // The reply leaves 0 gold, so the tap after this spin fails the gold check and shows what
    // happens before it.
    pull(v, "6,6,6", Json::array(), 0);
    advance(25);
    ASSERT_EQ(lit(v), (std::array<bool, 3>{true, true, true}));
    const size_t before = sent.size();
    tap(btn(v, "btn_free"));
    EXPECT_EQ(sent.size(), before) << "no gold: nothing sent";
    EXPECT_EQ(lit(v), (std::array<bool, 3>{false, false, false})) << "the highlights go before the gold check";
}

TEST_F(TankPullPaViewTest, TheLeverMidSpinGivesTheSameEndAndRunsItOnce) {
    setPlayerRecord({{"gold", 1000}});
    auto v = openView();
    const Json won = Json::array(
        {Json{{"rewardTankId", 14}, {"rewardTankCount", 2}}, Json{{"rewardTankId", 21}, {"rewardTankCount", 1}}});
    pull(v, "7,7,8", won, 1000);
    advance(19.7);  // reel 1: 43 steps, 19.6 s
    // The results of a spin left to run out are kept as the measure for the one the lever stops.
    const auto fullPaylines = paylines(v);
    const auto fullLit = lit(v);
    const std::string fullToast = toasts().back();
    // The wins follow each other with no separator, each as name, space, "x" and count.
    EXPECT_EQ(fullToast, StringRes::text("pull_pa_gain") + unitName(14) + " x2" + unitName(21) + " x1");

    // The same stops and wins as before, so any difference can only come from the lever.
    pull(v, "7,7,8", won, 1000);
    advance(3);
    ASSERT_TRUE(v->IsRunning);
    const size_t before = sent.size();
    tap(btn(v, "btn_slot"));
    EXPECT_EQ(sent.size(), before) << "the lever stops the spin and sends nothing";
    EXPECT_FALSE(v->IsRunning);
    EXPECT_EQ(paylines(v), fullPaylines);
    EXPECT_EQ(lit(v), fullLit);
    EXPECT_EQ(toasts().back(), fullToast);
    EXPECT_TRUE(btn(v, "btn_free")->isEnabled());
    // One end for the full spin and one for the stopped spin.
    EXPECT_EQ(v->endsRun(), 2);
    // Long enough for all reels to have run out had their steps still been scheduled.
    advance(30);
    EXPECT_EQ(v->endsRun(), 2) << "the stopped chains never end the spin again";
    EXPECT_EQ(paylines(v), fullPaylines);
}

TEST_F(TankPullPaViewTest, AnEmptyWinNamesNothing) {
    setPlayerRecord({{"gold", 100}});
    auto v = openView();
    pull(v, "5,6,7", Json::array(), 88);
    // Stop 5 on reel 1 ends the spin at 19.2 s, so the toast has just appeared.
    advance(19.3);
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("pull_pa_gain"));
}

TEST_F(TankPullPaViewTest, StopsThatAreNotThreeReelValuesSpinNothing) {
    // Covers too few values, a negative one, text that is no number and an empty string. Stop 8
    // took 104 steps on reel 2, 96 more than its value, so by the same sum -96 would leave that
    // reel no steps.
    for (const char* stops : {"5,6", "5,-96,7", "a,b,c", ""}) {
        setPlayerRecord({{"gold", 100}});
        auto v = openView();
        pull(v, stops, Json::array(), 88);
        EXPECT_FALSE(v->IsRunning) << stops;
        EXPECT_TRUE(btn(v, "btn_free")->isEnabled()) << stops;
        EXPECT_EQ(pd()->basic().gold, 88) << "the server's gold still counts";
        advance(25);
        EXPECT_EQ(v->endsRun(), 0);
        v->removeFromParent();
    }
}

TEST_F(TankPullPaViewTest, ClosingMidSpinDropsTheEnd) {
    setPlayerRecord({{"gold", 100}});
    // One free pull, so the count can show whether the end ran after the close.
    auto v = openView(23, 1);
    pull(v, "5,6,7");
    advance(2);
    const size_t toastsBefore = toasts().size();
    v->close();
    // Far beyond the spin's length: no end may run, no toast may appear and the free count stays
    // at 1.
    advance(30);
    EXPECT_EQ(v->endsRun(), 0);
    EXPECT_EQ(v->Data["freeCount"], 1) << "the free count is lowered only at the end";
    EXPECT_EQ(toasts().size(), toastsBefore);
}

}  // namespace
