#include "devserver/Settlements.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role logged in on a game link of a server with the settlement handlers.
class SettlementsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installSettlementHandlers(s); }
};

TEST_F(SettlementsTest, FinishedBuildsRaiseTheStoredLevel) {
    auto [code, up] = request("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 1005}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(up["templateId"], 5);
    EXPECT_EQ(up["lv"], 10);
    EXPECT_TRUE(up.contains("feMax"));
    EXPECT_TRUE(up.contains("titanMax"));
    auto body = server->world().interfaceOf(kPlayer);
    EXPECT_EQ((*body)["middleInterfaceVOs"][4]["buildLv"], 10);

    // Plot 7 holds the lead mine under construction.
    auto [code2, plot] =
        request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2007}, {"blockId", 7}});
    ASSERT_EQ(code2, 1);
    EXPECT_EQ(plot["outskirtsBlockVO"]["blockId"], 7);
    EXPECT_EQ(plot["outskirtsBlockVO"]["buildLv"], 1);
    EXPECT_EQ(plot["outskirtsBlockVO"]["time"], 0);
    EXPECT_TRUE(plot["playerInfoVO"].is_object());

    EXPECT_EQ(request("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 9999}}).first, 3);
    EXPECT_EQ(request("BuildAction", "buildingTimeOver", Json()).first, 3);
}

TEST_F(SettlementsTest, UnitsGeneralsAndRename) {
    for (const char* action : {"TankFactoryAction", "ReformFactoryAction"}) {
        auto [code, r] = request(action, "refWarUnits", {{"buildId", 1}});
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(r["troops"].is_array());
    }
    EXPECT_TRUE(
        request("WarCollegeAction", "openWorldTroopCommander", Json()).second["recruitCommanderVOs"].is_array());
    // No rename card yet.
    EXPECT_EQ(request("PlayerAction", "rename", {{"name", "Newname"}}).second["state"], 0);
    server->world().patchPlayerInfo(kPlayer, {{"renameCard", 2}});
    auto [code, r] = request("PlayerAction", "rename", {{"name", "Newname"}});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["renameCard"], 1);
    EXPECT_EQ(server->world().playerInfo(kPlayer)->value("name", ""), "Newname");
    EXPECT_EQ(request("PlayerAction", "rename", {{"name", ""}}).second["state"], 0);
}

}  // namespace
