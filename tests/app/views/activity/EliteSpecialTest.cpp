// The elite military-merit event on recorded requests.
#include "app/views/activity/EliteSpecial.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/RankEventFixture.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Opens the event on the fixture's hub with one fixed reply, in which the state of the rank reward
// and the presence of an own ranking entry are the parts that vary.
class EliteSpecialTest : public RankEventFixture {
protected:
    // Sends the opening request, answers it and returns the window. With own set to false the
    // activityEliteRankVO key is missing altogether, not null. The three thresholds carry the
    // states 1, 3 and 0, one for each look a row can have in these tests.
    std::shared_ptr<EliteSpecial> open(int64_t id, int64_t rankState, bool own = true) {
        EliteSpecial::show(hub, id);
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        Json reply = {
            {"rankRewardState", rankState},
            {"startTime", "S"},
            {"rewardTime", "R"},
            {"endTime", "E"},
            {"warcon", 1200},
            {"activityEliteRewadVOs",
             Json::array({{{"id", 1}, {"warcon", 500}, {"state", 1}, {"type", 4}, {"templateId", 0}, {"count", 300}},
                          {{"id", 2}, {"warcon", 1000}, {"state", 3}, {"type", 4}, {"templateId", 0}, {"count", 5}},
                          {{"id", 3}, {"warcon", 2000}, {"state", 0}, {"type", 4}, {"templateId", 0}, {"count", 5}}})},
            {"activityEliteRankVOs", Json::array({{{"rank", 1}, {"playerName", "A"}, {"lv", 30}, {"warcon", 56000}},
                                                  {{"rank", 0}, {"playerName", "B"}, {"lv", 3}, {"warcon", 10}}})}};
        if (own) reply["activityEliteRankVO"] = {{"rank", 7}, {"playerName", "Me"}, {"lv", 9}, {"warcon", 1200}};
        answer("openActivityElite", reply);
        // Found by name on the hub, so a test must remove one window before it opens another.
        return std::dynamic_pointer_cast<EliteSpecial>(hub->getChildByName(EliteSpecial::kName));
    }
};

TEST_F(EliteSpecialTest, RankRewardStateDecidesHeaderLabelAndButton) {
    struct Case {
        int64_t state;
        std::string time;
        engine::Color3B color;
        bool label, enabled;
        const char* title;
    };
    const std::string period = StringRes::format("act_timeFormat", std::string("S"), std::string("E"));
    // State 1 is claimable and 2 is claimed. State 3 keeps the button enabled although nothing can
    // be claimed, so that a tap can explain why; the last test checks that. The label belongs to
    // the period text and is hidden when a message replaces it.
    const Case cases[] = {
        {0, period, CommonColor::White, true, false, "act_get"},
        {1, StringRes::text("new_server_combat5"), CommonColor::Green, false, true, "act_get"},
        {2, period, CommonColor::White, true, false, "already_attach"},
        {3, StringRes::text("new_server_combat1"), CommonColor::Red, false, true, "act_get"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        auto w = open(33, c.state);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textNamed(w, "text_time"), c.time);
        const auto color = colorOf(w, "text_time");
        EXPECT_TRUE(color.r == c.color.r && color.g == c.color.g && color.b == c.color.b);
        EXPECT_EQ(w->ui().find("text_time_label")->isVisible(), c.label);
        // The reward period from R to E is the same in all four states; just the line above it
        // changes.
        EXPECT_EQ(textNamed(w, "text_reward_time"),
                  StringRes::format("act_timeFormat", std::string("R"), std::string("E")));
        EXPECT_EQ(w->rankClaimButton()->isEnabled(), c.enabled);
        EXPECT_EQ(w->rankClaimButton()->getTitleText(), StringRes::text(c.title));
        w->removeFromParent();
    }
}

TEST_F(EliteSpecialTest, ThresholdRowsFollowTheirStateAndAClaimTakesTheReplysState) {
    auto w = open(34, 0);
    auto list = w->thresholdList();
    ASSERT_EQ(list->getItemCount(), 3u);
    // State 1 shows the claim button and 3 the check mark. State 0, whose threshold of 2000 is
    // above the player's 1200, shows neither.
    const bool claimShown[] = {true, false, false}, checkShown[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->getItem(static_cast<long>(i))->seekNodeByName("btn_claim")->isVisible(), claimShown[i]);
        EXPECT_EQ(list->getItem(static_cast<long>(i))->seekNodeByName("img_check")->isVisible(), checkShown[i]);
    }
    // The player's figure is not cut down to the threshold, so a reached row reads 1200/500.
    EXPECT_EQ(textNamed(list->getItem(0), "text_progress"), StringRes::text("task_jindu") + "1200/500");
    tap(list->getItem(0)->seekNodeByName("btn_claim"));
    // The claim names the activity and the row, as a single activity has several thresholds.
    EXPECT_EQ(sent.back().data, (Json{{"type", 34}, {"id", 1}}));
    // The row takes over the state in the reply: 3 swaps the button for the check mark.
    answer("getEliteReward", {{"state", 3}, {"type", 4}, {"templateId", 0}, {"count", 300}});
    EXPECT_TRUE(w->thresholdList()->getItem(0)->seekNodeByName("img_check")->isVisible());
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + StringRes::text("coin") + "x300");
}

TEST_F(EliteSpecialTest, RankingBeginsWithTheOwnRowAndShowsUnrankedAsTenPlus) {
    auto w = open(33, 3);
    auto list = w->rankList();
    // The own row comes first, followed by the two ranked entries.
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_TRUE(list->getItem(0)->seekNodeByName("img_own")->isVisible());
    EXPECT_FALSE(list->getItem(0)->seekNodeByName("img_bg")->isVisible());
    EXPECT_EQ(list->getItem(1)->getName(), "panel_rank_1");
    // 56000 is shortened to thousands with one decimal.
    EXPECT_EQ(textNamed(list->getItem(1), "text_warcon"), "56.0K");
    // The entry with rank 0 uses the common panel, while rank 1 has a panel of its own. Rank 0
    // counts as unranked and reads 10+.
    EXPECT_EQ(list->getItem(2)->getName(), "panel_rank_other");
    EXPECT_EQ(textNamed(list->getItem(2), "text_rank"), "10+");
    w->removeFromParent();
    auto v = open(33, 1, false);
    EXPECT_EQ(v->rankList()->getItemCount(), 2u) << "without an own entry the list begins with the first";
}

TEST_F(EliteSpecialTest, RankClaimSendsOnlyWhenClaimableAndCloseReloadsTheCentre) {
    auto w = open(33, 3);
    // Switches to the second tab first, where the rank button is tapped.
    tap(w->tabs()[1]);
    tap(w->rankClaimButton());
    // In state 3 the tap ends in a toast and no request goes out.
    EXPECT_EQ(countSent("getEliteRankReward"), 0u);
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat1"));
    w->removeFromParent();
    auto v = open(33, 1);
    v->claimRank();
    // State 0 in a reply is a refusal and must not be stored as the new state, which would also
    // stop the claim.
    answer("getEliteRankReward", {{"state", 0}});
    EXPECT_EQ(v->rankRewardState(), 1);
    // The granted reply brings the new state and the rewards; the toast is built from that list,
    // here 800 of kind 4, shown as coin.
    answer("getEliteRankReward",
           {{"state", 2}, {"activityEliteRewadVOs", Json::array({{{"type", 4}, {"templateId", 0}, {"count", 800}}})}});
    EXPECT_EQ(v->rankRewardState(), 2);
    EXPECT_EQ(v->rankClaimButton()->getTitleText(), StringRes::text("already_attach"));
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + StringRes::text("coin") + "x800");
    v->close();
    // Closing takes time, so the clock moves on before the checks. The earlier window was taken
    // off with removeFromParent, which does not reload, hence exactly one.
    director().advance(1.0f);
    EXPECT_EQ(hub->reloads, 1);
    EXPECT_EQ(v->getParent(), nullptr);
}

}  // namespace
