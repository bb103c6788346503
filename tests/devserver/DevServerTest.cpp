/*
 * Tests the devserver inside the test process, through real sockets on its game, chat and HTTP
 * ports. The fixture starts a fresh server for each test and keeps its log; HTTP logins yield
 * session keys, which blocking links then present to the game or chat side. Tests check the
 * replies, and also read the server's records of what arrived or change its world and handlers
 * directly. Since the server works alongside the test, the wait calls are used before steps that
 * depend on a link being registered. The last tests cover stopping, restarting and failed starts.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"
#include "platform/AesHelper.h"

using namespace devserver;
using namespace std::chrono_literals;

namespace {

// A server on free ports with its log kept, and a few shortcuts.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override { startWith({}); }
    // The server goes before the log it writes to.
    void TearDown() override { server_.reset(); }

    // Replaces whatever log the options carry. A test may call it again for a server with other
    // options: the new one is constructed, the assignment destroys the old one, and only then does
    // start() run.
    void startWith(Options o) {
        // The lock is needed because the server may write a line while the test searches the list
        // in logContains.
        o.log = [this](std::string_view line) {
            std::lock_guard lk(logMu_);
            log_.emplace_back(line);
        };
        server_ = std::make_unique<DevServer>(std::move(o));
        server_->start();
    }

    DevServer& server() { return *server_; }

    bool logContains(const std::string& needle) {
        std::lock_guard lk(logMu_);
        for (const auto& l : log_) {
            if (l.find(needle) != std::string::npos) return true;
        }
        return false;
    }

    httplib::Client http() {
        httplib::Client c("127.0.0.1", server_->httpPort());
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        return c;
    }

    // Adds the two fields the login requests share. A missing answer or a status other than 200
    // gives a null Json, and a body that does not parse gives a discarded value instead of an
    // exception, so the caller's comparison fails rather than the parser.
    Json postLogin(const httplib::Params& fields) {
        auto c = http();
        httplib::Params all = fields;
        all.emplace("action", "login.do");
        all.emplace("channelId", "998");
        auto res = c.Post("/login.do", all);
        if (!res || res->status != 200) return Json();
        return Json::parse(res->body, nullptr, false);
    }

    // A logged-in session key of an account of the fixtures.
    std::string sessionOf(const std::string& account, const std::string& password) {
        Json r = postLogin({{"m", "login"}, {"account", account}, {"password", password}});
        return r["data"].value("sessionKey", std::string());
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with an unconnected link.
    void connectGame(BlockingLink& link) { ASSERT_TRUE(link.connect(server_->gamePort())); }

    // Sends one request and reads its reply.
    std::optional<platform::OrvNetReceived> call(BlockingLink& link, const std::string& action,
                                                 const std::string& method, const Json& data,
                                                 const std::string& callback) {
        // Nothing comes back both when the send fails and when no reply arrives, so callers that
        // need the reply assert on it first.
        if (!link.send(action, method, data.dump(), callback)) return std::nullopt;
        return link.receive();
    }

    static Json body(const std::optional<platform::OrvNetReceived>& r) {
        return r ? Json::parse(r->json, nullptr, false) : Json();
    }

private:
    // Members are destroyed in reverse order, so without the reset in TearDown the log and its
    // mutex would be gone while the server could still write to them.
    std::unique_ptr<DevServer> server_;
    std::mutex logMu_;
    std::vector<std::string> log_;
};

}  // namespace

// ---- Game server: the session start ----------------------------------------

TEST_F(DevServerTest, InitLoginOfAnExistingRoleIsAnsweredUnderItsCallbackAndRecorded) {
    const std::string key = sessionOf("demo", "demo123");
    ASSERT_FALSE(key.empty());
    BlockingLink link;
    connectGame(link);
    auto reply = call(link, "LoginAction", "initLogin", {{"sessionKey", key}, {"channelId", "998"}, {"serverId", 1}},
                      "initLogin1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 1);
    EXPECT_EQ(reply->callback, "initLogin1");
    // State 1 says the account has a role on this server and comes with its playerId; a new guest
    // gets 0 instead.
    EXPECT_EQ(body(reply)["state"], 1);
    EXPECT_EQ(body(reply)["playerId"], 10001);

    // The record keeps the request in two forms: data is the parsed body, json the text as it was
    // received.
    auto rec = server().waitForRequest("LoginAction", "initLogin");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->side, Side::Game);
    EXPECT_EQ(rec->callback, "initLogin1");
    EXPECT_EQ(rec->channel, 998);
    EXPECT_EQ(rec->data["serverId"], 1);
    EXPECT_EQ(Json::parse(rec->json)["sessionKey"], key);
}

TEST_F(DevServerTest, NewGuestGoesThroughRoleCreationToTheMainCityData) {
    // Empty account and password ask for a new guest, so this account starts with no role and must
    // pass through createPlayer.
    Json guest = postLogin({{"m", "guestLogin"}, {"account", ""}, {"password", ""}});
    ASSERT_EQ(guest["code"], 0);
    const std::string key = guest["data"]["sessionKey"];
    BlockingLink link;
    connectGame(link);

    auto init = call(link, "LoginAction", "initLogin", {{"sessionKey", key}, {"channelId", "998"}, {"serverId", 2}},
                     "initLogin1");
    EXPECT_EQ(body(init)["state"], 0);

    auto created = call(link, "LoginAction", "createPlayer",
                        {{"sessionKey", key}, {"name", "新兵"}, {"serverId", 2}, {"icon", 2}}, "createPlayer2");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->code, 1);
    EXPECT_EQ(body(created)["state"], 1);
    // The server assigns the id, so it is taken from the reply and used for loadPlayer and the
    // later comparisons.
    const int64_t id = body(created)["playerId"];

    auto loaded = call(link, "LoginAction", "loadPlayer", {{"playerId", id}}, "loadPlayer3");
    EXPECT_EQ(body(loaded)["state"], 1);
    EXPECT_EQ(body(loaded)["chatPort"], server().chatPort());
    EXPECT_EQ(body(loaded)["chatIp"], "127.0.0.1");

    // The body is the JSON text null. The role comes from the link's own state, set by loadPlayer,
    // not from the request.
    link.send("InterfaceAction", "loadInterface", "null", "loadInterface4");
    auto ui = link.receive();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->callback, "loadInterface4");
    Json data = body(ui);
    EXPECT_EQ(data["playerInfoVO"]["playerId"], id);
    EXPECT_EQ(data["playerInfoVO"]["name"], "新兵");
    EXPECT_EQ(data["playerInfoVO"]["icon"], 2);
    EXPECT_EQ(data["playerInfoVO"]["guide"], 0);
    EXPECT_FALSE(data["middleInterfaceVOs"].empty());
    EXPECT_TRUE(data["outskirtsInterfaceVO"]["outskirtsBlockVOs"].is_array());
    EXPECT_TRUE(data["garrisonTroopVOs"].is_array());

    // A second initLogin of the same account now finds the role.
    auto again = call(link, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 2}}, "initLogin5");
    EXPECT_EQ(body(again)["state"], 1);
    EXPECT_EQ(body(again)["playerId"], id);
}

TEST_F(DevServerTest, HeartbeatAsksForThePlayerRecordWhichIsTheLoadedRole) {
    const std::string key = sessionOf("demo", "demo123");
    BlockingLink link;
    connectGame(link);
    call(link, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}}, "initLogin1");
    call(link, "LoginAction", "loadPlayer", {{"playerId", 10001}}, "loadPlayer2");

    link.send("PlayerAction", "heart", "", "heart3");  // the heartbeat sends no body
    auto heart = link.receive();
    // This code is a field inside the JSON body, separate from the result code that the frame
    // itself carries.
    EXPECT_EQ(body(heart)["code"], 1);
    // The gold is changed behind the link's back after the role was loaded. Getting 4321 below
    // shows that getPlayerInfo answers from the current world data, not from a copy taken at
    // loadPlayer.
    server().world().patchPlayerInfo(10001, {{"gold", 4321}});
    link.send("PlayerAction", "getPlayerInfo", "", "getPlayerInfo4");
    auto info = link.receive();
    ASSERT_TRUE(info);
    EXPECT_EQ(body(info)["playerId"], 10001);
    EXPECT_EQ(body(info)["gold"], 4321);
    EXPECT_EQ(body(info)["name"], "钢铁指挥官");
}

TEST_F(DevServerTest, ResultCodesOfRequestsWithoutASession) {
    struct Case {
        const char* action;
        const char* method;
        Json data;
        int32_t code;
    };
    // A session key the server does not know gives -1. Requests that need a session on the link
    // give -2, and loadPlayer is one of them even with a valid player id. All cases share one
    // link, so a refusal must also leave it open.
    const Case cases[] = {
        {"LoginAction", "initLogin", {{"sessionKey", "nobody"}, {"serverId", 1}}, -1},
        {"LoginAction", "reConnect", {{"sessionKey", "nobody"}}, -1},
        {"InterfaceAction", "loadInterface", nullptr, -2},
        {"PlayerAction", "heart", nullptr, -2},
        {"LoginAction", "loadPlayer", {{"playerId", 10001}}, -2},
    };
    BlockingLink link;
    connectGame(link);
    int n = 0;
    for (const auto& c : cases) {
        // The running number makes the callbacks differ, as in initLogin1 and reConnect2, so a
        // reply to an earlier case cannot pass for the current one.
        const std::string cb = std::string(c.method) + std::to_string(++n);
        auto r = call(link, c.action, c.method, c.data, cb);
        ASSERT_TRUE(r) << c.method;
        EXPECT_EQ(r->code, c.code) << c.method;
        EXPECT_EQ(r->callback, cb);
    }
}

TEST_F(DevServerTest, ReconnectAfterALoadedSessionResumesIt) {
    const std::string key = sessionOf("demo", "demo123");
    {
        // The inner block ends the first link's life before the second connects, so the session is
        // resumed and not shared by two open links.
        BlockingLink first;
        connectGame(first);
        call(first, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}}, "initLogin1");
        call(first, "LoginAction", "loadPlayer", {{"playerId", 10001}}, "loadPlayer2");
    }
    BlockingLink second;
    connectGame(second);
    // With isReconnect and a role already loaded under this key, the answer is state 2, where a
    // plain initLogin of an existing role gives 1.
    auto r = call(second, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}, {"isReconnect", true}},
                  "initLogin1");
    EXPECT_EQ(body(r)["state"], 2);
    // The resumed link has its role without a new loadPlayer.
    second.send("InterfaceAction", "loadInterface", "null", "loadInterface2");
    EXPECT_EQ(body(second.receive())["playerInfoVO"]["playerId"], 10001);

    // Here state 0 is the good answer of reConnect; an unknown key would be refused with code -1
    // in the frame.
    auto re = call(second, "LoginAction", "reConnect", {{"sessionKey", key}}, "reConnect3");
    EXPECT_EQ(body(re)["state"], 0);
}

// ---- Handlers and test controls --------------------------------------------

TEST_F(DevServerTest, HandlerReplacementWrapsAndRestores) {
    BlockingLink link;
    connectGame(link);
    // The key "x" is unknown, so the built-in handler would answer -1. The unusual -3 proves that
    // the replacement ran.
    server().setHandler("LoginAction", "initLogin", [](const TcpRequest&) { return Reply::withCode(-3); });
    auto r = call(link, "LoginAction", "initLogin", {{"sessionKey", "x"}}, "initLogin1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, -3);
    EXPECT_EQ(r->callback, "initLogin1");

    // A wrapper around the built-in one changes a field of its answer.
    auto builtin = server().defaultHandler("LoginAction", "reConnect");
    ASSERT_TRUE(builtin);
    // The wrapper holds its own copy of the built-in handler. It calls that copy directly and not
    // by name, so it does not end up in itself. It relies on the reply having at least one frame,
    // because front() of an empty list is undefined.
    server().setHandler("LoginAction", "reConnect", [builtin](const TcpRequest& req) {
        Reply rep = builtin(req);
        rep.frames.front().body["extra"] = "wrapped";
        return rep;
    });
    auto w = call(link, "LoginAction", "reConnect", {{"sessionKey", sessionOf("demo", "demo123")}}, "reConnect2");
    EXPECT_EQ(body(w)["extra"], "wrapped");
    EXPECT_EQ(body(w)["state"], 0);

    server().restoreDefaults();
    // The same request as at the start of the test now gets -1 again, so the built-in handler is
    // back in place.
    auto back = call(link, "LoginAction", "initLogin", {{"sessionKey", "x"}}, "initLogin3");
    EXPECT_EQ(back->code, -1);
}

TEST_F(DevServerTest, UnknownRequestsGetAnEmptySuccessAndALogLine) {
    BlockingLink link;
    connectGame(link);
    // An unknown action is answered with code 1 and an empty object, so a client waiting on its
    // callback goes on. The log line is the sign that a handler is absent.
    auto r = call(link, "NoSuchAction", "what", nullptr, "what1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 1);
    EXPECT_EQ(r->json, "{}");
    EXPECT_TRUE(logContains("no handler for NoSuchAction what"));
}

TEST_F(DevServerTest, ReplyControlsTwiceDelayPushAndRaw) {
    // The handlers are registered under an action name of the test's own, so no built-in one is
    // touched.
    server().setHandler("T", "twice", [](const TcpRequest&) { return Reply::ok({{"n", 1}}).twice(); });
    server().setHandler("T", "slow", [](const TcpRequest&) { return Reply::ok({{"slow", true}}).delayed(300ms); });
    server().setHandler("T", "fast", [](const TcpRequest&) { return Reply::ok({{"fast", true}}); });
    server().setHandler("T", "andPush", [](const TcpRequest&) {
        return Reply::withCode(5).thenPush("notifyThing", {{"x", 7}});
    });
    server().setHandler("T", "raw", [](const TcpRequest& req) {
        Reply r;
        Frame f;
        f.rawJson = "not json";
        r.frames.push_back(f);
        Frame junk;
        // The explicit length 4 is needed because the text holds zero bytes. These four bytes
        // announce a body of length 1, and "z" is that body. A raw frame goes out as it stands,
        // while rawJson only replaces the JSON text of a normal frame.
        junk.raw = std::string("\x00\x00\x00\x01", 4) + "z";  // a body too short to decode
        r.frames.push_back(junk);
        (void)req;
        // The push after the junk gives the test something to read that proves the stream is still
        // in step.
        return r.thenPush("after", {});
    });
    BlockingLink link;
    connectGame(link);

    link.send("T", "twice", "null", "twice1");
    auto a = link.receive(), b = link.receive();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->callback, "twice1");
    EXPECT_EQ(b->callback, "twice1");

    // A delayed reply does not hold back the reply of a later request.
    link.send("T", "slow", "null", "slow2");
    // Sent at once, without reading the first reply. The slow answer is held for 300 ms, so the
    // fast one has to overtake it.
    link.send("T", "fast", "null", "fast3");
    auto first = link.receive(), second = link.receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->callback, "fast3");
    EXPECT_EQ(second->callback, "slow2");

    link.send("T", "andPush", "null", "andPush4");
    // The reply must come before the push: the first frame has the reply's code 5, the second the
    // push's own name as callback.
    auto coded = link.receive(), pushed = link.receive();
    ASSERT_TRUE(coded && pushed);
    EXPECT_EQ(coded->code, 5);
    EXPECT_EQ(pushed->callback, "notifyThing");
    EXPECT_EQ(body(pushed)["x"], 7);

    link.send("T", "raw", "null", "raw5");
    auto text = link.receive();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->json, "not json");
    std::string junk;
    // receiveBody hands out the body without decoding it, which receive() could not do with a
    // single byte. The length in front has already been taken off.
    ASSERT_EQ(link.receiveBody(junk), BlockingLink::Result::Frame);
    EXPECT_EQ(junk, "z");
    EXPECT_EQ(link.receive()->callback, "after");
}

TEST_F(DevServerTest, DropInstructionClosesTheLinkAfterItsFrames) {
    server().setHandler("T", "bye", [](const TcpRequest&) { return Reply::ok({{"last", true}}).thenDrop(); });
    server().setHandler("T", "silent", [](const TcpRequest&) { return Reply::dropLink(); });
    BlockingLink a, b;
    connectGame(a);
    connectGame(b);
    // A client's connect can succeed before the server has registered the link. Without this wait,
    // the count of 0 at the end could come from a link that was not counted yet.
    ASSERT_TRUE(server().waitForConnections(Side::Game, 2));

    a.send("T", "bye", "null", "bye1");
    auto last = a.receive();
    // The reply has to be read in full before the link ends, which shows that the drop waits for
    // the frames queued ahead of it.
    ASSERT_TRUE(last);
    EXPECT_EQ(body(last)["last"], true);
    EXPECT_TRUE(a.waitClosed());

    b.send("T", "silent", "null", "silent1");
    // dropLink() has no frame to send, so the client sees just the closing.
    EXPECT_TRUE(b.waitClosed());
    EXPECT_EQ(server().connections(Side::Game).size(), 0u);
}

TEST_F(DevServerTest, PushesReachAllLinksOrOne) {
    BlockingLink a, b, chat;
    connectGame(a);
    connectGame(b);
    ASSERT_TRUE(chat.connect(server().chatPort()));
    // A push goes to the links known at that moment. Waiting for both sides first keeps a late
    // registration from losing it, and makes the silence on the chat link meaningful.
    ASSERT_TRUE(server().waitForConnections(Side::Game, 2));
    ASSERT_TRUE(server().waitForConnections(Side::Chat, 1));

    server().push("notifyUpdateMainData", {{"playerInfoVO", {{"gold", 9}}}});
    for (BlockingLink* l : {&a, &b}) {
        auto p = l->receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->callback, "notifyUpdateMainData");
        EXPECT_EQ(p->code, 1);
        EXPECT_EQ(body(p)["playerInfoVO"]["gold"], 9);
    }
    std::string none;
    // Timeout, and not a closed link, is the expected result: the push went to the game side alone
    // and the chat link is still open. The wait is short because it is spent in full on success.
    EXPECT_EQ(chat.receiveBody(none, 100ms), BlockingLink::Result::Timeout);

    const auto ids = server().connections(Side::Game);
    ASSERT_EQ(ids.size(), 2u);
    // The test relies on the ids being in order of connection: a connected first and is front(), b
    // is back(). The message for b is sent first, so mixed-up targets would show in the callbacks.
    server().pushTo(ids.back(), "leaveOnline", {{"type", 2}}, 1);
    server().pushTo(ids.front(), "notifyLvUp", {{"lv", 5}});
    auto toB = b.receive();
    auto toA = a.receive();
    ASSERT_TRUE(toA && toB);
    EXPECT_EQ(toB->callback, "leaveOnline");
    EXPECT_EQ(toA->callback, "notifyLvUp");

    server().drop(ids.front());
    EXPECT_TRUE(a.waitClosed());
    // With a already dropped, this has to close b as well, without being given its id.
    server().dropAll(Side::Game);
    EXPECT_TRUE(b.waitClosed());
}

TEST_F(DevServerTest, BrokenRequestsAreDroppedOrEndTheLink) {
    BlockingLink link;
    connectGame(link);
    // A body whose inner length runs past its end: dropped, the link stays.
    ASSERT_TRUE(link.sendBytes(std::string("\x00\x00\x00\x03\x00\x09x", 7)));
    // The body sent above has 3 bytes: an inner length of 9 and then just one byte, x. A good
    // request follows on the same link, and as frames are read in order, its reply means the
    // broken one has been dealt with.
    auto r = call(link, "LoginAction", "reConnect", {{"sessionKey", "nobody"}}, "reConnect1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->callback, "reConnect1");
    EXPECT_TRUE(logContains("malformed request body"));
    // Only the reConnect counts; a body that cannot be decoded leaves a log line but no record.
    EXPECT_EQ(server().tcpRequests().size(), 1u);

    // A length above the limit: the stream is broken, the link is closed.
    ASSERT_TRUE(link.sendBytes(std::string("\x7f\x00\x00\x00", 4)));
    // The four bytes announce 0x7f000000, or 2130706432, bytes. No body follows, so the server
    // must decide on the length alone. After such a length it cannot tell where the next frame
    // starts.
    EXPECT_TRUE(link.waitClosed());
}

TEST_F(DevServerTest, FramesSplitAcrossWritesAndBatchedInOne) {
    BlockingLink link;
    connectGame(link);
    const std::string one = platform::OrvNetDataSend("LoginAction", "reConnect", "{}", "reConnect1", 998);
    const std::string two = platform::OrvNetDataSend("LoginAction", "reConnect", "{}", "reConnect2", 998);
    const std::string all = one + two;
    // Three bytes end inside the four-byte length, so the server has to keep an incomplete header
    // until more arrives.
    ASSERT_TRUE(link.sendBytes(all.substr(0, 3)));
    // The wait also puts some time between the two writes, which makes it likelier that the server
    // reads the first piece by itself.
    ASSERT_TRUE(server().waitForConnections(Side::Game, 1));
    // This write holds the rest of the first frame and the whole second one, so the server must go
    // on decoding after the first frame instead of waiting for new data.
    ASSERT_TRUE(link.sendBytes(all.substr(3)));
    auto a = link.receive(), b = link.receive();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->callback, "reConnect1");
    EXPECT_EQ(b->callback, "reConnect2");
}

// ---- Chat server ------------------------------------------------------------

TEST_F(DevServerTest, ChatLoginAndLinesToEveryoneEncoded) {
    const std::string key = sessionOf("demo", "demo123");
    BlockingLink me, other;
    ASSERT_TRUE(me.connect(server().chatPort()));
    ASSERT_TRUE(other.connect(server().chatPort()));
    // The callback's spelling is the one the client side uses here; the server returns it
    // unchanged, so it must match letter by letter.
    auto login =
        call(me, "ChatAction", "loginInit", {{"sessionKey", key}, {"name", "钢铁指挥官"}, {"lv", 23}}, "sesseionData");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->callback, "sesseionData");
    EXPECT_EQ(body(login)["state"], 1);
    // The login answer must not repeat the key it was given.
    EXPECT_FALSE(body(login).contains("sessionKey"));
    // Lines reach the links that logged in.
    ASSERT_TRUE(call(other, "ChatAction", "loginInit", {{"sessionKey", sessionOf("novice", "novice123")}},
                     "sesseionData"));

    // The content comes back form-encoded: the space turns into + and the ampersand into %26, so
    // "a b&c" arrives as "a+b%26c". The sender gets its own line too.
    me.send("ChatAction", "sendMsg", Json{{"channel", 1}, {"content", "a b&c"}, {"type", 1}}.dump(), "chat");
    for (BlockingLink* l : {&me, &other}) {
        auto line = l->receive();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->callback, "chat");
        EXPECT_EQ(body(line)["content"], "a+b%26c");
        EXPECT_EQ(body(line)["fromName"], "钢铁指挥官");
    }
    // This form takes a condition instead of the two names and hands back the record that meets
    // it; the side tells that the request came in over the chat port.
    auto rec = server().waitForRequest([](const TcpRecord& r) { return r.method == "sendMsg"; });
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->side, Side::Chat);
}

// ---- HTTP side --------------------------------------------------------------

TEST_F(DevServerTest, EntrancePointsAtItselfAndVersionRepliesAreConfigurable) {
    auto c = http();
    auto res = c.Get("/mbx_assist/getDomains.php");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    Json e = Json::parse(res->body);
    // The base holds the port chosen at start, so the expected addresses are built from it and not
    // written out.
    const std::string base = server().httpBase();
    EXPECT_EQ(e["update"], base + "/");
    EXPECT_EQ(e["login"], base + "/login.do");
    EXPECT_EQ(e["count"], base + "/count.php");
    EXPECT_EQ(e["pay"], base + "/pay/");
    EXPECT_EQ(e["notice"], base + "/notice.php");

    auto apk = c.Get("/version.php?channel_id=998&type=apk&version=1.2.7");
    ASSERT_TRUE(apk);
    EXPECT_EQ(Json::parse(apk->body)["is_update"], 0);
    EXPECT_EQ(Json::parse(apk->body)["exchange_btn"], 1);

    // The reply is set for the type zip only. Its addresses point back to this server, where the
    // next statement puts the version text, with a path that has no leading slash.
    server().world().setVersionReply("zip", {{"is_update", 1},
                                             {"zip_url", base + "/patch/p.zip"},
                                             {"get_version", base + "/patch/v.txt"},
                                             {"zip_size", 3}});
    server().serveFile("patch/v.txt", "2", "text/plain");
    auto zip = c.Get("/version.php?channel_id=998&version=1&type=zip");
    ASSERT_TRUE(zip);
    Json z = Json::parse(zip->body);
    EXPECT_EQ(z["is_update"], 1);
    auto v = c.Get("/patch/v.txt");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->body, "2");

    // Both version requests match, and the type apk shows that the earliest match is returned, not
    // the latest.
    auto rec = server().waitForHttp("version.php");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->fields.at("type"), "apk");
    EXPECT_EQ(rec->verb, "GET");
}

TEST_F(DevServerTest, GuestLoginMakesAGuestAndKnowsItAgain) {
    Json first = postLogin({{"m", "guestLogin"}, {"account", ""}, {"password", ""}});
    ASSERT_EQ(first["status"], true);
    ASSERT_EQ(first["code"], 0);
    const Json d = first["data"];
    EXPECT_FALSE(d["account"].get<std::string>().empty());
    EXPECT_FALSE(d["password"].get<std::string>().empty());
    EXPECT_FALSE(d["sessionKey"].get<std::string>().empty());
    EXPECT_EQ(d["type"], 0);
    EXPECT_EQ(d["chatPort"], server().chatPort());

    // Sending back the account and password that the server made up finds the same guest, but each
    // login gets a session key of its own.
    Json again = postLogin({{"m", "guestLogin"}, {"account", d["account"]}, {"password", d["password"]}});
    EXPECT_EQ(again["code"], 0);
    EXPECT_EQ(again["data"]["account"], d["account"]);
    EXPECT_NE(again["data"]["sessionKey"], d["sessionKey"]);

    // A wrong guest password has its own code, 1006, where the login method answers 1002. It must
    // not create another guest either.
    Json wrong = postLogin({{"m", "guestLogin"}, {"account", d["account"]}, {"password", "nope"}});
    EXPECT_EQ(wrong["code"], 1006);
    EXPECT_EQ(wrong["status"], false);

    auto rec = server().waitForHttp("login.do", "guestLogin");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->fields.at("action"), "login.do");
    EXPECT_EQ(rec->fields.at("channelId"), "998");
    EXPECT_EQ(rec->verb, "POST");
}

TEST_F(DevServerTest, AccountMethodsAndTheirCodes) {
    struct Case {
        httplib::Params fields;
        int code;
    };
    // The cases run in order on one server, so the register of newbie must stand before its login.
    // The codes group by cause: 1001 for a name already taken, 1002 for a wrong account or
    // password, 1005 for empty or unknown values, 1007 for a server under maintenance.
    const Case cases[] = {
        {{{"m", "login"}, {"account", "demo"}, {"password", "demo123"}}, 0},
        {{{"m", "login"}, {"account", "demo"}, {"password", "wrong"}}, 1002},
        {{{"m", "login"}, {"account", "nobody"}, {"password", "x"}}, 1002},
        {{{"m", "login"}, {"account", ""}, {"password", "x"}}, 1005},
        {{{"m", "register"}, {"account", "demo"}, {"password", "x"}}, 1001},
        {{{"m", "register"}, {"account", "newbie"}, {"password", "pw"}}, 0},
        {{{"m", "login"}, {"account", "newbie"}, {"password", "pw"}}, 0},
        {{{"m", "sdkLogin"}, {"sid", "u77"}, {"sign", "tok"}, {"param1", "p"}, {"param2", "c"}, {"param3", "cu"}}, 0},
        {{{"m", "sdkLogin"}, {"sid", ""}, {"sign", "tok"}}, 1005},
        {{{"m", "bindAccount"},
          {"account", "bound"},
          {"password", "pw2"},
          {"oldAccount", "nobody"},
          {"oldPassword", "x"}},
         1002},
        {{{"m", "getServerHost"}, {"serverid", "3"}, {"version", "1.2.7"}}, 1007},
        {{{"m", "getServerHost"}, {"serverid", "99"}, {"version", "1.2.7"}}, 1005},
        {{{"m", "noSuchMethod"}}, 1005},
    };
    for (const auto& c : cases) {
        Json r = postLogin(c.fields);
        // The fields are sorted by name, so the first one is the account where there is one, as in
        // "demo", and otherwise the method m. The dumped reply tells apart cases that share it.
        EXPECT_EQ(r["code"], c.code) << c.fields.begin()->second << " " << r.dump();
        // The status field has to agree with the code: true for 0 and false for the others.
        EXPECT_EQ(r["status"], c.code == 0);
    }
}

TEST_F(DevServerTest, BindTurnsAGuestIntoARegisteredAccount) {
    Json guest = postLogin({{"m", "guestLogin"}, {"account", ""}, {"password", ""}})["data"];
    Json bind = postLogin({{"m", "bindAccount"},
                           {"account", "keeper"},
                           {"password", "pw"},
                           {"oldAccount", guest["account"]},
                           {"oldPassword", guest["password"]}});
    EXPECT_EQ(bind["code"], 0);
    // The type changes from 0 for a guest to 1 for a registered account, and the login below must
    // report the same.
    EXPECT_EQ(bind["data"]["type"], 1);
    Json login = postLogin({{"m", "login"}, {"account", "keeper"}, {"password", "pw"}});
    EXPECT_EQ(login["code"], 0);
    EXPECT_EQ(login["data"]["type"], 1);
    // The old account and password are right this time, so the taken name demo is the only ground
    // for a refusal, and the code is 1001 rather than 1002.
    Json clash = postLogin({{"m", "bindAccount"},
                            {"account", "demo"},
                            {"password", "pw"},
                            {"oldAccount", "keeper"},
                            {"oldPassword", "pw"}});
    EXPECT_EQ(clash["code"], 1001);
}

TEST_F(DevServerTest, ServerListAndHostPointAtTheGamePort) {
    Json list = postLogin({{"m", "getServerList"}, {"version", "1.2.7"}});
    ASSERT_EQ(list["code"], 0);
    const Json& areas = list["data"]["serverList"];
    ASSERT_TRUE(areas.is_array());
    ASSERT_FALSE(areas.empty());
    EXPECT_TRUE(areas[0].contains("name"));
    EXPECT_EQ(areas[0]["servers"][0]["id"], 1);
    // A server that is running has no maintenance field at all, so a reader of the list must test
    // for its presence.
    EXPECT_FALSE(areas[1]["servers"][0].contains("maintenance"));

    Json host = postLogin({{"m", "getServerHost"}, {"serverid", "1"}, {"version", "1.2.7"}});
    ASSERT_EQ(host["code"], 0);
    EXPECT_EQ(host["data"]["host"], "127.0.0.1");
    EXPECT_EQ(host["data"]["port"], server().gamePort());

    // The same server answered with its host just above. Setting the mark at run time has to show
    // in the very next request, without a restart.
    server().world().setMaintenance(1, true);
    EXPECT_EQ(postLogin({{"m", "getServerHost"}, {"serverid", "1"}})["code"], 1007);
}

TEST_F(DevServerTest, StatisticsAreRecordedAndTheNoticeIsText) {
    auto c = http();
    const Json stat{{"server", 1}, {"player_id", 10001}, {"level", 23}, {"type", 1}};
    // The statistics travel as JSON text inside one form field, so the record is parsed again
    // before it is compared.
    auto res = c.Post("/count.php", httplib::Params{{"data", stat.dump()}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto rec = server().waitForHttp("count.php");
    ASSERT_TRUE(rec);
    EXPECT_EQ(Json::parse(rec->fields.at("data")), stat);

    server().world().setNotice("维护公告");
    auto notice = c.Get("/notice.php?channel_id=998&server_id=1");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->body, "维护公告");
    auto nrec = server().waitForHttp("notice.php");
    ASSERT_TRUE(nrec);
    // The values of a GET query land in the same fields map as those of a posted form.
    EXPECT_EQ(nrec->fields.at("server_id"), "1");
}

TEST_F(DevServerTest, HttpHandlerReplacementStatusDelayAndDrop) {
    // A handler is kept under the path and the method m together, which is why the login request
    // after it still gets the built-in answer.
    server().setHttpHandler("login.do", "getServerList", [](const HttpRequest&) { return HttpReply::login(1234); });
    EXPECT_EQ(postLogin({{"m", "getServerList"}})["code"], 1234);
    // Other methods of the same path keep their handlers.
    EXPECT_EQ(postLogin({{"m", "login"}, {"account", "demo"}, {"password", "demo123"}})["code"], 0);

    // The empty method covers a path whose requests carry no m. Each further call for the same
    // path replaces the handler set before.
    server().setHttpHandler("mbx_assist/getDomains.php", "", [](const HttpRequest&) {
        HttpReply r = HttpReply::text("busy");
        r.status = 503;
        return r;
    });
    auto c = http();
    auto busy = c.Get("/mbx_assist/getDomains.php");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);

    server().setHttpHandler("mbx_assist/getDomains.php", "", [](const HttpRequest&) {
        HttpReply r = HttpReply::json({{"update", "x"}});
        r.drop = true;
        return r;
    });
    auto cut = c.Get("/mbx_assist/getDomains.php");
    // A dropped connection yields no response object at all, unlike the 503 above, which is a
    // complete answer with an error status.
    EXPECT_FALSE(cut);

    server().setHttpHandler("mbx_assist/getDomains.php", "", [](const HttpRequest&) {
        HttpReply r = HttpReply::json({});
        r.delay = 2000ms;
        return r;
    });
    auto impatient = http();
    // The second number is in microseconds: 200000 is 0.2 s, well below the handler's delay of 2
    // s. A separate client is used so that c keeps its 5 s.
    impatient.set_read_timeout(0, 200000);
    EXPECT_FALSE(impatient.Get("/mbx_assist/getDomains.php"));

    EXPECT_EQ(c.Get("/no/such/path")->status, 404);
    // Clears the HTTP replacements as well as those of the game side; the entrance address answers
    // with 200 again.
    server().restoreDefaults();
    EXPECT_EQ(c.Get("/mbx_assist/getDomains.php")->status, 200);
}

TEST_F(DevServerTest, RecordsClearAndCount) {
    BlockingLink link;
    connectGame(link);
    // The link has no session, so these heartbeats are refused with -2, but they are recorded all
    // the same. A call returns after its reply, so the count can be checked without a wait.
    call(link, "PlayerAction", "heart", nullptr, "heart1");
    call(link, "PlayerAction", "heart", nullptr, "heart2");
    EXPECT_EQ(server().countRequests("PlayerAction", "heart"), 2u);
    server().clearRecords();
    EXPECT_TRUE(server().tcpRequests().empty());
    // Nothing is expected here, so the wait is cut to 50 ms; a record left over from before the
    // clearing would end it at once.
    EXPECT_FALSE(server().waitForRequest("PlayerAction", "heart", 50ms));
    call(link, "PlayerAction", "heart", nullptr, "heart3");
    EXPECT_EQ(server().waitForRequest("PlayerAction", "heart")->callback, "heart3");
}

// ---- Pay order ----------------------------------------------------------------

TEST_F(DevServerTest, PayOrderTravelsEncryptedWithDollarsForPlus) {
    const std::string key(32, 'k'), iv(16, 'v');
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("devserver-aes-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto settings = dir / "crypto.json";
    // The stream is a temporary: it is destroyed at the end of this statement, which writes out
    // and closes the file before the server reads it.
    std::ofstream(settings) << Json{{"aes_key", key}, {"aes_iv", iv}}.dump();
    Options o;
    o.aesSettings = settings.string();
    // Takes the place of the server from SetUp, which was started without these settings.
    startWith(o);

    platform::AesHelper aes;  // the client's side of the same setting
    ASSERT_TRUE(aes.setKey(key, iv));
    // Find an order whose cipher text holds a "+", so the substitution is exercised.
    Json order;
    std::string cipher;
    // A new product_id changes the plain text and with it the cipher text. The loop ends at the
    // first one with a plus sign, so order and cipher still belong together afterwards.
    for (int i = 0; i < 200 && cipher.find('+') == std::string::npos; ++i) {
        order = {{"server_id", 1},  {"channel_id", "998"}, {"player_id", 10001},
                 {"product_id", i}, {"order_amt", 600},    {"create_time", 1700000000}};
        cipher = aes.aesEncrypt(order.dump());
    }
    ASSERT_NE(cipher.find('+'), std::string::npos);
    std::string wire = cipher;
    // A plus sign in form data can be read as a space, so each becomes three dollar signs: "a+b"
    // is sent as "a$$$b". The search goes on 3 places further, just behind the inserted text.
    for (size_t at = wire.find('+'); at != std::string::npos; at = wire.find('+', at + 3)) wire.replace(at, 1, "$$$");

    auto c = http();
    auto res = c.Post("/pay/interface.php?act=create_order_sn", httplib::Params{{"data", wire}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    std::string back = res->body;
    EXPECT_EQ(back.find('+'), std::string::npos);
    // The way back: "a$$$b" shrinks to "a+b", so the search moves on by 1, not 3. Stepping further
    // could skip the start of a following group.
    for (size_t at = back.find("$$$"); at != std::string::npos; at = back.find("$$$", at + 1)) back.replace(at, 3, "+");
    auto plain = aes.aesUncrypt(back);
    ASSERT_TRUE(plain);
    Json reply = Json::parse(*plain);
    EXPECT_EQ(reply["ret"], 1);
    EXPECT_FALSE(reply["order_sn"].get<std::string>().empty());
    EXPECT_TRUE(reply.contains("param"));

    // One order equal to the original shows that the server undid the substitution and decrypted
    // the text with the same key.
    ASSERT_EQ(server().world().payOrders().size(), 1u);
    EXPECT_EQ(server().world().payOrders()[0], order);
    auto rec = server().waitForHttp("pay/interface.php");
    ASSERT_TRUE(rec);
    // The act stands in the query of a POST, so the fields hold query values together with those
    // of the form.
    EXPECT_EQ(rec->fields.at("act"), "create_order_sn");

    // Text that does not decrypt to an order is refused with status 400 and must not bring the
    // server down.
    auto bad = c.Post("/pay/interface.php?act=create_order_sn", httplib::Params{{"data", "garbage"}});
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    std::filesystem::remove_all(dir);
}

// ---- Life cycle -----------------------------------------------------------------

TEST_F(DevServerTest, FixedPortsStopAndRestart) {
    // The ports are noted while the server runs, because the restart below asks for exactly these.
    const int http = server().httpPort(), game = server().gamePort(), chat = server().chatPort();
    EXPECT_GT(http, 0);
    EXPECT_GT(game, 0);
    EXPECT_GT(chat, 0);
    EXPECT_NE(game, chat);
    server().stop();
    // The second call is on purpose: stopping a stopped server has to do nothing.
    server().stop();
    EXPECT_FALSE(server().running());

    Options o;
    o.httpPort = http;
    o.gamePort = game;
    o.chatPort = chat;
    // Binding the same numbers right after the stop works only if the first server has really let
    // go of its ports.
    startWith(o);
    EXPECT_EQ(server().httpPort(), http);
    EXPECT_EQ(server().gamePort(), game);
    BlockingLink link;
    EXPECT_TRUE(link.connect(game));

    // A taken port is refused with an error naming it.
    Options clash;
    clash.gamePort = game;
    // Constructing a server does not bind anything yet; the conflict over the game port shows up
    // in start(), so only that call stands in the try block.
    DevServer second(clash);
    try {
        second.start();
        FAIL() << "a taken port was bound";
    } catch (const std::runtime_error& e) {
        // The port number must appear as digits in the message, so that the user can see which of
        // the three settings clashes.
        EXPECT_NE(std::string(e.what()).find(std::to_string(game)), std::string::npos);
    }
}

TEST_F(DevServerTest, BadFixtureFolderIsReported) {
    Options o;
    o.fixtures = "/nonexistent/fixtures";
    o.log = [](std::string_view) {};
    DevServer s(o);
    // This server is separate from the fixture's running one. Its folder is checked in start(),
    // which throws and must leave it marked as not running.
    EXPECT_THROW(s.start(), std::runtime_error);
    EXPECT_FALSE(s.running());
}

// Needs no fixture, as it makes its own servers. Whether stop() overtakes work that start() has
// just set going depends on timing, so the pair is repeated 20 times; a hang would show as a test
// that does not end.
TEST(DevServerLifeCycle, StopRightAfterStartDoesNotHang) {
    for (int i = 0; i < 20; ++i) {
        Options o;
        o.log = [](std::string_view) {};
        DevServer s(o);
        s.start();
        s.stop();
        EXPECT_FALSE(s.running());
    }
}
