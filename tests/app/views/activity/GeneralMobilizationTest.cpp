/*
 * Opens the window of activity 38 from the activity centre, answers its open request with two
 * daily rows and two total tiers, and checks what the two tabs show. A claim goes out by list and
 * row index, and its getGift reply carries no data, so the toast and the disabled button must come
 * from the rows the window already holds. The last test checks the way out to the recharge window.
 */
#include "app/cfg/StringRes.h"
#include "app/views/activity/GeneralMobilization.h"
#include "app/views/activity/RechargeEventFixture.h"
#include "engine/ListView.h"

namespace {

using Json = engine::Json;

// Shared gift of three kinds, in an order that matters: the first entry is what a daily row
// displays (gold x10), and the last is left out of the claim toast.
Json three() {
    return Json::array({{{"type", 4}, {"baseId", 0}, {"num", 10}},
                        {{"type", 1}, {"baseId", 102}, {"num", 1}},
                        {{"type", 7}, {"baseId", 0}, {"num", 5000}}});
}

class GeneralMobilizationTest : public RechargeEventFixture {
protected:
    // Enters through the centre, checks that the request has no payload, then supplies the reply;
    // until answer() runs the window has no rows. State 1 marks a claimable row, 0 one not
    // reached, 2 one already claimed.
    std::shared_ptr<GeneralMobilization> open() {
        EXPECT_TRUE(ActivityEntries::enter(centre, 38, "t"));
        auto w = window<GeneralMobilization>(GeneralMobilization::kName);
        EXPECT_TRUE(sent.back().data.is_null());
        answer("open",
               Json{{"startTime", "a"},
                    {"endTime", "b"},
                    {"dailyGold", 120},
                    {"totalGold", 1500},
                    {"dailyRewards", Json::array({{{"id", 1}, {"needGold", 100}, {"state", 1}, {"gift", three()}},
                                                  {{"id", 2}, {"needGold", 500}, {"state", 0}, {"gift", three()}}})},
                    {"totalRewards", Json::array({{{"id", 3}, {"needGold", 1000}, {"state", 1}, {"gift", three()}},
                                                  {{"id", 4}, {"needGold", 5000}, {"state", 2}, {"gift", three()}}})}});
        return w;
    }
    std::shared_ptr<engine::ListView> list(const std::shared_ptr<GeneralMobilization>& w, const char* name) {
        return w->page().find<engine::ListView>(name);
    }
};

TEST_F(GeneralMobilizationTest, ADailyRowShowsItsFirstRewardAndItsClaimToastNamesThemAll) {
    auto w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textNamed(w, "text_time"), "a～b");
    EXPECT_EQ(w->tab(), 1);
    EXPECT_EQ(textNamed(w->page().root, "text_num"), "120");
    auto daily = list(w, "list_daily");
    ASSERT_EQ(daily->getItemCount(), 2u);
    EXPECT_EQ(textNamed(daily->getItem(0), "text_name"), text("gold") + "x10");
    auto first = button(daily->getItem(0), "btn_get");
    auto second = button(daily->getItem(1), "btn_get");
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(lit(first));
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(lit(second));
    // The first argument picks the daily list and the second is a zero-based row, so row 0 is sent
    // as id 1.
    w->claim(true, 0);
    EXPECT_EQ(sent.back().data, (Json{{"id", 1}}));
    answer("getGift", Json::object());
    ASSERT_EQ(toasts().size(), 1u);
    // Kinds 1 to 6 only: the iron ore (kind 7) is not named.
    EXPECT_EQ(toasts()[0], text("new_server_combat2") + " " + text("gold") + "x10" + text("Item_Name_102") + "x1");
    // The row is fetched again from the list, because a claim can replace the items and leave the
    // earlier button detached.
    EXPECT_FALSE(button(list(w, "list_daily")->getItem(0), "btn_get")->isEnabled());
}

TEST_F(GeneralMobilizationTest, ATotalTierHasAHeadingItsRewardRowsWithOneButtonOnTheLastAndAClosingRow) {
    auto w = open();
    w->setTab(2);
    EXPECT_FALSE(w->page().find("panel_desc_01")->isVisible());
    EXPECT_TRUE(w->page().find("panel_desc_02")->isVisible());
    EXPECT_EQ(textNamed(w->page().root, "text_num"), "1500");
    auto total = list(w, "list_total");
    ASSERT_EQ(total->getItemCount(), 10u) << "per tier: heading, three rewards, closing row";
    // Five items make a tier, so the first tier is items 0 to 4 with its rewards at 1 to 3, and
    // the second is items 5 to 9 with rewards at 6 to 8. The claim button shows on the last
    // reward, hence items 3 and 8 below.
    const std::vector<bool> visible{false, false, true};
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(button(total->getItem(1 + r), "btn_get")->isVisible(), visible[r]) << r;
    EXPECT_TRUE(button(total->getItem(3), "btn_get")->isEnabled());
    EXPECT_FALSE(button(total->getItem(8), "btn_get")->isEnabled()) << "state 2";
    // Kept to compare by pointer: the same node after the claim proves that the daily list was not
    // built anew.
    auto dailyBefore = list(w, "list_daily")->getItem(0);
    w->claim(false, 0);
    answer("getGift", Json::object());
    EXPECT_FALSE(button(list(w, "list_total")->getItem(3), "btn_get")->isEnabled());
    EXPECT_EQ(list(w, "list_daily")->getItem(0), dailyBefore) << "only the total page is rebuilt";
}

TEST_F(GeneralMobilizationTest, RechargeOpensTheRechargeWindowAndRemovesOnlyThisView) {
    auto w = open();
    tap(w->page().find("btn_recharge"));
    EXPECT_NE(rechargeWindow(), nullptr);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_NE(centre->getParent(), nullptr);
    // Leaving by this button must not trigger the centre's list reload.
    EXPECT_EQ(hub->reloads, 0);
}

}  // namespace
