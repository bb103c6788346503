/*
 * Checks how the login scene starts: how it reads its auto-login argument, which device switches
 * it stores, and what happens on entry, on the back key and on the first login tap. The fixture
 * swaps the logo's loaders for instant ones and stores a single server, so a scene can be entered
 * without real loading. Most tests go through `enter`, which creates the scene, makes it current
 * and runs a frame; the tests of creation alone stop at `LoginScene::create`. Login results are
 * read from the requests the test server recorded.
 */
#include "app/scenes/LoginScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/IPConfig.h"
#include "app/cfg/StringRes.h"
#include "app/support/LoginFixture.h"
#include "app/net/Connect.h"
#include "app/net/ConnectHttp.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/LogoView.h"
#include "app/views/login/ServerListView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/TextPromptView.h"
#include "app/views/system/GameSetView.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"

namespace {

using devserver::HttpReply;
using devserver::HttpRequest;
using engine::Json;

class LoginSceneTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        LogoView::setLoaders(
            [this](PreLoadView::PercentFn, PreLoadView::PercentFn done) {
                ++preloads;
                done(30);
            },
            [](preLoad::Progress progress, preLoad::Done complete) {
                progress(100);
                complete();
            });
        Session::storePreServers(Json::array({{{"id", 1}, {"name", "钢铁洪流"}, {"serverType", 1}}}));
    }

    // Builds the scene with the arguments and makes it the running one.
    std::shared_ptr<LoginScene> enter(const Json& args) {
        // The running scene is checked only after a frame has followed `replaceScene`.
        auto s = LoginScene::create(args);
        director().replaceScene(s);
        frame();
        EXPECT_EQ(director().getRunningScene(), s);
        return s;
    }
    size_t loginsSent() {
        // Counts over everything recorded since the last `clearRecords`, so a test that enters
        // repeatedly must clear between rounds.
        size_t n = 0;
        for (const auto& r : server().httpRequests()) n += r.path == "login.do" && r.m == "login";
        return n;
    }

    int preloads = 0;
};

TEST_F(LoginSceneTest, AutoLoginComesFromTheFirstArgument) {
    struct Case {
        Json args;
        bool autoLogin;
    };
    // Only a boolean true in first place of an array turns auto-login on. An empty array, null,
    // the string "yes" and an object holding a true value all leave it off without an error.
    const std::vector<Case> cases = {
        {Json::array({true}), true},   {Json::array(), false},
        {Json::array({false}), false}, {Json(), false},
        {Json::array({"yes"}), false}, {Json::object({{"a", true}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        EXPECT_EQ(LoginScene::create(c.args)->autoLogin(), c.autoLogin);
    }
}

TEST_F(LoginSceneTest, BuildingReappliesTheDeviceSwitches) {
    // No account yet: every switch on.
    LoginScene::create(Json::array());
    // The fallback is false, so a switch passes only if creating the scene really stored true for
    // it.
    for (auto key : GameSetView::kDeviceSwitches) EXPECT_TRUE(store().getBoolForKey(std::string(key), false)) << key;

    // An account keeps what the player chose.
    store().setStringForKey("account", "demo");
    store().setBoolForKey("musiccontrol", false);
    store().setBoolForKey("buildingname", false);
    LoginScene::create(Json::array());
    // Here the fallback is true, the opposite of the stored choice, so a missing key would fail
    // instead of passing as "off".
    EXPECT_FALSE(store().getBoolForKey("musiccontrol", true));
    EXPECT_FALSE(store().getBoolForKey("buildingname", true));
    EXPECT_TRUE(store().getBoolForKey("gamenotice", false));
}

TEST_F(LoginSceneTest, BackKeyAsksWhetherToQuit) {
    LogoView::isLoadResource = true;
    enter(Json::array());
    // Rules out a prompt left open by entering, so the page found below must come from the back
    // key.
    ASSERT_EQ(PromptView::currentPage(), nullptr);
    director().getEvents().dispatchEvent(engine::kEventKeyBack);
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialogText(), *StringRes::get("exit_notice"));
}

TEST_F(LoginSceneTest, EnteringShowsTheLogoThenCleansUpThenPlaysTheLoginMusic) {
    connect();
    Connect::register_("notifyLvUp", [](const Json&, int) {});
    ASSERT_TRUE(Connect::isAttached("notifyLvUp"));
    engine::Audio::getInstance().playMusic("res/music/background_music.mp3", true);

    // Declared before the callbacks because they capture it by reference and run later. If
    // clean-up ran while `create` was still working, this would still be null and the entry would
    // read "missing".
    std::shared_ptr<LoginScene> entering;
    std::vector<std::string> order;
    RegisterCleanUp::register_([&] {
        // Notes the track playing at that moment: the old background music here shows that the
        // login music starts only after clean-up.
        order.push_back(std::string("every-time, logo ") + (entering && entering->logoView() ? "shown" : "missing") +
                        ", music " + engine::Audio::getInstance().currentMusic());
    });
    RegisterCleanUp::register_([&] { order.push_back("full-only"); }, true);

    entering = LoginScene::create(Json::array({true}));
    director().replaceScene(entering);
    frame();

    // Comparing the whole list also proves that each callback ran exactly once, in this order.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "every-time, logo shown, music res/music/background_music.mp3",
                         "full-only",
                     }));
    // The link of the last session and its push handlers are gone.
    EXPECT_EQ(Connect::getSocket(), nullptr);
    EXPECT_FALSE(Connect::isAttached("notifyLvUp"));
    EXPECT_EQ(Connect::registeredNames(), std::vector<std::string>{});
    EXPECT_EQ(engine::Audio::getInstance().currentMusic(), "music/login.mp3");
    auto logo = entering->logoView();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getParent(), entering.get());
    EXPECT_NE(entering->findByPath("LogoLayer/Button_login"), nullptr);
}

TEST_F(LoginSceneTest, OnlyTheFirstVisitOfTheProcessPreloads) {
    auto first = enter(Json::array());
    EXPECT_EQ(preloads, 1);
    ASSERT_EQ(first->logoView()->state(), LogoView::State::WarmingUp);
    // A tenth of a second past the warm-up time, so the change to Ready doesn't hang on hitting
    // the limit exactly.
    advance(LogoView::kWarmUpSeconds + 0.1);
    EXPECT_EQ(first->logoView()->state(), LogoView::State::Ready);

    // After a logout the login scene is entered afresh: ready at once.
    auto second = enter(Json::array({false}));
    // The counter runs on from the first visit, so 1 means the second entry added none; no time is
    // advanced before its logo is Ready.
    EXPECT_EQ(preloads, 1);
    EXPECT_EQ(second->logoView()->state(), LogoView::State::Ready);
}

TEST_F(LoginSceneTest, WithAutoLoginAStoredAccountLogsInOnTheFirstTap) {
    struct Case {
        bool autoLogin;
        size_t logins;
    };
    // Set before entering, so the button can be tapped without advancing through the warm-up.
    LogoView::isLoadResource = true;
    store().setStringForKey("type", "1");
    store().setStringForKey("account", "demo");
    SecureStore::set("password", "demo123");
    for (const auto& c : std::vector<Case>{{true, 1}, {false, 0}}) {
        SCOPED_TRACE(c.autoLogin);
        // Both counts start from zero in each round; otherwise the login of the first case would
        // be counted in the second, which expects none.
        server().clearRecords();
        sessions = 0;
        auto s = enter(Json::array({c.autoLogin}));
        settleHttp();
        tap(s->findByPath("LogoLayer/Button_login"));
        settleHttp();
        EXPECT_EQ(loginsSent(), c.logins);
        EXPECT_EQ(sessions, static_cast<int>(c.logins));
        // The account pop-up is there either way, filled with the stored account.
        auto user = std::dynamic_pointer_cast<engine::TextField>(s->findByPath("LoginLayer/TextField_user"));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->getString(), "demo");
    }
}

}  // namespace
