/*
 * Claims task rewards over a logged-in link and checks the replies together with what the server
 * keeps for the role. Each test starts from the task lists of the new-player fixture, which SetUp
 * writes over the demo role's own. Where a test needs a task or chest in a certain state, it opens
 * the lists, edits the copy and patches it back before the request. Code 1 is a granted claim and
 * 21 a refused one. Rewards are checked as differences from values read beforehand, so the
 * starting balances do not matter.
 */
#include "devserver/Tasks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The defaults are installed; the demo role is given the tasks a new role starts with.
class TasksTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    void SetUp() override {
        DemoRoleFixture::SetUp();
        std::ifstream in(TANK_DEVSERVER_FIXTURES "/new_player.json");
        // A file that cannot be opened makes parse throw, which fails the test here. Since role is
        // const, the file must have a tasks key: the const operator[] does not add a missing one.
        const Json role = Json::parse(in);
        server->world().patchInterface(kPlayer, {{"tasks", role["tasks"]}});
    }
    int64_t field(const char* key) { return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0); }
    Json tasks() { return request("TaskAction", "openTaskItem", nullptr).second; }
    static Json byId(const Json& list, const char* key, int64_t id) {
        for (const Json& vo : list) {
            // The first match wins. Without a match the result is null, and indexing that
            // temporary gives null again, so the caller's comparison with a number fails instead
            // of crashing.
            if (vo.value(key, int64_t{0}) == id) return vo;
        }
        return Json();
    }
};

TEST_F(TasksTest, AFinishedSideTaskPaysItsRewardAndLeavesItsList) {
    const int64_t exp = field("exp"), prestige = field("prestige"), medal = field("medal");
    // Task 78 (commander level 2): 300 experience, 10 prestige, 5 medals.
    auto [code, reply] = request("TaskAction", "getTaskReward", {{"taskId", 78}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(reply["openTaskItemVO"]["playerTasks"].size(), 1u);
    EXPECT_EQ(reply["openTaskItemVO"]["playerTasks"][0]["taskId"], 59);
    EXPECT_EQ(reply["openTaskItemVO"]["mainTaskShowVO"]["taskId"], 1);
    EXPECT_EQ(reply["openTaskItemVO"]["buildingTasks"].size(), 3u);
    EXPECT_EQ(reply["playerInfoVO"]["exp"], exp + 300);
    EXPECT_EQ(field("prestige"), prestige + 10);
    EXPECT_EQ(field("medal"), medal + 5);
    EXPECT_EQ(tasks()["playerTasks"].size(), 1u) << "kept for the next opening";

    // Claimed already, in progress, or not listed: refused, nothing paid.
    for (int64_t id : {78, 59, 31, 1, 9999}) {
        EXPECT_EQ(request("TaskAction", "getTaskReward", {{"taskId", id}}).first, 21) << id;
    }
    EXPECT_EQ(field("exp"), exp + 300);
}

TEST_F(TasksTest, AFinishedMainTaskGivesWayToTheNext) {
    Json t = tasks();
    // State 0 is in progress, 1 is claimable and 2 is claimed. The new role's main task is still
    // at 0, where a claim gets 21, so it is set to 1 here.
    t["mainTaskShowVO"]["state"] = 1;
    server->world().patchInterface(kPlayer, {{"tasks", t}});
    const int64_t exp = field("exp");
    auto [code, reply] = request("TaskAction", "getTaskReward", {{"taskId", 1}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["openTaskItemVO"]["mainTaskShowVO"]["taskId"], 2);
    EXPECT_EQ(reply["openTaskItemVO"]["mainTaskShowVO"]["state"], 0);
    EXPECT_EQ(field("exp"), exp + 810);
}

TEST_F(TasksTest, SmallDailyTasksFillTheirChestWhichIsClaimedOnce) {
    // Page 3's chest wants 4 claimed tasks; one is claimed, task 9 is claimable.
    Json t = tasks();
    for (Json& vo : t["task3DailyVOs"]) vo["state"] = vo["id"] == 10 ? 2 : 1;
    server->world().patchInterface(kPlayer, {{"tasks", t}});
    const int64_t exp = field("exp");
    auto [code, reply] = request("TaskAction", "getTaskDailyReward", {{"taskId", 9}});
    ASSERT_EQ(code, 1);
    // Two is task 10, patched as claimed, plus task 9 just claimed. That is short of 4, so the
    // chest stays at state 0.
    EXPECT_EQ(byId(reply["taskDailyShowVOs"], "rewardId", 3)["rewardCount"], 2);
    EXPECT_EQ(byId(reply["taskDailyShowVOs"], "rewardId", 3)["state"], 0);
    EXPECT_EQ(field("exp"), exp + 2000);
    EXPECT_EQ(request("TaskAction", "getTaskDailyReward", {{"taskId", 9}}).first, 21) << "claimed already";
    EXPECT_EQ(request("TaskAction", "getTaskDailyAllReward", {{"id", 3}}).first, 21) << "not reached";

    // Page 3 has three small tasks against a target of 4: the chest is reached by patching its target.
    t = tasks();
    for (Json& chest : t["taskDailyShowVOs"]) {
        // Only the target changes; the chest's state stays 0. The claim of task 11 below brings
        // the count to 3 of 3 and so turns the state to 1.
        if (chest["rewardId"] == 3) chest["allCount"] = 3;
    }
    server->world().patchInterface(kPlayer, {{"tasks", t}});
    std::tie(code, reply) = request("TaskAction", "getTaskDailyReward", {{"taskId", 11}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(byId(reply["taskDailyShowVOs"], "rewardId", 3)["rewardCount"], 3);
    EXPECT_EQ(byId(reply["taskDailyShowVOs"], "rewardId", 3)["state"], 1);
    EXPECT_EQ(request("TaskAction", "getTaskDailyAllReward", {{"id", 3}}).first, 1);
    EXPECT_EQ(byId(tasks()["taskDailyShowVOs"], "rewardId", 3)["state"], 2);
    EXPECT_EQ(request("TaskAction", "getTaskDailyAllReward", {{"id", 3}}).first, 21) << "opened already";
    EXPECT_EQ(request("TaskAction", "getTaskDailyAllReward", {{"id", 7}}).first, 21) << "no such page";
}

TEST_F(TasksTest, TheCombatInfoCarriesTheNineSharesAndTheBestUnit) {
    auto [code, reply] = request("PlayerAction", "getCombatInfo", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["combat"], field("comat"));
    for (const char* key : {"maxPct", "commandPct", "skillPct", "techPct", "gtechPct", "strengthenPct", "reformPct",
                            "partsPct", "warUnitPct", "maxNumPct"}) {
        // A key missing from the reply reads as null, so this stops the test before get<double>
        // would throw on it.
        ASSERT_TRUE(reply[key].is_number()) << key;
        EXPECT_GE(reply[key].get<double>(), 0) << key;
    }
    EXPECT_GE(reply["bestWarUnit"].get<int64_t>(), 1) << "the demo role holds units";
    EXPECT_EQ(reply["medal"], field("medal"));

    server->world().patchInterface(kPlayer, {{"troops", Json::array()}});
    std::tie(code, reply) = request("PlayerAction", "getCombatInfo", Json::object());
    EXPECT_EQ(reply["bestWarUnit"], -1) << "no unit";
}

}  // namespace
