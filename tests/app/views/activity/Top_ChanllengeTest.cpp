/*
 * Tests the window that rewards a number of attacks in steps. open creates it on a new hub and
 * answers its request with the counters and the steps; each step's state then decides what its
 * button says and does. A claim is redrawn without asking the server for the whole list again, and
 * a step not yet reached sends the player to the field through the city hook. That hook is shared
 * by the whole program, so the fixture sets it before each test and clears it afterwards.
 */
#include "app/views/activity/Top_Chanllenge.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gUIeffect.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// The hub the window sits on. It counts the list reloads that the close button asks for.
class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<CountingHub> make() { return std::shared_ptr<CountingHub>(new CountingHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// Stands in for the city. It has no city node and stays on the base page; only toField records
// anything.
class FieldHook : public CityView::Hook {
public:
    engine::NodePtr city() override { return nullptr; }
    void reloadBase(bool) override {}
    int page() override { return CityView::kBasePage; }
    void showPage(int) override {}
    void toField() override { ++fields; }
    int fields = 0;
};

// Each step carries the same two rewards. The claim toast shows them as coin x50 for type 4 and as
// item 57 x2 for type 1.
Json step(int count, int state) {
    return {{"count", count},
            {"state", state},
            {"countVOs", Json::array({{{"type", 4}, {"templateId", 0}, {"count", 50}},
                                      {{"type", 1}, {"templateId", 57}, {"count", 2}}})}};
}

class Top_ChanllengeTest : public ActivityFixture {
protected:
    void SetUp() override {
        ActivityFixture::SetUp();
        hook = std::make_shared<FieldHook>();
        CityView::setHook(hook);
    }
    void TearDown() override {
        // Cleared before the base teardown, so no later test reaches this test's hook.
        CityView::setHook(nullptr);
        ActivityFixture::TearDown();
    }
    std::shared_ptr<Top_Chanllenge> open(const Json& steps) {
        hub = CountingHub::make();
        scene()->addChild(hub);
        auto v = Top_Chanllenge::create("12-20～01-10");
        // Without a window there is nothing to add or answer, and the callers' assert on the
        // result reports it.
        if (!v) return nullptr;
        hub->addChild(v);
        const auto* req = UiKitFixture::lastSent("openPVPCount");
        EXPECT_TRUE(req && req->data.is_null());
        // The reply is drawn at once: unlike windows that slide in, this one needs no time
        // advanced before its nodes are read.
        answer("openPVPCount", Json{{"dayCount", 3}, {"allCount", 12}, {"pvpCountRewardVOs", steps}});
        return v;
    }
    // A button is lit when it has a child named after effect 9. A missing button counts as unlit.
    static bool lit(const std::shared_ptr<engine::Button>& b) {
        return b && b->getChildByName(std::string(gUIeffect::effect(9))) != nullptr;
    }
    std::shared_ptr<FieldHook> hook;
    std::shared_ptr<CountingHub> hub;
};

TEST_F(Top_ChanllengeTest, EachStepStateGivesItsButton) {
    // The states run 2, 1, 0 down the list: already claimed, ready to claim and not reached. Only
    // the ready one is lit.
    auto v = open(Json::array({step(5, 2), step(10, 1), step(20, 0)}));
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v->page().root, "text_day_count"), "3");
    EXPECT_EQ(textNamed(v->page().root, "text_all_count"), "12");
    EXPECT_EQ(textNamed(v->infoList()->getItems()[0], "text_period"), "12-20～01-10");
    struct Case {
        size_t index;
        const char* title;
        bool enabled;
        bool light;
    };
    const Case cases[] = {
        {0, "already_attach", false, false}, {1, "attach", true, true}, {2, "goto_word", true, false}};
    for (const Case& c : cases) {
        auto b = v->stepButton(c.index);
        ASSERT_TRUE(b) << c.index;
        EXPECT_EQ(b->getTitleText(), StringRes::text(c.title)) << c.index;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.index;
        EXPECT_EQ(lit(b), c.light) << c.index;
    }
    EXPECT_EQ(textNamed(v->stepList()->getItems()[1], "text_count"), StringRes::format("attack_num", 10));
}

TEST_F(Top_ChanllengeTest, AClaimRedrawsTheStepClaimedWithTheCountersKept) {
    auto v = open(Json::array({step(10, 1)}));
    ASSERT_TRUE(v);
    tap(v->stepButton(0));
    ASSERT_TRUE(UiKitFixture::lastSent("getPVPCountReward"));
    // The step is named by its attack count, 10, not by its index in the list.
    EXPECT_EQ(UiKitFixture::lastSent("getPVPCountReward")->data, (Json{{"count", 10}}));
    // Taken before the answer, so the comparison afterwards shows that the claim asked for no
    // second open.
    const size_t opens = countSent("openPVPCount");
    // The reply is empty, so the new button state and the toast have to come from the step the
    // window already holds.
    answer("getPVPCountReward", Json::object());
    EXPECT_EQ(countSent("openPVPCount"), opens);
    auto b = v->stepButton(0);
    EXPECT_EQ(b->getTitleText(), StringRes::text("already_attach"));
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(lit(b));
    EXPECT_EQ(textNamed(v->page().root, "text_all_count"), "12");
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("already_attach") + ":" + StringRes::text("coin") + "x50" +
                                   StringRes::text("Item_Name_57") + "x2");
}

TEST_F(Top_ChanllengeTest, AStepNotReachedLeavesTheHubForTheWorldMap) {
    auto v = open(Json::array({step(50, 0)}));
    ASSERT_TRUE(v);
    // State 0 keeps the button enabled, but the tap leads to the field and claims nothing.
    tap(v->stepButton(0));
    EXPECT_EQ(hook->fields, 1);
    EXPECT_FALSE(hub->getParent());
    EXPECT_FALSE(UiKitFixture::lastSent("getPVPCountReward"));
}

TEST_F(Top_ChanllengeTest, AnEmptyListShowsCountersAndInfoAndTheCloseReloadsTheHub) {
    auto v = open(Json::array());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->stepList()->getItemCount(), 0u);
    // The information rows do not depend on the steps and are there for an empty list too.
    EXPECT_EQ(v->infoList()->getItemCount(), 3u);
    tap(v->panel().find("btn_close"));
    // No time is advanced here: the window is gone and the hub reloaded as soon as the tap
    // returns.
    EXPECT_FALSE(v->getParent());
    EXPECT_EQ(hub->reloads, 1);
}

}  // namespace
