/*
 * Drives the login, registration, payment, server list and statistics code against a local server
 * and checks both ends: the requests that arrive, and the dialogs, stored values and callbacks
 * that follow. Each test starts from cleared stores, with the client's global addresses pointing
 * at that server. Requests finish while frames run, so a test triggers an action, calls settle()
 * and only then looks at the outcome. Replies are swapped by installing a handler for one method,
 * which lets a test play out errors that the server would not give by itself. The last suite
 * covers the protected store alone and needs no server.
 */
#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/cfg/StringRes.h"
#include "app/devtools/LoginDevLayer.h"
#include "app/devtools/ScriptDriver.h"
#include "app/support/SessionCount.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/Player.h"
#include "app/net/Session.h"
#include "app/net/ConnectHttp.h"
#include "app/net/LoginService.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/net/statistics.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/RegisterView.h"
#include "app/views/login/ServerListView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/system/SystemSetView.h"
#include "devserver/DevServer.h"
#include "engine/CheckBox.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"
#include "platform/AesHelper.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServer.h"
#include "support/PayCipher.h"

namespace {

using devserver::HttpReply;
using devserver::HttpRequest;
using engine::Json;

// Base for the suites that talk to the server. Derived fixtures call its SetUp first, as they read
// the address of the running server, and its TearDown last.
class LoginServiceTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        SecureStore::resetForTests();
        SDKPlatform::reset();
        const std::string cipher = writePayCipher(tempDir());
        // The client and the server load the same cipher settings file, so each can read what the
        // other encrypts.
        platform::AesHelper::getInstance().loadSettings(cipher);
        devserver::Options o;
        o.log = [](std::string_view) {};
        o.aesSettings = cipher;
        server = std::make_unique<devserver::DevServer>(o);
        server->start();
        // The addresses are globals built from the server's own base, so they are set after it has
        // started and again for each test. A test may therefore overwrite them freely.
        g_LoginConnect = server->httpBase() + "/login.do";
        g_PayOrder = server->httpBase() + "/pay/interface.php?act=create_order_sn";
        platform::HttpClient::getInstance().setBlockingPollMs(20);
        countSessions(*server, sessions);
    }
    void TearDown() override {
        // Requests still in flight are cancelled while the server is alive, so none outlives it or
        // reports into the next test.
        platform::HttpClient::getInstance().cancelAll();
        platform::HttpClient::getInstance().setBlockingPollMs(0);
        PromptView::destroyLast();
        server.reset();
        SecureStore::resetForTests();
        UiKitFixture::TearDown();
    }
    // Frames until no request is pending.
    void settle() {
        // An assertion in a helper leaves only the helper. After a timeout the test goes on, and
        // its own checks run against an unfinished request.
        ASSERT_TRUE(runFramesUntil([] { return platform::HttpClient::getInstance().pendingCount() == 0; }));
        // One more frame after the last request, so that what its reply set off on the scene can
        // show.
        frame();
    }
    // Three outcomes are kept apart: an empty string when no prompt is open, "<no text>" when a
    // prompt lacks its text node, and otherwise the text shown. Tests compare with "" to prove
    // that no dialog came up.
    std::string dialogText() {
        auto page = PromptView::currentPage();
        if (!page) return {};
        auto t = std::dynamic_pointer_cast<engine::Text>(page->seekNodeByName("Text_content"));
        return t ? t->getString() : "<no text>";
    }
    size_t sentTo(const std::string& m) {
        size_t n = 0;
        // Adds the truth value of the test, so a match counts as 1. The path is checked too, as
        // payment and statistics posts land in the same record.
        for (auto& r : server->httpRequests()) n += r.path == "login.do" && r.m == m;
        return n;
    }
    // Opens the view and fills it in but sends nothing. The caller still has to call Login().
    std::shared_ptr<LoginView> typed(const std::string& account, const std::string& password) {
        auto v = LoginView::open(scene());
        v->userField()->setString(account);
        v->passwordField()->setString(password);
        return v;
    }
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

    std::unique_ptr<devserver::DevServer> server;
    // Counts the sessions started, so a test can tell a login that was merely answered from one
    // that went on to a session.
    std::atomic<int> sessions = 0;
};

TEST_F(LoginServiceTest, LayoutsHaveTheNodesTheirViewsUse) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(LoginView::kLayout, {"Button_close", "Button_login", "Button_register",
                                                                      "TextField_user", "TextField_passworld"}),
              std::vector<std::string>{});
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            RegisterView::kLayout, {"Button_close", "TextField_name", "TextField_passworld", "TextField_passworld_Copy",
                                    "Button_register", "checkbox_desc", "btn_agreement"}),
        std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  ServerListView::kLayout,
                  {"ListView_present/Image_back/Button_left", "ListView_present/Image_back/Button_right",
                   "Image_allserver/ListView_allserver/Image_back", "Image_allserver/ListView_city/Button_flag"}),
              std::vector<std::string>{});
}

TEST_F(LoginServiceTest, AccountLoginChecksBeforeSending) {
    struct Case {
        std::string account, password, dialogKey;
    };
    // An empty field stops the login silently, while Chinese characters in either field bring up a
    // dialog. An empty dialogKey stands for "no dialog".
    const std::vector<Case> cases = {
        {"demo", "", ""},
        {"", "demo123", ""},
        {"演示", "demo123", "can_not_chanese"},
        {"demo", "密码", "can_not_chanese"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account + "/" + c.password);
        // The prompt of the case before must go first, or a case that expects none would read the
        // old text.
        PromptView::destroyLast();
        auto v = typed(c.account, c.password);
        v->Login();
        settle();
        EXPECT_EQ(dialogText(), c.dialogKey.empty() ? "" : *StringRes::get(c.dialogKey));
        v->close();
    }
    // Checked once after the loop, so a request from any of the four cases fails it.
    EXPECT_EQ(sentTo("login"), 0u);
    // the password is masked on screen
    auto v = typed("demo", "demo123");
    EXPECT_EQ(v->passwordField()->textContent().value_or("").find("demo123"), std::string::npos);
}

TEST_F(LoginServiceTest, ReplyCodesGiveTheirDialogs) {
    struct Case {
        std::string m;
        Json reply;
        std::string dialogKey;
    };
    // The meaning of a code depends on the method: 1002 is a wrong account or password for login
    // but a failed registration for register. A guest login stays silent on codes that give login
    // a dialog. The first case has a true status and still fails, so the code decides, not the
    // status.
    const std::vector<Case> cases = {
        {"login", {{"status", true}, {"code", 1002}, {"data", Json::object()}}, "a_or_p_error"},
        {"login", {{"status", false}, {"code", 1005}}, "paran_error"},
        {"login", {{"status", false}, {"code", 1006}}, "login_error"},
        {"login", {{"status", false}, {"code", 1234}}, ""},
        {"guestLogin", {{"status", false}, {"code", 1005}}, ""},
        {"guestLogin", {{"status", false}, {"code", 1006}}, ""},
        {"register", {{"status", false}, {"code", 1002}}, "register_error"},
        {"register", {{"status", false}, {"code", 1001}}, "account_exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m + " " + c.reply.dump());
        PromptView::destroyLast();
        // The handler keeps its own copy of the reply, as it is called later, while settle() runs.
        server->setHttpHandler("login.do", c.m,
                               [reply = c.reply](const HttpRequest&) { return HttpReply::json(reply); });
        if (c.m == "login") {
            typed("demo", "demo123")->Login();
        } else if (c.m == "guestLogin") {
            LoginService::guestLogin();
        } else {
            auto r = RegisterView::open(scene(), false);
            r->layout().find<engine::TextField>("TextField_name")->setString("new");
            // Both password fields get the same text, since a mismatch would stop the request
            // before the reply under test could arrive.
            r->layout().find<engine::TextField>("TextField_passworld")->setString("pw");
            r->layout().find<engine::TextField>("TextField_passworld_Copy")->setString("pw");
            r->register_();
        }
        settle();
        EXPECT_EQ(dialogText(), c.dialogKey.empty() ? "" : *StringRes::get(c.dialogKey));
        // The wait layer has to go on errors too, even on those that show no dialog.
        EXPECT_FALSE(Connect::getWaitLayer());
    }
    EXPECT_EQ(sessions, 0);
}

TEST_F(LoginServiceTest, LoginStoresTheReplyAccountAndProtectsCredentials) {
    server->setHttpHandler("login.do", "login", [](const HttpRequest&) {
        // The account in the reply differs from the typed "demo" on purpose, so the check on the
        // stored account shows which of the two was kept.
        return HttpReply::login(0, {{"account", "server-name"}, {"sessionKey", "sk-secret-1"}, {"type", 1}});
    });
    typed("demo", "typed-secret")->Login();
    settle();
    EXPECT_EQ(sessions, 1);
    auto rec = server->waitForHttp("login.do", "login");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->fields["password"], "typed-secret");  // the wire is unchanged
    EXPECT_EQ(rec->fields["channelId"], "998");
    EXPECT_EQ(store().getStringForKey("account"), "server-name");
    EXPECT_EQ(store().getStringForKey("type"), "1");
    EXPECT_EQ(SecureStore::get("password"), "typed-secret");
    EXPECT_EQ(SecureStore::get("sessionKey"), "sk-secret-1");
    // Reads the raw store, past SecureStore, to see what is really written under the key.
    EXPECT_EQ(store().getStringForKey("password").find("typed-secret"), std::string::npos);
    // Nothing of either is in any file of the writable folder, nor in the log.
    for (auto& f : std::filesystem::recursive_directory_iterator(tempDir())) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        // Read as raw bytes, since the files need not be text.
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find("typed-secret"), std::string::npos) << f.path();
        EXPECT_EQ(bytes.find("sk-secret-1"), std::string::npos) << f.path();
    }
    for (auto& line : logLines()) {
        EXPECT_EQ(line.find("typed-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("sk-secret-1"), std::string::npos) << line;
    }
    auto key = tempDir() / SecureStore::kKeyFile;
    ASSERT_TRUE(std::filesystem::exists(key));
    // The mask leaves out special bits such as setuid. What remains must be exactly read and write
    // for the owner (0600), so one extra bit for group or others fails the test.
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A new run reads the key back from its file.
    SecureStore::resetForTests();
    EXPECT_EQ(SecureStore::get("password"), "typed-secret");
}

TEST_F(LoginServiceTest, GuestLoginSendsStoredCredentialsAndKeepsTheNewOnes) {
    LoginService::guestLogin();
    settle();
    auto first = server->waitForHttp("login.do", "guestLogin");
    ASSERT_TRUE(first);
    // With nothing stored yet, the first guest login sends both fields empty, and the account and
    // password kept afterwards come from the reply.
    EXPECT_EQ(first->fields["account"], "");
    EXPECT_EQ(first->fields["password"], "");
    EXPECT_EQ(sessions, 1);
    const std::string account = store().getStringForKey("account");
    const std::string password = SecureStore::get("password");
    EXPECT_FALSE(account.empty());
    EXPECT_FALSE(password.empty());
    // Without this, the wait below could find the first request again, whose fields are empty.
    server->clearRecords();
    LoginService::guestLogin();
    settle();
    auto second = server->waitForHttp("login.do", "guestLogin");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fields["account"], account);
    EXPECT_EQ(second->fields["password"], password);
    EXPECT_EQ(sessions, 2);
}

// The login service lies below the player state: the session starts only
// through the start the state gives it (Player::load, run by the fixture).
TEST_F(LoginServiceTest, WithoutASessionStartALoginIsKeptAndLoggedButStartsNoSession) {
    // An empty function takes away the start that the fixture had put in place.
    LoginService::setSessionStart({});
    LoginService::guestLogin();
    settle();
    ASSERT_TRUE(server->waitForHttp("login.do", "guestLogin"));
    EXPECT_FALSE(store().getStringForKey("account").empty());
    EXPECT_TRUE(logContains("no session start"));
    EXPECT_EQ(sessions, 0);

    Player::load();
    LoginService::guestLogin();
    settle();
    // The count is 1 and not 2, so the login made without a start is not caught up on later.
    EXPECT_EQ(sessions, 1);
}

TEST_F(LoginServiceTest, BindRefreshesTheSystemMenuAndStoresTheType) {
    LoginService::guestLogin();
    settle();
    const std::string guest = store().getStringForKey("account");
    auto menu = SystemSetView::create();
    scene()->addChild(menu);
    // The menu is the parent of the pop-up, and the parent is what gets refreshed. The flag true
    // opens it for binding, false for registering.
    auto r = RegisterView::open(menu, true);
    r->layout().find<engine::TextField>("TextField_name")->setString("bound1");
    r->layout().find<engine::TextField>("TextField_passworld")->setString("pw1");
    r->layout().find<engine::TextField>("TextField_passworld_Copy")->setString("pw1");
    r->register_();
    settle();
    auto rec = server->waitForHttp("login.do", "bindAccount");
    ASSERT_TRUE(rec);
    // The bind request names the guest account it replaces, which is why the guest has to log in
    // first.
    EXPECT_EQ(rec->fields["oldAccount"], guest);
    EXPECT_EQ(menu->updateCount(), 1);
    // The local pointer keeps the view alive after it has closed, so having no parent is the sign
    // that it left the menu.
    EXPECT_FALSE(r->getParent());
    EXPECT_EQ(store().getStringForKey("account"), "bound1");
    EXPECT_EQ(store().getStringForKey("type"), "1");
    // closing a bind pop-up without binding refreshes too; a register pop-up does not
    RegisterView::open(menu, true)->close();
    EXPECT_EQ(menu->updateCount(), 2);
    RegisterView::open(menu, false)->close();
    EXPECT_EQ(menu->updateCount(), 2);
}

TEST_F(LoginServiceTest, RegisterRefusesWithoutAgreementOrMatchingPasswords) {
    auto r = RegisterView::open(scene(), false);
    r->layout().find<engine::CheckBox>("checkbox_desc")->setSelected(false);
    r->register_();
    // The agreement is checked before the fields, which are still untouched at this point.
    EXPECT_EQ(dialogText(), *StringRes::get("select_protocal"));
    PromptView::destroyLast();
    r->layout().find<engine::CheckBox>("checkbox_desc")->setSelected(true);
    // Now the agreement is given, but the name is Chinese and the passwords differ. The form must
    // refuse without a request and, unlike the login form, without a dialog.
    r->layout().find<engine::TextField>("TextField_name")->setString("演示");
    r->layout().find<engine::TextField>("TextField_passworld")->setString("a");
    r->layout().find<engine::TextField>("TextField_passworld_Copy")->setString("b");
    r->register_();
    settle();
    EXPECT_EQ(sentTo("register"), 0u);
    EXPECT_EQ(dialogText(), "");
}

TEST_F(LoginServiceTest, PayOrderRoundTripsPlusSignsAndDropsBadReplies) {
    // An order whose JSON holds enough to give "+" in the cipher text somewhere.
    std::vector<Json> replies;
    // The orders differ in product_id, so each gives another cipher text. One order alone might
    // happen to hold no "+", and the check on "$$$" would then prove nothing.
    for (int i = 0; i < 8; ++i) {
        ConnectHttp::requestPayHttp({{"server_id", "1"}, {"product_id", i}, {"player_id", 10001}, {"order_amt", 600}},
                                    [&](const Json& r) { replies.push_back(r); });
    }
    settle();
    ASSERT_EQ(replies.size(), 8u);
    EXPECT_EQ(replies[0].value("ret", 0), 1);
    bool sawDollars = false;
    for (auto& rec : server->httpRequests()) {
        // A "+" in a form field can be decoded as a space, which would spoil the cipher text. The
        // client sends "$$$" in its place, so no "+" may arrive.
        EXPECT_EQ(rec.fields["data"].find('+'), std::string::npos);
        sawDollars |= rec.fields["data"].find("$$$") != std::string::npos;
    }
    EXPECT_TRUE(sawDollars);

    // The text cannot be decrypted. Such a reply is logged and dropped, and the callback is not
    // called with an empty or broken value.
    server->setHttpHandler("pay/interface.php", "", [](const HttpRequest&) { return HttpReply::text("not$$$cipher"); });
    replies.clear();
    ConnectHttp::requestPayHttp({{"server_id", "1"}}, [&](const Json& r) { replies.push_back(r); });
    settle();
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(logContains("does not decrypt"));
}

// Three failures in a row share one counter: a reply with status 500, an empty body and a refused
// connection. The callback must stay uncalled in all of them.
TEST_F(LoginServiceTest, TransportFailuresEndTheWaitLayerWithoutTheCallback) {
    int calls = 0;
    server->setHttpHandler("login.do", "login", [](const HttpRequest&) {
        HttpReply r = HttpReply::text("x");
        r.status = 500;
        return r;
    });
    ConnectHttp::requestHttp(LoginService::fields("login", {{"account", "a"}, {"password", "b"}}),
                             [&](const Json&) { ++calls; });
    // Checked before any frame runs, so the layer must go up with the request itself and not with
    // the reply.
    EXPECT_TRUE(Connect::getWaitLayer());
    settle();
    EXPECT_FALSE(Connect::getWaitLayer());
    // The server did answer here, if with an error, so no dialog appears. Only the failed
    // connection further down is shown to bring one.
    EXPECT_EQ(dialogText(), "");
    EXPECT_TRUE(logContains("code:500"));
    server->setHttpHandler("login.do", "login", [](const HttpRequest&) { return HttpReply::text(""); });
    ConnectHttp::requestHttp(LoginService::fields("login", {}), [&](const Json&) { ++calls; });
    settle();
    // Nothing is expected to listen on port 1 of the local machine, so the connection itself
    // fails.
    g_LoginConnect = "http://127.0.0.1:1/login.do";
    ConnectHttp::requestHttp(LoginService::fields("login", {}), [&](const Json&) { ++calls; });
    settle();
    EXPECT_EQ(dialogText(), *StringRes::get("connect_error"));
    EXPECT_FALSE(Connect::getWaitLayer());
    EXPECT_EQ(calls, 0);
}

// The server methods answered by the devserver itself.
class ServerListTest : public LoginServiceTest {
protected:
    void SetUp() override {
        LoginServiceTest::SetUp();
        // Installed after the base has set up its handlers, so that this one is in force. A test
        // that needs another answer replaces it again.
        server->setHttpHandler("login.do", "getServerHost", server->defaultHttpHandler("login.do", "getServerHost"));
    }
    static Json srv(int id, int type = 0) {
        return {{"id", id}, {"name", "S" + std::to_string(id)}, {"serverType", type}};
    }
    // Keeps the order of the list, so comparing ids also checks where each server stands.
    static Json ids(const Json& list) {
        Json out = Json::array();
        for (auto& s : list) out.push_back(s["id"]);
        return out;
    }
};

TEST_F(ServerListTest, RecentServersKeepEightMoveTheChosenLastAndDropTheOldest) {
    Json recent = Json::array();
    for (int i = 1; i <= 8; ++i) recent = Session::addRecent(recent, srv(i));
    // Eight servers are already held, so adding 9 pushes out 1, the oldest. The next line adds 3
    // again, which only moves it to the end, as the list does not grow.
    EXPECT_EQ(ids(Session::addRecent(recent, srv(9))), Json({2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ids(Session::addRecent(recent, srv(3))), Json({1, 2, 4, 5, 6, 7, 8, 3}));
}

TEST_F(ServerListTest, TheDefaultServer) {
    struct Case {
        Json areas;
        int id;
    };
    // A server of type 1 wins over a higher id: 5 is chosen although 9 is in the list, and 5 also
    // beats 4 within its type. With no type 1 present the highest id wins, here 12. An empty list,
    // or one holding just id 0, gives no usable default.
    const std::vector<Case> cases = {
        {Json::array(
             {{{"name", "A"}, {"servers", {srv(3), srv(9)}}}, {{"name", "B"}, {"servers", {srv(5, 1), srv(4, 1)}}}}),
         5},
        {Json::array({{{"name", "A"}, {"servers", {srv(7), srv(12), {{"id", 12}, {"name", "second"}}}}}}), 12},
        {Json::array(), 0},
        {Json::array({{{"name", "A"}, {"servers", Json::array({srv(0)})}}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areas.dump());
        Json d = Session::chooseDefault(c.areas);
        // Null is read as 0, so "no default" and a default with id 0 look the same to this check.
        EXPECT_EQ(d.is_null() ? 0 : d["id"].get<int>(), c.id);
    }
    EXPECT_EQ(Session::chooseDefault(cases[1].areas)["name"], "S12");  // the first of equal ids
}

TEST_F(ServerListTest, AnEmptyListGivesNoDefaultAndNoCallback) {
    server->setHttpHandler("login.do", "getServerList", [](const HttpRequest&) {
        return HttpReply::login(0, {{"serverList", Json::array()}});
    });
    int calls = 0;
    Session::getDefaultServer([&](const Json&) { ++calls; });
    settle();
    EXPECT_EQ(calls, 0);
    // Nothing may be remembered as a recent server when there was none to choose.
    EXPECT_EQ(store().getStringForKey(Session::kPreServerKey), "");
}

TEST_F(ServerListTest, EnterDefaultResolvesAHostAndMaintenanceShowsItsPrompt) {
    Json host;
    // The host starts as null and is filled by the callback alone, so an object here shows that
    // the callback ran.
    Session::enterDefault([&](const Json& h) { host = h; });
    settle();
    ASSERT_TRUE(host.is_object());
    EXPECT_EQ(host.value("port", 0), server->gamePort());
    EXPECT_EQ(Session::preServers().size(), 1u);
    EXPECT_FALSE(SDKPlatform::get("ServerId").empty());
    // From here on the server answers code 1007 for the host, which the client shows as its
    // maintenance prompt.
    server->setHttpHandler("login.do", "getServerHost", [](const HttpRequest&) { return HttpReply::login(1007); });
    // Set back to null, or the host from the first run would hide whether the callback was called
    // again.
    host = Json();
    Session::enterDefault([&](const Json& h) { host = h; });
    settle();
    EXPECT_TRUE(host.is_null());
    EXPECT_EQ(dialogText(), *StringRes::get("Prompt_123"));
}

TEST_F(ServerListTest, TheWindowListsRecentServersAndAChoiceComesBack) {
    Json recent = Json::array();
    // Adds 101 to 105 in this order, so 101 is the oldest and stands first.
    for (int i = 1; i <= 5; ++i) recent = Session::addRecent(recent, srv(100 + i));
    Session::storePreServers(recent);
    Json chosen;
    ServerListView::open(scene(), [&](const Json& s) { chosen = s; });
    settle();
    // The view is held weakly by the panel code, so it is locked here and may be null if the
    // window did not open.
    auto view = std::dynamic_pointer_cast<ServerListView>(PanelTabLayer::__CurView.lock());
    ASSERT_TRUE(view);
    auto list = view->content().find<engine::ListView>("ListView_present");
    ASSERT_EQ(list->getItemCount(), 3u);  // five servers, two a row
    // Rows hold two servers each, so the fifth sits alone in the third row and the right button
    // there has nothing to show.
    EXPECT_FALSE(engine::LayoutLoader::lookup(list->getItems()[2], "Button_right")->isVisible());
    tap(engine::LayoutLoader::lookup(list->getItems()[0], "Button_left"));
    EXPECT_EQ(chosen.value("id", 0), 101);
    // Choosing 101 moves it from the front to the end of the stored list, as for a server added
    // again.
    EXPECT_EQ(ids(Session::preServers()), Json({102, 103, 104, 105, 101}));
}

}  // namespace

namespace {

// Adds the statistics address to the login fixture. The "already sent" flags are global, so they
// are cleared on both sides of each test, or a post made in one would be held back in the next.
class StatisticsTest : public LoginServiceTest {
protected:
    void SetUp() override {
        LoginServiceTest::SetUp();
        statistics::reset();
        g_Statics = server->httpBase() + "/count.php";
        statistics::load();
    }
    void TearDown() override {
        statistics::reset();
        LoginServiceTest::TearDown();
    }
    std::vector<Json> posted() {
        std::vector<Json> out;
        for (auto& r : server->httpRequests())
            if (r.path == "count.php") out.push_back(Json::parse(r.fields["data"], nullptr, false));
        return out;
    }
};

TEST_F(StatisticsTest, EachPostGoesOncePerRunAndExitWaitsForAPlayer) {
    statistics::sendExit();  // no player record yet: nothing, and the flag stays unset
    EXPECT_FALSE(statistics::issendexit());
    setPlayerRecord({{"playerId", 10001}, {"lv", 7}});
    // Each post is called twice and may arrive once, so four calls give two records. The
    // sendExit() made before there was a player must not use up the one that is allowed.
    statistics::sendLogin();
    statistics::sendLogin();
    statistics::sendExit();
    statistics::sendExit();
    settle();
    auto p = posted();
    ASSERT_EQ(p.size(), 2u);
    // The order of arrival is not fixed, so the posts are sorted by type. Login has type 0 and
    // comes first, which leaves the exit post at index 1.
    std::sort(p.begin(), p.end(), [](const Json& a, const Json& b) { return a["type"] < b["type"]; });
    EXPECT_EQ(p[0]["type"], 0);
    // The running system's name and version; nothing a desktop has no source
    // for is invented, and a headless run has no screen.
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    const std::string os = p[0].value("os", "");
    EXPECT_NE(os.find(u.sysname), std::string::npos) << os;
    EXPECT_NE(os.find(u.release), std::string::npos) << os;
    for (const char* empty : {"imei", "operators", "net", "screen"}) EXPECT_EQ(p[0][empty], "") << empty;
    EXPECT_TRUE(p[0]["model"].is_string());
    Json exitKeys = Json::array();
    for (auto it = p[1].begin(); it != p[1].end(); ++it) exitKeys.push_back(it.key());
    // Compares the full list of keys, so a field too many fails just as a lost one does.
    EXPECT_EQ(exitKeys, Json({"level", "player_id", "server", "type"}));
    EXPECT_EQ(p[1]["player_id"], 10001);
    EXPECT_EQ(p[1]["level"], 7);
}

}  // namespace

namespace {

class LoginScriptTest : public LoginServiceTest {};

TEST_F(LoginScriptTest, AScriptLogsAGuestInAndTheServerListOpens) {
    scene()->addChild(LoginDevLayer::create());
    // One command per line. The waits matter, as the list and its buttons appear only after
    // replies have come in, and a tap made too early would find no node.
    ScriptDriver driver("tap btn_guest\nwait ListView_present 10\ntap tab2\nwait Button_left\ntap Button_left\n",
                        "login.txt");
    driver.start();
    // Waits for the driver to finish, whether it succeeds or fails. The next check tells the two
    // apart and prints the driver's own message.
    ASSERT_TRUE(runFramesUntil([&] { return driver.isFinished(); }, 900));
    EXPECT_FALSE(driver.hasFailed()) << driver.failureMessage();
    EXPECT_TRUE(server->waitForHttp("login.do", "guestLogin"));
    EXPECT_TRUE(server->waitForHttp("login.do", "getServerList"));
    EXPECT_TRUE(logContains("server chosen"));
    // The server methods carry the app's version.
    size_t versioned = 0;
    for (auto& r : server->httpRequests()) {
        if (r.fields["m"] != "getServerList" && r.fields["m"] != "getServerHost") continue;
        EXPECT_EQ(r.fields["version"], "1.2.7") << r.fields["m"];
        ++versioned;
    }
    // The loop above checks nothing when no request matches, so at least one must have been
    // counted.
    EXPECT_GE(versioned, 1u);
}

}  // namespace

namespace {

// Works on the store alone. Clearing it before and after each test makes every test begin without
// a key in memory.
class SecureStoreTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        SecureStore::resetForTests();
    }
    void TearDown() override {
        SecureStore::resetForTests();
        UiKitFixture::TearDown();
    }
};

TEST_F(SecureStoreTest, PlainKeysPassThroughAndALostKeyReadsAsAbsent) {
    auto& store = engine::UserDefault::getInstance();
    SecureStore::set("account", "demo");
    EXPECT_EQ(store.getStringForKey("account"), "demo");
    // Written past SecureStore, as plain text. The first get() returns it and at the same time
    // replaces it with a protected form, and the second get() shows that this form reads back to
    // the same value.
    store.setStringForKey("sessionKey", "older-plain");  // stored before protection
    EXPECT_EQ(SecureStore::get("sessionKey"), "older-plain");
    EXPECT_NE(store.getStringForKey("sessionKey"), "older-plain");  // protected from then on
    EXPECT_EQ(SecureStore::get("sessionKey"), "older-plain");
    SecureStore::set("password", "pw");
    // The key file goes (a restored backup, another device): the value counts as absent.
    std::filesystem::remove(tempDir() / SecureStore::kKeyFile);
    // Removing the file is not enough while the key is still held in memory. The reset forces the
    // next read to go back to the file.
    SecureStore::resetForTests();
    // The caller sees the same empty string as for a value never stored, and only the log tells
    // the difference.
    EXPECT_EQ(SecureStore::get("password"), "");
    EXPECT_TRUE(logContains("cannot be read back"));
}

}  // namespace
