/*
 * Drives the tank build reward window from its open request to its close, including claims, the
 * log and the jump to a factory. Each test calls open, which puts a new hub on the scene, answers
 * the window's request by hand and waits for the slide before it looks the window up. The tests
 * then tap nodes, answer the request that follows and read rows, toasts and the hub. The member
 * hub belongs to the latest open, so a second open in one test also starts a new reload counter.
 */
#include "app/views/activity/TankBuildReward.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/kit/EventWindow.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// The parent the window is shown on. It counts list reloads, so a test can prove that a close
// asked for none.
class PlainHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<PlainHub> make() { return std::shared_ptr<PlainHub>(new PlainHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// Builds one target as the server's reply carries it. A null state leaves the key out altogether,
// which covers a target that comes without one.
Json target(int id, int num, int produceNum, Json state, int rewardId = 5, int rewardNum = 2) {
    Json t = {{"id", id},   {"produceId", 1},       {"produceNum", produceNum},
              {"num", num}, {"rewardId", rewardId}, {"rewardNum", rewardNum}};
    if (!state.is_null()) t["state"] = state;
    return t;
}

std::string unit(int id) { return StringRes::text(Tank::get(id)->name); }

class TankBuildRewardTest : public ActivityFixture {
protected:
    // Openers are registered statically and capture a test's local vector by reference, so they
    // have to go before a later test could call them.
    void TearDown() override {
        Buildings::resetOpeners();
        ActivityFixture::TearDown();
    }
    // The result is null when no window of that name hangs on the hub, so the first open of each
    // test is asserted before use.
    std::shared_ptr<TankBuildReward> open(int64_t id, const Json& list) {
        hub = PlainHub::make();
        scene()->addChild(hub);
        TankBuildReward::show(hub, id, "12-24～01-07");
        const auto* req = UiKitFixture::lastSent("open");
        EXPECT_TRUE(req && req->action == "ActivityArmsRaceAction" && req->data == (Json{{"type", id}}));
        answer("open", Json{{"list", list}});
        // Half a second lets the slide in finish, so later taps meet a window at rest.
        advance(0.5);
        return std::dynamic_pointer_cast<TankBuildReward>(hub->getChildByName(TankBuildReward::kName));
    }
    std::shared_ptr<PlainHub> hub;
};

TEST_F(TankBuildRewardTest, RowsShowProgressAndOnlyAReadyTargetCanBeClaimed) {
    // The three rows cover state 0, state 1 and no state at all; only state 1 enables the claim
    // button.
    auto v = open(45, Json::array({target(1, 37, 50, 0), target(2, 50, 50, 1), target(3, 0, 100, nullptr)}));
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v->page().root, "text_period"), "12-24～01-07");
    EXPECT_EQ(textNamed(v->page().root, "text_title"), StringRes::text("activitydes_36"));
    ASSERT_EQ(v->rows().size(), 3u);
    struct Case {
        size_t row;
        const char* progress;
        bool enabled;
    };
    const Case cases[] = {{0, "37/50", false}, {1, "50/50", true}, {2, "0/100", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(textNamed(v->rows()[c.row].widget, "text_progress"), c.progress) << c.row;
        EXPECT_EQ(v->rowButton(c.row)->isEnabled(), c.enabled) << c.row;
    }
    EXPECT_EQ(textNamed(v->rows()[0].widget, "text_name"), unit(5));
    EXPECT_EQ(textNamed(v->rows()[0].widget, "num_info"), "x2");
    // The description takes the number to produce, 50, and the name of unit 1 (produceId), while
    // text_name above shows the reward unit 5.
    EXPECT_EQ(textNamed(v->rows()[0].widget, "text_desc"), StringRes::format("text_world00012", 50, unit(1)));
    // Row 0 stands at 37/50 with its button disabled, so the tap must send no claim.
    tap(v->rowButton(0));
    EXPECT_FALSE(UiKitFixture::lastSent("getReward"));
}

TEST_F(TankBuildRewardTest, TheClaimToastIsTheTargetsBeforeTheClaimAndTheRowShowsTheOption) {
    auto v = open(47, Json::array({target(1, 50, 50, 1, 5, 2)}));
    ASSERT_TRUE(v);
    tap(v->rowButton(0));
    ASSERT_TRUE(UiKitFixture::lastSent("getReward"));
    // The id is the target's own and the type is the activity id given to open.
    EXPECT_EQ(UiKitFixture::lastSent("getReward")->data, (Json{{"id", 1}, {"type", 47}}));
    // The option is the next target and differs in reward, amount and goal. The toast must still
    // name unit 5 x2, while the row changes to unit 9 and 50/200.
    answer("getReward", Json{{"state", 1}, {"option", target(2, 50, 200, 0, 9, 5)}});
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("exchange_get_reward") + unit(5) + "x2");
    EXPECT_EQ(textNamed(v->rows()[0].widget, "text_progress"), "50/200");
    EXPECT_EQ(textNamed(v->rows()[0].widget, "text_name"), unit(9));
    EXPECT_FALSE(v->rowButton(0)->isEnabled());

    // A refused claim leaves the row.
    auto w = open(47, Json::array({target(1, 50, 50, 1)}));
    tap(w->rowButton(0));
    // State 0 means refused. The option sent along reads 0/1, so a row redrawn from it by mistake
    // would no longer show 50/50.
    answer("getReward", Json{{"state", 0}, {"option", target(1, 0, 1, 0)}});
    EXPECT_EQ(textNamed(w->rows()[0].widget, "text_progress"), "50/50");
    EXPECT_TRUE(w->rowButton(0)->isEnabled());
}

TEST_F(TankBuildRewardTest, TheLogListsEntriesInOrderOrToastsWhenEmpty) {
    auto v = open(46, Json::array());
    ASSERT_TRUE(v);
    tap(v->page().find("btn_log"));
    ASSERT_TRUE(UiKitFixture::lastSent("getLogs"));
    EXPECT_EQ(UiKitFixture::lastSent("getLogs")->data, (Json{{"type", 46}}));
    // An empty log gives a toast in place of a record window.
    answer("getLogs", Json{{"logs", Json::array()}});
    EXPECT_FALSE(v->getChildByName(TankBuildRewardRecord::kName));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("text_world00035"));

    tap(v->page().find("btn_log"));
    // Three entries with different times, units and amounts, so a changed order or a mixed-up
    // field shows in the lines.
    answer("getLogs", Json{{"logs", Json::array({{{"time", "12-25 10:00"}, {"baseId", 5}, {"num", 2}},
                                                 {{"time", "12-26 11:00"}, {"baseId", 9}, {"num", 3}},
                                                 {{"time", "12-27 12:00"}, {"baseId", 5}, {"num", 1}}})}});
    auto log = std::dynamic_pointer_cast<TankBuildRewardRecord>(v->getChildByName(TankBuildRewardRecord::kName));
    ASSERT_TRUE(log);
    const auto lines = log->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "12-25 10:00 " + StringRes::format("text_world00013", unit(5), 2));
    EXPECT_EQ(lines[1], "12-26 11:00 " + StringRes::format("text_world00013", unit(9), 3));
    // The record window slides too: one wait before the tap on close, another before it has left
    // its parent.
    advance(0.5);
    tap(log->page().find("btn_close"));
    advance(0.5);
    EXPECT_FALSE(log->getParent());
}

TEST_F(TankBuildRewardTest, ProduceLeavesTheHubForTheFactoryAndTheCloseSlidesWithoutAReload) {
    struct Opened {
        int64_t id;
        std::optional<int> tab;
    };
    std::vector<Opened> opened;
    for (int id : {2, 3}) {
        // Notes which building was asked for and on which tab, in place of opening a real one.
        Buildings::registerOpener(id, [&opened](const engine::NodePtr&, const BaseBuildVO& r, std::optional<int> tab) {
            opened.push_back({r.templateId, tab});
        });
    }
    BaseBuildVO a, b;
    a.templateId = 2;
    b.templateId = 3;
    pd()->baseBuild = {a, b};  // both at level 0: the first factory's build tab
    auto v = open(45, Json::array());
    ASSERT_TRUE(v);
    tap(v->page().find("btn_produce"));
    // Produce takes the whole hub off the scene, and the window with it.
    EXPECT_FALSE(hub->getParent());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, 2);
    EXPECT_EQ(opened[0].tab, 1);

    // Levels are now 0 and 4, so the second factory is chosen, and on tab 2 instead of tab 1.
    pd()->baseBuild[1].buildLv = 4;
    opened.clear();
    auto w = open(45, Json::array());
    tap(w->page().find("btn_produce"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, 3);
    EXPECT_EQ(opened[0].tab, 2);

    auto x = open(45, Json::array());
    tap(x->page().find("btn_close"));
    advance(0.5);
    EXPECT_FALSE(x->getParent());
    // This is the hub made by the third open, so the count covers just this close.
    EXPECT_EQ(hub->reloads, 0);
}

}  // namespace
