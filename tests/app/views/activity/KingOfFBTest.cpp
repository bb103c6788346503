/*
 * Opens the army group dungeon ranking event on a small hub, answers its request and checks the
 * texts, the claim and the way out to the dungeon. The player's data must be set before the window
 * is shown, since the group id and level steer what the buttons do. The claim tests follow a reply
 * into the player's data, the window's state and the toast. The hub takes the place of the
 * activity centre, so tests can see whether it was removed or asked to reload.
 */
#include "app/views/activity/KingOfFB.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// It is both a layer and a hub, so it can sit in the scene, own the window as a child and count
// the requests for a new activity list.
class FbHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<FbHub> make() { return std::shared_ptr<FbHub>(new FbHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

class KingOfFBTest : public ActivityFixture {
protected:
    // Group id 0 means the player has no army group. The resources start at 1 to 5, apart from the
    // 11 to 15 of the claim reply, so a field left unwritten shows. The request must be out before
    // the answer is given, and the window is looked up after half a second; the result is null if
    // it never appeared.
    std::shared_ptr<KingOfFB> open(int state, int64_t guildId = 301, int lv = 30) {
        pd()->basicData = Json{{"guildId", guildId}, {"lv", lv},  {"crystal", 1}, {"ferrum", 2},
                               {"oil", 3},           {"lead", 4}, {"titanium", 5}};
        hub = FbHub::make();
        scene()->addChild(hub);
        KingOfFB::show(hub);
        EXPECT_EQ(sent.back().method, "openActivityGuildFB");
        answer(
            "openActivityGuildFB",
            Json{{"startTime", "12-20"},
                 {"endTime", "12-27"},
                 {"getStartTime", "12-28"},
                 {"getEndTime", "01-03"},
                 {"state", state},
                 {"guildFbRankInfos", Json::array({{{"rank", 1}, {"guildName", "Lions"}, {"count", 24}, {"lv", 6}}})}});
        advance(0.5);
        return std::dynamic_pointer_cast<KingOfFB>(hub->getChildByName("KingOfFB"));
    }
    // Kept as a member so that a test can look at the hub after the window has closed it. Each
    // open puts a new one here.
    std::shared_ptr<FbHub> hub;
};

TEST_F(KingOfFBTest, TheRewardParagraphHoldsTheThreeRanksInOrderWithNoTrailingBreak) {
    // Builds one rank's three lines with breaks between them but none at the end; the caller adds
    // the break between ranks.
    auto rank = [](int id, int exp, const char* res) {
        return StringRes::format("act_des_6", id) + "\n" + StringRes::format("act_des_7", exp) + "\n" +
               StringRes::format("act_des_8", res);
    };
    // The blank of "3M " stays; no break after the last rank.
    EXPECT_EQ(KingOfFB::rewardText(), rank(1, 300, "5M") + "\n" + rank(2, 200, "3M ") + "\n" + rank(3, 100, "1M"));
    auto w = open(0);
    ASSERT_TRUE(w);
    // The header block, then 22 rows of the rules.
    EXPECT_EQ(w->introList()->getItems().size(), 23u);
}

TEST_F(KingOfFBTest, ClaimTakesTheFiveResourcesAndToastsThemWithTheLeadersExperience) {
    // Names the resources in the toast's order, which differs from the order of the reply's
    // fields. The blank after 3M comes from the second rank's own text and must survive here too.
    std::string each;
    for (const char* name : {"crystal", "iron_ore", "vanadium", "oil", "titanium"})
        each += "   " + StringRes::text(name) + "x3M ";
    const std::string got = StringRes::text("exchange_get_reward");
    struct Case {
        int rank;
        int job;
        std::string toast;
    };
    // Rank 2 pays 3M of each resource. Job 1 adds the group experience of that rank, 200, and job
    // 3 does not. Ranks 4 and 0 lie outside the three rewarded ranks, so they give no toast even
    // for job 1.
    const Case cases[] = {
        {2, 3, got + each},
        {2, 1, got + each + "   " + StringRes::text("army_group_exp") + "x200"},
        {4, 1, ""},
        {0, 3, ""},
    };
    for (const Case& c : cases) {
        auto w = open(1);
        ASSERT_TRUE(w);
        const size_t before = toasts().size();
        tap(w->claimButton());
        ASSERT_EQ(sent.back().method, "getGuildFBRankReward");
        answer("getGuildFBRankReward", Json{{"crystal", 11},
                                            {"fe", 12},
                                            {"oil", 13},
                                            {"lead", 14},
                                            {"titan", 15},
                                            {"state", 2},
                                            {"rank", c.rank},
                                            {"job", c.job}});
        // The reply holds new totals that replace the old values: crystal goes from 1 to 11, not
        // 12. Its short names map to other keys, with fe stored as ferrum and titan as titanium.
        // This happens for the unrewarded ranks as well.
        EXPECT_EQ(pd()->basicData["crystal"], 11);
        EXPECT_EQ(pd()->basicData["ferrum"], 12);
        EXPECT_EQ(pd()->basicData["oil"], 13);
        EXPECT_EQ(pd()->basicData["lead"], 14);
        EXPECT_EQ(pd()->basicData["titanium"], 15);
        EXPECT_EQ(w->state(), 2);
        if (c.toast.empty()) {
            EXPECT_EQ(toasts().size(), before) << c.rank;
        } else {
            ASSERT_EQ(toasts().size(), before + 1);
            EXPECT_EQ(toasts().back(), c.toast);
        }
        // Takes the window away with the hub, so the next round starts from a fresh pair.
        hub->removeFromParent();
    }
}

TEST_F(KingOfFBTest, WithoutAnArmyGroupGoAndRankingOnlyToast) {
    auto w = open(3, 0);
    ASSERT_TRUE(w);
    tap(w->page().find("btn_go"));
    EXPECT_EQ(toasts().back(), StringRes::text("act_noAm"));
    // Without a group the button must stop at the toast; the window and its hub both stay in
    // place.
    EXPECT_TRUE(w->getParent());
    EXPECT_TRUE(hub->getParent());
    tap(w->tabs()[1]);
    // The ranking tab is still selected although it can only show the notice.
    EXPECT_EQ(w->currentTab(), 1);
    EXPECT_EQ(toasts().back(), StringRes::text("act_noAm"));
}

TEST_F(KingOfFBTest, GoClosesTheWholeCentreEvenWhenTheDungeonDoesNotOpen) {
    // Level 2: the dungeon shows the unlock notice instead of opening.
    auto w = open(0, 301, 2);
    ASSERT_TRUE(w);
    tap(w->page().find("btn_go"));
    // The hub leaves the scene whether or not the dungeon opened, and it goes without a reload,
    // since the list would have no one to show it.
    EXPECT_FALSE(hub->getParent());
    EXPECT_EQ(hub->reloads, 0);
    EXPECT_FALSE(scene()->getChildByName("ArmyGroupFB"));
}

TEST_F(KingOfFBTest, TheLayoutHoldsEveryNodeTheWindowLooksUp) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  KingOfFB::kLayout,
                  {"panel_intro",  "panel_rank",   "listview_intro", "listview_rank", "btn_get",      "btn_go",
                   "panel_header", "text_time",    "text_get_time",  "text_state",    "panel_sep",    "panel_heading",
                   "text_heading", "panel_para",   "text_para",      "panel_box",     "text_box",     "panel_key",
                   "text_key",     "panel_rank_1", "panel_rank_2",   "panel_rank_3",  "panel_rank_n", "img_own",
                   "img_bg",       "text_rank",    "text_name",      "text_count",    "text_lv"}),
              std::vector<std::string>{});
}

}  // namespace
