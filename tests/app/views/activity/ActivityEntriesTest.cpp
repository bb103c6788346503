// The dispatch table walked id by id: every id reaches the opener of its
// window with the arguments its entry names; ids without an entry open nothing.
#include "app/views/activity/ActivityEntries.h"

#include <map>
#include <set>

#include "app/data/ActivityEntryCfg.h"
#include "app/data/gActivity.h"
#include "app/data/gActivityNO1guildreward.h"
#include "app/data/gHappyTime.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Layer.h"
#include "engine/ListView.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/WeekEndBuff.h"

namespace {

using engine::Json;

// The literal is split because a hex escape takes in every hex digit that follows. In one piece,
// the 2 of 2026 would become part of the last escape.
constexpr const char* kTime = "2026-12-01\xEF\xBD\x9E" "2026-12-31";

// The table as the activity centre's description gives it: ids, view, way,
// arguments ("centre", "id", "time" or a number).
struct Line {
    // All ids in one line share the view, the way and the arguments; only the value put in for
    // "id" differs between them.
    std::vector<int64_t> ids;
    const char* view;
    const char* way;
    std::vector<Json> args;
};

// Both ends are included: span(23, 28) gives six ids. It is empty when a is greater than b.
std::vector<int64_t> span(int64_t a, int64_t b) {
    std::vector<int64_t> out;
    for (int64_t i = a; i <= b; ++i) out.push_back(i);
    return out;
}
// Takes both lists by value, so the caller's lists are unchanged and calls can be nested, as for
// TankPullPaView.
std::vector<int64_t> plus(std::vector<int64_t> a, std::vector<int64_t> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Written out by hand and not read from the configuration, so that a wrong entry there shows up as
// a difference. The list is built once, on the first call.
const std::vector<Line>& expected() {
    // "id" and "time" are placeholders that the walk replaces. "centre" stays as it is, because
    // the recorded call names the parent by that very word.
    const Json C = "centre", I = "id", T = "time";
    static const std::vector<Line> lines = {
        {{1, 59}, "DollarsSendView", "open", {C, I}},
        {plus(plus({2}, span(23, 28)), span(79, 84)), "TankPullPaView", "open", {C, I}},
        {{3}, "NewPlayerUpgrade", "show", {C}},
        {{4}, "New_Server_Chapter", "built", {}},
        {{5}, "New_Server_Honor", "built", {}},
        {{6}, "FightingCompetitionActivity", "built", {}},
        {{7}, "Growth_plan", "built", {}},
        {{8}, "FirstRecharge", "built", {}},
        {{9}, "KingOfFB", "show", {C}},
        {{10}, "Top_Chanllenge", "built", {T}},
        {span(11, 18), "LimitTimeDiscount", "built+setActivityId", {I}},
        {{19}, "AGUpgradeReward", "show", {C}},
        {{20, 89}, "LittleMakeGreat", "show", {C, I}},
        {{21}, "LegionQiHuanleView", "open", {C}},
        {{22, 60, 91, 92, 93, 94}, "RedEnvelopes", "built", {T, I}},
        {{29, 85}, "ContinuousRecharge", "show", {C, I}},
        {{30}, "HarderThanRocks", "built", {}},
        {{31, 90}, "PartSearchView", "open", {C, 1, T, I}},
        {{32}, "TopArmyGroup", "show", {C}},
        {{33, 34}, "EliteSpecial", "show", {C, I}},
        {{35}, "GoldTank", "show", {C}},
        {{36, 96}, "RussianRoulette", "show", {C, I}},
        {{37}, "PrivilegeActivity", "built", {}},
        {{38}, "GeneralMobilization", "built", {}},
        {{39}, "EquipmentCompetition", "built", {}},
        {{40}, "HilddenTreasure", "built", {}},
        {{41, 95}, "DailyRechargeReward", "show", {C, I}},
        {{42}, "SupplyLineChallenge", "show", {C, T}},
        {{43}, "NewYearActivityView", "open", {C, 2}},
        {{44}, "NewYearActivityView", "open", {C, 1}},
        {span(45, 51), "TankBuildReward", "show", {C, I, T}},
        {plus(span(52, 56), span(86, 88)), "MonthGeneralStarView", "open", {C, I, T}},
        {{57}, "WeekEndBuff", "built", {T}},
        {{58}, "PartUpgrade", "built", {T}},
        {plus(span(61, 64), {97, 98, 99, 200}), "AcademyGeneralCollection", "show", {C, I, T}},
        {span(65, 69), "Limit_time_first_recharge", "built", {T, I}},
        {{70, 71}, "DailyWheelView", "open", {C, T, I}},
        {{72, 73}, "Rewarding_Experience", "built", {T, I}},
        {{74, 75}, "Investment_Plan", "built", {C, T, I}},
        {{76}, "MilitaryForum", "show", {C, I, T}},
        {{77}, "RecruitmentOfFunds", "show", {C, I, T}},
        {{78}, "SupplyInterceptView", "open", {C, T, I}},
    };
    return lines;
}

// The fixture resets openers and recorded calls around each test, so an opener set in one test
// does not reach the next.
class ActivityEntriesTest : public ActivityFixture {};

// Checks the table in both directions: every listed id reaches its opener, and the final count
// shows that no other id is configured.
TEST_F(ActivityEntriesTest, EveryIdReachesTheOpenerOfItsWindowWithItsArguments) {
    auto centre = engine::Node::create();
    scene()->addChild(centre);
    // Every view through a recording opener, the built ones too.
    std::vector<ActivityEntries::Call> calls;
    // A set, because some views occur in more than one line, such as NewYearActivityView with 2
    // for id 43 and 1 for id 44.
    std::set<std::string> views;
    for (const Line& l : expected()) views.insert(l.view);
    for (const auto& v : views) {
        // The opener only notes the call and builds no window. It refers to the local calls list,
        // so it must not run after this test; the fixture's TearDown drops it.
        ActivityEntries::setOpener(v, [&calls, centre](const engine::NodePtr& parent, const ActivityEntries::Call& c) {
            EXPECT_EQ(parent, centre) << c.view << " opened on another parent";
            calls.push_back(c);
        });
    }
    size_t walked = 0;
    for (const Line& l : expected()) {
        for (int64_t id : l.ids) {
            SCOPED_TRACE("activity " + std::to_string(id));
            // Emptied for each id, so that the size check below means exactly one call for this
            // id.
            calls.clear();
            EXPECT_TRUE(ActivityEntries::enter(centre, id, kTime));
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].view, l.view);
            EXPECT_EQ(calls[0].way, l.way);
            Json args = Json::array();
            // For id 31 the line {C, 1, T, I} becomes "centre", 1, the time text and 31. Plain
            // numbers pass through unchanged.
            for (const Json& a : l.args) args.push_back(a == "id" ? Json(id) : a == "time" ? Json(kTime) : a);
            EXPECT_EQ(calls[0].args, args);
            EXPECT_NE(gActivity::find(id), nullptr) << "every dispatched id has its catalogue row";
            ++walked;
        }
    }
    // Every id walked has an entry and the list holds no id twice, so equal totals leave no room
    // for an extra one.
    EXPECT_EQ(walked, ActivityEntryCfg::ids().size()) << "the table has no id beyond these";
}

// The ids lie below the table, in the gap after 99 and just past 200. Each has to return false and
// leave no recorded call.
TEST_F(ActivityEntriesTest, IdsWithoutAnEntryOpenNothing) {
    auto centre = engine::Node::create();
    for (int64_t id : {0, 100, 101, 102, 201, -1}) {
        EXPECT_FALSE(ActivityEntries::enter(centre, id, kTime)) << id;
    }
    EXPECT_TRUE(ActivityEntries::recorded().empty());
}

TEST_F(ActivityEntriesTest, AWindowNotBuiltYetRecordsTheCallAndSaysSo) {
    auto centre = engine::Node::create();
    scene()->addChild(centre);
    // Set by hand, so the test holds whichever opener TankBuildReward has by default.
    ActivityEntries::setOpener("TankBuildReward", ActivityEntries::leastOpener);
    // Entering still counts as a success: true means that the id has an entry, not that a window
    // appeared.
    EXPECT_TRUE(ActivityEntries::enter(centre, 45, kTime));
    ASSERT_EQ(ActivityEntries::recorded().size(), 1u);
    EXPECT_EQ(ActivityEntries::recorded()[0].view, "TankBuildReward");
    EXPECT_EQ(ActivityEntries::recorded()[0].args, (Json{"centre", 45, kTime}));
    EXPECT_EQ(toasts().size(), 1u) << "the not-open-yet toast";
}

// Uses the default opener, so this covers the real path from the id to a window under the centre,
// with the time passed on to it.
TEST_F(ActivityEntriesTest, TheWeekendEventIsBuiltAndAddedToTheCentreAtOnce) {
    auto centre = engine::Node::create();
    scene()->addChild(centre);
    EXPECT_TRUE(ActivityEntries::enter(centre, 57, kTime));
    auto window = std::dynamic_pointer_cast<WeekEndBuff>(centre->getChildByName(WeekEndBuff::kName));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textNamed(window, "text_time"), kTime);
    // A view with its own window leaves nothing in the recorded list, which the fallback opener
    // fills.
    EXPECT_TRUE(ActivityEntries::recorded().empty());
}

}  // namespace

namespace {

// Stands in for the activity centre: a layer that can hold the window, and a hub that counts how
// often it is asked to reload.
class WeekendHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<WeekendHub> make() { return std::shared_ptr<WeekendHub>(new WeekendHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// The jump removes the hub together with the window in it, so each feature gets a new hub and
// window.
TEST_F(ActivityEntriesTest, TheWeekendFeaturesListTheTableAndAJumpRemovesTheCentre) {
    for (int feature = 1; feature <= 3; ++feature) {
        SCOPED_TRACE("feature " + std::to_string(feature));
        auto hub = WeekendHub::make();
        scene()->addChild(hub);
        auto window = WeekEndBuff::show(hub, kTime);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->list()->getItemCount(), 3u);
        // Features count from 1 and list items from 0.
        auto row = window->list()->getItem(feature - 1);
        EXPECT_EQ(textNamed(row, "text_name"), gHappyTime::get(feature)->name);
        EXPECT_EQ(textNamed(row, "text_des"), gHappyTime::get(feature)->des);
        tap(row->seekNodeByName("btn_go"));
        // Read after the tap with no frame in between, so a removal put off to a later frame would
        // fail here.
        EXPECT_EQ(hub->getParent(), nullptr) << "the jump removes the centre at once";
        EXPECT_EQ(hub->reloads, 0);
    }
    EXPECT_EQ(gHappyTime::get(1)->jump, "3:0");
    EXPECT_EQ(gHappyTime::get(2)->jump, "1:0");
    EXPECT_EQ(gHappyTime::get(3)->jump, "2:0");
    // Requests add up over all three rounds, so exactly one of the three jumps asks for the
    // campaign's data.
    EXPECT_EQ(countSent("openPve"), 1u) << "the campaign asks for its data";
}

// Closing differs from a jump: only the window goes, while the centre stays on the scene and is
// not asked to reload.
TEST_F(ActivityEntriesTest, TheWeekendCloseRemovesItWithoutReloadingTheCentre) {
    auto hub = WeekendHub::make();
    scene()->addChild(hub);
    auto window = WeekEndBuff::show(hub, kTime);
    // The close button is part of the surrounding panel and is therefore looked up through
    // panel().
    tap(window->panel().find("btn_close"));
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 0);
    EXPECT_NE(hub->getParent(), nullptr);
}

TEST_F(ActivityEntriesTest, TheTopArmyGroupRewardsAreTheThreeRanksGold) {
    std::vector<int> gold;
    for (const auto& [key, row] : gActivityNO1guildreward::rows()) gold.push_back(row.gold);
    // Comparing whole vectors fixes the number of rows and their order as well as the amounts.
    EXPECT_EQ(gold, (std::vector<int>{6000, 3000, 2000}));
    EXPECT_FALSE(gActivityNO1guildreward::get(1)->rankdes.empty());
}

}  // namespace
