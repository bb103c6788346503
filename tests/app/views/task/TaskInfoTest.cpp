// The task window over recorded requests: the task page, the daily page and
// their claims and jumps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gItem.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

// Builds task records by hand, places them in the player's task data and checks what the task
// window makes of them. Opening the window may rewrite that data, choosing the main task and
// sorting the daily lists, so tests read both the rows and the records. Taps on claim or jump
// buttons add requests to sent, and a test plays the server by running a request's callback with a
// reply. State 0 is in progress, 1 claimable and 2 claimed, and the badges, buttons and order all
// derive from it.
Json vo(int id, int state, Json extra = Json::object()) {
    Json v = {{"taskId", id}, {"state", state}, {"tankcount", 0}, {"buildingcount", 0}, {"lv", 0}, {"collect", 0}};
    for (auto& [k, x] : extra.items()) v[k] = x;
    return v;
}

// The defaults give a task at 0 of 1, so daily(2, 0) shows the progress text "0/1".
Json daily(int id, int state, int count = 0, int all = 1) {
    return {{"id", id}, {"state", state}, {"count", count}, {"allCount", all}};
}

// The page number is stored as rewardId, which ties a chest to its daily page. A page without such
// a record has no chest to show.
Json chest(int page, int count, int all, int state) {
    return {{"rewardId", page}, {"rewardCount", count}, {"allCount", all}, {"state", state}};
}

class TaskInfoTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The tables stay loaded from one test to the next, so only the first test that needs them
        // pays for loading.
        if (!gameTablesLoaded()) loadGameTables();
        gWorldScene = scene();
        setPlayerRecord({{"lv", 10}, {"guildId", 0}, {"exp", 5}});
    }
    void TearDown() override {
        // Some tests never open a window, such as the one on the reward toast, so the pointer may
        // still be null here.
        if (window) window->removeFromParent();
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }
    Json& task() { return PlayerData::getInstanse()->task; }
    // The whole task record is replaced before the window is created, so keys left by an earlier
    // call, daily lists included, are gone. A failed ASSERT_NE leaves only this helper, not the
    // test that called it.
    void open(Json t) {
        task() = std::move(t);
        window = std::dynamic_pointer_cast<TaskInfo>(TaskInfo::create(scene()));
        ASSERT_NE(window, nullptr);
        scene()->addChild(window);
    }
    static Json lists(Json main, Json player, Json building, Json resource) {
        return {{"mainTaskShowVO", std::move(main)}, {"playerTasks", std::move(player)},
                {"buildingTasks", std::move(building)}, {"resourceTasks", std::move(resource)}};
    }
    // Section headers are items of the same list and keep their caption in the same node, so they
    // take up an index too. Row numbers in the tests count them.
    std::vector<std::string> rowTitles() {
        std::vector<std::string> out;
        auto list = window->taskList();
        for (size_t i = 0; i < list->getItemCount(); ++i) out.push_back(textNamed(list->getItem(static_cast<long>(i)), "Text_title"));
        return out;
    }
    engine::NodePtr row(size_t i) { return window->taskList()->getItem(static_cast<long>(i)); }
    std::shared_ptr<engine::Button> button(const engine::NodePtr& r, const char* name) {
        return engine::nodeCast<engine::Button>(r->seekNodeByName(name));
    }
    // Toasts hang on the director's notification node, not on the window, so they can still be
    // read after the window has gone. Other nodes there are skipped by type name.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // The list is part of the lookup because a task's title is asked for separately as main task
    // and as a member of its section.
    static std::string title(int id, gTask::List list) {
        return gTask::title(*gTask::get(id), list, [](std::string_view k) { return StringRes::get(k); });
    }
    // The ids are read from the player's data and not from the rows, which shows that sorting
    // reorders the stored array itself.
    std::vector<int64_t> dailyIds(int page) {
        std::vector<int64_t> out;
        for (const Json& v : task()["task" + std::to_string(page) + "DailyVOs"]) out.push_back(JsonRecord::getInt(v, "id"));
        return out;
    }
    std::shared_ptr<TaskInfo> window;
};

TEST_F(TaskInfoTest, AFinishedSideTaskIsShownAsTheMainTaskAndInItsSection) {
    // Main task 1 in progress; player task 59 and building task 32 claimable.
    open(lists(vo(1, 0), Json::array({vo(59, 1)}), Json::array({vo(32, 1), vo(31, 0)}), Json::array()));
    // Tasks 59 and 32 are both claimable. The player task is taken, so that section is searched
    // before the building tasks.
    EXPECT_EQ(task()["mainTaskShowVO"]["taskId"], 59) << "the choice is written into the task data";
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{title(59, gTask::List::main), StringRes::text("player_task"),
                                                     title(59, gTask::List::player), StringRes::text("base_task"),
                                                     title(32, gTask::List::building), title(31, gTask::List::building)}))
        << "no resource header without resource tasks";
    // Tasks 59 and 32 count, and 31 at state 0 does not. Task 59 is shown twice, as main task and
    // in its section, but adds only one.
    EXPECT_EQ(window->getWarningCount(1), 2);
    // The main row of a claimable task: claim shown, go hidden; a row in progress the other way round.
    EXPECT_TRUE(button(row(0), "btn_get")->isVisible());
    EXPECT_FALSE(button(row(0), "btn_go")->isVisible());
    // Row 5 is task 31: the main row is 0, the player header 1, task 59 is 2, the base header 3
    // and task 32 is 4.
    EXPECT_TRUE(button(row(5), "btn_go")->isVisible());
    EXPECT_FALSE(button(row(5), "btn_get")->isVisible());
    EXPECT_EQ(textNamed(row(0), "Text_progress"), StringRes::text("task_finish"));
}

TEST_F(TaskInfoTest, OnlyAFinishedMainTaskStaysWithItsClaimButton) {
    open(lists(vo(1, 1), Json::array({vo(59, 0)}), Json::array(), Json::array({vo(51, 2), vo(52, 1), vo(53, 1)})));
    // Task 59 is passed over at state 0. Task 51 comes next and wins with state 2, although the
    // later 52 and 53 are the claimable ones.
    EXPECT_EQ(task()["mainTaskShowVO"]["taskId"], 51) << "the first side task of a state other than 0";

    open(lists(vo(1, 1), Json::array({vo(59, 0)}), Json::array(), Json::array()));
    // The only side task is at state 0, so nothing displaces main task 1. Its own finished state
    // is not counted in the badge, which stays 0.
    EXPECT_EQ(task()["mainTaskShowVO"]["taskId"], 1);
    EXPECT_TRUE(button(row(0), "btn_get")->isVisible());
    EXPECT_EQ(window->getWarningCount(1), 0);
}

TEST_F(TaskInfoTest, TheBadgeCountsFinishedSideTasksAndTheProgressIsTheFirstCounterAboveZero) {
    open(lists(Json::object(), Json::array({vo(59, 1), vo(60, 0)}), Json::array({vo(32, 1)}), Json::array({vo(51, 2)})));
    // Tasks 59 and 32 at state 1 and task 51 at state 2 make three. The count takes in state 2 as
    // well, and leaves out only task 60 at state 0.
    EXPECT_EQ(TaskInfo::getTaskOverNum(), 3);
    EXPECT_EQ(window->getWarningCount(1), 3);
    // The level is looked at before the collected amount, so 4 is returned although 7 is larger.
    // With the level at 0 the search goes on to 7.
    EXPECT_EQ(TaskInfo::currentProduce({{"tankcount", 0}, {"buildingcount", 0}, {"lv", 4}, {"collect", 7}}), 4);
    EXPECT_EQ(TaskInfo::currentProduce({{"tankcount", 0}, {"buildingcount", 0}, {"lv", 0}, {"collect", 7}}), 7);
    EXPECT_EQ(TaskInfo::currentProduce(Json::object()), 0);
    // Task 60 (level 10) in progress at level 4: its progress text carries 4.
    task()["playerTasks"][1]["lv"] = 4;
    window->freshTask();
    // With an empty main task there is no main row, so row 0 is the player header, row 1 task 59
    // and row 2 task 60.
    EXPECT_EQ(textNamed(row(2), "Text_progress"), StringRes::format("pro_5", 4));

    // A null value is harder than an object with empty lists, because there are no keys to look
    // up. Both the static count and the refresh must accept it.
    task() = Json();
    EXPECT_EQ(TaskInfo::getTaskOverNum(), 0);
    window->freshTask();
    EXPECT_EQ(window->taskList()->getItemCount(), 0u) << "no task data: an empty page";
    EXPECT_EQ(window->getWarningCount(1), 0);
}

TEST_F(TaskInfoTest, TheRewardToastNamesEachRewardWithItsShortNumber) {
    // Task 71: 810 experience, 25 prestige, 20000 crystal.
    const std::string x = " x";
    // Numbers are shortened only when large: 810 and 25 stay as they are while 20000 becomes
    // "20.0K". Each of these entries ends with a space, the last one included.
    EXPECT_EQ(TaskInfo::getNotice(71), StringRes::text("task_get") + StringRes::text("exp") + x + "810 " +
                                           StringRes::text("prestige") + x + "25 " + StringRes::text("crystal") + x +
                                           "20.0K ");
    // Task 1 ends with its unit: 5 of unit 1.
    const std::string notice = TaskInfo::getNotice(1);
    const std::string unit = StringRes::text("Tank_Name_1") + " x5";
    // The sizes are unsigned, so the subtraction below would wrap round if the notice were shorter
    // than the unit's text.
    ASSERT_GE(notice.size(), unit.size());
    EXPECT_EQ(notice.substr(notice.size() - unit.size()), unit);
    EXPECT_NE(notice.find(StringRes::text("Item_Name_42") + " x2 "), std::string::npos) << "medals by their name";
}

TEST_F(TaskInfoTest, AClaimReplacesTheListsAndThePlayerRecordThenToasts) {
    open(lists(vo(1, 0), Json::array({vo(59, 1)}), Json::array({vo(32, 1)}), Json::array()));
    // This goes into the live data after opening. The reply below has no daily list, so the test
    // can see whether replacing the task lists wipes it.
    task()["task1DailyVOs"] = Json::array({daily(1, 1)});
    sent.clear();
    // Row 0 shows task 59, which took the place of main task 1, so the claim must carry 59.
    tap(button(row(0), "btn_get"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getTaskReward");
    EXPECT_EQ(sent[0].data, Json({{"taskId", 59}}));
    EXPECT_TRUE(toasts().empty()) << "no toast before the reply";
    // The reply sends main task 1 in progress again and no longer has task 59. The choice is then
    // made afresh, and building task 32 becomes the main task.
    sent[0].callback({{"openTaskItemVO", lists(vo(1, 0), Json::array(), Json::array({vo(32, 1)}), Json::array())},
                      {"playerInfoVO", {{"lv", 11}, {"exp", 1505}, {"guildId", 0}}}});
    EXPECT_EQ(JsonRecord::getInt(PlayerData::getInstanse()->basicData, "exp"), 1505);
    EXPECT_EQ(task()["playerTasks"], Json::array());
    EXPECT_EQ(task()["mainTaskShowVO"]["taskId"], 32);
    EXPECT_EQ(task()["task1DailyVOs"], Json::array({daily(1, 1)})) << "the daily records stay";
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{title(32, gTask::List::main), StringRes::text("base_task"),
                                                     title(32, gTask::List::building)}));
    // Task 59 is no longer in the lists by now, so the toast depends on the id kept from the
    // claim.
    EXPECT_EQ(toasts(), std::vector<std::string>{TaskInfo::getNotice(59)});
}

TEST_F(TaskInfoTest, AJumpMadeRemovesTheWindowAtOnceAndARefusedOneKeepsIt) {
    // Task 62 jumps to the parts factory (code 7), which cannot be entered.
    PlayerData::getInstanse()->baseBuild = {};
    open(lists(vo(1, 0), Json::array({vo(62, 0), vo(66, 0)}), Json::array(), Json::array()));
    sent.clear();
    // Both player tasks are in progress, so main task 1 stays in row 0 and the header in row 1.
    // That puts task 62 in row 2 and task 66 in row 3.
    tap(button(row(2), "btn_go"));
    EXPECT_EQ(window->getParent(), scene().get());
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("task_jumptip_7")});
    EXPECT_TRUE(sent.empty());

    // Task 66 goes to the world map (code 2): made; the base reloads and the window goes without its slide.
    tap(button(row(3), "btn_go"));
    // The check comes straight after the tap with no time advanced, so a window still sliding out
    // would fail it.
    EXPECT_EQ(window->getParent(), nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action + "." + sent[0].method, "InterfaceAction.loadInterface");
}

// ---- the daily page ------------------------------------------------------------------

TEST_F(TaskInfoTest, SmallTasksAreSortedClaimableFirstThenInProgressThenClaimed) {
    Json t = lists(Json::object(), Json::array(), Json::array(), Json::array());
    t["task1DailyVOs"] = Json::array({daily(1, 2), daily(2, 0), daily(3, 1), daily(4, 0), daily(5, 1)});
    t["taskDailyShowVOs"] = Json::array({chest(1, 0, 4, 0)});
    open(t);
    window->setTabSelect(2);
    // Claimable tasks 3 and 5 lead, then 2 and 4 in progress, then claimed task 1. Within one
    // state the given order, here also the id order, is kept.
    EXPECT_EQ(dailyIds(1), (std::vector<int64_t>{3, 5, 2, 4, 1}));
    auto list = window->dailyList(1);
    ASSERT_EQ(list->getItemCount(), 5u);
    EXPECT_EQ(textNamed(list->getItem(0), "Text_title"), StringRes::text(gDailyTask::get(3)->name));
    EXPECT_EQ(textNamed(list->getItem(4), "Text_title"), StringRes::text(gDailyTask::get(1)->name));
    EXPECT_EQ(textNamed(list->getItem(2), "Text_progress"), "0/1");
    EXPECT_EQ(textNamed(list->getItem(0), "Text_progress"), StringRes::text("task_finish"));
    EXPECT_TRUE(list->getItem(4)->seekNodeByName("img_done")->isVisible());
    EXPECT_FALSE(list->getItem(4)->seekNodeByName("btn_go")->isVisible());
    // State outweighs everything else in the score: a claimable task gets over a million, while
    // state 9, which is none of the known three, falls to 44.
    EXPECT_EQ(TaskInfo::dailySortScore(daily(3, 1)), 1000047);
    EXPECT_EQ(TaskInfo::dailySortScore(daily(7, 9)), 44) << "another state";
}

TEST_F(TaskInfoTest, PageBadgesCountTheChestAndClaimableTasksAndTabTwoSumsThem) {
    Json t = lists(vo(1, 0), Json::array(), Json::array(), Json::array());
    t["task1DailyVOs"] = Json::array({daily(1, 1), daily(2, 1), daily(3, 0)});
    t["task2DailyVOs"] = Json::array({daily(5, 1), daily(6, 2)});
    t["task4DailyVOs"] = Json::array({daily(12, 1)});
    t["taskDailyShowVOs"] = Json::array({chest(1, 4, 4, 1), chest(2, 1, 5, 0), chest(3, 0, 4, 0)});
    open(t);
    // Page 1 counts tasks 1 and 2 and its chest at state 1, which makes 3. Page 2 counts only task
    // 5, as task 6 is claimed and its chest is at state 0.
    EXPECT_EQ(TaskInfo::getLittleDailyTaskOverNum(1), 3);
    EXPECT_EQ(TaskInfo::getLittleDailyTaskOverNum(2), 1);
    EXPECT_EQ(TaskInfo::getLittleDailyTaskOverNum(4), 1);
    // The sum runs 3 for page 1, 1 for page 2 and 0 for page 3. The claimable task of page 4 is
    // left out, although the page's own count is 1.
    EXPECT_EQ(TaskInfo::getDailyTaskOverNum(), 4) << "page 4 has no chest record: not summed";
    EXPECT_EQ(window->getWarningCount(2), 4);
    auto badge = [&](const char* button) {
        auto b = window->dailyPage().find(button);
        auto shown = b ? b->getChildByName("img_badge") : nullptr;
        return shown && shown->isVisible() ? textNamed(shown, "Text_num") : std::string("<none>");
    };
    EXPECT_EQ(badge("btn_develop"), "3");
    EXPECT_EQ(badge("btn_battle"), "1");
    EXPECT_EQ(badge("btn_army_group"), "<none>");

    // Switching pages asks for nothing and keeps the badges.
    tap(window->taskList()->getItem(0) ? window->taskList()->getItem(0)->seekNodeByName("btn_info") : window);
    advance(1);
    ASSERT_NE(window->getChildByName("TaskReward"), nullptr) << "the info button's panel";
    tapAt({20, 60});
    advance(1);
    EXPECT_EQ(window->getChildByName("TaskReward"), nullptr) << "a tap on the backdrop closes it";
    tap(window->tabs()[1]);
    ASSERT_TRUE(window->dailyPage().root->isVisible()) << "tab 2 shows the daily page";
    EXPECT_FALSE(window->taskPage()->isVisible());
    // Cleared after the tab change, so the empty list below speaks only for the switch between
    // daily pages.
    sent.clear();
    tap(window->dailyPage().find("btn_battle"));
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(badge("btn_develop"), "3");
    EXPECT_TRUE(window->dailyList(2)->isVisible());
    EXPECT_FALSE(window->dailyList(1)->isVisible());
    EXPECT_FALSE(window->dailyPage().find<engine::Button>("btn_battle")->isBright()) << "the current page is greyed";
    EXPECT_TRUE(window->dailyPage().find<engine::Button>("btn_develop")->isBright());
}

TEST_F(TaskInfoTest, TheChestBarFollowsItsCountsAndAPageWithoutAChestHidesIt) {
    Json t = lists(Json::object(), Json::array(), Json::array(), Json::array());
    t["taskDailyShowVOs"] = Json::array({chest(1, 3, 4, 0), chest(2, 2, 0, 0)});
    open(t);
    window->setTabSelect(2);
    auto bar = window->dailyPage().find<engine::LoadingBar>("loadingbar_chest");
    // Three of four is 75 percent.
    EXPECT_FLOAT_EQ(bar->getPercent(), 75.0f);
    EXPECT_EQ(textNamed(window->dailyPage().root, "text_chest_count"), "3/4");
    EXPECT_TRUE(window->dailyPage().find("panel_chest")->isVisible());
    EXPECT_FALSE(window->dailyPage().find("btn_chest_get")->isVisible());

    window->setCurrentPage(2);
    // The target is 0 here, so the percentage cannot come from dividing 2 by it. The bar is set
    // full, while the text still shows the raw "2/0".
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f) << "a chest without a target is reached";
    EXPECT_EQ(textNamed(window->dailyPage().root, "text_chest_count"), "2/0");

    // No chest record has rewardId 3, so the whole panel is hidden and nothing of page 2's chest
    // stays on view.
    window->setCurrentPage(3);
    EXPECT_FALSE(window->dailyPage().find("panel_chest")->isVisible());
}

TEST_F(TaskInfoTest, DailyClaimsToastTheirRewardsInFull) {
    Json t = lists(Json::object(), Json::array(), Json::array(), Json::array());
    t["task1DailyVOs"] = Json::array({daily(1, 1, 10, 10), daily(2, 0)});
    t["taskDailyShowVOs"] = Json::array({chest(1, 0, 4, 0), chest(2, 5, 5, 1)});
    open(t);
    window->setTabSelect(2);
    sent.clear();
    // Task 1 is claimable and task 2 is in progress, so after sorting task 1 is item 0.
    tap(window->dailyList(1)->getItem(0)->seekNodeByName("btn_get"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getTaskDailyReward");
    EXPECT_EQ(sent[0].data, Json({{"taskId", 1}}));
    // The reply brings new chest records and player fields but no daily list. The claimed state of
    // task 1 must therefore be set by the window's own code.
    sent[0].callback({{"playerInfoVO", {{"lv", 10}, {"ferrum", 20000}}}, {"taskDailyShowVOs", Json::array({chest(1, 1, 4, 0), chest(2, 5, 5, 1)})}});
    const std::string x = " x";
    // The amount is written in full as 20000, unlike the shortened "20.0K" that getNotice gives
    // for the same number.
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("task_get") + StringRes::text("ferrum") + x + "20000 " +
                                                 StringRes::text("crystal") + x + "20000 "});
    // Index 1 and not 0: once claimed, task 1 sorts behind task 2, which is still in progress.
    EXPECT_EQ(task()["task1DailyVOs"][1]["state"], 2) << "the claimed record, sorted to the end";
    EXPECT_EQ(task()["taskDailyShowVOs"][0]["rewardCount"], 1);
    EXPECT_EQ(JsonRecord::getInt(PlayerData::getInstanse()->basicData, "ferrum"), 20000);

    // The chest of page 2: experience, then item 58 once.
    window->setCurrentPage(2);
    sent.clear();
    tap(window->dailyPage().find("btn_chest_get"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getTaskDailyAllReward");
    // A chest is claimed by its page number under the key "id", where a single task uses "taskId".
    EXPECT_EQ(sent[0].data, Json({{"id", 2}}));
    // No chest list comes back this time, so the state 2 checked below is written locally when the
    // reply arrives.
    sent[0].callback({{"playerInfoVO", {{"lv", 10}}}});
    // Only the newest toast is compared, since the one from the first claim may still be on the
    // node. The item entry closes this text without a trailing space.
    EXPECT_EQ(toasts().back(), StringRes::text("task_get") + StringRes::text("exp") + x + "30000 " +
                                   StringRes::text(gItem::get(58)->name) + x + "1");
    EXPECT_EQ(task()["taskDailyShowVOs"][1]["state"], 2);
    EXPECT_TRUE(window->dailyPage().find("img_chest_done")->isVisible());
    EXPECT_FALSE(window->dailyPage().find("btn_chest_get")->isVisible());
}

}  // namespace
