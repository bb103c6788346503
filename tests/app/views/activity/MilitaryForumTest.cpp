/*
 * Opens the study window with a prepared reply and checks how free studies, prices, ranking rows
 * and the rank reward follow from it. Each window test passes the free count, the claim flag, the
 * player's own ranking row and the ranking list to one helper; the course prices stay fixed. The
 * tests then select courses or tap buttons, answer the resulting request and read the nodes again.
 * The preview table is checked on its own, without a window.
 */
#include "app/views/activity/MilitaryForum.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/militaryforum.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class MilitaryForumTest : public ActivityFixture {
protected:
    // Level and combat are the same for each row, so rows differ only in id, place, name and
    // credit. A playerId of 0 makes an own row that counts as missing.
    static Json rank(int playerId, int r, const char* name, int credit) {
        return {{"playerId", playerId}, {"rank", r}, {"name", name}, {"lv", 30}, {"combat", 5000}, {"credit", credit}};
    }
    // Returns null if the window did not open. The last argument given to show must have no
    // effect, and the request carries an empty object, so the activity id is not sent either.
    std::shared_ptr<MilitaryForum> open(int freeCount, int rankGet, const Json& own, const Json& list) {
        pd()->basicData = Json{{"gold", 0}};
        MilitaryForum::show(scene(), 76, "ignored");
        EXPECT_EQ(sent.back().data, Json::object());
        answer("openActivityMilitaryforum", {{"startTime", "12-25"},
                                             {"endTime", "01-05"},
                                             {"getStartTime", "01-06"},
                                             {"getEndTime", "01-07"},
                                             {"freeCount", freeCount},
                                             {"costone", 20},
                                             {"costtwo", 50},
                                             {"costthree", 100},
                                             {"rankGet", rankGet},
                                             {"activityMilitaryforumRankVO", own},
                                             {"activityMilitaryforumRankVOs", list}});
        auto v = std::dynamic_pointer_cast<MilitaryForum>(scene()->getChildByName("MilitaryForum"));
        return v;
    }
    std::string oneTitle(const std::shared_ptr<MilitaryForum>& v) {
        return v->page().find<engine::Button>("btn_one")->getTitleText();
    }
    std::string oneImage(const std::shared_ptr<MilitaryForum>& v) {
        return v->page().find<engine::Button>("btn_one")->getNormalTextureName();
    }
};

TEST_F(MilitaryForumTest, OnlyTheSingleStudyOfCourseTwoIsFreeAndTenCostsNineTimesThePrice) {
    auto v = open(1, 0, rank(0, 0, "", 0), Json::array());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->selected(), 2) << "a free study opens on course 2";
    // The texts expected after selecting a course: the title and price of the single study, the
    // price of ten, and whether the button has its free picture.
    struct Step {
        int course;
        const char* title;
        const char* one;
        const char* ten;
        bool freeImage;
    };
    // Ten studies cost nine times the single price of 20, 50 or 100: 180, 450 and 900. The free
    // study changes only the single price of course 2, and course 2 comes again at the end to show
    // that switching away does not use it up.
    const Step steps[] = {{2, "free_search_part", "0", "450", true},
                          {1, "militarypulpit001", "20", "180", false},
                          {3, "militarypulpit001", "100", "900", false},
                          {2, "free_search_part", "0", "450", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.course);
        v->selectIndex(s.course);
        EXPECT_EQ(oneTitle(v), StringRes::text(s.title));
        EXPECT_EQ(textNamed(v, "text_one_price"), s.one);
        EXPECT_EQ(textNamed(v, "text_ten_price"), s.ten);
        EXPECT_EQ(oneImage(v).find("btn_freeRecruit") != std::string::npos, s.freeImage);
    }
    tap(v->page().find("btn_ten"));
    // A tenfold study reports a freeCount of 0 although one is left, so it does not use the free
    // study. The single study after it sends 1.
    EXPECT_EQ(sent.back().data, (Json{{"group", 2}, {"freeCount", 0}, {"ten", 1}}));
    tap(v->page().find("btn_one"));
    EXPECT_EQ(sent.back().data, (Json{{"group", 2}, {"freeCount", 1}, {"ten", 0}}));
    answer("study", {{"gold", 7},
                     {"freeCount", 0},
                     {"activityMilitaryforumRankVO", rank(5, 4, "me", 10)},
                     {"activityMilitaryforumRankVOs", Json::array()},
                     {"studyVOs", Json::array({Json{{"templateId", 68}, {"count", 1}, {"credit", 10}}})}});
    EXPECT_EQ(pd()->basicData["gold"], 7);
    // The reply's freeCount of 0 takes effect without reopening: the price goes from 0 back to 50
    // and the next request sends 0.
    EXPECT_EQ(textNamed(v, "text_one_price"), "50");
    EXPECT_EQ(oneTitle(v), StringRes::text("militarypulpit001"));
    tap(v->page().find("btn_one"));
    EXPECT_EQ(sent.back().data, (Json{{"group", 2}, {"freeCount", 0}, {"ten", 0}}));
}

TEST_F(MilitaryForumTest, RankingRowsSkipAMissingOwnRowAndShowMedalsAndThirtyPlus) {
    auto v =
        open(0, 0, rank(0, 0, "", 0),
             Json::array({rank(11, 1, "a", 900), rank(12, 2, "b", 800), rank(13, 3, "c", 700), rank(14, 4, "d", 600)}));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->selected(), 1);
    auto list = v->page().find<engine::ListView>("listview_rank");
    ASSERT_EQ(list->getItemCount(), 4u);
    // The first three places show a medal and leave the number empty; from the fourth on it is the
    // other way round.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(list->getItems()[i]->seekNodeByName("icon_rank")->isVisible()) << i;
        EXPECT_EQ(textNamed(list->getItems()[i], "text_rank"), "") << i;
    }
    EXPECT_EQ(textNamed(list->getItems()[0], "text_name"), "a");
    EXPECT_EQ(textNamed(list->getItems()[3], "text_rank"), "4");
    EXPECT_FALSE(list->getItems()[3]->seekNodeByName("icon_rank")->isVisible());
    auto claim = v->page().find<engine::Button>("btn_claim");
    EXPECT_FALSE(claim->isEnabled());

    // The old window has to leave the scene first, because the helper looks up the new one by
    // name.
    v->removeFromParent();
    auto w = open(0, 1, rank(5, 0, "me", 3), Json::array({rank(11, 1, "a", 900)}));
    ASSERT_TRUE(w);
    list = w->page().find<engine::ListView>("listview_rank");
    // A real own row stands in front of the list, giving two rows for one entry. Its rank of 0 is
    // shown as 30+.
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(textNamed(list->getItems()[0], "text_rank"), "30+");
    EXPECT_EQ(textNamed(w, "text_credit"), StringRes::format("militarypulpit006", 3));
}

TEST_F(MilitaryForumTest, TheClaimDisablesTheButtonOnlyWhenGranted) {
    auto v = open(0, 1, rank(5, 2, "me", 50), Json::array());
    ASSERT_TRUE(v);
    v->setTabSelect(2);
    EXPECT_FALSE(v->page().find("panel_study")->isVisible());
    auto claim = v->page().find<engine::Button>("btn_claim");
    ASSERT_TRUE(claim->isEnabled());
    tap(claim);
    // An answered request is not yet a granted one: with rankRewardGet at 0 the button stays
    // enabled and the claim can be repeated.
    answer("getRankReward", {{"rankRewardGet", 0}});
    EXPECT_TRUE(claim->isEnabled());
    tap(claim);
    answer("getRankReward",
           {{"rankRewardGet", 1},
            {"activityMilitaryforumRankGetVOs", Json::array({Json{{"type", 1}, {"templateId", 43}, {"count", 5}}})}});
    EXPECT_FALSE(claim->isEnabled());
    // The reply has no rankGet field, so the window itself clears the flag in its stored state
    // once the reward is granted.
    EXPECT_EQ(v->state()["rankGet"], 0);
}

TEST_F(MilitaryForumTest, ThePreviewTableHoldsFourShownRowsACourse) {
    const auto previews = militaryforum::previews();
    ASSERT_EQ(militaryforum::rows().size(), 55u);
    // Pairs of id and count, one line for each course in order. Just twelve of the 55 rows are
    // previews, and their order within a course counts as well.
    const std::vector<std::pair<int, int>> expected[] = {{{67, 2}, {65, 4}, {79, 1}, {72, 2}},
                                                         {{68, 1}, {65, 6}, {72, 2}, {86, 1}},
                                                         {{69, 1}, {65, 6}, {66, 1}, {93, 1}}};
    for (size_t c = 0; c < 3; ++c) {
        std::vector<std::pair<int, int>> got;
        for (const auto* row : previews[c]) got.emplace_back(row->id, row->count);
        EXPECT_EQ(got, expected[c]) << c + 1;
    }
}

}  // namespace
