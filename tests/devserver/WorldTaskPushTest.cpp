/*
 * Sends a world-task record to the logged-in roles through pushTaskWorldToAll, then asks the
 * server for it again. One test reads the push on two links and finds the same record in later
 * answers; the other compares the intoWorld answer before and after bodies that are not objects.
 */
#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/WorldDialogs.h"

using namespace devserver;

namespace {

// The demo role on a server with the built-in handlers; the scripted world
// task push.
class WorldTaskPushTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}

    Json nextTaskPush(BlockingLink& on) {
        auto pushed = on.receive();
        if (!pushed) {
            ADD_FAILURE() << "no push";
            return Json();
        }
        EXPECT_EQ(pushed->callback, "notifyTaskWorld");
        // With exceptions off, malformed text gives a discarded value, so the caller's comparison
        // fails instead of a throw ending the test.
        return Json::parse(pushed->json, nullptr, false);
    }
};

TEST_F(WorldTaskPushTest, AScriptedTaskGoesToEveryRoleAndTheWorldKeepsIt) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    const Json task{{"taskId", 3}, {"taskTime", 5400}, {"pro", 0.25}, {"buffId", 2}, {"time", 600}};
    // nextTaskPush reads the next waiting message, so anything sent by this refused call would
    // fail its callback check.
    EXPECT_FALSE(pushTaskWorldToAll(*server, "notifyOccupyWorldInfo", task)) << "another push is not its";
    ASSERT_TRUE(pushTaskWorldToAll(*server, "notifyTaskWorld", task));
    for (BlockingLink* on : {&link, &novice}) EXPECT_EQ(nextTaskPush(*on), task);

    // The next window fetch and the task dialog read the pushed task.
    auto [code, world] = request("WorldAction", "intoWorld", {{"x", 121}, {"y", 87}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(world["taskWorldVO"], task);
    auto [infoCode, info] = request("TaskAction", "showTaskWorldInfo", {{"id", 3}});
    ASSERT_EQ(infoCode, 1);
    EXPECT_EQ(info["num"], 250000) << "a quarter of the goal of 1,000,000";
}

TEST_F(WorldTaskPushTest, ABodyThatIsNoRecordChangesNothing) {
    auto [code, before] = request("WorldAction", "intoWorld", {{"x", 121}, {"y", 87}});
    ASSERT_EQ(code, 1);
    // Null, an array and a number still return true: the callback name is matched even though the
    // body is ignored.
    for (const Json& bad : {Json(), Json::array({1}), Json(3)}) {
        EXPECT_TRUE(pushTaskWorldToAll(*server, "notifyTaskWorld", bad)) << bad.dump();
    }
    auto [after, world] = request("WorldAction", "intoWorld", {{"x", 121}, {"y", 87}});
    ASSERT_EQ(after, 1);
    EXPECT_EQ(world["taskWorldVO"], before["taskWorldVO"]);
}

}  // namespace
