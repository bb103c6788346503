/*
 * Checks the army-group level race window on recorded requests, from reading reward strings to
 * claiming, the ranking and closing. Most tests go through open(), which puts a new hub on the
 * scene, shows the window on it and answers the opening request with four ranked groups and the
 * state asked for. What the window then draws or sends is compared with fixed tables. Tests that
 * run several cases remove the hub after each, so the next open() starts with a new one.
 */
#include "app/views/activity/AGUpgradeReward.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// A bare parent for the window that is both a layer and an EventWindow::Hub. It counts the reload
// calls instead of fetching a list, so the closing test can see that the hub was told.
class RaceHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<RaceHub> make() { return std::shared_ptr<RaceHub>(new RaceHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// One group of the ranking as the reply carries it. The same shape serves for the player's own
// group, where rank 0 means that it has no place.
Json entry(int rank, const char* name, int count, int lv) {
    return {{"rank", rank}, {"guildName", name}, {"count", count}, {"lv", lv}};
}

// Expected texts are built from the item table and the string resources, so they follow a change
// of wording. The id must be one the item table holds.
std::string item(int id) { return StringRes::text(gItem::get(id)->name); }
std::string got() { return StringRes::text("exchange_get_reward"); }

class AGUpgradeRewardTest : public ActivityFixture {
protected:
    // A null own leaves the own entry out of the reply, and a guildId of 0 makes a role outside
    // any army group. The result is null when the hub has no window of that name, which is why
    // callers check it first.
    std::shared_ptr<AGUpgradeReward> open(int state, const Json& own = Json(), int64_t guildId = 301) {
        // The client's gold starts at 1000, so the claim test can tell a new total of 1500 from
        // the old one.
        pd()->basicData = Json{{"guildId", guildId}, {"gold", 1000}};
        hub = RaceHub::make();
        scene()->addChild(hub);
        AGUpgradeReward::show(hub);
        EXPECT_EQ(sent.back().method, "openActivityGuildLv");
        EXPECT_EQ(sent.back().data, Json::object());
        Json reply{{"startTime", "12-20"},
                   {"endTime", "12-27"},
                   {"getStartTime", "12-28"},
                   {"getEndTime", "01-03"},
                   {"state", state},
                   {"guildLvRankInfos", Json::array({entry(1, "Lions", 20, 6), entry(2, "Flames", 9, 6),
                                                     entry(3, "Whales", 5, 6), entry(4, "Wolves", 6, 6)})}};
        if (!own.is_null()) reply["activityGuildLvRankInfo"] = own;
        answer("openActivityGuildLv", reply);
        auto w = std::dynamic_pointer_cast<AGUpgradeReward>(hub->getChildByName("AGUpgradeReward"));
        advance(0.5);  // the slide in
        return w;
    }
    std::shared_ptr<RaceHub> hub;
};

TEST_F(AGUpgradeRewardTest, RewardStringsReadAsGoldAndItemsInTheirOrder) {
    struct Case {
        const char* text;
        Json rewards;
    };
    // A res entry of 0 becomes type 4, gold, and an item entry type 1 with its id. The digit
    // behind item or count is only a running number: item2:1_count2:1 is one piece of item 1.
    const Case cases[] = {
        {"res:0_count1:500,item:42_count2:60", Json::array({{{"type", 4}, {"templateId", 0}, {"count", 500}},
                                                            {{"type", 1}, {"templateId", 42}, {"count", 60}}})},
        {"item1:42_count1:40,item2:1_count2:1", Json::array({{{"type", 1}, {"templateId", 42}, {"count", 40}},
                                                             {{"type", 1}, {"templateId", 1}, {"count", 1}}})},
        // Another kind, a broken amount and an empty string give nothing for those entries.
        {"res:3_count1:5,item:7_count2:2", Json::array({{{"type", 1}, {"templateId", 7}, {"count", 2}}})},
        {"item:42_count2:6x", Json::array()},
        {"", Json::array()},
    };
    // A bad entry is dropped alone: res:3 gives nothing while item 7 in the same string is kept.
    // An amount such as 6x is refused as a whole and not read as 6.
    for (const Case& c : cases) EXPECT_EQ(AGUpgradeReward::initTmpData(c.text), c.rewards) << c.text;
}

TEST_F(AGUpgradeRewardTest, TheInfoPageShowsFiveBandsWithTheirFirstRowsRewards) {
    auto w = open(0);
    ASSERT_TRUE(w);
    const auto& items = w->introList()->getItems();
    ASSERT_EQ(items.size(), 8u);  // header, top edge, five bands, bottom edge
    EXPECT_EQ(textNamed(items[0], "text_time"), StringRes::format("act_timeFormat", "12-20", "12-27"));
    EXPECT_EQ(textNamed(items[0], "text_get_time"), StringRes::format("act_timeFormat", "12-28", "01-03"));
    struct Band {
        size_t row;
        int medal;  // 0: the rank text instead
        int first, last;
        const char* leader1;
        const char* member1;
        const char* member2;
    };
    // The bands start at row 2, behind the header and the top edge. Places 1 to 3 each have a band
    // with a medal, while 4 to 5 and 6 to 10 share one each and show their range as text.
    const Band bands[] = {{2, 1, 1, 1, "x500", "x40", "x1"},
                          {3, 2, 2, 2, "x300", "x30", "x1"},
                          {4, 3, 3, 3, "x200", "x20", "x1"},
                          {5, 0, 4, 5, "x100", "x10", "x1"},
                          {6, 0, 6, 10, "x50", "x3", "x1"}};
    for (const Band& b : bands) {
        const auto& row = items[b.row];
        // At most one of the three medals may be visible; for the two shared bands m never equals
        // 0, so all three must be hidden.
        for (int m = 1; m <= 3; ++m)
            EXPECT_EQ(row->seekNodeByName("img_medal_" + std::to_string(m))->isVisible(), m == b.medal) << b.row;
        EXPECT_EQ(row->seekNodeByName("text_rank")->isVisible(), b.medal == 0) << b.row;
        if (b.medal == 0) {
            EXPECT_EQ(textNamed(row, "text_rank"), StringRes::format("act_rank_des", b.first, b.last));
        }
        // Each icon holds its own text_num, so the search starts at the icon and not at the row,
        // where the name would fit several nodes.
        EXPECT_EQ(textNamed(row->seekNodeByName("icon_leader_1"), "text_num"), b.leader1) << b.row;
        EXPECT_EQ(textNamed(row->seekNodeByName("icon_member_1"), "text_num"), b.member1) << b.row;
        EXPECT_EQ(textNamed(row->seekNodeByName("icon_member_2"), "text_num"), b.member2) << b.row;
    }
}

TEST_F(AGUpgradeRewardTest, TheClaimButtonAndHeaderFollowTheState) {
    struct Case {
        int state;
        const char* title;
        bool enabled;
        bool period;
        const char* stateText;  // null: hidden
    };
    // In state 3 the button stays enabled although there is nothing to claim, so that a tap can
    // say why. State 2 changes the title and greys it. An unknown state such as 7 looks the same
    // as state 0.
    const Case cases[] = {
        {0, "act_get", false, true, nullptr},         {1, "act_get", true, false, "new_server_combat5"},
        {2, "already_attach", false, false, nullptr}, {3, "act_get", true, false, "new_server_combat1"},
        {7, "act_get", false, true, nullptr},  // the header as built
    };
    for (const Case& c : cases) {
        auto w = open(c.state);
        ASSERT_TRUE(w);
        auto button = w->claimButton();
        EXPECT_EQ(button->getTitleText(), StringRes::text(c.title)) << c.state;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.state;
        // The race period and the state text share the header in turn: the period shows in states
        // 0 and 7, the state text in 1 and 3, and neither in 2. The claim period stays visible
        // throughout.
        EXPECT_EQ(w->header()->seekNodeByName("text_time")->isVisible(), c.period) << c.state;
        EXPECT_EQ(w->header()->seekNodeByName("text_time_label")->isVisible(), c.period) << c.state;
        EXPECT_TRUE(w->header()->seekNodeByName("text_get_time")->isVisible()) << c.state;
        auto text = w->header()->seekNodeByName("text_state");
        EXPECT_EQ(text->isVisible(), c.stateText != nullptr) << c.state;
        if (c.stateText) {
            EXPECT_EQ(textNamed(w->header(), "text_state"), StringRes::text(c.stateText));
        }
        hub->removeFromParent();
    }
}

TEST_F(AGUpgradeRewardTest, ClaimToastsTheRewardsOfTheRankAndPost) {
    struct Case {
        int rank;
        int job;
        std::string toast;  // empty: none
    };
    // Rank picks the band and job the column: 1 gets the leader's rewards, 2 and 3 the members'.
    // Rank 7 with job 3 falls into places 6 to 10 and gives x3 and x1. Ranks 0 and 11 lie outside
    // the bands, so no toast appears.
    const Case cases[] = {
        {7, 3, got() + item(42) + "x3" + item(44) + "x1"},
        {1, 1, got() + StringRes::text("coin") + "x500" + item(42) + "x60"},
        {5, 2, got() + item(42) + "x10" + item(19) + "x1"},
        {0, 1, ""},
        {11, 3, ""},
    };
    for (const Case& c : cases) {
        auto w = open(1);
        ASSERT_TRUE(w);
        // Toasts are counted before the tap and compared after the reply, so prompts left by an
        // earlier case do not matter.
        const size_t before = toasts().size();
        tap(w->claimButton());
        ASSERT_EQ(sent.back().method, "getGuildLvRankReward") << c.rank;
        EXPECT_EQ(sent.back().data, Json::object());
        // The reply's gold is the new total and replaces the old value. It and the new state are
        // taken over even when the rank earns no toast.
        answer("getGuildLvRankReward", Json{{"gold", 1500}, {"state", 2}, {"rank", c.rank}, {"job", c.job}});
        EXPECT_EQ(pd()->basicData["gold"], 1500) << c.rank;
        EXPECT_EQ(w->state(), 2);
        EXPECT_EQ(w->claimButton()->getTitleText(), StringRes::text("already_attach"));
        const auto now = toasts();
        if (c.toast.empty()) {
            EXPECT_EQ(now.size(), before) << c.rank;
        } else {
            ASSERT_EQ(now.size(), before + 1) << c.rank;
            EXPECT_EQ(now.back(), c.toast);
        }
        hub->removeFromParent();
    }
}

TEST_F(AGUpgradeRewardTest, NotEntitledTapsSendNothingAndOutsideAnArmyGroupTheRankingStaysShut) {
    // State 3 with guildId 0 sets up both refusals at once: no right to a reward, and no army
    // group for the ranking.
    auto w = open(3, Json(), 0);
    ASSERT_TRUE(w);
    const size_t before = sent.size();
    tap(w->claimButton());
    EXPECT_EQ(sent.size(), before);
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat1"));
    // The tabs vector counts from 0 but currentTab() from 1, so this is tab 2. The refused switch
    // must leave tab 1 current and its panel showing.
    tap(w->tabs()[1]);
    EXPECT_EQ(toasts().back(), StringRes::text("act_noAm"));
    EXPECT_EQ(w->currentTab(), 1);
    EXPECT_TRUE(w->page().find("panel_intro")->isVisible());
    EXPECT_FALSE(w->page().find("panel_rank")->isVisible());
}

TEST_F(AGUpgradeRewardTest, TheOwnEntryLeadsTheRankingMarkedAndStandsAgainAtItsPlace) {
    struct Case {
        Json own;
        const char* firstRow;
        const char* rankText;  // of the plain row; null for a place row
        size_t rows;
    };
    // The reply has four groups, and an own entry adds one row in front, making five. Own rank 0
    // takes the plain row with 10+, own rank 2 the row made for second place; without an own entry
    // the list opens with first place.
    const Case cases[] = {
        {entry(0, "Iron", 5, 3), "panel_rank_n", "10+", 5},
        {entry(2, "Flames", 9, 6), "panel_rank_2", nullptr, 5},
        {Json(), "panel_rank_1", nullptr, 4},  // no own entry: nothing marked
    };
    for (const Case& c : cases) {
        auto w = open(0, c.own);
        ASSERT_TRUE(w);
        tap(w->tabs()[1]);
        EXPECT_EQ(w->currentTab(), 2);
        const auto& rows = w->rankList()->getItems();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0]->getName(), c.firstRow);
        // The marked background replaces the plain one, so exactly one of img_own and img_bg is
        // visible on the first row.
        EXPECT_EQ(rows[0]->seekNodeByName("img_own")->isVisible(), !c.own.is_null());
        EXPECT_EQ(rows[0]->seekNodeByName("img_bg")->isVisible(), c.own.is_null());
        if (c.rankText) {
            EXPECT_EQ(textNamed(rows[0], "text_rank"), c.rankText);
        }
        // The last row is fourth place in each case: a plain row with its number as text, and
        // unmarked even when an own entry leads the list.
        EXPECT_FALSE(rows.back()->seekNodeByName("img_own")->isVisible());
        EXPECT_EQ(textNamed(rows.back(), "text_name"), "Wolves");
        EXPECT_EQ(textNamed(rows.back(), "text_rank"), "4");
        hub->removeFromParent();
    }
}

TEST_F(AGUpgradeRewardTest, CloseSlidesOutThenTheHubReloads) {
    auto w = open(0);
    ASSERT_TRUE(w);
    tap(w->layout().find("btn_close"));
    // The window leaves the hub only after its slide out, so the time must pass before the parent
    // is checked. The hub is then reloaded exactly once.
    advance(0.5);
    EXPECT_FALSE(w->getParent());
    EXPECT_EQ(hub->reloads, 1);
}

TEST_F(AGUpgradeRewardTest, TheLayoutHoldsEveryNodeTheWindowLooksUp) {
    // missingNames() returns the names the layout lacks, so a failure prints just those. A node
    // the window newly looks up by name belongs in this list too.
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            AGUpgradeReward::kLayout, {"panel_intro",    "panel_rank",         "listview_intro",  "listview_rank",
                                       "btn_get",        "panel_templates",    "panel_header",    "text_time_label",
                                       "text_time",      "text_get_label",     "text_get_time",   "text_state",
                                       "text_des",       "btn_info",           "panel_table_top", "panel_band",
                                       "img_medal_1",    "img_medal_2",        "img_medal_3",     "text_rank",
                                       "icon_leader_1",  "icon_leader_2",      "icon_member_1",   "icon_member_2",
                                       "text_num",       "panel_table_bottom", "panel_rank_1",    "panel_rank_2",
                                       "panel_rank_3",   "panel_rank_n",       "img_own",         "img_bg",
                                       "text_name",      "text_count",         "text_lv",         "text_head_rank",
                                       "text_head_count"}),
        std::vector<std::string>{});
}

}  // namespace
