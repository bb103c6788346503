/*
 * Covers RussianRoulette from its prize tables to the draw, the wheel's run and the ranking
 * reward. A test opens the view with a prepared reply, draws by button or directly, and answers
 * buyRoulette; the result is matched to a slot by its prize key, and that slot decides how long
 * the wheel runs. The clock is moved by hand until the timer stops, and the new supplies appear
 * after the confirmation. Gold is read from the player record, so tests set it before a draw.
 */
#include "app/views/activity/RussianRoulette.h"

#include <gtest/gtest.h>

#include <set>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/WheelTables.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

class RussianRouletteTest : public ActivityFixture {
protected:
    // The basic reply: no free draw, 50 gold for a single and no package price. The own rank is 0
    // and the listed ranks are 1, 2 and 5, which the ranking test relies on. Tests change single
    // fields of their own copy.
    static Json openReply() {
        return {{"rankRewardState", 0},
                {"activityState", 0},
                {"freeCount", 0},
                {"costGold", 50},
                {"supplies", 12345},
                {"startTime", "12-28"},
                {"endTime", "01-04"},
                {"getStartTime", "01-05"},
                {"getEndTime", "01-06"},
                {"activityRouletteVO", Json{{"rank", 0}, {"playerName", "Me"}, {"supplies", 12345}}},
                {"activityRouletteVOs",
                 Json::array({Json{{"rank", 1}, {"playerName", "A"}}, Json{{"rank", 2}, {"playerName", "B"}},
                              Json{{"rank", 5}, {"playerName", "E"}}})}};
    }
    // Gives back the first roulette view found on the scene, so a test that opens several has to
    // remove the previous one.
    std::shared_ptr<RussianRoulette> openView(Json reply = openReply(), int64_t id = 36) {
        RussianRoulette::show(scene(), id);
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        answer("openActivityRoulette", reply);
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<RussianRoulette>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    static std::shared_ptr<engine::Button> btn(const std::shared_ptr<RussianRoulette>& v, const char* name) {
        return v->page().find<engine::Button>(name);
    }
    static std::string text(const std::shared_ptr<RussianRoulette>& v, const char* name) {
        return v->page().find<engine::Text>(name)->getString();
    }
    // Stops after 600 steps of 1/60 s, ten seconds in all, so a wheel that never ends fails the
    // later checks instead of hanging the test.
    void finishSpin(const std::shared_ptr<RussianRoulette>& v) {
        for (int i = 0; i < 600 && v->timerRunning(); ++i) advance(1.0 / 60);
    }
};

// A result is placed on the wheel by its key, so two slots with the same key could not be told
// apart.
TEST_F(RussianRouletteTest, EachPrizeTableHasTwelveDistinctKeys) {
    for (int64_t id : {36, 96}) {
        std::set<std::string> keys;
        for (int slot = 1; slot <= 12; ++slot) {
            const auto* row = gActivityroulettereward::prizeOf(id, slot);
            ASSERT_NE(row, nullptr) << id << " slot " << slot;
            keys.insert(RussianRoulette::prizeKey(row->type, row->templateId, row->count));
        }
        EXPECT_EQ(keys.size(), 12u) << id;
    }
    // The key begins with a converted type: reward type 2 becomes 5, followed by the id and the
    // count.
    EXPECT_EQ(RussianRoulette::prizeKey(2, 241, 100), "5_241_100");
    // Id 37 has no table, and slots end at 12; both lookups give null.
    EXPECT_EQ(gActivityroulettereward::prizeOf(37, 1), nullptr);
    EXPECT_EQ(gActivityroulettereward::prizeOf(36, 13), nullptr);
}

// Gold 50 equals the single price, so the draw goes out. The prize, part 241 in a count of 500,
// has slot 7, and 38 + 7 gives the 45 ticks expected.
TEST_F(RussianRouletteTest, AResultOfPart241x500StopsOnSlotSeven) {
    setPlayerRecord({{"gold", 50}});
    auto v = openView();
    ASSERT_TRUE(v);
    tap(btn(v, "btn_lottery"));
    ASSERT_EQ(sent.back().data, (Json{{"ten", 0}, {"type", 36}}));
    // The total already includes the win: 12345 + 15 = 12360. The view must hold this back until
    // the result is confirmed.
    answer("buyRoulette",
           {{"gold", 0},
            {"supplies", 12360},
            {"rouletteEndVOs", {{{"type", 2}, {"rewardId", 241}, {"rewardCount", 500}, {"supplies", 15}}}}});
    EXPECT_FALSE(btn(v, "btn_lottery_continue")->isEnabled()) << "the spin disables the draw buttons";
    finishSpin(v);
    EXPECT_EQ(v->spinTicks(), 45) << "38 + 7";
    EXPECT_EQ(v->frameSlot(), 7);
    EXPECT_EQ(text(v, "text_result_name"),
              StringRes::format("search_reward_desc", StringRes::text("parts_name_241"), 500, 15));
    EXPECT_EQ(text(v, "text_supplies"), "12345") << "supplies change at the last confirm";
    tap(v->page().find("btn_confirm"));
    EXPECT_EQ(text(v, "text_supplies"), "12360");
    EXPECT_TRUE(btn(v, "btn_lottery")->isEnabled());
}

// Count 7 of part 241 is on no slot. The view must skip the wheel and the result panel, and enable
// the draw button again, or the player could not go on.
TEST_F(RussianRouletteTest, AResultMatchingNoSlotSpinsNothing) {
    setPlayerRecord({{"gold", 500}});
    auto v = openView();
    v->draw(1);
    answer("buyRoulette", {{"gold", 450}, {"rouletteEndVOs", {{{"type", 2}, {"rewardId", 241}, {"rewardCount", 7}}}}});
    EXPECT_FALSE(v->timerRunning());
    EXPECT_FALSE(v->page().find("panel_result")->isVisible());
    EXPECT_TRUE(btn(v, "btn_lottery")->isEnabled());
}

// Nine times the single price of 50 is 450. Gold of 449 sends nothing and exactly 450 is enough.
TEST_F(RussianRouletteTest, WithoutAPackagePriceTheTenDrawCostsNineSingles) {
    setPlayerRecord({{"gold", 449}});
    auto v = openView(openReply(), 96);
    EXPECT_EQ(v->tenPrice(), 450);
    EXPECT_EQ(text(v, "text_cost_ten"), "450");
    const size_t before = sent.size();
    tap(btn(v, "btn_lottery_continue"));
    EXPECT_EQ(sent.size(), before) << "449 gold is short of 450";
    setPlayerRecord({{"gold", 450}});
    tap(btn(v, "btn_lottery_continue"));
    EXPECT_EQ(sent.back().data, (Json{{"ten", 1}, {"type", 96}}));
}

TEST_F(RussianRouletteTest, TheButtonsFollowTheDrawStateAndTheFreeDraws) {
    struct Case {
        int64_t activityState, freeCount;
        bool freeShown, singleShown, enabled, notice;
    };
    // A free draw replaces the single button and its price. In state 1 the buttons remain visible
    // but disabled, and the notice takes the place of the time.
    const Case cases[] = {
        {0, 1, true, false, true, false}, {0, 0, false, true, true, false}, {1, 0, false, true, false, true}};
    for (const auto& c : cases) {
        Json reply = openReply();
        reply["activityState"] = c.activityState;
        reply["freeCount"] = c.freeCount;
        auto v = openView(reply);
        EXPECT_EQ(btn(v, "btn_lottery_free")->isVisible(), c.freeShown);
        EXPECT_EQ(btn(v, "btn_lottery")->isVisible(), c.singleShown);
        EXPECT_EQ(v->page().find("text_cost_single")->isVisible(), c.singleShown);
        EXPECT_TRUE(btn(v, "btn_lottery_continue")->isVisible());
        for (const char* b : {"btn_lottery_free", "btn_lottery", "btn_lottery_continue"})
            EXPECT_EQ(btn(v, b)->isEnabled(), c.enabled) << b << " state " << c.activityState;
        EXPECT_EQ(v->page().find("text_state")->isVisible(), c.notice);
        EXPECT_EQ(v->page().find("text_time")->isVisible(), !c.notice);
        // Needed because openView returns the first view it finds; the old one would be checked
        // again.
        v->removeFromParent();
    }
}

// Supplies of 12345 are shortened to 12.3K. The own row comes first, so the list has 1 + 3 = 4
// rows.
TEST_F(RussianRouletteTest, TheRankingShowsShortNumbersDesignsAndTheClaimRule) {
    Json reply = openReply();
    reply["rankRewardState"] = 3;
    auto v = openView(reply);
    auto rankPage = v->page().find("panel_rank");
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(rankPage->seekNodeByName("text_title"))->getString(),
              StringRes::format("cur_own_things", "12.3K"));
    auto list = v->page().find<engine::ListView>("list_rank");
    ASSERT_EQ(list->getItems().size(), 4u);
    EXPECT_EQ(list->getItems()[0]->getName(), "panel_row") << "own rank 0: the common design";
    // Rank 0 is written as 10+.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(list->getItems()[0]->seekNodeByName("text_rank"))->getString(),
              "10+");
    EXPECT_TRUE(list->getItems()[0]->seekNodeByName("img_own")->isVisible());
    EXPECT_FALSE(list->getItems()[0]->seekNodeByName("img_bg")->isVisible());
    // Index 2 is rank 2, which has a design of its own; index 3 is rank 5 and uses the common one.
    EXPECT_EQ(list->getItems()[2]->getName(), "panel_row_2");
    EXPECT_EQ(list->getItems()[3]->getName(), "panel_row");

    auto claim = std::dynamic_pointer_cast<engine::Button>(rankPage->seekNodeByName("btn_get"));
    // In state 3 the button looks ready to claim, but a tap gives a toast and sends no request.
    EXPECT_TRUE(claim->isEnabled());
    EXPECT_EQ(claim->getTitleText(), StringRes::text("act_get"));
    v->setTabSelect(RussianRoulette::kRankTab);
    const size_t before = sent.size();
    tap(claim);
    EXPECT_EQ(sent.size(), before);
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat1"));
}

// State 1 lets the claim go out. The granted reply changes the title and disables the button
// without the view being opened again.
TEST_F(RussianRouletteTest, AGrantedClaimMarksTheRewardTaken) {
    Json reply = openReply();
    reply["rankRewardState"] = 1;
    auto v = openView(reply);
    auto claim = std::dynamic_pointer_cast<engine::Button>(v->page().find("panel_rank")->seekNodeByName("btn_get"));
    v->setTabSelect(RussianRoulette::kRankTab);
    tap(claim);
    ASSERT_EQ(sent.back().method, "getRouletteRankReward");
    answer("getRouletteRankReward",
           {{"state", 1}, {"templateId1", 64}, {"count1", 1}, {"templateId2", 33}, {"count2", 3}});
    EXPECT_EQ(claim->getTitleText(), StringRes::text("already_attach"));
    EXPECT_FALSE(claim->isEnabled());
    // The two rewards follow each other without a separator: item 64 once, item 33 three times.
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + StringRes::text("Item_Name_64") + "x1" +
                                   StringRes::text("Item_Name_33") + "x3");
}

// Id 37 is the one shown above to have no table. The request count must not change, so show stops
// before asking the server.
TEST_F(RussianRouletteTest, AnActivityWithoutAPrizeTableOpensNothing) {
    const size_t before = sent.size();
    RussianRoulette::show(scene(), 37);
    EXPECT_EQ(sent.size(), before);
}

}  // namespace
