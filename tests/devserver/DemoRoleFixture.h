#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <utility>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"

// The demo role logged in (login service, initLogin, loadPlayer) on a plain
// game link of an in-process devserver; installHandlers adds what the test is
// about. logIn puts another account's role on a link of its own.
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
        logIn(link, "demo", "demo123", kPlayer);
    }
    void TearDown() override { server.reset(); }

    // Logs an account of the fixtures in on a new link and loads its role.
    void logIn(devserver::BlockingLink& on, const std::string& account, const std::string& password, int64_t playerId) {
        httplib::Client http("127.0.0.1", server->httpPort());
        auto res = http.Post("/login.do", httplib::Params{{"action", "login.do"},
                                                          {"m", "login"},
                                                          {"channelId", "998"},
                                                          {"account", account},
                                                          {"password", password}});
        ASSERT_TRUE(res);
        const std::string key = Json::parse(res->body)["data"].value("sessionKey", std::string());
        ASSERT_TRUE(on.connect(server->gamePort()));
        requestOn(on, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}});
        requestOn(on, "LoginAction", "loadPlayer", {{"playerId", playerId}});
    }

    // One request on the link: the reply's code and body ({0, null} when none came).
    std::pair<int, Json> request(const std::string& action, const std::string& method, const Json& data) {
        return requestOn(link, action, method, data);
    }
    std::pair<int, Json> requestOn(devserver::BlockingLink& on, const std::string& action, const std::string& method,
                                   const Json& data) {
        const std::string callback = method + std::to_string(++number);
        if (!on.send(action, method, data.dump(), callback)) return {0, Json()};
        auto r = on.receive();
        if (!r) return {0, Json()};
        EXPECT_EQ(r->callback, callback);
        return {r->code, Json::parse(r->json, nullptr, false)};
    }

    std::unique_ptr<devserver::DevServer> server;
    devserver::BlockingLink link;
    int number = 0;
};
