/*
 * Asks the default handlers for the task window twice, first with no stored tasks and then after
 * patching some into the role's record, to show that stored lists take the place of the empty
 * ones.
 */
#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/CityMenu.h"

namespace {

using Json = devserver::Json;

// The defaults are installed: the menu's answers come with the server.
class CityMenuTest : public DemoRoleFixture {
protected:
    void installHandlers(devserver::DevServer&) override {}
};

TEST_F(CityMenuTest, TheTaskWindowGetsItsNineListsEmptyUntilTheRoleHasTasks) {
    auto [code, reply] = request("TaskAction", "openTaskItem", nullptr);
    ASSERT_EQ(code, 1);
    // The client gets an empty array for each of these eight instead of a missing field; the
    // ninth, mainTaskShowVO, is an object.
    for (const char* field : {"playerTasks", "buildingTasks", "resourceTasks", "taskDailyShowVOs", "task1DailyVOs",
                              "task2DailyVOs", "task3DailyVOs", "task4DailyVOs"}) {
        EXPECT_EQ(reply[field], Json::array()) << field;
    }
    EXPECT_TRUE(reply["mainTaskShowVO"].is_object());

    // Just one list is stored under "tasks", and the reply passes it on unchanged.
    server->world().patchInterface(kPlayer, {{"tasks", {{"playerTasks", Json::array({{{"taskId", 4}, {"state", 1}}})}}}});
    std::tie(code, reply) = request("TaskAction", "openTaskItem", nullptr);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["playerTasks"], Json::array({{{"taskId", 4}, {"state", 1}}}));
}

}  // namespace
