/*
 * Tests the army group ranking window: its claim button, its information and ranking lists, its
 * tabs and its close. reply builds the server's answer for a given claim state, with or without
 * the player's own group, and open sets the player's record, shows the window on a new hub and
 * feeds it that answer. The record has to be set first because membership decides whether the
 * ranking tab opens. The last tests answer after the hub has left the scene, and open the window
 * straight on a scene.
 */
#include "app/views/activity/TopArmyGroup.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// The parent that the window asks for a fresh activity list; the counter shows when that happens.
class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<CountingHub> make() { return std::shared_ptr<CountingHub>(new CountingHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// One line of the ranking. The level is the same throughout, as the tests look at place and
// combat.
Json guild(int rank, const char* name, double combat) {
    return {{"rank", rank}, {"guildName", name}, {"lv", 4}, {"combat", combat}};
}

// Builds the open reply. The places jump from 3 to 5 and end with 0, which covers places without a
// template of their own as well as the one shown as "10+".
Json reply(int state, bool own) {
    Json r = {{"startTime", "12-20"},
              {"endTime", "12-27"},
              {"getStartTime", "12-28"},
              {"getEndTime", "01-03"},
              {"state", state},
              {"no1guildRankInfos", Json::array({guild(1, "A", 950), guild(2, "B", 12345), guild(3, "C", 2500000),
                                                 guild(5, "E", 1000), guild(0, "Z", 10)})}};
    // The own group is sent apart from the list and is also in it, so group B appears twice in the
    // ranking.
    if (own) r["activityNO1GuildRankInfo"] = guild(2, "B", 12345);
    return r;
}

class TopArmyGroupTest : public ActivityFixture {
protected:
    // A guildId of 0 stands for a player without an army group. The gold of 100 is the starting
    // balance for the claim test.
    std::shared_ptr<TopArmyGroup> open(const Json& body, int64_t guildId = 7) {
        setPlayerRecord(Json{{"gold", 100}, {"guildId", guildId}, {"lv", 20}});
        hub = CountingHub::make();
        scene()->addChild(hub);
        TopArmyGroup::show(hub);
        const auto* req = UiKitFixture::lastSent("openActivityNO1Guild");
        EXPECT_TRUE(req && req->data == Json::object());
        answer("openActivityNO1Guild", body);
        advance(0.5);  // the slide in
        return std::dynamic_pointer_cast<TopArmyGroup>(hub->getChildByName(TopArmyGroup::kName));
    }
    std::shared_ptr<CountingHub> hub;
};

TEST_F(TopArmyGroupTest, TheClaimStateDrawsButtonLabelAndPeriods) {
    struct Case {
        int state;
        const char* title;
        bool enabled;
        const char* label;  // null: hidden
        bool eventPeriod;
    };
    // States 1 and 3 both enable the button and differ in the label. State 0 is the only one of
    // the four that shows the event period; the claim period is visible in each.
    const Case cases[] = {
        {0, "act_get", false, nullptr, true},
        {1, "act_get", true, "new_server_combat5", false},
        {2, "already_attach", false, nullptr, false},
        {3, "act_get", true, "new_server_combat1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto w = open(reply(c.state, true));
        ASSERT_TRUE(w);
        auto row = w->periodRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(w->claimButton()->getTitleText(), StringRes::text(c.title));
        EXPECT_EQ(w->claimButton()->isEnabled(), c.enabled);
        // The label is hidden when the case gives null, so its text is compared only when there is
        // one.
        EXPECT_EQ(row->seekNodeByName("text_state")->isVisible(), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(textNamed(row, "text_state"), StringRes::text(c.label));
        }
        EXPECT_EQ(row->seekNodeByName("text_period")->isVisible(), c.eventPeriod);
        EXPECT_EQ(row->seekNodeByName("img_caption")->isVisible(), c.eventPeriod);
        EXPECT_TRUE(row->seekNodeByName("text_get_period")->isVisible());
        EXPECT_EQ(textNamed(row, "text_get_period"), StringRes::format("act_timeFormat", "12-28", "01-03"));
        // Takes this round's hub and window off the scene before the next state is opened.
        hub->removeFromParent();
    }
}

TEST_F(TopArmyGroupTest, InfoRowsThenTheGoldOfEachPlace) {
    auto w = open(reply(0, false));
    ASSERT_TRUE(w);
    // Period, five rules, then a rich and a gold row for each of places 1 to 3.
    auto items = w->infoList()->getItems();
    ASSERT_EQ(items.size(), 12u);
    const char* kinds[] = {"panel_rule_plain", "panel_rule_rich", "panel_rule_plain", "panel_rule_rich",
                           "panel_rule_plain"};
    // Row 0 is the period, so rule i sits at index i + 1.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[i + 1]->getName(), kinds[i]) << i;
    EXPECT_EQ(textNamed(items[1], "text_rule"), StringRes::text("activity_descript_31"));
    // Rows 0 to 5 are the period and the rules, so the gold row of place p is at 5 + 2p: 7, 9 and
    // 11.
    EXPECT_EQ(textNamed(items[7], "text_gold"), "6000");
    EXPECT_EQ(textNamed(items[9], "text_gold"), "3000");
    EXPECT_EQ(textNamed(items[11], "text_gold"), "2000");
}

TEST_F(TopArmyGroupTest, TheRankingListsTheOwnGroupFirstHighlightedAndWritesCombatShort) {
    auto w = open(reply(1, true));
    ASSERT_TRUE(w);
    auto items = w->rankList()->getItems();
    // Five groups from the list plus the own group put in front.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->getName(), "panel_rank_2");
    EXPECT_TRUE(items[0]->seekNodeByName("img_highlight")->isVisible());
    EXPECT_FALSE(items[0]->seekNodeByName("img_bg")->isVisible());
    // Group B again, now at its normal place in the list, where it gets no highlight.
    EXPECT_FALSE(items[2]->seekNodeByName("img_highlight")->isVisible());
    struct Row {
        size_t index;
        const char* tmpl;
        const char* rank;  // null: the template shows the place
        const char* combat;
    };
    // Combat below 1000 is written in full. From 1000 on it gets one decimal and a unit: 12345
    // becomes 12.3K, 1000 becomes 1.0K and 2500000 becomes 2.5M.
    const Row rows[] = {{1, "panel_rank_1", nullptr, "950"},
                        {2, "panel_rank_2", nullptr, "12.3K"},
                        {3, "panel_rank_3", nullptr, "2.5M"},
                        {4, "panel_rank_n", "5", "1.0K"},
                        {5, "panel_rank_n", "10+", "10"}};
    // Index 0 is the own group, so the list proper starts at 1.
    for (const Row& r : rows) {
        EXPECT_EQ(items[r.index]->getName(), r.tmpl) << r.index;
        if (r.rank) {
            EXPECT_EQ(textNamed(items[r.index], "text_rank"), r.rank);
        }
        EXPECT_EQ(textNamed(items[r.index], "text_combat"), r.combat) << r.index;
    }
    auto without = open(reply(1, false));
    // With no own group in the reply the extra first row is missing.
    EXPECT_EQ(without->rankList()->getItemCount(), 5u);
}

TEST_F(TopArmyGroupTest, TheRankingTabIsRefusedWithoutAnArmyGroup) {
    auto w = open(reply(0, false), 0);
    ASSERT_TRUE(w);
    // The array of tabs counts from 0 but selectedTab counts from 1, so this is tab 2. It is
    // refused and tab 1 stays selected.
    tap(w->tabs()[1]);
    EXPECT_EQ(w->selectedTab(), 1);
    EXPECT_TRUE(w->page().find("panel_info")->isVisible());
    EXPECT_FALSE(w->page().find("panel_rank")->isVisible());
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("act_noAm"));

    auto member = open(reply(0, false), 9);
    tap(member->tabs()[1]);
    EXPECT_EQ(member->selectedTab(), 2);
    EXPECT_TRUE(member->page().find("panel_rank")->isVisible());
}

TEST_F(TopArmyGroupTest, AClaimTakesTheRepliesGoldAndStateAndTheCloseReloadsTheHub) {
    auto w = open(reply(1, true));
    ASSERT_TRUE(w);
    tap(w->claimButton());
    ASSERT_TRUE(UiKitFixture::lastSent("getActivityNO1GuildReward"));
    EXPECT_EQ(UiKitFixture::lastSent("getActivityNO1GuildReward")->data, Json::object());
    // playerGold is the new balance, the 100 held plus the 3000 won, and replaces the stored gold.
    // The toast names gold, the amount won.
    answer("getActivityNO1GuildReward", Json{{"playerGold", 3100}, {"state", 2}, {"gold", 3000}});
    EXPECT_EQ(pd()->basicData["gold"], 3100);
    EXPECT_EQ(w->state(), 2);
    EXPECT_FALSE(w->claimButton()->isEnabled());
    EXPECT_EQ(w->claimButton()->getTitleText(), StringRes::text("already_attach"));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("exchange_get_reward") + "3000" + StringRes::text("coin"));

    // State 3: each tap only toasts.
    auto none = open(reply(3, false));
    // The claim made above is still in the list of sent messages and would be found by the check
    // below.
    sent.clear();
    tap(none->claimButton());
    EXPECT_FALSE(UiKitFixture::lastSent("getActivityNO1GuildReward"));
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat1"));

    // open made a new hub for this window, so its counter starts at 0 and shows just this close.
    none->close();
    EXPECT_EQ(hub->reloads, 0) << "the list is asked for once the slide has ended";
    advance(0.5);
    EXPECT_FALSE(none->getParent());
    EXPECT_EQ(hub->reloads, 1);
}

TEST_F(TopArmyGroupTest, AFailedOrLateOpenOpensNothing) {
    hub = CountingHub::make();
    scene()->addChild(hub);
    TopArmyGroup::show(hub);
    // The hub leaves the scene while the request is under way. The member still keeps it alive, so
    // the late reply finds a hub without a parent and must add no window.
    hub->removeFromParent();
    answer("openActivityNO1Guild", reply(1, true));
    EXPECT_FALSE(hub->getChildByName(TopArmyGroup::kName));
}

}  // namespace

namespace {

// The windows that open from a reply also open on a scene itself (the city
// standing in for the hub), which has no parent of its own.
class SceneParentTest : public ActivityFixture {};

TEST_F(SceneParentTest, AWindowOpenedFromAReplyOpensOnTheSceneItself) {
    setPlayerRecord(Json{{"guildId", 7}, {"lv", 20}});
    TopArmyGroup::show(scene());
    // Only the state is given, so the window also has to open without periods, a ranking or an own
    // group.
    answer("openActivityNO1Guild", Json{{"state", 0}});
    EXPECT_TRUE(scene()->getChildByName(TopArmyGroup::kName));
}

}  // namespace
