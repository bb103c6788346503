// The supply-line window on recorded requests: drawing a state, the reset's
// dialogs, the VIP gate and the sweep, one stage a reply and 1.5 s apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"

namespace {

using engine::Json;

// One record of the ladder. A stage can be attacked when it is unlocked and its state is 0; state
// 1 means taken. The star count, 0 to 3, is how many star images are lit, and a sweep needs all
// three.
Json stage(int id, bool unlock, int state, int star) {
    return {{"missionId", id}, {"unlock", unlock}, {"state", state}, {"star", star}};
}

// 19 records: stages 1 to 3 open, attackable and three-starred, stage 4 open
// but taken (two stars), stage 5 open with one star, stages 6 on locked.
Json ladder() {
    // Stages 1, 2, 3 and 5 can be attacked, so the counters start at 4 in the tests that use this
    // ladder, while a sweep takes just 1 to 3.
    Json m = Json::array();
    for (int id = 1; id <= 19; ++id) {
        if (id <= 3)
            m.push_back(stage(id, true, 0, 3));
        else if (id == 4)
            m.push_back(stage(id, true, 1, 2));
        else if (id == 5)
            m.push_back(stage(id, true, 0, 1));
        else
            m.push_back(stage(id, false, 0, 0));
    }
    return m;
}

// The shape shared by the replies to getSupplyInfo and reset: the stage records, the resets left
// and the gold price of the next one.
Json state(Json missions, int reset = 2, int cost = 50) {
    return {{"missions", std::move(missions)}, {"reset", reset}, {"cost", cost}};
}

// Requests are collected in sent instead of being answered, so each test plays the server by
// calling a request's callback or onFail itself. That lets it look at the window between a request
// and its reply.
class SupplyLineViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        if (!gameTablesLoaded()) loadGameTables();
        SupplyLineView::resetForTests();
        // The default role passes the VIP 4 gate of the sweep and can pay for a reset at 50 gold;
        // tests that need a poorer or lower role set the record again before opening.
        setPlayerRecord({{"lv", 20}, {"vipLv", 4}, {"gold", 500}, {"energy", 30}});
    }
    void TearDown() override {
        if (window) window->removeFromParent();
        SupplyLineView::resetForTests();
        UiKitFixture::TearDown();
    }

    // Opened on the scene and drawn with the reply given.
    void openWith(const Json& reply) {
        // sent must be empty on entry, since exactly one request is expected here. It is emptied
        // again after the reply, so a test counts only the requests its own steps cause.
        SupplyLineView::open(scene());
        window = std::dynamic_pointer_cast<SupplyLineView>(scene()->getChildByName("SupplyLineView"));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "getSupplyInfo");
        EXPECT_TRUE(sent[0].data.is_null());
        EXPECT_FALSE(list()->isVisible()) << "hidden until the first reply";
        sent[0].callback(reply);
        sent.clear();
    }
    std::shared_ptr<engine::ListView> list() { return SupplyLineView::ui()->list; }
    engine::NodePtr row(size_t i) { return list()->getItem(static_cast<long>(i)); }
    std::shared_ptr<engine::Button> button(const engine::NodePtr& root, const char* name) {
        return engine::nodeCast<engine::Button>(root->seekNodeByName(name));
    }
    std::shared_ptr<engine::Button> header(const char* name) { return button(window, name); }
    std::string star(size_t i, int k) {
        auto img = engine::nodeCast<engine::ImageView>(row(i)->seekNodeByName("Image_star_" + std::to_string(k)));
        return img ? img->getTextureName() : "<none>";
    }
    // The default of -1 tells a counter that was never stored from one stored as 0.
    int64_t tips() { return JsonRecord::getInt(PlayerData::getInstanse()->getGametipsVO, "supplyTips", -1); }
    // The texts come in the order of the notification node's children, so back() is the prompt
    // added last. Other kinds of nodes there are skipped by their type name.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    size_t requests(const char* method) {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == method ? 1 : 0;
        return n;
    }

    std::shared_ptr<SupplyLineView> window;
};

TEST_F(SupplyLineViewTest, AStateDrawsItsRowsStarsLocksAndCounters) {
    openWith(state(ladder(), 2, 50));
    ASSERT_TRUE(list()->isVisible());
    ASSERT_EQ(list()->getItemCount(), 19u);
    // Stage 4 is unlocked but taken, so it does not count: 1, 2, 3 and 5 make four.
    EXPECT_EQ(textNamed(window, "Text_remain"), StringRes::format("remain_atk", 4));
    EXPECT_EQ(tips(), 4);
    EXPECT_EQ(textNamed(window, "Text_count"), "2");
    EXPECT_EQ(textNamed(row(0), "Text_name"), StringRes::text("supply_mission_name_1"));
    EXPECT_EQ(textNamed(row(18), "Text_name"), StringRes::text("supply_mission_name_19"));

    const std::string lit = "res/pic/supply_line/star_lit.png", dim = "res/pic/supply_line/star_dim.png";
    // The first seven rows cover each kind of stage. Index 3 is the taken stage 4, grey but
    // without a lock; from index 5, stage 6, the rows are both grey and locked.
    const std::vector<bool> attack = {true, true, true, false, true, false, false};
    for (size_t i = 0; i < attack.size(); ++i) {
        EXPECT_EQ(button(row(i), "Button_attack")->isEnabled(), attack[i]) << "stage " << i + 1;
        EXPECT_EQ(row(i)->seekNodeByName("Image_lock")->isVisible(), i >= 5) << "stage " << i + 1;
    }
    EXPECT_EQ(star(0, 3), lit);
    EXPECT_EQ(star(3, 2), lit);
    EXPECT_EQ(star(3, 3), dim);
    EXPECT_EQ(star(4, 1), lit);
    EXPECT_EQ(star(4, 2), dim);
    EXPECT_TRUE(header("Button_sweep")->isEnabled());
    EXPECT_TRUE(header("Button_reset")->isEnabled());

    // Drawn again from a reply with fewer records: the list follows it.
    window->draw(state(Json::array({stage(1, true, 1, 3)}), 0, 50));
    // The single stage has three stars but is taken, so the counter falls to 0 and the sweep turns
    // grey; the reset turns grey because the reply leaves no resets.
    EXPECT_EQ(list()->getItemCount(), 1u);
    EXPECT_EQ(tips(), 0);
    EXPECT_FALSE(header("Button_sweep")->isEnabled());
    EXPECT_FALSE(header("Button_reset")->isEnabled());
}

TEST_F(SupplyLineViewTest, TheSweepTakesOneStageAReplyAndStopsAtTheFirstLockedOne) {
    openWith(state(ladder()));
    tap(header("Button_sweep"));
    // Each round answers one cleanOut and then lets the pause run out, which sends the request the
    // next round starts with. After stage 3 no request may follow.
    for (int mid = 1; mid <= 3; ++mid) {
        ASSERT_EQ(sent.size(), 1u) << mid;
        EXPECT_EQ(sent[0].method, "cleanOut");
        EXPECT_EQ(sent[0].data, (Json{{"mid", mid}}));
        EXPECT_FALSE(header("Button_sweep")->isEnabled());
        // The request is copied out before the vector is cleared, since clearing destroys the
        // element whose callback is about to run. With sent empty, anything found in it later was
        // sent after the reply.
        const auto request = sent[0];
        sent.clear();
        request.callback({{"energy", 30 - mid},
                          {"state", 1},
                          {"exp", 40},
                          {"pre", 3},
                          {"drops", Json::array({{{"baseId", 238}, {"num", 2}}})}});
        // The counters follow the reply at once, without a new getSupplyInfo: 3, 2 and 1 stages
        // left as the energy goes 29, 28, 27.
        EXPECT_EQ(tips(), 4 - mid);
        EXPECT_EQ(textNamed(window, "Text_remain"), StringRes::format("remain_atk", 4 - mid));
        EXPECT_EQ(PlayerData::getInstanse()->basic().energy, 30 - mid);
        EXPECT_FALSE(button(row(static_cast<size_t>(mid - 1)), "Button_attack")->isEnabled());
        EXPECT_EQ(NodeTranslator::interceptViewCount(scene()), 1u);
        EXPECT_FALSE(probeTapGetsThrough()) << "the screen is blocked between two steps";
        // 1.4 s stays just inside the pause of 1.5 s; the further 0.2 s makes 1.6 s and lets the
        // next step go out.
        advance(1.4);
        EXPECT_TRUE(sent.empty()) << "the next step waits 1.5 s";
        advance(0.2);
    }
    // The prompt joins exp, prestige and the drops, each as name, x, amount and a trailing space.
    // The reply's pre of 3 is the prestige.
    EXPECT_EQ(toasts().back(), StringRes::text("exp") + "x40 " + StringRes::text("prestige") + "x3 " +
                                   StringRes::text("parts_name_238") + "x2 ");
    // Stage 4 is taken and stage 5 has one star; stage 6 is locked: the end.
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(window->sweeping());
    EXPECT_FALSE(header("Button_sweep")->isEnabled());
    // Stage 5 is what is left: one star is too few for a sweep, but it can still be attacked by
    // hand.
    EXPECT_EQ(tips(), 1);
    EXPECT_TRUE(button(row(4), "Button_attack")->isEnabled());
}

TEST_F(SupplyLineViewTest, BelowVipFourTheSweepOnlyNamesTheLevelNeeded) {
    // The record is replaced before the window opens. The button stays enabled at VIP 3 because
    // the level is checked on the tap, which answers with a dialog naming level 4 and sends
    // nothing.
    setPlayerRecord({{"lv", 20}, {"vipLv", 3}, {"gold", 500}});
    openWith(state(ladder()));
    ASSERT_TRUE(header("Button_sweep")->isEnabled());
    tap(header("Button_sweep"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("sweep_lock", 4));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(window->sweeping());
}

TEST_F(SupplyLineViewTest, ASweepEndsWhenItsRequestFailsOrTheWindowCloses) {
    openWith(state(ladder()));
    tap(header("Button_sweep"));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].onFail);
    // A failure ends the sweep without trying the next stage. The 3 s that follow are twice the
    // pause, so a step still pending would show up in sent.
    sent[0].onFail(15);
    EXPECT_FALSE(window->sweeping());
    EXPECT_FALSE(header("Button_sweep")->isEnabled()) << "grey until the next state";
    sent.clear();
    advance(3);
    EXPECT_TRUE(sent.empty());

    // Drawing a fresh state is what enables the sweep button again, so the second half can start
    // from the same window.
    window->draw(state(ladder()));
    tap(header("Button_sweep"));
    ASSERT_EQ(sent.size(), 1u);
    auto first = sent[0];
    sent.clear();
    // This reply carries no exp, prestige or drops, and the sweep still has to take it. The window
    // is then removed within the pause, when stage 2 would be next.
    first.callback({{"energy", 29}, {"state", 1}});
    window->removeFromParent();
    advance(3);
    EXPECT_TRUE(sent.empty()) << "no step after the window has gone";
}

TEST_F(SupplyLineViewTest, TheResetAsksWhatItMustAndChargesTheReplysPrice) {
    struct Case {
        const char* name;
        Json missions;
        int64_t gold;
        std::vector<std::string> dialogs;  // the texts shown, each confirmed in turn
        bool sends;
    };
    // Stage 1 is taken and stage 2 locked, so nothing is left to attack and the warning about
    // unfought stages is skipped.
    Json taken = Json::array({stage(1, true, 1, 3), stage(2, false, 0, 0)});
    // The gold sits on both sides of the price: 50 is just enough for a reset at 50, while 49
    // gives the dialog with price 50, held 49 and missing 1.
    const std::vector<Case> cases = {
        {"open stages left",
         ladder(),
         50,
         {StringRes::text("have_not_challenge"), StringRes::format("reset_supplyline", 50)},
         true},
        {"all taken", taken, 500, {StringRes::format("reset_supplyline", 50)}, true},
        {"short of gold", taken, 49, {StringRes::format("gold_not_enough", 50, 49, 1)}, false},
    };
    for (const Case& c : cases) {
        setPlayerRecord({{"lv", 20}, {"vipLv", 4}, {"gold", c.gold}});
        openWith(state(c.missions, 1, 50));
        tap(header("Button_reset"));
        for (const auto& text : c.dialogs) {
            // No request may go out while a dialog is still waiting for its answer; only the last
            // confirmation can send the reset.
            EXPECT_EQ(dialogTextAt("Text_content"), text) << c.name;
            EXPECT_TRUE(sent.empty()) << c.name;
            tapDialogAt("Button_ok");
        }
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u) << c.name;
            EXPECT_EQ(sent[0].method, "reset");
            // The reply already names 100 as the price of the next reset, yet the gold must fall
            // by the 50 that was confirmed: 500 becomes 450, and 50 becomes 0. Its reset count of
            // 0 greys the button.
            sent[0].callback(state(ladder(), 0, 100));
            EXPECT_EQ(PlayerData::getInstanse()->basic().gold, c.gold - 50) << c.name;
            EXPECT_FALSE(header("Button_reset")->isEnabled()) << c.name;
        } else {
            EXPECT_EQ(requests("reset"), 0u) << c.name;
        }
        // Each case opens the window anew, so the requests, the last dialog and the old window are
        // cleared away; otherwise openWith() would count old requests or the next case read an old
        // dialog.
        sent.clear();
        PromptView::destroyLast();
        window->removeFromParent();
        window.reset();
    }
}

TEST_F(SupplyLineViewTest, NoResetsLeftGreysTheButtonWhateverTheGold) {
    setPlayerRecord({{"lv", 20}, {"vipLv", 4}, {"gold", 99999}});
    openWith(state(ladder(), 0, 50));
    EXPECT_FALSE(header("Button_reset")->isEnabled());
    // A grey button must not react at all: neither the dialog about unfought stages nor the one
    // with the price may open.
    tap(header("Button_reset"));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SupplyLineViewTest, TheStageDescriptionPutsWhatIsMissingFirst) {
    struct Case {
        Json record;
        int64_t level;
        std::vector<std::pair<std::string, engine::Color3B>> head;  // the lines before the stage's own
        size_t own;                                                 // the stage's own lines
    };
    // Stage 6 opens at level 23, so at level 20 the missing level comes first in red, then the
    // sweep limit because it lacks three stars: 3 + 2 lines. Stage 7 at level 26 is open with
    // three stars and has neither red line: 2 + 3 lines.
    const std::vector<Case> cases = {
        {stage(6, false, 0, 0),
         20,
         {{StringRes::format("level_unlock", 23), CommonColor::Red},
          {StringRes::text("saodang_limit"), CommonColor::Red},
          {StringRes::text("random_things"), CommonColor::White}},
         2},
        {stage(7, true, 0, 3),
         26,
         {{StringRes::text("already_failed"), CommonColor::White},
          {StringRes::text("random_things"), CommonColor::White}},
         3},
    };
    for (const Case& c : cases) {
        // The description is built by a static method from the record and the role's level alone,
        // so no window has to be open.
        const RichDescript d = SupplyLineView::stageDescript(c.record, c.level);
        ASSERT_EQ(d.lines.size(), c.head.size() + c.own) << c.record;
        for (size_t i = 0; i < c.head.size(); ++i) {
            EXPECT_EQ(d.lines[i].runs.at(0).str, c.head[i].first) << i;
            EXPECT_EQ(d.lines[i].runs.at(0).color, c.head[i].second) << i;
            EXPECT_FALSE(d.lines[i].intervalEnabled);
        }
        // The stage's own lines start right after the head. They are told apart by
        // intervalEnabled, which is off for the head and on for each line from here to the end.
        EXPECT_EQ(d.lines[c.head.size()].runs.at(0).str, StringRes::text("supply_mission_des_1"));
        for (size_t i = c.head.size(); i < d.lines.size(); ++i) EXPECT_TRUE(d.lines[i].intervalEnabled);
    }
    // Stage 7's third line is blue.
    EXPECT_EQ(SupplyLineView::stageDescript(stage(7, true, 0, 3), 26).lines.back().runs.at(0).color, CommonColor::Blue);
}

TEST_F(SupplyLineViewTest, AnAttackOpensTheTroopsWindowAndItsRefreshAsksQuietly) {
    openWith(state(ladder()));
    // The tap does not start a fight by itself; it opens the troops window, whose first request is
    // the one seen here.
    tap(button(row(0), "Button_attack"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "TroopAction");
    EXPECT_EQ(sent[0].method, "getTroopInfo");
    sent.clear();
    // This asks for the state again with isShowUI off, unlike a first opening it happens while the
    // window is already drawn.
    window->updateFromServer();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getSupplyInfo");
    EXPECT_FALSE(sent[0].isShowUI);
}

}  // namespace
