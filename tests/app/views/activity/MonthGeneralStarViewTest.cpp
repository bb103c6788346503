/*
 * Opens a window of mission panels against recorded requests and checks what it draws, sends and
 * opens. Each test goes through open(), which puts a counting hub into the scene, checks the open
 * request and answers it with a hand-made mission list. After that the tests reach panels by a
 * number that starts at 1, tap their buttons and read the sent requests, toasts and dialogs. A
 * fake city is installed as the global hook for the length of a test, so that leaving for the
 * field can be counted.
 */
#include "app/views/activity/MonthGeneralStarView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// It is both a scene node and the hub interface, so the window can hang under it and call back
// into it. The counter shows whether the window asked for a new activity list.
class MissionHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<MissionHub> make() { return std::shared_ptr<MissionHub>(new MissionHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// Only toField() leaves a trace; the other calls do nothing or return fixed values, and there is
// no city node behind the hook.
class FakeCity : public CityView::Hook {
public:
    engine::NodePtr city() override { return nullptr; }
    void reloadBase(bool) override {}
    int page() override { return CityView::kBasePage; }
    void showPage(int) override {}
    void toField() override { ++fields; }
    int fields = 0;
};

// The tests use type 1 for items, 4 for gold (with id 0) and 17 for a general.
Json gift(int type, int id, int num) { return {{"type", type}, {"baseId", id}, {"num", num}}; }

// The current count comes before the needed one, the reverse of the JSON below: mission(1, 3, 10,
// 0, ...) reads as progress 3/10. State 0 is not complete, 1 can be claimed and 2 is already
// claimed.
Json mission(int type, int now, int need, int state, Json gifts) {
    return {{"type", type}, {"needNum", need}, {"nowNum", now}, {"state", state}, {"gifts", std::move(gifts)}};
}

// The period comes from the caller and not from the reply, and must appear unchanged in the
// window.
const std::string kTime = "2026-12-01 00:00～2026-12-31 23:59";

class MonthGeneralStarViewTest : public ActivityFixture {
protected:
    void SetUp() override {
        ActivityFixture::SetUp();
        city = std::make_shared<FakeCity>();
        CityView::setHook(city);
    }
    // The hook is global, so it has to be cleared here, or the next test would start with this
    // test's city. The dialog goes first, while the scene of the base fixture still stands.
    void TearDown() override {
        PromptView::destroyLast();
        CityView::setHook(nullptr);
        ActivityFixture::TearDown();
    }
    // Each call makes a new hub and overwrites the member; an earlier hub stays in the scene until
    // the test removes it.
    std::shared_ptr<MonthGeneralStarView> open(int64_t id, const Json& list) {
        hub = MissionHub::make();
        scene()->addChild(hub);
        MonthGeneralStarView::open(hub, id, kTime);
        // ASSERT macros work only in functions returning void, so the check is an EXPECT followed
        // by an early return of null. lastSent gives -1 when no such request went out.
        EXPECT_GE(lastSent("open"), 0);
        if (lastSent("open") < 0) return nullptr;
        EXPECT_EQ(sent.back().action, "ActivityMonthCommanderAction");
        EXPECT_EQ(sent.back().data, (Json{{"atype", id}}));
        answer("open", Json{{"list", list}});
        return std::dynamic_pointer_cast<MonthGeneralStarView>(hub->getChildByName(MonthGeneralStarView::kName));
    }
    static std::shared_ptr<engine::Button> claimButton(const std::shared_ptr<MonthGeneralStarView>& v, int i) {
        return std::dynamic_pointer_cast<engine::Button>(v->missionPanel(i)->seekNodeByName("btn_claim"));
    }
    // A slot node that does not exist counts as not shown.
    static bool slotShown(const std::shared_ptr<MonthGeneralStarView>& v, int i, int slot) {
        auto s = v->missionPanel(i)->seekNodeByName("slot_" + std::to_string(slot));
        return s && s->isVisible();
    }
    std::shared_ptr<MissionHub> hub;
    std::shared_ptr<FakeCity> city;
};

TEST_F(MonthGeneralStarViewTest, TheMissionPanelsShowGoalProgressAndUpToFourRewards) {
    const Json six = Json::array(
        {gift(1, 42, 20), gift(1, 43, 5), gift(5, 1, 1), gift(17, 1, 30), gift(1, 65, 10), gift(1, 102, 2)});
    auto v = open(53, Json::array({mission(1, 3, 10, 0, Json::array({gift(1, 42, 7), gift(4, 0, 500)})),
                                   mission(2, 120, 300, 1, six)}));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(textNamed(v->layout().root, "text_title"), StringRes::text("activitydes_35"));
    EXPECT_EQ(textNamed(v->page().root, "text_time"), kTime);
    auto p1 = v->missionPanel(1);
    EXPECT_EQ(textNamed(p1, "text_goal"), StringRes::format("text_world00021", 10));
    EXPECT_EQ(textNamed(p1, "text_progress"), "3/10");
    // Gold has no display record: one slot shows.
    EXPECT_TRUE(slotShown(v, 1, 1));
    EXPECT_EQ(textNamed(p1->seekNodeByName("slot_1"), "text_num"), "x 7");
    for (int s = 2; s <= 4; ++s) EXPECT_FALSE(slotShown(v, 1, s)) << s;
    auto p2 = v->missionPanel(2);
    EXPECT_EQ(textNamed(p2, "text_goal"), StringRes::format("text_world00022", 300));
    EXPECT_EQ(textNamed(p2, "text_progress"), "120/300");
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(slotShown(v, 2, s)) << s;
    // The panel takes the first four of the six gifts in their order, so slot 4 holds gift(17, 1,
    // 30) and shows 30.
    EXPECT_EQ(textNamed(p2->seekNodeByName("slot_4"), "text_num"), "x 30");
    EXPECT_TRUE(p2->seekNodeByName("slot_4")->seekNodeByName("icon_frame")->isVisible()) << "the general's frame";
    // The general's slot opens his card, an item's slot the item detail.
    tap(p2->seekNodeByName("slot_1"));
    EXPECT_NE(v->getChildByName("ItemDetail"), nullptr);
    // Removed by hand, so the next tap starts with no detail window over the panels.
    v->removeChildByName("ItemDetail");
    advance(0.5);
    tap(p2->seekNodeByName("slot_4"));
    EXPECT_NE(v->getChildByName("AcademyGeneralInfo"), nullptr);
}

TEST_F(MonthGeneralStarViewTest, ClaimingFollowsTheMissionState) {
    const Json six = Json::array(
        {gift(1, 42, 20), gift(1, 43, 5), gift(5, 1, 1), gift(17, 1, 30), gift(1, 65, 10), gift(1, 102, 2)});
    auto v = open(86, Json::array({mission(1, 3, 10, 0, six), mission(2, 300, 300, 1, six)}));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(claimButton(v, 1)->isEnabled()) << "not complete still takes a tap";
    EXPECT_TRUE(claimButton(v, 2)->isEnabled());

    // State 0: the not-complete dialog and nothing sent.
    tap(claimButton(v, 1));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("text_world00036"));
    EXPECT_EQ(lastSent("getReward"), -1);
    // Takes the not-complete dialog away before the second button is tapped.
    PromptView::destroyLast();
    advance(0.5);

    // State 1: the rewards dialog lists all six in two columns; its OK sends the claim.
    tap(claimButton(v, 2));
    auto grid = scene()->seekNodeByName("layer_monthly_super");
    ASSERT_NE(grid, nullptr);
    auto list = std::dynamic_pointer_cast<engine::ListView>(grid->seekNodeByName("listview_item"));
    ASSERT_NE(list, nullptr);
    // Unlike the panel with its four slots, this dialog shows every gift: 6 / 2 = 3 list rows.
    EXPECT_EQ(list->getItemCount(), 3u) << "six rewards, two a row";
    EXPECT_EQ(lastSent("getReward"), -1) << "nothing before OK";
    advance(0.5);
    tap(grid->seekNodeByName("btn_confirm"));
    ASSERT_GE(lastSent("getReward"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"atype", 86}, {"type", 2}}));
    // A refused claim leaves the button enabled.
    answer("getReward", Json{{"state", 0}});
    EXPECT_TRUE(claimButton(v, 2)->isEnabled());
    // Answers the same request a second time without a new tap; only state 1 turns the button
    // grey.
    answer("getReward", Json{{"state", 1}});
    EXPECT_FALSE(claimButton(v, 2)->isEnabled());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(MonthGeneralStarViewTest, AClaimedMissionIsGreyFromTheStartAndFewerMissionsDrawWhatIsThere) {
    // A mission of type 2 stands in panel 1 because it is first in the list: the place in the list
    // picks the panel, not the type.
    auto v = open(52, Json::array({mission(2, 300, 300, 2, Json::array({gift(1, 42, 1)}))}));
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(claimButton(v, 1)->isEnabled());
    EXPECT_TRUE(v->missionPanel(1)->isVisible());
    EXPECT_FALSE(v->missionPanel(2)->isVisible());
    v->claim(2);  // a missing mission does nothing
    v->go(2);
    EXPECT_EQ(countSent("getReward"), 0u);
    // Still attached to the hub, so go(2) on the missing mission did not close the window either.
    EXPECT_EQ(v->getParent(), hub.get());

    // The list is a string here and must be read as no missions at all.
    auto none = open(54, Json("no list"));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->missionPanel(1)->isVisible());

    // Odd entries: a mission that is no record stays hidden; odd fields show as empty or zero.
    auto odd = open(56, Json::array({"junk", {{"type", "1"}, {"needNum", "x"}, {"gifts", 3}, {"state", "1"}}}));
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->missionPanel(1)->isVisible());
    // The junk entry keeps its place, so the record after it is drawn in panel 2 and does not move
    // up to panel 1.
    EXPECT_TRUE(odd->missionPanel(2)->isVisible());
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(slotShown(odd, 2, s));
    odd->claim(2);
    odd->claim(1);
    EXPECT_EQ(countSent("getReward"), 0u);
}

TEST_F(MonthGeneralStarViewTest, GoButtonsLeadToTheWorldMapOrTheRechargeScreen) {
    // Per mission type: whether the hub outlives the jump, how often the field is opened, and
    // whether the recharge screen appears.
    struct Case {
        int type;
        bool hubStays;
        int fields;
        bool recharge;
    };
    // Type 1 leaves for the field and takes the hub away with it. Type 2 opens the recharge screen
    // and keeps the hub, and type 7 behaves the same way.
    for (const Case& c : {Case{1, false, 1, false}, Case{2, true, 0, true}, Case{7, true, 0, true}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        city->fields = 0;
        auto v = open(55, Json::array({mission(c.type, 0, 5, 0, Json::array()), mission(2, 0, 5, 0, Json::array())}));
        ASSERT_NE(v, nullptr);
        tap(v->missionPanel(1)->seekNodeByName("btn_to_complete"));
        advance(0.4);  // the standard slide down
        EXPECT_FALSE(v->isRunning()) << "the window closes";
        EXPECT_EQ(hub->getParent() != nullptr, c.hubStays);
        EXPECT_EQ(city->fields, c.fields);
        // The recharge screen may be found by its node name or by its type name, so both are
        // tried.
        EXPECT_EQ(
            scene()->getChildByName("Recharge") != nullptr ||
                [&] {
                    for (const auto& n : scene()->getChildren())
                        if (n->typeName() == "Recharge") return true;
                    return false;
                }(),
            c.recharge);
        EXPECT_EQ(hub->reloads, 0);
        // Works on a copy of the child list, since removing nodes while walking the scene's own
        // list could upset the loop. Clearing the hub and the recharge screen keeps one case from
        // satisfying the next one's check.
        const auto kids = scene()->getChildren();
        for (const auto& n : kids)
            if (n->typeName() == "Recharge" || n == hub) n->removeFromParent();
    }
}

}  // namespace
