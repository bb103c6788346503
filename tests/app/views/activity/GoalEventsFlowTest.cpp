// The ranking and goal events opened from the activity centre in the city
// against the devserver: each opens from the centre and one claim credits the
// role on the server.
#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/scenes/CityFixture.h"
#include "app/views/activity/MainActivity.h"
#include "app/views/activity/New_Server_Chapter.h"
#include "app/views/activity/RecruitmentOfFunds.h"
#include "app/views/activity/SupplyInterceptView.h"
#include "app/views/activity/TankBuildReward.h"
#include "app/views/activity/TopArmyGroup.h"
#include "app/views/activity/Top_Chanllenge.h"
#include "devserver/BagShop.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Client and server are both live here. info() and serverGold() read the server's own record,
// while pd() reads the client's copy, so comparing both against the same figure shows that a claim
// was credited and that the client followed.
class GoalEventsFlowTest : public CityWindowFixture {
protected:
    // Waits for the slide-in to finish before handing the hub over, so that no activity is entered
    // while it is still moving. A null result means create() gave another type, and callers must
    // assert on it.
    std::shared_ptr<MainActivity> openHub() {
        auto node = MainActivity::create();
        auto hub = std::dynamic_pointer_cast<MainActivity>(node);
        if (!hub) return nullptr;
        city->addChild(hub);
        pumpUntil([&] { return hub->slidIn(); }, 300);
        settle();
        return hub;
    }
    // Enters an activity and waits for its window, which appears some time after the call. The
    // predicate itself assigns w on every pump, so on a timeout, or when the named child is not a
    // T, null comes back and the caller has to check it.
    template <typename T>
    std::shared_ptr<T> enter(const std::shared_ptr<MainActivity>& hub, int64_t id, const char* name) {
        hub->enterActivity(id, "12-20～01-10");
        std::shared_ptr<T> w;
        pumpUntil([&] { return (w = std::dynamic_pointer_cast<T>(hub->getChildByName(name))) != nullptr; }, 300);
        settle();
        advance(0.5);
        return w;
    }
    // Returns a copy, so a value taken before a claim stays as it was and can serve as the
    // baseline. The role 10001 has to exist in the server's world.
    Json info() { return *server().world().playerInfo(10001); }
    int64_t serverGold() { return info().value("gold", 0); }
    // Taps once and pumps until the client's own data shows the claim, then settles so that the
    // server and client totals can be read. The ASSERT leaves this helper alone, not the calling
    // test.
    void claimUntil(const engine::NodePtr& button, const std::function<bool()>& done) {
        ASSERT_TRUE(button);
        tap(button);
        EXPECT_TRUE(pumpUntil(done, 300));
        settle();
    }
};

TEST_F(GoalEventsFlowTest, RankingsAndArmyGroupGoldAreClaimedOnTheServersWord) {
    // Has to precede the opening of the window, since the role's own row number checked below
    // arrives with the window's data.
    server().world().patchPlayerInfo(10001, {{"starNum", 300}});
    auto hub = openHub();
    ASSERT_TRUE(hub);
    auto chapter = enter<NewServerRanking>(hub, 4, "New_Server_Chapter");
    ASSERT_TRUE(chapter);
    // The window exists before its reply does; the presence of the type key shows that the data
    // has come and that info may be read.
    ASSERT_TRUE(pumpUntil([&] { return chapter->data().contains("type"); }, 300));
    EXPECT_EQ(chapter->data()["info"]["rownum"], 5);
    // Taken once, ahead of both claims, so the expected sums build up: 200 from the ranking, then
    // 3000 more from the army group, which gives gold + 3200.
    const int64_t gold = serverGold();
    claimUntil(chapter->claimButton(), [&] { return chapter->data()["info"]["isget"] == 2; });
    EXPECT_EQ(serverGold(), gold + 200);
    EXPECT_EQ(pd()->basic().gold, gold + 200);
    chapter->closeWindow();

    auto top = enter<TopArmyGroup>(hub, 32, TopArmyGroup::kName);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->state(), 1);
    claimUntil(top->claimButton(), [&] { return top->state() == 2; });
    EXPECT_EQ(serverGold(), gold + 3200);
    EXPECT_EQ(pd()->basic().gold, gold + 3200);
}

TEST_F(GoalEventsFlowTest, AttackStepsArmsRaceFundsAndBoxesCreditTheRole) {
    auto hub = openHub();
    ASSERT_TRUE(hub);
    auto pvp = enter<Top_Chanllenge>(hub, 10, Top_Chanllenge::kName);
    ASSERT_TRUE(pvp);
    // The step list fills when the reply arrives, and stepButton(0) below needs its row to exist.
    ASSERT_TRUE(pumpUntil([&] { return pvp->stepList()->getItemCount() == 4; }, 300));
    const int64_t gold = serverGold();
    // Button 0 belongs to entry 0 of the reply's reward list; state 2 is the claimed state.
    claimUntil(pvp->stepButton(0), [&] { return pvp->data()["pvpCountRewardVOs"][0]["state"] == 2; });
    EXPECT_EQ(serverGold(), gold + 50);
    pvp->closeWindow();

    auto race = enter<TankBuildReward>(hub, 45, TankBuildReward::kName);
    ASSERT_TRUE(race);
    // This window is checked for opening with its three rows and for its activity id; nothing is
    // claimed in it.
    ASSERT_EQ(race->rows().size(), 3u);
    EXPECT_EQ(race->activityId(), 45);
    race->closeWindow();
    advance(0.5);

    auto funds = enter<RecruitmentOfFunds>(hub, 77, RecruitmentOfFunds::kName);
    ASSERT_TRUE(funds);
    // The goal button is tapped below, so the window must be past its invitation first.
    ASSERT_FALSE(funds->invitation());
    // A missing timeState reads as 0, so the wait simply goes on until the record says 2.
    claimUntil(funds->goalButton(1), [&] { return funds->record().value("timeState", 0) == 2; });
    funds->closeWindow();

    auto boxes = enter<SupplyInterceptView>(hub, 78, SupplyInterceptView::kName);
    ASSERT_TRUE(boxes);
    ASSERT_FALSE(boxes->boxes().empty());
    // At least one box must be held, or the claim could not lower the count. The list is indexed
    // from 0 but boxButton() from 1, so boxes()[0] and boxButton(1) are the same box.
    const int64_t held = boxes->boxes()[0].info.count;
    ASSERT_GT(held, 0);
    const int64_t oil = info().value("oil", 0);
    claimUntil(boxes->boxButton(1), [&] { return boxes->boxes()[0].info.count == held - 1; });
    // One opened box adds 5000 oil and takes one of item 57 out of the server's bag, matching the
    // count shown by the client.
    EXPECT_EQ(info().value("oil", 0), oil + 5000);
    EXPECT_EQ(devserver::bagCount(server().world(), 10001, 57), held - 1);
}

}  // namespace

namespace {

// Reads layouts without a city or a server, so the lighter activity fixture is enough.
class GoalEventsLayoutsTest : public ActivityFixture {};

TEST_F(GoalEventsLayoutsTest, TheLayoutsHoldEveryNodeTheWindowsLookUp) {
    // Two ranking layouts must offer the same nodes, so one list is checked against both; a name
    // added here is demanded of each.
    const std::vector<std::string> rank = {
        "btn_page1",      "btn_page2", "img_title_banner",   "img_rank_banner", "panel_info",     "panel_rank",
        "text_period",    "list_info", "list_rank",          "btn_get",         "panel_desc_row", "text_desc",
        "panel_rule_row", "text_rule", "panel_reward_title", "panel_band",      "text_band",      "icon_item_01",
        "icon_item_04",   "num_desc",  "panel_rank_own",     "panel_rank_1",    "panel_rank_2",   "panel_rank_3",
        "panel_rank_n",   "text_rank", "text_name",          "text_lv",         "text_num"};
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // Pairs a layout with the node names looked up in it. When a window starts to use another
    // node, its name belongs here, so that a layout lacking it fails with that name.
    const Case cases[] = {
        {New_Server_Chapter::kTwin.layout, rank},
        {"res/csd/mainmap_left/activity_announcement/activity/new_server_honor_competition/"
         "ui_new_server_honor_competition_main.csb",
         rank},
        {TopArmyGroup::kLayout,
         {"panel_info",       "panel_rank",      "list_info",    "list_rank",       "btn_get",
          "panel_period_row", "img_caption",     "text_period",  "text_get_period", "text_state",
          "panel_rule_plain", "panel_rule_rich", "text_rule",    "panel_gold_row",  "text_gold",
          "panel_rank_1",     "panel_rank_2",    "panel_rank_3", "panel_rank_n",    "img_bg",
          "img_highlight",    "text_rank",       "text_name",    "text_lv",         "text_combat"}},
        {Top_Chanllenge::kLayout,
         {"text_day_count", "text_all_count", "list_info", "list_step", "panel_period", "text_period", "panel_rich",
          "text_rich", "panel_static", "panel_step", "icon_item_01", "icon_item_04", "text_num", "text_count",
          "btn_go"}},
        {TankBuildReward::kLayout,
         {"text_title", "btn_close", "btn_log", "btn_produce", "btn_info", "text_period", "text_info", "list_target",
          "panel_target", "icon_reward", "num_info", "text_name", "text_desc", "text_progress", "btn_get"}},
        {TankBuildRewardRecord::kLayout, {"img_panel", "list_log", "text_line", "btn_close"}},
        {RecruitmentOfFunds::kLayout,
         {"panel_goals", "panel_invite", "text_dialog", "btn_info", "text_period", "panel_goal_1", "panel_goal_2",
          "panel_goal_3", "text_progress", "btn_go", "text_invite", "btn_join"}},
        {SupplyInterceptView::kLayout,
         {"list_main", "panel_header", "panel_boxes", "panel_rules", "text_time", "text_info", "panel_item_01",
          "panel_item_02", "panel_item_03", "text_name", "img_icon", "text_count", "btn_use", "text_rule1",
          "text_rule2"}},
    };
    for (const Case& c : cases) {
        // missingNames() returns the names it could not find, so comparing with an empty list
        // prints exactly the absent ones on failure.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
}

}  // namespace
