#pragma once

#include <poll.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/OrvNet/OrvSocketTCP.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/Player.h"
#include "app/unit/PlayerData.h"
#include "app/net/Session.h"
#include "app/net/Connect.h"
#include "app/net/ConnectHttp.h"
#include "app/net/RequestFixture.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/net/statistics.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/login/CreateRoleView.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/ServerListView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Director.h"
#include "platform/HttpClient.h"

// The request layer's devserver fixture with what a session needs: the main
// city registered as "WorldScene", the login service's URL, server 1 as the
// current server, fresh SDK facade, statistics flags and protected store, and
// no chat link.
class SessionFixture : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        SecureStore::resetForTests();
        SDKPlatform::reset();
        statistics::reset();
        ChatServer::disconect();
        app->registerScene("WorldScene", [](const engine::Json& args) { return WorldScene::create(args); });
        savedLogin_ = g_LoginConnect;
        g_LoginConnect = server().httpBase() + "/login.do";
        platform::HttpClient::getInstance().setBlockingPollMs(5);
        Session::storePreServers(engine::Json::array({*server().world().server(1)}));
    }

    void TearDown() override {
        ChatServer::disconect();
        platform::HttpClient::getInstance().cancelAll();
        platform::HttpClient::getInstance().setBlockingPollMs(0);
        g_LoginConnect = savedLogin_;
        gWorldScene.reset();
        PromptView::destroyLast();
        SDKPlatform::reset();
        statistics::reset();
        RequestFixture::TearDown();
        SecureStore::resetForTests();
    }

    // The login service's part: a session key for the account, stored.
    std::string login(const std::string& account) {
        const std::string key = server().world().newSessionKey(account);
        SecureStore::set(Connect::kSessionKey, key);
        return key;
    }

    // Frames until `done`; bounded so a broken flow fails instead of hanging.
    // Before each frame the devserver answers what the client has sent, so
    // the virtual clock never runs on while a busy machine keeps the server
    // waiting, and the kernel is given a moment for the bytes of both links
    // only when the server wrote some (or holds frames for a later time).
    bool pumpUntil(const std::function<bool()>& done, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            const devserver::DevServer::Settled settled = server().settle();
            if (!settled.caughtUp) {
                ADD_FAILURE() << "the devserver did not answer what the client sent within 30 s of real time";
                return false;
            }
            const bool bytesComing = settled.written != serverWritten_;
            serverWritten_ = settled.written;
            std::vector<pollfd> fds;
            for (const auto& s : {Connect::getSocket(), ChatServer::socket()}) {
                if (s && s->tcp().nativeHandle() >= 0) fds.push_back({s->tcp().nativeHandle(), POLLIN, 0});
            }
            if (!fds.empty() && (bytesComing || settled.later)) ::poll(fds.data(), fds.size(), settled.later ? 2 : 50);
            frame();
        }
        return done();
    }

    // The role view on the running scene, if one is open.
    std::shared_ptr<CreateRoleView> roleView() {
        auto running = director().getRunningScene();
        if (!running) return nullptr;
        for (const auto& c : running->getChildren()) {
            if (auto v = std::dynamic_pointer_cast<CreateRoleView>(c)) return v;
        }
        return nullptr;
    }

    // The game-side requests the server received, as "Action.method".
    std::vector<std::string> gameCalls() {
        std::vector<std::string> out;
        for (const auto& r : server().tcpRequests()) {
            if (r.side == devserver::Side::Game) out.push_back(r.action + "." + r.method);
        }
        return out;
    }

    std::vector<devserver::TcpRecord> requestsOf(const std::string& action, const std::string& method) {
        std::vector<devserver::TcpRecord> out;
        for (const auto& r : server().tcpRequests()) {
            if (r.action == action && r.method == method) out.push_back(r);
        }
        return out;
    }

    bool inCity() {
        auto city = gWorldScene.lock();
        return city && director().getRunningScene() == city && PlayerData::hasInstance() &&
               !PlayerData::getInstanse()->ShortcutVO.is_null();
    }

    // The session start for an account with a role, up to the city's first
    // reload and the answers to what entering the city asks.
    void enterCityAs(const std::string& account) {
        key = login(account);
        Player::initSocket();
        ASSERT_TRUE(pumpUntil([this] { return inCity(); }));
        auto pd = PlayerData::getInstanse();
        ASSERT_TRUE(pumpUntil([&] { return pd->getGametipsVO.is_object() && !pd->noticeVOs.is_null(); }));
    }

    void expectKeyNotLogged() {
        ASSERT_FALSE(key.empty());
        for (const auto& line : logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    }

    std::string key;

private:
    std::string savedLogin_;
    uint64_t serverWritten_ = 0;  // the devserver's bytes written, at the last frame
};
