#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <utility>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"

// The demo role logged in (login service, initLogin, loadPlayer) on a plain
// game link of an in-process devserver; installHandlers adds what the test is about.
class DemoRoleFixture : public ::testing::Test {
protected:
    using Json = devserver::Json;
    static constexpr int64_t kPlayer = 10001;

    virtual void installHandlers(devserver::DevServer& server) = 0;

    void SetUp() override {
        devserver::Options o;
        o.log = [](std::string_view) {};
        server = std::make_unique<devserver::DevServer>(std::move(o));
        server->start();
        installHandlers(*server);
        httplib::Client http("127.0.0.1", server->httpPort());
        auto res = http.Post("/login.do", httplib::Params{{"action", "login.do"},
                                                          {"m", "login"},
                                                          {"channelId", "998"},
                                                          {"account", "demo"},
                                                          {"password", "demo123"}});
        ASSERT_TRUE(res);
        const std::string key = Json::parse(res->body)["data"].value("sessionKey", std::string());
        ASSERT_TRUE(link.connect(server->gamePort()));
        request("LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}});
        request("LoginAction", "loadPlayer", {{"playerId", kPlayer}});
    }
    void TearDown() override { server.reset(); }

    // One request on the link: the reply's code and body ({0, null} when none came).
    std::pair<int, Json> request(const std::string& action, const std::string& method, const Json& data) {
        const std::string callback = method + std::to_string(++number);
        if (!link.send(action, method, data.dump(), callback)) return {0, Json()};
        auto r = link.receive();
        if (!r) return {0, Json()};
        EXPECT_EQ(r->callback, callback);
        return {r->code, Json::parse(r->json, nullptr, false)};
    }

    std::unique_ptr<devserver::DevServer> server;
    devserver::BlockingLink link;
    int number = 0;
};
