#include "devserver/Settlements.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"

using namespace devserver;

namespace {

// The demo role logged in on a game link of a server with the settlement handlers.
class SettlementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.log = [](std::string_view) {};
        server = std::make_unique<DevServer>(std::move(o));
        server->start();
        installSettlementHandlers(*server);
        httplib::Client http("127.0.0.1", server->httpPort());
        auto res = http.Post("/login.do", httplib::Params{{"action", "login.do"},
                                                          {"m", "login"},
                                                          {"channelId", "998"},
                                                          {"account", "demo"},
                                                          {"password", "demo123"}});
        ASSERT_TRUE(res);
        const std::string key = Json::parse(res->body)["data"].value("sessionKey", std::string());
        ASSERT_TRUE(link.connect(server->gamePort()));
        call("LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}});
        call("LoginAction", "loadPlayer", {{"playerId", kPlayer}});
    }
    void TearDown() override { server.reset(); }

    // The reply's code and body.
    std::pair<int, Json> call(const std::string& action, const std::string& method, const Json& data) {
        const std::string callback = method + std::to_string(++number);
        if (!link.send(action, method, data.dump(), callback)) return {0, Json()};
        auto r = link.receive();
        if (!r) return {0, Json()};
        return {r->code, Json::parse(r->json, nullptr, false)};
    }

    static constexpr int64_t kPlayer = 10001;
    std::unique_ptr<DevServer> server;
    BlockingLink link;
    int number = 0;
};

TEST_F(SettlementsTest, FinishedBuildsRaiseTheStoredLevel) {
    auto [code, up] = call("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 1005}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(up["templateId"], 5);
    EXPECT_EQ(up["lv"], 10);
    EXPECT_TRUE(up.contains("feMax"));
    EXPECT_TRUE(up.contains("titanMax"));
    auto body = server->world().interfaceOf(kPlayer);
    EXPECT_EQ((*body)["middleInterfaceVOs"][4]["buildLv"], 10);

    auto [code2, plot] = call("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2003}, {"blockId", 3}});
    ASSERT_EQ(code2, 1);
    EXPECT_EQ(plot["outskirtsBlockVO"]["blockId"], 3);
    EXPECT_EQ(plot["outskirtsBlockVO"]["time"], 0);
    EXPECT_TRUE(plot["playerInfoVO"].is_object());

    EXPECT_EQ(call("BuildAction", "buildlvUpTimeOver", {{"type", 5}, {"dbId", 9999}}).first, 3);
    EXPECT_EQ(call("BuildAction", "buildingTimeOver", Json()).first, 3);
}

TEST_F(SettlementsTest, UnitsGeneralsAndRename) {
    for (const char* action : {"TankFactoryAction", "ReformFactoryAction"}) {
        auto [code, r] = call(action, "refWarUnits", {{"buildId", 1}});
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(r["troops"].is_array());
    }
    EXPECT_TRUE(call("WarCollegeAction", "openWorldTroopCommander", Json()).second["recruitCommanderVOs"].is_array());
    // No rename card yet.
    EXPECT_EQ(call("PlayerAction", "rename", {{"name", "Newname"}}).second["state"], 0);
    server->world().patchPlayerInfo(kPlayer, {{"renameCard", 2}});
    auto [code, r] = call("PlayerAction", "rename", {{"name", "Newname"}});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["renameCard"], 1);
    EXPECT_EQ(server->world().playerInfo(kPlayer)->value("name", ""), "Newname");
    EXPECT_EQ(call("PlayerAction", "rename", {{"name", ""}}).second["state"], 0);
}

}  // namespace
