// The equipment race on recorded requests.
#include "app/views/activity/EquipmentCompetition.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/activity/RankEventFixture.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class EquipmentCompetitionTest : public RankEventFixture {
protected:
    // Creates the window and puts it on the hub, after which its opening request is waiting for
    // the answer; no separate show call is involved. The ranking is empty unless a test passes
    // one.
    std::shared_ptr<EquipmentCompetition> open(int64_t state, Json ranking = Json::array()) {
        auto w = EquipmentCompetition::create();
        hub->addChild(w);
        answer("openActivityPrepareforwar", {{"activityState", state},
                                             {"startTime", "S"},
                                             {"endTime", "E"},
                                             {"activityPrepareforwarRankVOs", ranking}});
        return w;
    }
};

TEST_F(EquipmentCompetitionTest, RewardStateDecidesTimeLineAndButton) {
    struct Case {
        int64_t state;
        std::string time;
        bool red, enabled;
        std::string title;
    };
    // States 1 and 3 both enable the button, but state 3 is shown in red and its tap sends
    // nothing. The time literal is split before "E" because E is a hexadecimal digit and would
    // otherwise be read as part of the escape in front of it.
    const Case cases[] = {
        {0,
         "S\xEF\xBD\x9E"
         "E",
         false, false, StringRes::text("attach")},
        {1, StringRes::text("good_get_reward"), false, true, StringRes::text("attach")},
        {2, StringRes::text("good_get_reward"), false, false, StringRes::text("already_attach")},
        {3, StringRes::text("can_not_get_reward"), true, true, "领取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto w = open(c.state);
        EXPECT_EQ(textNamed(w, "text_time"), c.time);
        const auto color = colorOf(w, "text_time");
        EXPECT_EQ(color.r == 250 && color.g == 20 && color.b == 20, c.red);
        EXPECT_EQ(w->claimButton()->isEnabled(), c.enabled);
        EXPECT_EQ(w->claimButton()->getTitleText(), c.title);
        EXPECT_EQ(w->briefList()->getItemCount(), 2u);
        tap(w->claimButton());
        // The button is tapped in all four states, and a request may leave in state 1 alone.
        EXPECT_EQ(countSent("getActivityPrepareforwarRankReward"), c.state == 1 ? 1u : 0u);
        w->removeFromParent();
        // Cleared so that the count in the next case starts from zero.
        sent.clear();
    }
}

TEST_F(EquipmentCompetitionTest, TheClaimNamesEachItemAndTheRankingListsTheGroups) {
    auto w = open(1, Json::array({{{"rank", 1}, {"guildName", "A"}, {"count", 48}, {"contr", 96000}},
                                  {{"rank", 5}, {"guildName", "B"}, {"count", 3}, {"contr", 12}}}));
    w->claim();
    answer("getActivityPrepareforwarRankReward",
           {{"itemsType30s", Json::array({{{"id", 58}, {"count", 2}}, {{"id", 55}, {"count", 1}}})}});
    // The reply has no state field; the window moves from 1 to 2 by itself when the items arrive.
    EXPECT_EQ(w->rewardState(), 2);
    // Each item is followed by its count and two spaces, the last one included.
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + StringRes::text(gItem::get(58)->name) +
                                   "x2  " + StringRes::text(gItem::get(55)->name) + "x1  ");
    EXPECT_EQ(w->claimButton()->getTitleText(), StringRes::text("already_attach"));
    tap(w->tabs()[1]);
    auto list = w->rankList();
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "panel_rank_1");
    EXPECT_EQ(textNamed(list->getItem(1), "text_rank"), "5");
    EXPECT_EQ(textNamed(list->getItem(0), "text_contr"), "96000");
    w->removeFromParent();
    auto v = open(0);
    tap(v->tabs()[1]);
    // An empty ranking gives an empty list: no own row is placed in front, unlike in the elite
    // event.
    EXPECT_EQ(v->rankList()->getItemCount(), 0u);
}

}  // namespace
