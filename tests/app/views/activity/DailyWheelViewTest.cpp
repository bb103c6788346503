/*
 * Plays the daily wheel from the opening request to the claims, with the server's side supplied as
 * recorded answers. openView sends the request, answers it and picks the view out of the scene;
 * taps then send draws or claims, and their replies change the page. A draw with several results
 * has two speeds: the day's figures follow the reply at once, while the player's own supplies grow
 * as results are shown, so finishSpin must run the wheel out before results are read.
 */
#include "app/views/activity/DailyWheelView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

class DailyWheelViewTest : public ActivityFixture {
protected:
    // Base record that the tests alter field by field. The day stands at 180 of 200, so its reward
    // is not yet claimable although its state is 1, and the player is on rank 11 with 10 supplies.
    static Json openReply() {
        Json gifts = Json::array();
        // Gift i has base id 10 + i, so a draw result with id 3 is the item whose name is
        // Item_Name_13.
        for (int i = 1; i <= 12; ++i) gifts.push_back({{"type", 1}, {"baseId", 10 + i}, {"num", 1}});
        return {{"startTime", "12-28"},
                {"endTime", "01-04"},
                {"getStartTime", "01-05"},
                {"getEndTime", "01-06"},
                {"normalCost", 60},
                {"tenCost", 540},
                {"freeCount", 0},
                {"dayGoldCost", 0},
                {"dayDrawTimes", 0},
                {"gifts", gifts},
                {"dayRewards", Json::array({Json{{"type", 1}, {"baseId", 33}, {"num", 2}}})},
                {"daySupplies", 180},
                {"daySuppliesMax", 200},
                {"dayRewardState", 1},
                {"rankRewardState", 1},
                {"ranks", Json::array({Json{{"rank", 1}, {"playerName", "A"}, {"supplies", 900}},
                                       Json{{"rank", 2}, {"playerName", "B"}, {"supplies", 800}}})},
                {"rankInfo", Json{{"rank", 11}, {"playerName", "Me"}, {"lv", 20}, {"combat", 5000}, {"supplies", 10}}}};
    }
    // Opens the view and returns it once the reply is in. The name argument has no effect on the
    // request checked here, which carries the id alone.
    std::shared_ptr<DailyWheelView> openView(Json reply = openReply(), int64_t id = 70) {
        DailyWheelView::open(scene(), "ignored", id);
        EXPECT_EQ(sent.back().data, (Json{{"aType", id}}));
        answer("open", reply);
        // The first view of this type wins, so a test that opens several in a row must remove one
        // before opening the next, or it would get the old one again.
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<DailyWheelView>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    // The day page and the rank page both have a button called btn_get, so the search has to start
    // from the panel.
    static std::shared_ptr<engine::Button> claimOn(const std::shared_ptr<DailyWheelView>& v, const char* page) {
        return std::dynamic_pointer_cast<engine::Button>(v->page().find(page)->seekNodeByName("btn_get"));
    }
    static std::string rankTitle(const std::shared_ptr<DailyWheelView>& v) {
        return std::dynamic_pointer_cast<engine::Text>(v->page().find("panel_rank")->seekNodeByName("text_title"))
            ->getString();
    }
    void finishSpin(const std::shared_ptr<DailyWheelView>& v) {
        // Runs frame by frame until the timer stops. The limit of 600 frames, about ten seconds,
        // keeps a spin that does not end from hanging the test; the checks after it would then
        // fail.
        for (int i = 0; i < 600 && v->timerRunning(); ++i) advance(1.0 / 60);
    }
};

TEST_F(DailyWheelViewTest, OwnSuppliesRiseOncePerResultShownWhileTheDayFiguresChangeAtOnce) {
    // Exactly the tenCost of the record, so the ten draw is just affordable.
    setPlayerRecord({{"gold", 540}});
    auto v = openView();
    ASSERT_TRUE(v);
    tap(v->page().find("btn_lottery_continue"));
    // Type 2 asks for the ten draw, type 1 for a single one.
    ASSERT_EQ(sent.back().data, (Json{{"aType", 70}, {"type", 2}}));
    Json rewards = Json::array();
    // Result k brings k supplies, which gives every step a different sum and a total of 55.
    for (int k = 1; k <= 10; ++k) rewards.push_back({{"id", k}, {"supplies", k}});
    answer("draw",
           {{"gold", 0}, {"rewards", rewards}, {"daySupplies", 235}, {"dayRewardState", 1}, {"dayDrawTimes", 10}});
    // 180 + 55 = 235 is over the goal of 200, so the day's claim opens before the wheel has
    // stopped.
    EXPECT_EQ(v->page().find<engine::Text>("text_progress")->getString(), "235/200") << "the day's figures at once";
    EXPECT_TRUE(claimOn(v, "panel_day")->isEnabled());
    EXPECT_EQ(v->ownSupplies(), 10) << "nothing added before a result is shown";
    finishSpin(v);
    EXPECT_EQ(v->spinTicks(), 45) << "44 + 1";
    int64_t expected = 10;
    // The first result is already showing when the spin ends, so the own figure reads 11 before
    // any confirmation. A tap brings up the next result and adds its supplies: 11, 13, 16 and so
    // on up to 65.
    for (int k = 1; k <= 10; ++k) {
        expected += k;
        EXPECT_EQ(v->ownSupplies(), expected) << "result " << k;
        EXPECT_EQ(rankTitle(v), StringRes::format("dailyrotarytable007", expected));
        tap(v->page().find("btn_confirm"));
    }
    // The last tap has no further result to show and must leave 10 + 55 unchanged.
    EXPECT_EQ(v->ownSupplies(), 65);
}

TEST_F(DailyWheelViewTest, TheResultLineEndsWithTheSuppliesOfTheResult) {
    setPlayerRecord({{"gold", 60}});
    auto v = openView();
    tap(v->page().find("btn_lottery"));
    // This reply leaves out the day's figures, and the draw still has to show its result and add 5
    // to the own 10.
    answer("draw", {{"gold", 0}, {"rewards", {{{"id", 3}, {"supplies", 5}}}}});
    finishSpin(v);
    EXPECT_EQ(v->page().find<engine::Text>("text_result_name")->getString(),
              StringRes::text("Item_Name_13") + " x1 " + StringRes::text("text_world00044") + "5");
    EXPECT_EQ(v->ownSupplies(), 15);
}

TEST_F(DailyWheelViewTest, AFreeDrawRetitlesTheButtonHidesThePricesAndBlocksTheTenDraw) {
    Json reply = openReply();
    reply["freeCount"] = 1;
    // No gold at all: the single draw must still be sent, because the free count covers it.
    setPlayerRecord({{"gold", 0}});
    auto v = openView(reply);
    auto single = v->page().find<engine::Button>("btn_lottery");
    EXPECT_EQ(single->getTitleText(), StringRes::text("free_search_part"));
    EXPECT_FALSE(v->page().find("text_cost_single")->isVisible());
    EXPECT_FALSE(v->page().find<engine::Button>("btn_lottery_continue")->isEnabled());
    tap(single);
    EXPECT_EQ(sent.back().data, (Json{{"aType", 70}, {"type", 1}}));
}

TEST_F(DailyWheelViewTest, ButtonsAreTitledInThePlayersLanguageNotByTheLayout) {
    auto v = openView();
    // The expected titles are written out as literals, so the comparison does not depend on the
    // string lookup that could be at fault itself.
    const std::pair<std::shared_ptr<engine::Button>, const char*> cases[] = {
        {v->page().find<engine::Button>("btn_lottery"), "抽奖"},
        {v->page().find<engine::Button>("btn_lottery_continue"), "抽十次"},
        {v->page().find<engine::Button>("btn_confirm"), "确定"},
        {claimOn(v, "panel_day"), "领取"},
        {claimOn(v, "panel_rank"), "领取"},
    };
    for (const auto& [button, title] : cases) {
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getTitleText(), title) << button->getName();
    }
}

TEST_F(DailyWheelViewTest, TheDayClaimNeedsTheGoalAndAZeroGoalShowsAnEmptyBar) {
    struct Case {
        int64_t have, max, state;
        bool enabled;
        float percent;
    };
    // The claim needs both state 1 and the goal: 180 of 200 lacks the goal, and 250 of 200 has it
    // but state 2. The bar stops at 100. With a goal of 0 nothing is divided, the bar is empty and
    // the claim stays closed although 5 is more than 0.
    const Case cases[] = {
        {180, 200, 1, false, 90}, {200, 200, 1, true, 100}, {250, 200, 2, false, 100}, {5, 0, 1, false, 0}};
    for (const auto& c : cases) {
        Json reply = openReply();
        reply["daySupplies"] = c.have;
        reply["daySuppliesMax"] = c.max;
        reply["dayRewardState"] = c.state;
        auto v = openView(reply);
        EXPECT_EQ(claimOn(v, "panel_day")->isEnabled(), c.enabled) << c.have << "/" << c.max;
        EXPECT_FLOAT_EQ(v->page().find<engine::LoadingBar>("bar_progress")->getPercent(), c.percent);
        // Removed so that openView finds the view of the next case.
        v->removeFromParent();
    }
}

TEST_F(DailyWheelViewTest, ClaimsDisableTheirButtonsOnlyOnAGrantedReply) {
    Json reply = openReply();
    // Raises the day to its goal, otherwise the day's button would be disabled and the tap further
    // down would send nothing.
    reply["daySupplies"] = 200;
    auto v = openView(reply);
    v->setTabSelect(DailyWheelView::kRankTab);
    tap(claimOn(v, "panel_rank"));
    // A refused claim leaves the button enabled and shows no toast, which makes the second tap
    // possible.
    answer("getRankReward", {{"state", 0}});
    EXPECT_TRUE(claimOn(v, "panel_rank")->isEnabled());
    EXPECT_TRUE(toasts().empty());
    tap(claimOn(v, "panel_rank"));
    // Here the gift for the toast comes with the reply.
    answer("getRankReward", {{"state", 1}, {"gift", {{{"type", 1}, {"baseId", 33}, {"num", 2}}}}});
    EXPECT_FALSE(claimOn(v, "panel_rank")->isEnabled());
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("pull_pa_gain") + StringRes::text("Item_Name_33") + "x2");
    v->setTabSelect(DailyWheelView::kDayTab);
    tap(claimOn(v, "panel_day"));
    ASSERT_EQ(sent.back().data, (Json{{"aType", 70}}));
    // No gift is listed this time; state 1 alone is enough to disable the button.
    answer("getDayReward", {{"state", 1}});
    EXPECT_FALSE(claimOn(v, "panel_day")->isEnabled());
}

TEST_F(DailyWheelViewTest, RankCellsShowMedalsForThePodiumAndTenPlusOutsideIt) {
    Json reply = openReply();
    // Covers a medal rank, an unranked entry and a plain number. Together with the player's own
    // row, which leads the list, that makes four items.
    reply["ranks"] = Json::array({Json{{"rank", 2}, {"playerName", "B"}}, Json{{"rank", -1}, {"playerName", "C"}},
                                  Json{{"rank", 7}, {"playerName", "D"}}});
    auto v = openView(reply);
    auto list = v->page().find<engine::ListView>("list_rank");
    ASSERT_EQ(list->getItems().size(), 4u);
    auto rankText = [&](size_t i) {
        return std::dynamic_pointer_cast<engine::Text>(list->getItems()[i]->seekNodeByName("text_rank"))->getString();
    };
    EXPECT_EQ(rankText(0), "10+") << "own rank 11";
    // A podium rank leaves the text empty and shows its medal image instead.
    EXPECT_EQ(rankText(1), "");
    auto medal = std::dynamic_pointer_cast<engine::ImageView>(list->getItems()[1]->seekNodeByName("img_medal"));
    EXPECT_TRUE(medal->isVisible());
    EXPECT_EQ(medal->getImage().name(), std::string(*gRankListIcon.get(2)));
    EXPECT_EQ(rankText(2), "10+") << "rank -1";
    EXPECT_EQ(rankText(3), "7");
}

}  // namespace
