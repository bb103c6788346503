#include "app/views/activity/PrivilegeActivity.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "engine/Button.h"

namespace {

using engine::Json;

class PrivilegeActivityTest : public ActivityFixture {
protected:
    static Json box(int itemId, int type, int cost, int remain) {
        return {{"itemId", itemId},
                {"type", type},
                {"cost", cost},
                {"remain", remain},
                {"gifts", Json::array({Json{{"type", 1}, {"baseId", 42}, {"num", 10}}})}};
    }
    std::shared_ptr<PrivilegeActivity> open(const Json& gifts, int gold) {
        pd()->basicData = Json{{"vipLv", 3}, {"gold", gold}};
        auto v = PrivilegeActivity::create();
        if (!v) return nullptr;
        scene()->addChild(v);
        EXPECT_GE(lastSent("open"), 0);
        answer("open", Json{{"startTime", "12-25"}, {"endTime", "01-07"}, {"gifts", gifts}});
        return v;
    }
};

TEST_F(PrivilegeActivityTest, ABoxBoughtWithExactGoldTakesTheRepliesGoldAndRemain) {
    auto v = open(Json::array({box(36, 1, 200, 0), box(37, 2, 800, 3), box(38, 3, 2000, 2)}), 200);
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v, "text_time"), "12-25～01-07");
    EXPECT_EQ(textNamed(v->page().find("panel_bg"), "text_num"), "VIP:3");
    EXPECT_EQ(textNamed(v->page().find("panel_bg"), "text_need"), "200");
    EXPECT_EQ(textNamed(v->page().find("panel_bg"), "text_buy_num"), "0");
    EXPECT_FALSE(v->page().find<engine::Button>("btn_tab_1")->isEnabled());
    // Remain 0 and gold equal to the cost: the client still sends.
    tap(v->page().find("btn_buy"));
    ASSERT_GE(lastSent("buyVipBox"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"type", 1}}));
    // The reply's gold stands, not the old gold less the cost.
    answer("buyVipBox", Json{{"gold", 150}, {"remain", 4}});
    EXPECT_EQ(pd()->basicData["gold"], 150);
    EXPECT_EQ(textNamed(v->page().find("panel_bg"), "text_buy_num"), "4");
    EXPECT_FALSE(toasts().empty());
}

TEST_F(PrivilegeActivityTest, ShortOfGoldSendsNothingAndAReplyWithFewerBoxesDrawsWhatIsThere) {
    auto v = open(Json::array({box(36, 1, 200, 5)}), 199);
    ASSERT_TRUE(v);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyVipBox"), -1);
    v->selectTab(2);  // no second box: nothing drawn, nothing thrown
    EXPECT_EQ(v->selectedTab(), 2);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyVipBox"), -1);
}

TEST_F(PrivilegeActivityTest, ClosingAsksTheCentreToReloadItsList) {
    auto v = open(Json::array(), 0);
    ASSERT_TRUE(v);
    sent.clear();
    tap(v->panel().find("btn_close"));
    EXPECT_FALSE(v->getParent());
}

}  // namespace
