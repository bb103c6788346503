#pragma once

#include <atomic>
#include <utility>

#include "app/IPConfig.h"
#include "app/support/SessionCount.h"
#include "app/net/Session.h"
#include "app/net/ConnectHttp.h"
#include "app/net/LoginService.h"
#include "app/net/RequestFixture.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/LogoView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/TextPromptView.h"
#include "devserver/DevServer.h"
#include "engine/UserDefault.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"

// The request fixture for the login screens: login and notice requests go to
// the devserver (an empty notice unless a test sets one), HTTP is polled
// with a short block, a fresh secure store, SDK and logo view, and the game
// session's start counted in `sessions` and stopped before the socket opens. A test
// sets the logo view's loaders itself; they are cleared after it.
class LoginFixture : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        SecureStore::resetForTests();
        SDKPlatform::reset();
        LogoView::resetForTests();
        g_LoginConnect = server().httpBase() + "/login.do";
        g_Gonggao = server().httpBase() + "/notice.php";
        setNotice(devserver::HttpReply::text(""));
        platform::HttpClient::getInstance().setBlockingPollMs(20);
        countSessions(server(), sessions);
    }
    void TearDown() override {
        platform::HttpClient::getInstance().cancelAll();
        platform::HttpClient::getInstance().setBlockingPollMs(0);
        TextPromptView::endTime();
        PromptView::destroyLast();
        LogoView::setLoaders({}, {});
        LogoView::resetForTests();
        SDKPlatform::reset();
        g_Gonggao.clear();
        SecureStore::resetForTests();
        RequestFixture::TearDown();
    }

    // What the notice script answers from now on.
    void setNotice(devserver::HttpReply reply) {
        server().setHttpHandler("notice.php", "",
                                [reply = std::move(reply)](const devserver::HttpRequest&) { return reply; });
    }
    // Frames until no HTTP request is pending, then one more.
    void settleHttp() {
        ASSERT_TRUE(runFramesUntil([] { return platform::HttpClient::getInstance().pendingCount() == 0; }));
        frame();
    }
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

    std::atomic<int> sessions = 0;
};
