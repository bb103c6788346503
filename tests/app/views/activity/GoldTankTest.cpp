/*
 * Exercises the draw window on recorded requests: opening asks for the prices and the piece
 * records, a draw spends gold and announces its rewards one after another, and an install
 * assembles a unit from its pieces. The view holds the records in the order left, right, and
 * isDrawing locks the buttons while an announcement runs. Tests set the player's gold first, open
 * the view, tap, feed the reply and then move the clock to see the effects arrive.
 */
#include "app/views/activity/GoldTank.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

class GoldTankTest : public ActivityFixture {
protected:
    // One piece record. nowPiece may be above maxPiece, as in 31 of 30, and what is left after
    // assembling is then 1.
    static Json tank(int64_t id, int64_t templateId, int64_t now, int64_t max) {
        return {{"id", id}, {"templateId", templateId}, {"nowPiece", now}, {"maxPiece", max}};
    }
    // By default there is no free draw and the left unit stands at 28 of 30, two pieces short, so
    // two arrivals are enough to fill its bar.
    static Json openReply(int64_t freeTimes = 0, int64_t leftNow = 28) {
        return {{"startTime", "12-28"},   {"endTime", "01-04"},
                {"drawCost", 40},         {"cDrawCost", 360},
                {"freeTimes", freeTimes}, {"tanks", {tank(1, 20, leftNow, 30), tank(2, 24, 0, 30)}}};
    }
    // Checks the open request, answers it and returns the first GoldTank found in the scene. A
    // test that opens more than once must therefore remove the earlier view, or it would get that
    // one back.
    std::shared_ptr<GoldTank> openView(const Json& reply = openReply()) {
        GoldTank::show(scene());
        EXPECT_EQ(sent.back().method, "open");
        EXPECT_EQ(sent.back().data, Json::object());
        answer("open", reply);
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<GoldTank>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    static std::shared_ptr<engine::Button> btn(const std::shared_ptr<GoldTank>& v, const std::string& name) {
        return v->page().find<engine::Button>(name);
    }
    static std::string count(const std::shared_ptr<GoldTank>& v, const std::string& side) {
        return textNamed(v->page().find("panel_" + side), "text_count");
    }
    // The fill is in percent, so 30 of 30 reads as 100.
    static float bar(const std::shared_ptr<GoldTank>& v, const std::string& side) {
        return std::dynamic_pointer_cast<engine::LoadingBar>(
                   v->page().find("panel_" + side)->seekNodeByName("bar_piece"))
            ->getPercent();
    }
    // Covers the two install buttons as well as the three draw buttons, because a running
    // announcement locks both kinds.
    static bool anyDrawEnabled(const std::shared_ptr<GoldTank>& v) {
        bool any = false;
        for (const char* n : {"btn_free", "btn_single", "btn_ten", "btn_install_left", "btn_install_right"}) {
            any = any || btn(v, n)->isEnabled();
        }
        return any;
    }
    // Builds the text a toast uses for pieces: the unit's name key is resolved first and the
    // result is put into the format string. An assembled unit is announced by its bare name
    // instead.
    static std::string pieceName(int unit) {
        return StringRes::format("activity_descript_64", StringRes::text(Tank::get(unit)->name));
    }
};

TEST_F(GoldTankTest, TheLayoutHoldsEveryNodeTheWindowUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  GoldTank::kLayout,
                  {"text_desc",         "text_time",    "btn_info",   "icon_vip",         "panel_left",
                   "panel_right",       "panel_pic",    "img_tank",   "text_name",        "text_dec",
                   "text_piece",        "bar_piece",    "text_count", "icon_fly",         "btn_install_left",
                   "btn_install_right", "btn_free",     "btn_single", "text_cost_single", "icon_gold_single",
                   "btn_ten",           "text_cost_ten"}),
              std::vector<std::string>{});
}

TEST_F(GoldTankTest, AFreeDrawShowsOnlyTheFreeAndTenButtonsAndNeedsNoGold) {
    // With no gold at all, a request can only go out if the free draw skips the price check.
    setPlayerRecord({{"gold", 0}});
    auto v = openView(openReply(1));
    EXPECT_TRUE(btn(v, "btn_free")->isVisible());
    EXPECT_FALSE(btn(v, "btn_single")->isVisible());
    EXPECT_FALSE(v->page().find("text_cost_single")->isVisible());
    EXPECT_FALSE(v->page().find("icon_gold_single")->isVisible());
    EXPECT_TRUE(btn(v, "btn_ten")->isVisible());
    tap(btn(v, "btn_free"));
    EXPECT_EQ(sent.back().method, "draw");
    // The free draw sends the same type as the paid single draw; the request does not tell the two
    // apart.
    EXPECT_EQ(sent.back().data, (Json{{"type", 1}}));
}

TEST_F(GoldTankTest, GoldEqualToThePriceIsEnough) {
    struct Case {
        const char* button;
        int64_t gold;
        bool sends;
        int type;
    };
    // Each price is tried at the exact amount and at one less: 40 sends and 39 does not, 360 sends
    // and 359 does not.
    const Case cases[] = {{"btn_single", 40, true, 1},
                          {"btn_single", 39, false, 0},
                          {"btn_ten", 360, true, 2},
                          {"btn_ten", 359, false, 0}};
    for (const auto& c : cases) {
        setPlayerRecord({{"gold", c.gold}});
        auto v = openView();
        EXPECT_EQ(textNamed(v, "text_cost_single"), "40");
        EXPECT_EQ(textNamed(v, "text_cost_ten"), "360");
        // Counted after opening, since the open request is itself recorded in the list.
        const size_t before = sent.size();
        tap(btn(v, c.button));
        ASSERT_EQ(sent.size(), before + (c.sends ? 1 : 0)) << c.button << " " << c.gold;
        if (c.sends) {
            EXPECT_EQ(sent.back().data, (Json{{"type", c.type}}));
        }
        v->removeFromParent();
    }
}

TEST_F(GoldTankTest, ATenDrawLocksTheButtonsFor12SecondsAndFillsTheBarPerArrival) {
    setPlayerRecord({{"gold", 400}});
    auto v = openView();
    tap(btn(v, "btn_ten"));
    // Ten rewards in all: two pieces of the unit on the left, seven ordinary items and one lot of
    // pieces for a unit that neither side shows.
    Json rewards = Json::array(
        {Json{{"rewardType", 15}, {"baseId", 20}, {"num", 1}}, Json{{"rewardType", 15}, {"baseId", 20}, {"num", 1}}});
    for (int i = 0; i < 7; ++i) rewards.push_back({{"rewardType", 1}, {"baseId", 46}, {"num", 2}});
    rewards.push_back({{"rewardType", 15}, {"baseId", 5}, {"num", 3}});  // not featured: no bar
    answer(
        "draw",
        {{"freeTimes", 0}, {"gold", 40}, {"tanks", {tank(1, 20, 30, 30), tank(2, 24, 0, 30)}}, {"rewards", rewards}});
    // Gold takes the reply's value at once (400 less 360 leaves 40), whereas the reply's 30 of 30
    // pieces is held back until the pieces arrive.
    EXPECT_EQ(pd()->basic().gold, 40);
    EXPECT_TRUE(v->isDrawing);
    EXPECT_FALSE(anyDrawEnabled(v));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("exchange_get_reward") + ":" + pieceName(20) + "x1");
    EXPECT_EQ(count(v, "left"), "28/30") << "the bar rises on arrival";
    // Half a second is enough for the first piece to reach the bar: 28 becomes 29.
    advance(0.55);
    EXPECT_EQ(count(v, "left"), "29/30");
    // The clock is now at 1.75 seconds. Rewards follow one another 1.2 seconds apart, so the
    // second piece has landed too.
    advance(1.2);
    EXPECT_EQ(count(v, "left"), "30/30");
    EXPECT_FLOAT_EQ(bar(v, "left"), 100);
    EXPECT_EQ(toasts().back(), StringRes::text("exchange_get_reward") + ":" + pieceName(20) + "x1");
    // At 2.95 seconds the third reward is out, the first of the ordinary items, which is named by
    // its item name and its count of 2.
    advance(1.2);
    EXPECT_EQ(toasts().back(),
              StringRes::text("exchange_get_reward") + ":" + StringRes::text(gItem::get(46)->name) + "x2");
    // Brings the clock to 11.9 seconds, just inside the lock of 12 (ten rewards at 1.2 each); the
    // next step of 0.2 crosses it.
    advance(11.9 - 0.55 - 2.4);
    EXPECT_TRUE(v->isDrawing);
    EXPECT_FALSE(anyDrawEnabled(v)) << "a full bar waits for the end of the announcement";
    EXPECT_EQ(count(v, "right"), "0/30");
    advance(0.2);
    EXPECT_FALSE(v->isDrawing);
    EXPECT_TRUE(btn(v, "btn_single")->isEnabled());
    EXPECT_TRUE(btn(v, "btn_ten")->isEnabled());
    EXPECT_TRUE(btn(v, "btn_install_left")->isEnabled());
    // The end of the lock restores each button by its own rule, so the right side with 0 of 30
    // stays off.
    EXPECT_FALSE(btn(v, "btn_install_right")->isEnabled());
}

TEST_F(GoldTankTest, AnEmptyDrawEndsAtOnce) {
    setPlayerRecord({{"gold", 400}});
    auto v = openView();
    tap(btn(v, "btn_single"));
    // With no reward there is no announcement whose end could release the lock, so the reply
    // itself has to do it.
    answer("draw", {{"gold", 360}, {"tanks", openReply()["tanks"]}, {"rewards", Json::array()}});
    EXPECT_FALSE(v->isDrawing);
    EXPECT_TRUE(btn(v, "btn_single")->isEnabled());
}

TEST_F(GoldTankTest, AssembleFindsItsRecordByUnitThenIdThenPosition) {
    struct Case {
        Json tanks;
        Json reply;
        const char* left;
        const char* right;
    };
    // In order: unit 24 is matched; unit 20 is matched although id 1 fits no record; unit 0 fits
    // nothing, so id 8 decides; id 2 fits no id, so it counts as the second position; id 5 fits
    // neither id nor position and changes nothing; state 0 changes nothing even though unit and id
    // both match.
    const Case cases[] = {
        {Json::array({tank(1, 20, 30, 30), tank(2, 24, 31, 30)}),
         {{"state", 1}, {"id", 2}, {"nowPiece", 1}, {"templateId", 24}, {"num", 1}},
         "30/30",
         "1/30"},
        {Json::array({tank(7, 20, 30, 30), tank(8, 24, 31, 30)}),
         {{"state", 1}, {"id", 1}, {"nowPiece", 0}, {"templateId", 20}, {"num", 1}},
         "0/30",
         "31/30"},
        {Json::array({tank(7, 20, 30, 30), tank(8, 24, 31, 30)}),
         {{"state", 1}, {"id", 8}, {"nowPiece", 1}, {"templateId", 0}, {"num", 1}},
         "30/30",
         "1/30"},
        {Json::array({tank(7, 20, 30, 30), tank(8, 24, 31, 30)}),
         {{"state", 1}, {"id", 2}, {"nowPiece", 1}, {"num", 1}},
         "30/30",
         "1/30"},
        {Json::array({tank(7, 20, 30, 30), tank(8, 24, 31, 30)}),
         {{"state", 1}, {"id", 5}, {"nowPiece", 1}, {"num", 1}},
         "30/30",
         "31/30"},
        {Json::array({tank(1, 20, 30, 30), tank(2, 24, 31, 30)}),
         {{"state", 0}, {"id", 1}, {"nowPiece", 0}, {"templateId", 20}, {"num", 1}},
         "30/30",
         "31/30"},
    };
    for (const auto& c : cases) {
        Json reply = openReply();
        reply["tanks"] = c.tanks;
        auto v = openView(reply);
        tap(btn(v, "btn_install_left"));
        EXPECT_EQ(sent.back().method, "install");
        // The request carries the left record's id, 1 or 7, while the reply alone decides which
        // side is updated.
        EXPECT_EQ(sent.back().data, (Json{{"id", c.tanks[0]["id"]}}));
        answer("install", c.reply);
        EXPECT_EQ(count(v, "left"), c.left) << c.reply.dump();
        EXPECT_EQ(count(v, "right"), c.right) << c.reply.dump();
        // Holds for the second case only: the last one names unit 20 as well, but with state 0. A
        // missing templateId counts as 0 here.
        if (c.reply.value("templateId", 0) == 20 && c.reply["state"] == 1) {
            EXPECT_EQ(toasts().back(),
                      StringRes::text("exchange_get_reward") + ":" + StringRes::text(Tank::get(20)->name) + "x1");
        }
        v->removeFromParent();
    }
}

TEST_F(GoldTankTest, ARecordNeedingNoPiecesShowsAnEmptyBarAndCannotAssemble) {
    Json reply = openReply();
    // A need of zero gives no ratio to show, so the bar must stay at 0 instead of dividing, and 5
    // of 0 must not count as complete. The single record also leaves the right side empty.
    reply["tanks"] = Json::array({tank(1, 20, 5, 0)});
    auto v = openView(reply);
    EXPECT_EQ(count(v, "left"), "5/0");
    EXPECT_FLOAT_EQ(bar(v, "left"), 0);
    EXPECT_FALSE(btn(v, "btn_install_left")->isEnabled());
    EXPECT_EQ(count(v, "right"), "0/0");
    const size_t before = sent.size();
    tap(btn(v, "btn_install_right"));
    EXPECT_EQ(sent.size(), before) << "no record on the right";
}

TEST_F(GoldTankTest, TheVipIconIsClampedToLevelsZeroToTen) {
    struct Case {
        int64_t lv;
        const char* icon;
    };
    // Values below 0 use the icon of level 0 and values above 10 that of level 10; 10 itself is
    // still in range.
    const Case cases[] = {{-3, "pic/vip/icon/icon_vip_0.png"},
                          {0, "pic/vip/icon/icon_vip_0.png"},
                          {4, "pic/vip/icon/icon_vip_4.png"},
                          {10, "pic/vip/icon/icon_vip_10.png"},
                          {15, "pic/vip/icon/icon_vip_10.png"}};
    for (const auto& c : cases) EXPECT_EQ(GoldTank::vipIcon(c.lv), c.icon) << c.lv;
}

TEST_F(GoldTankTest, ClosingEndsTheAnnouncement) {
    setPlayerRecord({{"gold", 400}});
    auto v = openView();
    tap(btn(v, "btn_ten"));
    Json rewards = Json::array();
    // Ten rewards keep the announcement going for about 12 seconds, so closing after one second
    // falls well inside it.
    for (int i = 0; i < 10; ++i) rewards.push_back({{"rewardType", 15}, {"baseId", 20}, {"num", 1}});
    answer("draw", {{"gold", 40}, {"tanks", openReply()["tanks"]}, {"rewards", rewards}});
    advance(1);
    v->closeWindow();
    advance(0.5);
    EXPECT_EQ(v->getParent(), nullptr);
    const size_t n = toasts().size();
    advance(3);
    // Compared with at most, not equal, because toasts already on screen may vanish during these
    // three seconds; a new one would raise the count.
    EXPECT_LE(toasts().size(), n) << "no announcement after the close";
}

}  // namespace
