/*
 * Checks RecruitmentOfFunds in its two forms: an invitation for a player without a guild, and
 * three goals with progress and claim buttons for a member. The helper writes the player record,
 * puts a hub on the scene, calls show and, for a member, answers the opening request, after which
 * the window is found under the hub. Tests then tap its buttons and look at the requests, the
 * toasts and whether the hub is still on the scene.
 */
#include "app/views/activity/RecruitmentOfFunds.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"

namespace {

using engine::Json;

class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<CountingHub> make() { return std::shared_ptr<CountingHub>(new CountingHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// Builds a reply body from three pairs of progress and state, for goals 1, 2 and 3 in that order.
// State 0 is not reached, 1 can be claimed and 2 is claimed. The uneven key spellings are part of
// the reply and must stay as they are.
Json record(int t, int ts, int r, int rs, int g, int gs) {
    return {{"time", t}, {"timeState", ts}, {"resdon", r}, {"resState", rs}, {"golddon", g}, {"goldstate", gs}};
}

class RecruitmentOfFundsTest : public ActivityFixture {
protected:
    // The record comes before show, because the guild id decides between invitation and request.
    // Guild 0 sends nothing, so there is nothing to answer and the body is ignored.
    std::shared_ptr<RecruitmentOfFunds> open(int64_t guildId, const Json& body, int lv = 20) {
        setPlayerRecord(Json{{"guildId", guildId}, {"lv", lv}, {"gold", 0}});
        hub = CountingHub::make();
        scene()->addChild(hub);
        RecruitmentOfFunds::show(hub, 77, "12-22～01-05");
        if (guildId != 0) answer("openActivityRecruitmentoffunds", body);
        advance(0.5);
        // Null when no window was opened, which callers check first.
        return std::dynamic_pointer_cast<RecruitmentOfFunds>(hub->getChildByName(RecruitmentOfFunds::kName));
    }
    std::string progress(const std::shared_ptr<RecruitmentOfFunds>& v, int goal) {
        return textNamed(v->page().find("panel_goal_" + std::to_string(goal)), "text_progress");
    }
    std::shared_ptr<CountingHub> hub;
};

TEST_F(RecruitmentOfFundsTest, WithoutAnArmyGroupTheInvitationOpensWithoutARequest) {
    auto v = open(0, Json());
    ASSERT_TRUE(v);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(v->invitation());
    EXPECT_TRUE(v->page().find("panel_invite")->isVisible());
    EXPECT_FALSE(v->page().find("panel_goals")->isVisible());
    EXPECT_EQ(textNamed(v->page().find("panel_invite"), "text_period"), "12-22～01-05");
    // Below level 3 the join shows the building's unlock notice and still leaves the hub.
    setPlayerRecord(Json{{"guildId", 0}, {"lv", 2}});
    // The hub leaves the scene even though level 2 is too low; the prompt page is where the notice
    // is expected.
    tap(v->page().find("btn_join"));
    EXPECT_FALSE(hub->getParent());
    EXPECT_TRUE(PromptView::currentPage());
}

// One record covers the three states: goal 1 has 42 of 60 and state 0, goal 2 has 10 of 10 and
// state 1, goal 3 has 5 of 5 and state 2.
TEST_F(RecruitmentOfFundsTest, GoalsShowProgressAgainstSixtyTenAndFiveAndButtonsByState) {
    auto v = open(7, record(42, 0, 10, 1, 5, 2));
    ASSERT_TRUE(v);
    // Qualified because the two fixtures differ: this lastSent gives something to test and
    // dereference, while the one called without a qualifier in the neighbouring tests gives an
    // index.
    ASSERT_TRUE(UiKitFixture::lastSent("openActivityRecruitmentoffunds"));
    EXPECT_EQ(UiKitFixture::lastSent("openActivityRecruitmentoffunds")->data, Json::object());
    EXPECT_FALSE(v->invitation());
    EXPECT_EQ(progress(v, 1), "(" + StringRes::format("financialrecruit008", 42, 60) + ")");
    EXPECT_EQ(progress(v, 2), "(" + StringRes::format("dailyrotarytable004", 10, 10) + ")");
    EXPECT_EQ(progress(v, 3), "(" + StringRes::format("dailyrotarytable004", 5, 5) + ")");
    struct Case {
        int goal;
        bool visible;
        const char* title;
        bool enabled;
    };
    // Goal 1 in state 0 has a title although its button is hidden; the donation goals 2 and 3 lead
    // to the technologies instead, as a later test shows.
    const Case cases[] = {{1, false, "goto_word", true}, {2, true, "attach", true}, {3, true, "already_attach", false}};
    for (const Case& c : cases) {
        auto b = v->goalButton(c.goal);
        ASSERT_TRUE(b) << c.goal;
        EXPECT_EQ(b->isVisible(), c.visible) << c.goal;
        EXPECT_EQ(b->getTitleText(), StringRes::text(c.title)) << c.goal;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.goal;
    }
}

TEST_F(RecruitmentOfFundsTest, AClaimSendsTheGoalAndTrustsTheRecordOfTheReply) {
    auto v = open(7, record(60, 1, 3, 0, 5, 1));
    ASSERT_TRUE(v);
    tap(v->goalButton(3));
    ASSERT_TRUE(UiKitFixture::lastSent("getReward"));
    EXPECT_EQ(UiKitFixture::lastSent("getReward")->data, (Json{{"type", 3}}));
    // The same record with goal 3 moved from state 1 to 2. Goal 1 stays at 1, so a window that
    // marked more than the reply says would fail below.
    Json after = record(60, 1, 3, 0, 5, 2);
    after["capital"] = 300;
    answer("getReward", after);
    EXPECT_EQ(v->goalButton(3)->getTitleText(), StringRes::text("already_attach"));
    EXPECT_EQ(v->goalButton(1)->getTitleText(), StringRes::text("attach"))
        << "a goal the server leaves claimable stays so";
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::format("financialrecruit015", 300));
}

TEST_F(RecruitmentOfFundsTest, ADonationGoalNotReachedLeavesTheHubForTheTechnologies) {
    for (int goal : {2, 3}) {
        SCOPED_TRACE(goal);
        // Drops the requests of the round for goal 2, so that an old openGuildTech cannot satisfy
        // the check for goal 3.
        sent.clear();
        auto v = open(7, record(0, 0, 0, 0, 0, 0));
        ASSERT_TRUE(v);
        tap(v->goalButton(goal));
        EXPECT_FALSE(hub->getParent());
        EXPECT_TRUE(UiKitFixture::lastSent("openGuildTech"));
        EXPECT_FALSE(UiKitFixture::lastSent("getReward"));
    }
}

TEST_F(RecruitmentOfFundsTest, TheCloseReloadsTheHubAndALateReplyOpensNothing) {
    auto v = open(7, record(0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(v);
    tap(v->panel().find("btn_close"));
    EXPECT_FALSE(v->getParent());
    EXPECT_EQ(hub->reloads, 1);

    setPlayerRecord(Json{{"guildId", 7}, {"lv", 20}});
    auto gone = CountingHub::make();
    scene()->addChild(gone);
    RecruitmentOfFunds::show(gone, 77, "");
    // The hub goes away between the request and its reply. The reply must then neither fail nor
    // attach a window to the removed hub.
    gone->removeFromParent();
    answer("openActivityRecruitmentoffunds", record(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(gone->getChildByName(RecruitmentOfFunds::kName));
}

}  // namespace
