/*
 * Opens PrivilegeActivity on the fixture's scene, feeds it replies by hand and checks what it
 * sends, shows and stores. The helper sets the player's record before the window is created and
 * answers the "open" request after it is on the scene. From there a test taps buttons and reads
 * the recorded requests, the texts of panel_bg and the gold in the player data, which the window
 * shares with the rest of the client. A last test needs no window: it compares the layouts of
 * three windows with the node names listed for them.
 */
#include "app/views/activity/PrivilegeActivity.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/vip/FirstRecharge.h"
#include "app/views/vip/VipInfo.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"

namespace {

using engine::Json;

class PrivilegeActivityTest : public ActivityFixture {
protected:
    // Makes one entry of the reply's gifts list. The contents are the same for each box, so tests
    // differ in type, cost and remain alone.
    static Json box(int itemId, int type, int cost, int remain) {
        return {{"itemId", itemId},
                {"type", type},
                {"cost", cost},
                {"remain", remain},
                {"gifts", Json::array({Json{{"type", 1}, {"baseId", 42}, {"num", 10}}})}};
    }
    // Gives back null when the window could not be created, so callers assert on the result before
    // using it.
    std::shared_ptr<PrivilegeActivity> open(const Json& gifts, int gold) {
        pd()->basicData = Json{{"vipLv", 3}, {"gold", gold}};
        auto v = PrivilegeActivity::create();
        if (!v) return nullptr;
        scene()->addChild(v);
        // An EXPECT, because a gtest ASSERT returns void and cannot stand in a function that
        // returns a value. lastSent gives an index, or -1 when no such request was sent.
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
    // The window opens on the first box, whose cost 200 and remain 0 were read above, with that
    // tab's button disabled.
    EXPECT_FALSE(v->page().find<engine::Button>("btn_tab_1")->isEnabled());
    // Remain 0 and gold equal to the cost: the client still sends.
    tap(v->page().find("btn_buy"));
    ASSERT_GE(lastSent("buyVipBox"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"type", 1}}));
    // The reply's gold stands, not the old gold less the cost.
    answer("buyVipBox", Json{{"gold", 150}, {"remain", 4}});
    // Gold 200 less the cost 200 would give 0; finding 150 shows that the value was taken from the
    // reply.
    EXPECT_EQ(pd()->basicData["gold"], 150);
    EXPECT_EQ(textNamed(v->page().find("panel_bg"), "text_buy_num"), "4");
    EXPECT_FALSE(toasts().empty());
}

TEST_F(PrivilegeActivityTest, ShortOfGoldSendsNothingAndAReplyWithFewerBoxesDrawsWhatIsThere) {
    // One gold short of the cost 200. The box has 5 remaining, so the price alone can hold the
    // purchase back.
    auto v = open(Json::array({box(36, 1, 200, 5)}), 199);
    ASSERT_TRUE(v);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyVipBox"), -1);
    v->selectTab(2);  // no second box: nothing drawn, nothing thrown
    EXPECT_EQ(v->selectedTab(), 2);
    // With no box behind the selected tab, the buy button has nothing to send.
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyVipBox"), -1);
}

// A layer that is also a Hub, so it can be the window's parent and count the reload asked of it.
class BoxesHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<BoxesHub> make() { return std::shared_ptr<BoxesHub>(new BoxesHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

TEST_F(PrivilegeActivityTest, ClosingAsksTheCentreToReloadItsList) {
    auto hub = BoxesHub::make();
    scene()->addChild(hub);
    pd()->basicData = Json{{"gold", 0}};
    auto v = PrivilegeActivity::create();
    ASSERT_TRUE(v);
    // The parent is the hub and not the scene, as the reload is expected on the hub that holds the
    // window.
    hub->addChild(v);
    // A refused open leaves the empty layout; the close still works.
    tap(v->panel().find("btn_close"));
    EXPECT_FALSE(v->getParent());
    EXPECT_EQ(hub->reloads, 1);
    // A reply after the close touches nothing.
    answer("open", Json{{"gifts", Json::array({box(36, 1, 1, 1)})}});
    // The local pointer keeps the removed window alive, so its data can still be read: null,
    // although the late reply carried a box.
    EXPECT_TRUE(v->data().is_null());
}

// Catches a node renamed or dropped in a layout before a window looks for it by name at run time.
// A name newly looked up by one of these windows belongs in its list here.
TEST_F(PrivilegeActivityTest, TheLayoutsHoldEveryNodeTheWindowsLookUp) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {PrivilegeActivity::kLayout,
         {"panel_line", "text_time", "btn_info", "panel_dialog", "listview_desc", "text_desc", "panel_item",
          "btn_tab_1", "btn_tab_2", "btn_tab_3", "panel_bg", "icon_box", "panel_popout", "icon_1", "num_desc",
          "text_num", "text_need", "text_buy_num", "btn_buy"}},
        {FirstRecharge::kLayout,
         {"panel_bg", "listview_recharge", "panel_first_recharge_bg", "panel_first_recharge", "icon_item_1",
          "icon_item_2", "icon_item_3", "icon_item_4", "text_desc", "panel_first_recharge_info", "btn_recharge"}},
        {VipInfo::kTabbedLayout,
         {"ui_bg",
          "text_title",
          "btn_close",
          "btn_charge",
          "panel_header",
          "panel_title",
          "text_vip",
          "progress_bar_bg",
          "progress_bar_vip",
          "text_desc_1",
          "text_desc_2",
          "listview_vip_list",
          "panel_vip_title",
          "text_vip_level",
          "check_detail",
          "panel_vip_desc",
          "btn_tab_1",
          "btn_tab_2",
          "panel_vip_package",
          "btn_gift",
          "icon_gift",
          "text_vip_package_title",
          "panel_desc_bg",
          "listview_package_desc",
          "text_desc",
          "text_get",
          "btn_buy",
          "text_price",
          "text_discount",
          "icon_coin",
          "icon_coin2",
          "icon_redline"}},
        {VipInfo::kPlainLayout,
         {"ui_bg", "text_title", "btn_close", "btn_charge", "panel_header", "text_vip", "progress_bar_vip",
          "text_desc_1", "text_desc_2", "listview_vip_list", "panel_vip_title", "text_vip_level", "check_detail",
          "panel_vip_desc"}},
    };
    // Comparing whole lists makes a failure print the missing names themselves, with the layout
    // they are missing from.
    for (const Case& c : cases)
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
}

}  // namespace
