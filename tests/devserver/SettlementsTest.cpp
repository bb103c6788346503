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

TEST_F(SettlementsTest, GeneralsAndRename) {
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
