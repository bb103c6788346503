/*
 * Opens the login logo screen in a test scene and drives it from loading through warm-up to ready,
 * using captured loader callbacks, a fake SDK bridge and a local HTTP server. A first visit is
 * steered by calling those callbacks in order: the preload's percent and done, then the pool's
 * progress and complete, after which the test clock runs out the warm-up. A later visit is
 * simulated by setting LogoView::isLoadResource before the view opens. Server choice, notices,
 * login requests and the version label are then read from the node tree and the recorded requests.
 * The last tests call NoticeDlg::checkNotice directly, with a plain node as parent.
 */
#include "app/views/login/LogoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/IPConfig.h"
#include "app/cfg/StringRes.h"
#include "app/support/FakeSdkBridge.h"
#include "app/support/LoginFixture.h"
#include "app/util/Common.h"
#include "app/net/ConnectHttp.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/views/activity/NoticeDlg.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/ServerListView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/TextPromptView.h"
#include "engine/LayoutLoader.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"
#include "engine/Timeline.h"
#include "engine/UserDefault.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"

namespace {

using devserver::HttpReply;
using devserver::HttpRequest;
using engine::Json;

// The order matters: shownControls walks this list, so whole vectors can be compared, and the
// ready screen of a guest must equal the list itself.
const std::vector<std::string> kControls = {"Button_login", "Button_guestlogin", "Text_server", "Image_server",
                                            "Particle_1",   "Particle_2",        "Logo_name"};

// The first node below n (n included) whose kind is typeName.
engine::NodePtr findType(const engine::NodePtr& n, const std::string& typeName) {
    // A null start gives null, so the result of a failed search can be passed straight in.
    if (!n) return nullptr;
    if (n->typeName() == typeName) return n;
    // The search goes depth first, so a match deep inside an early child wins over a direct child
    // that comes later.
    for (const auto& c : n->getChildren()) {
        if (auto f = findType(c, typeName)) return f;
    }
    return nullptr;
}

// Counts the whole subtree, n included. findType stops at its first match, so it can't show that a
// second pop-up is open; this can.
int countType(const engine::NodePtr& n, const std::string& typeName) {
    if (!n) return 0;
    int count = n->typeName() == typeName ? 1 : 0;
    for (const auto& c : n->getChildren()) count += countType(c, typeName);
    return count;
}

// Every text shown below n, one a line.
std::string allText(const engine::NodePtr& n) {
    // A node's own text comes before its children's. The line break keeps the texts of two nodes
    // from joining into a match that neither of them holds.
    std::string out;
    if (auto t = n->textContent()) out += *t + "\n";
    for (const auto& c : n->getChildren()) out += allText(c);
    return out;
}

// Replaces both loading stages with callbacks kept by the fixture, so a test decides when loading
// moves on and when it ends.
class LogoViewTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        LogoView::setLoaders(
            [this](PreLoadView::PercentFn percent, PreLoadView::PercentFn done) {
                ++preloads;
                onPercent = std::move(percent);
                onDone = std::move(done);
            },
            [this](preLoad::Progress progress, preLoad::Done complete) {
                ++pools;
                onProgress = std::move(progress);
                onComplete = std::move(complete);
            });
    }

    // Installs a fake bridge and hands it back for inspection. The platform layer receives the
    // bridge from the factory, so the reference is good only until the next reset or reload.
    FakeSdkBridge& useSdk(bool selfProgram = false) {
        SDKPlatform::setBridgeFactory([selfProgram] {
            auto b = std::make_unique<FakeSdkBridge>();
            b->selfProgram = selfProgram;
            return b;
        });
        // Must follow setBridgeFactory: the bridge fetched next has to be the one this factory
        // makes, or the cast below would be wrong.
        SDKPlatform::reload();
        return *static_cast<FakeSdkBridge*>(SDKPlatform::bridge());
    }
    // Stores one recent server, which the view takes as its current one without asking for the
    // server list. Call it before openView.
    static void storeServer(long long id, const std::string& name) {
        Session::storePreServers(Json::array({{{"id", id}, {"name", name}, {"state", 1}, {"serverType", 1}}}));
    }

    std::shared_ptr<LogoView> openView(bool autoLogin = false) {
        auto v = LogoView::open(director().getRunningScene(), autoLogin);
        // A null view is reported but still returned, because the ASSERT macros work only in
        // functions that return void.
        EXPECT_NE(v, nullptr);
        return v;
    }
    // A missing node counts as hidden. An expectation of false therefore proves little for a
    // misspelled name, which is why the layout test checks the names first.
    static bool shown(const std::shared_ptr<LogoView>& v, const std::string& name) {
        auto n = v->layout().find(name);
        return n && n->isVisible();
    }
    static std::string textOf(const std::shared_ptr<LogoView>& v, const std::string& name) {
        auto t = v->layout().find<engine::Text>(name);
        // The marker matches no expected text, and it puts the name of the missing node into the
        // failure message.
        return t ? t->getString() : "<no text " + name + ">";
    }
    static float barOf(const std::shared_ptr<LogoView>& v) {
        auto bar = v->layout().find<engine::LoadingBar>("Slider_update");
        // A missing bar reads as -1, outside the 0 to 100 the view shows, so it can't pass for an
        // empty bar.
        return bar ? bar->getPercent() : -1;
    }
    static std::vector<std::string> shownControls(const std::shared_ptr<LogoView>& v) {
        std::vector<std::string> out;
        for (const auto& name : kControls) {
            if (shown(v, name)) out.push_back(name);
        }
        return out;
    }
    // An empty m counts requests to the path whatever their method, as the notice.php checks need.
    // Call settleHttp first, or a request still on its way may be missed.
    size_t httpCount(const std::string& path, const std::string& m = "") {
        size_t n = 0;
        for (const auto& r : server().httpRequests()) n += r.path == path && (m.empty() || r.m == m);
        return n;
    }
    static size_t sdkLogins(const FakeSdkBridge& b) {
        return static_cast<size_t>(std::count(b.calls.begin(), b.calls.end(), "login:login"));
    }
    // Builds the expected line from the same string resource as the view, so a change of wording
    // doesn't break the tests.
    static std::string fill(int percent) { return StringRes::format("update_slider", percent); }

    int preloads = 0, pools = 0;
    // These are set only when the view starts the matching loader: the preload pair on a first
    // visit's open, the pool pair after onDone. Calling onComplete before onDone would use a
    // callback that isn't there yet.
    PreLoadView::PercentFn onPercent, onDone;
    preLoad::Progress onProgress;
    preLoad::Done onComplete;
};

TEST_F(LogoViewTest, LayoutHasTheNodesTheViewUsesAndBothAnimations) {
    // Comparing with an empty list, instead of checking a flag, makes a failure print the missing
    // names.
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            LogoView::kLayout, {"Slider_update", "Text_update", "Button_login", "Button_guestlogin", "Text_server",
                                "Image_server", "text_version", "Logo_name", "Particle_1", "Particle_2"}),
        std::vector<std::string>{});
    auto layout = engine::LayoutLoader::load(LogoView::kLayout);
    ASSERT_TRUE(layout);
    const auto& data = layout.timeline->data();
    EXPECT_GE(data.duration, LogoView::kEntranceEnd);
    // Every track moves in exactly one of the two animations, so the loop and
    // the entrance never fight over a node.
    int loopTracks = 0, entranceTracks = 0;
    for (const auto& t : data.tracks) {
        // Needed before front() and back(), which are undefined on an empty list.
        ASSERT_FALSE(t.frames.empty()) << t.node;
        const int first = t.frames.front().frame, last = t.frames.back().frame;
        // The last frame decides the group. A track that begins in the loop but ends in the
        // entrance falls into the else branch and fails there, since its first frame lies before
        // kEntranceStart.
        if (last <= LogoView::kLoopEnd) {
            ++loopTracks;
        } else {
            EXPECT_GE(first, LogoView::kEntranceStart) << t.node;
            EXPECT_LE(last, LogoView::kEntranceEnd) << t.node;
            ++entranceTracks;
        }
    }
    // Without these two counts a timeline with no tracks would pass, as the loop above would check
    // nothing.
    EXPECT_GT(loopTracks, 0);
    EXPECT_GT(entranceTracks, 0);
}

// The pool's progress q is spread over what the preload left: p0 + (100 - p0) * q / 100. With p0 =
// 30 and q = 10 that is 30 + 70 * 0.1 = 37; with 50 and 50 it is 75.
TEST_F(LogoViewTest, PoolProgressFillsTheRestOfTheBar) {
    struct Case {
        double p0;
        int q;
        double percent;
        int shown;
    };
    const std::vector<Case> cases = {
        {30, 0, 30, 30},
        {30, 1, 30.7, 30},
        {30, 10, 37, 37},
        {30, 50, 65, 65},
        {30, 99, 99.3, 99},
        {30, 100, 100, 100},
        // a preload that ended elsewhere still ends the bar at 100
        {0, 40, 40, 40},
        {50, 50, 75, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p0) + " + " + std::to_string(c.q));
        // A tolerance is needed because values such as 30.7 have no exact binary form. The shown
        // number is compared exactly, and it is cut, not rounded: 99.3 shows as 99, so the bar
        // can't read 100 too early.
        EXPECT_NEAR(LogoView::poolPercent(c.p0, c.q), c.percent, 1e-9);
        EXPECT_EQ(LogoView::shownPercent(LogoView::poolPercent(c.p0, c.q)), c.shown);
    }
    // The preload's own percent is a fraction of 30: whole numbers, never rounded up.
    EXPECT_EQ(LogoView::shownPercent(32.0 / 270 * 30), 3);
    EXPECT_EQ(LogoView::shownPercent(270.0 / 270 * 30), 30);
    // Values outside the range are held to 0 and 100.
    EXPECT_EQ(LogoView::shownPercent(-4), 0);
    EXPECT_EQ(LogoView::shownPercent(180), 100);
    // NaN needs a case of its own: each ordered comparison with it is false, so a plain clamp can
    // let it through, and converting it to an integer is undefined.
    EXPECT_EQ(LogoView::shownPercent(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Walks one first visit through all its states: Preloading, WarmingUp, Ready. The steps build on
// each other, so their order can't be changed freely.
TEST_F(LogoViewTest, FirstVisitLoadsBehindTheBarThenWarmsUpForTwoSeconds) {
    // With a recent server stored, the view has no reason to fetch the list, and the count of
    // getServerList requests at the end can be held to zero.
    storeServer(2, "装甲先锋");
    auto v = openView();
    ASSERT_EQ(preloads, 1);
    EXPECT_EQ(v->state(), LogoView::State::Preloading);
    EXPECT_EQ(shownControls(v), std::vector<std::string>{});
    EXPECT_TRUE(shown(v, "Slider_update"));
    EXPECT_TRUE(shown(v, "Text_update"));
    EXPECT_EQ(barOf(v), 0);
    EXPECT_EQ(textOf(v, "Text_update"), fill(0));

    // The five screens, by weight out of 270, fill the first 30 %.
    struct Step {
        double percent;
        int shown;
    };
    // The weights are divided by 9 because weight / 270 * 30 equals weight / 9. So 140 / 9 is
    // about 15.6 and shows as 15.
    for (const Step& s :
         std::vector<Step>{{32.0 / 9, 3}, {100.0 / 9, 11}, {120.0 / 9, 13}, {140.0 / 9, 15}, {30, 30}}) {
        onPercent(s.percent);
        EXPECT_EQ(barOf(v), s.shown);
        EXPECT_EQ(textOf(v, "Text_update"), fill(s.shown));
    }
    // Reaching 30 through the percent callback doesn't start the pool stage; only the done
    // callback does.
    EXPECT_EQ(pools, 0);
    onDone(30);
    ASSERT_EQ(pools, 1);
    // The pool's steps continue from 30: 1 gives 30.7, still shown as 30, and 50 gives 30 + 35 =
    // 65.
    for (const Step& s : std::vector<Step>{{0, 30}, {1, 30}, {50, 65}, {100, 100}}) {
        onProgress(static_cast<int>(s.percent));
        EXPECT_EQ(barOf(v), s.shown);
        EXPECT_EQ(textOf(v, "Text_update"), fill(s.shown));
    }
    // A bar at 100 is not the end of loading. The controls stay hidden and the flag stays false
    // until onComplete and the warm-up have run.
    EXPECT_EQ(shownControls(v), std::vector<std::string>{});
    EXPECT_FALSE(LogoView::isLoadResource);

    // The picker ignores taps before the loading has finished, even if shown.
    v->layout().find("Image_server")->setVisible(true);
    // The result of this tap is checked further down, where the number of getServerList requests
    // must still be 0.
    tap(v->layout().find("Image_server"));
    // Hidden again so that the control lists compared below reflect what the view does, not this
    // test's own change.
    v->layout().find("Image_server")->setVisible(false);

    onComplete();
    EXPECT_EQ(v->state(), LogoView::State::WarmingUp);
    EXPECT_EQ(shownControls(v), std::vector<std::string>{"Text_server"});
    EXPECT_EQ(textOf(v, "Text_server"), *StringRes::get("engine_preheating"));
    EXPECT_FALSE(shown(v, "Slider_update"));
    EXPECT_FALSE(shown(v, "Text_update"));

    // 1.9 s and then 0.2 s fall on either side of the two-second mark, so both a short and a long
    // warm-up would fail.
    advance(1.9);
    EXPECT_EQ(v->state(), LogoView::State::WarmingUp);
    EXPECT_FALSE(shown(v, "Button_login"));
    advance(0.2);
    EXPECT_EQ(v->state(), LogoView::State::Ready);
    EXPECT_TRUE(LogoView::isLoadResource);
    EXPECT_EQ(shownControls(v), kControls);  // a first run in self-account mode is a guest
    EXPECT_FALSE(shown(v, "Slider_update"));
    EXPECT_FALSE(shown(v, "Text_update"));
    EXPECT_EQ(textOf(v, "Text_server"), StringRes::format("present_server", "装甲先锋"));
    // Lets outstanding requests finish first; otherwise a count of 0 could just mean that a
    // request had not arrived yet.
    settleHttp();
    EXPECT_EQ(httpCount("login.do", "getServerList"), 0u);
    EXPECT_EQ(httpCount("notice.php"), 1u);

    // Reports that come late change nothing on the ready screen.
    onProgress(10);
    onComplete();
    EXPECT_EQ(v->state(), LogoView::State::Ready);
    EXPECT_TRUE(shown(v, "Button_login"));
}

TEST_F(LogoViewTest, FirstVisitWithTheRealLoadersReachesTheReadyState) {
    LogoView::setLoaders({}, {});
    storeServer(1, "钢铁洪流");
    auto v = openView();
    // Whether the loaders report at once or tick on the clock, the bar only
    // grows, ends at 100, and the controls come 2 s after it does.
    std::vector<float> bars{barOf(v)};
    int frames = 0;
    // The cap keeps a loader that never finishes from hanging the run; the state check after the
    // loop then fails instead.
    while (v->state() == LogoView::State::Preloading && frames++ < 3000) {
        frame();
        bars.push_back(barOf(v));
    }
    ASSERT_EQ(v->state(), LogoView::State::WarmingUp);
    // Equal neighbours are allowed, since the bar may stand still for many frames, but a single
    // step back fails.
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_EQ(bars.back(), 100);
    EXPECT_FALSE(shown(v, "Button_login"));
    advance(LogoView::kWarmUpSeconds + 0.1);
    EXPECT_EQ(v->state(), LogoView::State::Ready);
    EXPECT_TRUE(shown(v, "Button_login"));
    EXPECT_TRUE(LogoView::isLoadResource);
}

TEST_F(LogoViewTest, LaterVisitIsReadyAtOnceWithThePickerActive) {
    // Stands in for an earlier visit in the same process. It must be set before the view opens,
    // because that is when the view decides whether to load.
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    auto v = openView();
    EXPECT_EQ(preloads, 0);
    EXPECT_EQ(v->state(), LogoView::State::Ready);
    EXPECT_TRUE(shown(v, "Button_login"));
    EXPECT_TRUE(shown(v, "Image_server"));
    EXPECT_FALSE(shown(v, "Slider_update"));
    tap(v->layout().find("Image_server"));
    settleHttp();
    EXPECT_EQ(httpCount("login.do", "getServerList"), 1u);
    // findType returns a plain node, so a cast is needed to reach chooseServer. A null result
    // covers both no window and a wrong type.
    auto window = std::dynamic_pointer_cast<ServerListView>(findType(v, "ServerListView"));
    ASSERT_NE(window, nullptr);

    // Choosing a server in the window makes it current and checks its notice.
    setNotice(HttpReply::text("服务器3维护中"));
    window->chooseServer({{"id", 3}, {"name", "雷霆战线"}, {"state", 0}});
    EXPECT_EQ(v->PresentServer.value("id", 0), 3);
    EXPECT_EQ(textOf(v, "Text_server"), StringRes::format("present_server", "雷霆战线"));
    settleHttp();
    // Server 1 may already have had its own notice request, so the match is on server_id 3. The
    // count check comes first because at() throws on a missing field.
    auto rec = server().waitForHttp([](const devserver::HttpRecord& r) {
        return r.path == "notice.php" && r.fields.count("server_id") && r.fields.at("server_id") == "3";
    });
    EXPECT_TRUE(rec);
    EXPECT_NE(findType(v, "TextPromptView"), nullptr);
}

// The button needs two things: accounts run by the program itself, with no bridge or a selfProgram
// one, and a stored type other than "1". An empty type counts as guest. With a real SDK neither
// tested type shows it.
TEST_F(LogoViewTest, GuestButtonOnlyForAGuestInSelfAccountMode) {
    enum class Mode { NoBridge, SelfProgramBridge, Sdk };
    struct Case {
        Mode mode;
        std::string type;
        bool guestButton;
    };
    const std::vector<Case> cases = {
        {Mode::NoBridge, "", true},
        {Mode::NoBridge, "0", true},
        {Mode::NoBridge, "1", false},
        {Mode::SelfProgramBridge, "", true},
        {Mode::SelfProgramBridge, "1", false},
        {Mode::Sdk, "", false},
        {Mode::Sdk, "0", false},
    };
    LogoView::isLoadResource = true;
    LogoView::isClickedLogin = true;  // no automatic SDK login here
    storeServer(1, "钢铁洪流");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " type=" + c.type);
        // Comes before the optional useSdk, so a row without a bridge doesn't inherit one from an
        // earlier row.
        SDKPlatform::reset();
        if (c.mode != Mode::NoBridge) useSdk(c.mode == Mode::SelfProgramBridge);
        // Written before openView, since the account kind is expected to be known as soon as the
        // view is open.
        store().setStringForKey("type", c.type);
        auto v = openView();
        EXPECT_EQ(v->PreAccountIsGuest, c.guestButton);
        EXPECT_EQ(shown(v, "Button_guestlogin"), c.guestButton);
        EXPECT_TRUE(shown(v, "Button_login"));
        // Takes the view out of the scene so the next row starts with a single logo screen.
        v->removeFromParent();
    }
}

TEST_F(LogoViewTest, GuestButtonSendsTheGuestLogin) {
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    server().setHttpHandler("login.do", "guestLogin", [](const HttpRequest&) {
        return HttpReply::login(0, {{"account", "guest-1"}, {"sessionKey", "sk-guest"}});
    });
    auto v = openView();
    // Lets the requests made on opening finish, so what follows the tap is the login alone.
    settleHttp();
    tap(v->layout().find("Button_guestlogin"));
    settleHttp();
    auto rec = server().waitForHttp("login.do", "guestLogin");
    ASSERT_TRUE(rec);
    // A guest has no credentials yet, so both fields must arrive without a value. The account name
    // comes back in the reply and is then stored.
    EXPECT_EQ(rec->fields["account"], "");
    EXPECT_EQ(rec->fields["password"], "");
    // One tap must give exactly one session, not merely at least one.
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(store().getStringForKey("account"), "guest-1");
}

TEST_F(LogoViewTest, WithoutARecentServerTheLineWaitsForTheDefaultWithoutANotice) {
    LogoView::isLoadResource = true;
    // This text would open a pop-up if the view asked for a notice, so the last two checks can
    // catch a request that shouldn't be made.
    setNotice(HttpReply::text("不该出现"));
    auto v = openView();
    // Checked before the reply is handled. The current server is null until then, and the line
    // invites the player to select one.
    EXPECT_TRUE(v->PresentServer.is_null());
    EXPECT_EQ(textOf(v, "Text_server"), *StringRes::get("select_server"));
    settleHttp();
    // The fixture's list prefers server 1 (serverType 1).
    EXPECT_EQ(v->PresentServer.value("id", 0), 1);
    EXPECT_EQ(textOf(v, "Text_server"), StringRes::format("present_server", "钢铁洪流"));
    // The default is also saved as a recent server, so the next visit can start from it.
    EXPECT_EQ(Session::preServers().size(), 1u);
    EXPECT_EQ(httpCount("notice.php"), 0u);
    EXPECT_EQ(findType(v, "TextPromptView"), nullptr);
}

TEST_F(LogoViewTest, NoDefaultServerKeepsSelectServer) {
    LogoView::isLoadResource = true;
    // Replaces the handler for this method with a successful reply whose list is empty, so there
    // is nothing to choose a default from.
    server().setHttpHandler("login.do", "getServerList", [](const HttpRequest&) {
        return HttpReply::login(0, {{"serverList", Json::array()}});
    });
    auto v = openView();
    settleHttp();
    EXPECT_TRUE(v->PresentServer.is_null());
    EXPECT_EQ(textOf(v, "Text_server"), *StringRes::get("select_server"));
    // A notice belongs to a server, so with none chosen no request may be sent.
    EXPECT_EQ(httpCount("notice.php"), 0u);
}

// Checks two things that overlap: the server reply sets PresentServer at once, but the text line
// belongs to the warm-up until that ends.
TEST_F(LogoViewTest, DefaultServerArrivingDuringTheWarmUpLeavesItsText) {
    // The reply comes on a later frame than the one that asked.
    auto v = openView();
    // Both stages end without a frame in between, which puts the view into its warm-up before the
    // server reply can be handled.
    onDone(30);
    onComplete();
    ASSERT_EQ(v->state(), LogoView::State::WarmingUp);
    // The frame limit makes a reply that never comes fail here. The state check that follows makes
    // sure the wait didn't use up the warm-up.
    ASSERT_TRUE(runFramesUntil([&] { return !v->PresentServer.is_null(); }, 50));
    EXPECT_EQ(v->state(), LogoView::State::WarmingUp);
    EXPECT_EQ(textOf(v, "Text_server"), *StringRes::get("engine_preheating"));
    // One full warm-up time is enough, because part of it has already passed while waiting for the
    // reply.
    advance(LogoView::kWarmUpSeconds);
    EXPECT_EQ(v->state(), LogoView::State::Ready);
    EXPECT_EQ(textOf(v, "Text_server"), StringRes::format("present_server", "钢铁洪流"));
}

// Only a complete reply with status 200 and some visible text may open the pop-up. A body of
// spaces and line breaks counts as empty, and a failed reply stays silent even if it carries text.
TEST_F(LogoViewTest, NoticeOfTheCurrentServerOpensAtTheReadyState) {
    struct Case {
        std::string name;
        HttpReply reply;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"notice", HttpReply::text("今晚22点停服维护\n预计一小时"), true},
        {"empty", HttpReply::text(""), false},
        {"blank", HttpReply::text(" \r\n\t"), false},
        {"not found", HttpReply::status404(), false},
        {"server error",
         [] {
             auto r = HttpReply::text("维护");
             r.status = 500;
             return r;
         }(),
         false},
        {"cut off",
         [] {
             auto r = HttpReply::text("维护");
             r.drop = true;
             return r;
         }(),
         false},
    };
    LogoView::isLoadResource = true;
    storeServer(2, "装甲先锋");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old records must go, or waitForHttp could return the previous row's request and hide a
        // missing one.
        server().clearRecords();
        setNotice(c.reply);
        auto v = openView();
        settleHttp();
        advance(0.5);  // the pop-up types its text out
        auto rec = server().waitForHttp("notice.php");
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->verb, "GET");
        EXPECT_EQ(rec->fields["channel_id"], "998");
        EXPECT_EQ(rec->fields["server_id"], "2");
        auto popup = findType(v, "TextPromptView");
        // Comparing the two flags checks both directions: a pop-up that is missing and one that
        // shouldn't be there.
        EXPECT_EQ(popup != nullptr, c.opens);
        if (popup) {
            const std::string shownText = allText(popup);
            // The two lines of the notice are searched for separately, so the check doesn't depend
            // on how the pop-up divides its text into nodes.
            EXPECT_NE(shownText.find("今晚22点停服维护"), std::string::npos) << shownText;
            EXPECT_NE(shownText.find("预计一小时"), std::string::npos) << shownText;
            EXPECT_NE(shownText.find(*StringRes::get("text_prompt_1")), std::string::npos) << shownText;
        }
        // Failures leave nothing behind: the controls still take taps.
        EXPECT_TRUE(shown(v, "Button_login"));
        EXPECT_FALSE(Connect::getWaitLayer());
        TextPromptView::endTime();
        v->removeFromParent();
    }
}

// The SDK login opens by itself only when no account is stored, and once per process. The count on
// the bridge runs through the whole test: 0, 1 after the entrance, still 1 on the second screen, 2
// after a tap.
TEST_F(LogoViewTest, AutomaticSdkLoginOncePerProcessAndNeverWithAStoredAccount) {
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    // Installed before the view opens, so the view starts in SDK mode; the hidden guest button
    // confirms it.
    auto& bridge = useSdk();
    auto v = openView();
    EXPECT_FALSE(shown(v, "Button_guestlogin"));
    EXPECT_EQ(sdkLogins(bridge), 0u);  // not before the entrance has played
    advance(0.5);
    EXPECT_EQ(sdkLogins(bridge), 1u);
    EXPECT_TRUE(LogoView::isClickedLogin);
    advance(7);  // the background loop goes on; it does not log in again
    EXPECT_EQ(sdkLogins(bridge), 1u);

    // A failed SDK login re-enters the login scene: the new logo screen does
    // not open the SDK login by itself again.
    bridge.answerLogin(R"({"result":"fail"})");
    EXPECT_EQ(loginScenes, 1);
    frame();  // the new scene runs
    // This is a new view, so the memory of the first automatic login can't sit in the view itself.
    // It is the static isClickedLogin that holds it back.
    auto again = openView();
    advance(1);
    EXPECT_EQ(sdkLogins(bridge), 1u);
    // The login button still does.
    tap(again->layout().find("Button_login"));
    EXPECT_EQ(sdkLogins(bridge), 2u);
    again->removeFromParent();

    // With an account stored it never opens by itself, first visit or not.
    LogoView::resetForTests();
    store().setStringForKey("account", "sdk-user");
    auto withAccount = openView();
    onDone(30);
    onComplete();
    // One second beyond the warm-up leaves time for the entrance, after which an automatic login
    // would have come.
    advance(LogoView::kWarmUpSeconds + 1);
    ASSERT_EQ(withAccount->state(), LogoView::State::Ready);
    EXPECT_EQ(sdkLogins(bridge), 2u);
    EXPECT_FALSE(LogoView::isClickedLogin);
}

TEST_F(LogoViewTest, SelfAccountModeNeverOpensTheLoginByItself) {
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    auto v = openView();
    advance(1);
    EXPECT_FALSE(LogoView::isClickedLogin);
    // Searches from the scene, not from the view, because the login window could be attached
    // outside the logo screen.
    EXPECT_EQ(findType(scene(), "LoginView"), nullptr);
}

TEST_F(LogoViewTest, VersionLabelShowsAppAndResourceVersion) {
    struct Case {
        std::string app, resource, shown;
    };
    // The resource version always gets its brackets, even when it is empty. The last row would
    // come out changed if the stored text were used as a format.
    const std::vector<Case> cases = {
        {"1.2.7", "1027", "V.1.2.7(1027)"},
        {"2.0.1", "", "V.2.0.1()"},
        // a stored text is shown as it is, never read as a template
        {"1.0", "%s%d%n", "V.1.0(%s%d%n)"},
    };
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Device info and the stored code are set before the view opens, since the label is read
        // right after that.
        Common::DeviceInfo info;
        info.version = c.app;
        Common::setDeviceInfo(info);
        store().setStringForKey("current-version-code", c.resource);
        auto v = openView();
        EXPECT_EQ(textOf(v, "text_version"), c.shown);
        v->removeFromParent();
    }
    // The device info is static and outlives this test, so the desktop values are put back for the
    // tests that follow.
    Common::setDeviceInfo(Common::desktopDevice());
}

TEST_F(LogoViewTest, TimelinesPlayTheLoopAndTheEntranceTogether) {
    LogoView::isLoadResource = true;
    storeServer(1, "钢铁洪流");
    auto v = openView();
    auto name = v->layout().find("Logo_name");
    ASSERT_NE(name, nullptr);
    // Full opacity at this point would mean the entrance had been skipped or had already jumped to
    // its end.
    EXPECT_LT(name->getOpacity(), 255);  // the entrance starts from its first frame
    advance(0.5);
    // The entrance has ended on its last frame and the loop did not undo it.
    EXPECT_EQ(name->getOpacity(), 255);
    EXPECT_FLOAT_EQ(name->getScaleX(), 1.0f);
    auto beam = v->layout().find("Panel_beam_1");
    ASSERT_NE(beam, nullptr);
    // The beam is sampled twice, one second apart, to show that the loop still turns it after the
    // entrance has ended. The logo's opacity is checked again at the same moment to show that the
    // loop leaves it alone.
    const float before = beam->getRotation();
    advance(1);
    EXPECT_NE(beam->getRotation(), before);
    EXPECT_EQ(name->getOpacity(), 255);
}

// ---- the notice check on its own ------------------------------------------

TEST_F(LogoViewTest, NoticeValuesArePercentEncoded) {
    auto& bridge = useSdk();
    // The channel id comes from the bridge. A space, & and = are the characters that would break a
    // query if sent as they are.
    bridge.sdkId = "2 04&x=y";
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    NoticeDlg::checkNotice(parent, 42);
    settleHttp();
    auto rec = server().waitForHttp("notice.php");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->fields["channel_id"], "2 04&x=y");
    EXPECT_EQ(rec->fields["server_id"], "42");
    // An unencoded & would cut the value short and make x a field of its own.
    EXPECT_EQ(rec->fields.count("x"), 0u);
}

TEST_F(LogoViewTest, AServerIdOfTextArrivesEncodedAsOneValue) {
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    // The id is passed as JSON text here, not as a number, so quotes must not end up in the
    // request either. The last entry shows that plain digits come through unchanged.
    for (const std::string id : {"3&x=y", "a b", "7"}) {
        SCOPED_TRACE(id);
        server().clearRecords();
        NoticeDlg::checkNotice(parent, Json(id));
        settleHttp();
        auto rec = server().waitForHttp("notice.php");
        ASSERT_TRUE(rec);
        EXPECT_EQ(rec->fields["server_id"], id);
        EXPECT_EQ(rec->fields.count("x"), 0u);
    }
}

TEST_F(LogoViewTest, ANoticeStatusOtherThan200LogsItsCodeOnceAndShowsNothing) {
    for (long status : {404L, 500L}) {
        SCOPED_TRACE(status);
        // Cleared in each round so that the count covers this status alone.
        clearLog();
        auto reply = HttpReply::text("页面不存在");
        reply.status = static_cast<int>(status);
        setNotice(reply);
        auto parent = engine::Node::create();
        scene()->addChild(parent);
        NoticeDlg::checkNotice(parent, std::string("2"));
        settleHttp();
        const std::string code = "code:" + std::to_string(status);
        size_t lines = 0;
        // Counts log lines, not matches, so the same failure reported in two places would give 2
        // and fail.
        for (const auto& l : logLines()) lines += l.find(code) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(findType(parent, "TextPromptView"), nullptr);
        // The scene is searched as well, in case a pop-up were attached outside the given parent.
        EXPECT_EQ(findType(scene(), "TextPromptView"), nullptr);
        parent->removeFromParent();
    }
}

TEST_F(LogoViewTest, ANoticeAboveTheSizeCapIsDropped) {
    // 64 * 1024 + 1 is 65537 characters, one more than 64 KiB. The status is fine and the text is
    // visible, so only its size can stop it.
    setNotice(HttpReply::text(std::string(64 * 1024 + 1, 'a')));
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    NoticeDlg::checkNotice(parent, std::string("1"));
    settleHttp();
    EXPECT_EQ(findType(parent, "TextPromptView"), nullptr);
    EXPECT_TRUE(logContains("NoticeDlg"));
}

TEST_F(LogoViewTest, NoticeForAParentThatHasGoneOpensNothing) {
    auto reply = HttpReply::text("迟到的公告");
    // The delay keeps the reply away until the parent has been removed; without it the notice
    // might arrive while the parent is still on the scene.
    reply.delay = devserver::Millis{150};
    setNotice(reply);
    // Two ways for a parent to go: taken off the scene but still held by the test, or let go
    // completely. The first would still accept a child that nobody could see.
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "off the scene");
        clearLog();
        auto parent = engine::Node::create();
        scene()->addChild(parent);
        NoticeDlg::checkNotice(parent, 1);
        parent->removeFromParent();
        // Gives up the test's own reference, so the pending check must not be what it relies on to
        // keep the node usable.
        if (released) parent.reset();
        settleHttp();
        EXPECT_EQ(findType(scene(), "TextPromptView"), nullptr);
        if (parent) {
            EXPECT_EQ(findType(parent, "TextPromptView"), nullptr);
        }
        EXPECT_TRUE(logContains("NoticeDlg"));
    }
}

TEST_F(LogoViewTest, NewerNoticeCheckReplacesOneStillWaiting) {
    server().setHttpHandler("notice.php", "", [](const HttpRequest& r) {
        auto it = r.fields.find("server_id");
        const std::string id = it == r.fields.end() ? "" : it->second;
        auto reply = HttpReply::text("公告" + id);
        // The first request gets the slower reply, so without replacement its notice would arrive
        // last and be added to or shown over the newer one.
        if (id == "1") reply.delay = devserver::Millis{200};
        return reply;
    });
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    NoticeDlg::checkNotice(parent, 1);
    NoticeDlg::checkNotice(parent, 2);
    settleHttp();
    advance(0.5);
    // Exactly one pop-up is wanted. The texts below then show that it belongs to the second check.
    ASSERT_EQ(countType(parent, "TextPromptView"), 1);
    const std::string text = allText(findType(parent, "TextPromptView"));
    EXPECT_NE(text.find("公告2"), std::string::npos) << text;
    EXPECT_EQ(text.find("公告1"), std::string::npos) << text;
}

TEST_F(LogoViewTest, NoticeWithoutAnAddressIsSkipped) {
    // With the address empty, checkNotice must stop before it creates a request.
    g_Gonggao.clear();
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    NoticeDlg::checkNotice(parent, 1);
    // Read straight after the call, without settling, so a request that was queued and failed
    // quickly would still be noticed.
    EXPECT_EQ(platform::HttpClient::getInstance().pendingCount(), 0u);
    EXPECT_TRUE(logContains("NoticeDlg"));
}

}  // namespace
