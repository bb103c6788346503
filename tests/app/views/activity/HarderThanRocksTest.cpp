// Hold the battlefield and the hidden treasure on recorded requests.
#include "app/views/activity/HarderThanRocks.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/views/activity/HilddenTreasure.h"
#include "app/views/activity/RankEventFixture.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// A gift entry of kind 4, the kind that the claim toast names as coin.
Json coin(int n) { return {{"type", 4}, {"baseId", 0}, {"num", n}}; }

// Windows are shown directly on the hub, whose reloads counter tells whether closing one made the
// centre fetch its list again.
class HarderThanRocksTest : public RankEventFixture {
protected:
    // Builds three days worth 10, 20 and 30 coins, so the amount in a toast reveals which day was
    // used. Day 1 is already claimed; the state argument concerns the claim button, not the days.
    std::shared_ptr<HarderThanRocks> open(int64_t state) {
        auto w = HarderThanRocks::create();
        EventWindow::Window::show(hub, w, false);
        Json days = Json::array();
        for (int d = 1; d <= 3; ++d) {
            days.push_back({{"day", d},
                            {"gifts", Json::array({coin(10 * d), {{"type", 8}, {"baseId", 0}, {"num", 500}}})},
                            {"getState", d == 1 ? 1 : 0}});
        }
        answer("open", {{"startTime", "S"}, {"endTime", "E"}, {"gift", days}, {"state", state}});
        return w;
    }
    // The glow is a child node carrying the effect's name, so its presence is the test for a lit
    // button.
    static bool glowing(const std::shared_ptr<engine::Button>& b) {
        return b->getChildByName(std::string(gUIeffect::effect(gUIeffect::kRotatingGlow))) != nullptr;
    }
};

TEST_F(HarderThanRocksTest, ClaimStateDecidesButtonAndGlowAndDaysShowTheirMarks) {
    struct Case {
        int64_t state;
        std::string title;
        bool enabled, glow;
    };
    // State 0 leaves the button enabled but without a glow, and a tap then sends nothing; state 1
    // is the one that sends the claim; state 2 disables it.
    const Case cases[] = {{0, "领取", true, false},
                          {1, StringRes::text("attach"), true, true},
                          {2, StringRes::text("already_attach"), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto w = open(c.state);
        EXPECT_EQ(w->claimButton()->getTitleText(), c.title);
        EXPECT_EQ(w->claimButton()->isEnabled(), c.enabled);
        EXPECT_EQ(glowing(w->claimButton()), c.glow);
        // The literal is split on purpose: a hex escape takes in every hex digit that follows, so
        // an E directly behind it would become part of the escape.
        EXPECT_EQ(textNamed(w, "text_time"),
                  "S\xEF\xBD\x9E"
                  "E");
        ASSERT_EQ(w->dayList()->getItemCount(), 3u);
        EXPECT_EQ(textNamed(w->dayList()->getItem(1), "text_day"), StringRes::format("day_info", std::string("2")));
        EXPECT_TRUE(w->dayList()->getItem(0)->seekNodeByName("img_claimed")->isVisible());
        EXPECT_FALSE(w->dayList()->getItem(1)->seekNodeByName("img_claimed")->isVisible());
        tap(w->claimButton());
        EXPECT_EQ(countSent("getGift"), c.state == 1 ? 1u : 0u);
        w->removeFromParent();
        // Empties the record so that the next case counts its own claims from zero.
        sent.clear();
    }
}

TEST_F(HarderThanRocksTest, AClaimMarksItsDayAndADayOutsideTheListIsLeftAlone) {
    struct Case {
        Json day;
        int marked;  // index of the day row marked by the claim; -1 none
        std::string toast;
    };
    // Days count from 1, so day 2 is row 1 and names its 20 coins; the second gift, of kind 8, is
    // not named. Days 0 and 9 lie outside the three rows and "x" is no number: these claims still
    // succeed, but mark no row and leave the toast with its heading alone.
    const Case cases[] = {{2, 1, StringRes::text("new_server_combat2") + " " + StringRes::text("coin") + "x20"},
                          {0, -1, StringRes::text("new_server_combat2") + " "},
                          {9, -1, StringRes::text("new_server_combat2") + " "},
                          {"x", -1, StringRes::text("new_server_combat2") + " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.dump());
        auto w = open(1);
        w->claim();
        answer("getGift", {{"getDay", c.day}});
        EXPECT_EQ(w->state(), 2);
        EXPECT_FALSE(glowing(w->claimButton()));
        EXPECT_EQ(w->claimButton()->getTitleText(), StringRes::text("already_attach"));
        // Starts at row 1 because day 1 is marked from the opening and could not show a wrong
        // mark.
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(w->dayList()->getItem(i)->seekNodeByName("img_claimed")->isVisible(), i == c.marked) << i;
        }
        EXPECT_EQ(toasts().back(), c.toast);
        // Closed through the window's own path instead of being removed, so the four cases add up
        // to the four reloads checked at the end.
        w->closeWindow();
        EXPECT_EQ(w->getParent(), nullptr);
        sent.clear();
    }
    EXPECT_EQ(hub->reloads, 4) << "the close reloads the centre's list";
}

// The claim here combines pieces into an item. The tests read the header, which is item 0 of the
// page list, for the piece counts.
class HilddenTreasureTest : public RankEventFixture {
protected:
    // The first piece needs 3 and its count is the caller's; the second is fixed at 2 of 2, so it
    // stays complete while the first varies.
    std::shared_ptr<HilddenTreasure> open(int64_t state, int64_t firstNum) {
        auto w = HilddenTreasure::create();
        EventWindow::Window::show(hub, w, false);
        answer("open", {{"startTime", "S"},
                        {"endTime", "E"},
                        {"state", state},
                        {"pieces", Json::array({{{"baseId", 65}, {"num", firstNum}, {"need", 3}},
                                                {{"baseId", 66}, {"num", 2}, {"need", 2}}})},
                        {"tmId", 60},
                        {"hpId", 59}});
        return w;
    }
    // Slots count from 1, matching the numbers in the node names.
    static engine::Color3B tint(const engine::NodePtr& header, int slot) {
        return header->seekNodeByName("icon_peace_0" + std::to_string(slot))->getColor();
    }
};

TEST_F(HilddenTreasureTest, PiecesAreTintedByTheirCountAndTheButtonByTheState) {
    struct Case {
        int64_t state, num;
        bool enabled, firstWhite;
    };
    // The two columns are independent rules: any state other than 0 enables the button, 5
    // included, and a piece turns white once its count reaches the need, so 3 and 4 of 3 do and 2
    // of 3 does not.
    const Case cases[] = {{0, 2, false, false}, {1, 3, true, true}, {5, 4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto w = open(c.state, c.num);
        auto list = w->pageList();
        ASSERT_EQ(list->getItemCount(), 4u) << "header, two items, rule";
        auto header = list->getItem(0);
        EXPECT_EQ(textNamed(header, "text_count"), std::to_string(c.num) + "/3");
        // The red channel is enough to tell the two tints apart: 255 for a complete piece and 50
        // for one still short.
        EXPECT_EQ(tint(header, 1).r, c.firstWhite ? 255 : 50);
        EXPECT_EQ(tint(header, 2).r, 255) << "2 of 2 is complete";
        EXPECT_EQ(w->combineButton()->isEnabled(), c.enabled);
        EXPECT_EQ(textNamed(list->getItem(1), "text_name"), StringRes::text(gItem::get(60)->name));
        w->removeFromParent();
        sent.clear();
    }
}

TEST_F(HilddenTreasureTest, ACombineShowsTheReplysPiecesKeepsTheButtonOffAndTheGoButtonLeavesTheCentre) {
    auto w = open(1, 3);
    tap(w->combineButton());
    ASSERT_EQ(countSent("piece"), 1u);
    // The reply leaves 9 of 3, enough for further combining, which shows that the button is held
    // off by the combine just made and not by the piece count.
    answer("piece", {{"pieces", Json::array({{{"baseId", 65}, {"num", 9}, {"need", 3}}})}, {"itemId", 60}, {"num", 1}});
    EXPECT_EQ(textNamed(w->pageList()->getItem(0), "text_count"), "9/3");
    EXPECT_FALSE(w->combineButton()->isEnabled()) << "off until the window opens again";
    EXPECT_EQ(toasts().back(),
              StringRes::text("new_server_combat2") + " " + StringRes::text(gItem::get(60)->name) + "x1");
    // Going to the target removes the whole centre, so there is no list left to reload and the
    // counter must stay at 0.
    tap(w->page().find("btn_go"));
    EXPECT_EQ(hub->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 0);
}

}  // namespace
