// The devserver's settings answers over a real loopback link: the automatic
// defence switch kept in the role's player record.
#include "devserver/Settings.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

class SettingsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    Json stored() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("autoDef", Json()); }
};

TEST_F(SettingsTest, AutoDefenceIsStoredAndAnsweredBack) {
    auto [code, body] = request("PlayerAction", "setAutoDef", {{"autoDef", 1}});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(body["autoDef"], 1);
    EXPECT_EQ(stored(), 1);
    std::tie(code, body) = request("PlayerAction", "setAutoDef", {{"autoDef", 0}});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(stored(), 0);
    // The next base reload carries it in the player record.
    auto [loadCode, base] = request("InterfaceAction", "loadInterface", Json::object());
    ASSERT_EQ(loadCode, 1);
    EXPECT_EQ(base["playerInfoVO"].value("autoDef", -1), 0);
}

TEST_F(SettingsTest, AnythingButZeroOrOneIsRefusedAndKeepsTheValue) {
    ASSERT_EQ(request("PlayerAction", "setAutoDef", {{"autoDef", 1}}).first, 1);
    for (const Json& bad : {Json{{"autoDef", 2}}, Json{{"autoDef", -1}}, Json::object(), Json()}) {
        EXPECT_EQ(request("PlayerAction", "setAutoDef", bad).first, 3) << bad.dump();
    }
    EXPECT_EQ(stored(), 1);
}

TEST_F(SettingsTest, ALinkWithoutARoleIsRefused) {
    BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    EXPECT_EQ(requestOn(bare, "PlayerAction", "setAutoDef", {{"autoDef", 1}}).first, -2);
}

}  // namespace
