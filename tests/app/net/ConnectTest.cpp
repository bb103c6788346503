/*
 * Drives Connect against a loopback server and checks both ends: what the server recorded, and
 * which callbacks, dialogs, wait layers and log lines the client produced. A typical test sets a
 * server handler, connects, sends, and then calls deliver() so that the client polls and reads the
 * answer. The fixture holds the state that the checks read, such as the list of connects, the
 * guide's entries and the count of login scenes. Time-outs and reconnect pauses pass through
 * advance(), so the order of sends, deliveries and advances decides the outcome. A second fixture
 * adds a polling loop for frames that arrive in pieces or on a link that changes.
 */
#include "app/net/Connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/OrvNet/OrvSocketTCP.h"
#include "app/support/FakeSdkBridge.h"
#include "app/net/RequestFixture.h"
#include "app/net/SDKPlatform.h"
#include "app/util/JsonRecord.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Clock.h"
#include "platform/OrvNetData.h"
#include "support/DeepJson.h"
#include "support/LoopbackServer.h"

using devserver::Frame;
using devserver::Reply;
using devserver::TcpRecord;
using devserver::TcpRequest;
using Strings = std::vector<std::string>;

namespace {

// Leaves a request unanswered. The server still records it, so waitForRequest() can find it while
// the client goes on waiting.
Reply silent(const TcpRequest&) { return Reply::none(); }

}  // namespace

// Adds the steps for losing a link to the shared fixture. The inherited `connects` gets one entry
// per run of the on-connected callback, true when the run follows a silent reconnect.
class ConnectTest : public RequestFixture {
protected:
    // Makes the link carry a request, so that losing it reopens it.
    void carryARequest() {
        server().setHandler("PlayerAction", "heart", silent);
        // The last argument is the wait flag; false keeps the wait layer out of tests that count
        // layers.
        Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
        // Waiting for the server's record makes sure the request really crossed this link before a
        // test breaks it.
        ASSERT_TRUE(server().waitForRequest("PlayerAction", "heart"));
    }
    // Drops the server's end of the current link and polls until the client
    // has reconnected (the on-connected callback has run once more).
    void dropAndReconnect() {
        // Taken before the drop, so that before + 1 can only be reached by a callback run that
        // follows it.
        const size_t before = connects.size();
        // serverLink() names the current link, so it has to be read before the client reconnects.
        server().drop(serverLink());
        // No frame is expected here, only the close, which the client notices when it polls.
        deliver(0, true);
        waitConnects(before + 1);
    }
    // Connects, carries a request and stops the server; returns the link
    // once the client has the server's close waiting to be read.
    std::shared_ptr<OrvSocketTCP> linkOfAStoppedServer() {
        connect();
        carryARequest();
        // Holding the old link lets a test tell it from the one that later takes its place in
        // Connect.
        auto lost = Connect::getSocket();
        server().stop();
        // Zero bytes and true wait for the close alone. This is an EXPECT because the ASSERT
        // macros return without a value and so cannot be used in a function that returns one.
        EXPECT_TRUE(waitForIncoming(lost->tcp().nativeHandle(), 0, true));
        return lost;
    }
};

// ---- numbering and sending ----------------------------------------------------

TEST_F(ConnectTest, RequestsAreNumberedPerLinkAfterTheirMethod) {
    server().setHandler("PlayerAction", "heart", silent);
    connect();
    // Twelve sends take the number to two digits: it is appended to the method as plain decimal
    // text, giving heart1 up to heart12.
    for (int i = 0; i < 12; ++i) Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    auto twelfth = server().waitForRequest([](const TcpRecord& r) { return r.callback == "heart12"; });
    ASSERT_TRUE(twelfth);
    EXPECT_EQ(twelfth->action, "PlayerAction");
    // This test installs no SDK bridge, and 998 is the channel that goes out then; the next test
    // gets another one from its fake bridge.
    EXPECT_EQ(twelfth->channel, 998);
    EXPECT_EQ(Connect::getMessageCount(), 12);

    // Connecting again makes a new link, and the numbering starts over with it.
    connect();
    const int second = serverLink();
    Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    // The first link also carried a heart1, and the server keeps the records of both, so the
    // search has to go by connection.
    auto first = server().waitForRequest([second](const TcpRecord& r) { return r.connection == second; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->callback, "heart1");
}

// The factory has to be in place before reload(), and both before the send, for the frame to carry
// the fake bridge's id.
TEST_F(ConnectTest, FramesCarryTheChannelSdkIdAsANumber) {
    server().setHandler("PlayerAction", "heart", silent);
    SDKPlatform::setBridgeFactory([] { return std::make_unique<FakeSdkBridge>(); });
    SDKPlatform::reload();
    connect();
    Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    auto sent = server().waitForRequest("PlayerAction", "heart");
    // Reset before the assertion: a failing ASSERT_TRUE leaves the test at once, and the fake
    // bridge would stay installed for the tests after it.
    SDKPlatform::reset();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->channel, 204);
}

// The four bodies go out under one method, so the request number ties a record to its case: the
// third case, for example, is found as body3. In the last case each of the two bad bytes becomes
// its own replacement character, three bytes long in UTF-8.
TEST_F(ConnectTest, TheBodyIsTheJsonTextOfTheData) {
    const struct {
        Json data;
        std::string text;
    } cases[] = {
        {Json(), "null"},
        {Json::object(), "{}"},
        {Json{{"useGoldConfirm", 0}}, R"({"useGoldConfirm":0})"},
        // Text that is not UTF-8 goes out replaced, never as an exception.
        {Json{{"name", std::string("\xff\xfe")}}, "{\"name\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
    };
    server().setHandler("TestAction", "body", silent);
    connect();
    // Runs in step with the link's own count, which starts at zero on the link just connected.
    int n = 0;
    for (const auto& c : cases) {
        Connect::sendMsg("TestAction", "body", c.data, {}, false);
        const std::string name = "body" + std::to_string(++n);
        auto r = server().waitForRequest([&name](const TcpRecord& rec) { return rec.callback == name; });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->json, c.text);
    }
}

// Sends without ever calling connect(). The failure callback must run inside sendMsg() itself,
// since nothing is polled before `failures` is checked.
TEST_F(ConnectTest, WithoutALinkNothingIsNumberedShownOrCalled) {
    std::vector<int> failures;
    // Compared with its own earlier value, so the check does not depend on where the count stood
    // before.
    const int count = Connect::getMessageCount();
    Connect::sendMsg(
        "PlayerAction", "heart", Json(), [](const Json&) { FAIL(); }, true,
        [&](int code) { failures.push_back(code); });
    EXPECT_EQ(Connect::getMessageCount(), count);
    EXPECT_EQ(waitLayers(), 0);
    EXPECT_EQ(failures, std::vector<int>{Connect::kFailNoLink});
    // Past the 10 s time-out: a request that was refused for want of a link must not have started
    // one.
    advance(11);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

// ---- the wait layer and the time-out ---------------------------------------------

TEST_F(ConnectTest, OneWaitLayerThatTheFirstReplyRemovesWhileTheSecondKeepsItsTimeout) {
    server().setHandler("TestAction", "answered", [](const TcpRequest&) { return Reply::ok({{"n", 1}}); });
    server().setHandler("TestAction", "silent", silent);
    connect();
    Strings replies;
    Connect::sendMsg("TestAction", "answered", Json(), [&](const Json&) { replies.push_back("answered"); });
    Connect::sendMsg("TestAction", "silent", Json(), [&](const Json&) { replies.push_back("silent"); });
    // Both sends ask for a layer, as the wait flag is on by default, yet they share one.
    EXPECT_EQ(waitLayers(), 1);
    // The link keeps its order, so once the second request is in, the first has been received as
    // well.
    ASSERT_TRUE(server().waitForRequest("TestAction", "silent"));

    deliver();
    EXPECT_EQ(replies, Strings{"answered"});
    EXPECT_EQ(waitLayers(), 0);

    // The requests went out 0.1 s ago (the delivery's poll); their time-out is 10 s.
    advance(9.8);
    EXPECT_EQ(PromptView::currentPage(), nullptr) << "no time-out at 9.9 s";
    advance(0.2);
    EXPECT_EQ(dialogText(), text("timeout")) << "the time-out by 10.1 s";
    // Log lines use the numbered name; the silent request was the second on this link, hence
    // silent2.
    EXPECT_TRUE(logContains("no reply to silent2"));
    EXPECT_FALSE(logContains("no reply to answered1"));
}

// The wait layer is not tied to the request that opened it. The heartbeat asked for none, yet its
// reply closes the layer while the silent request is still pending.
TEST_F(ConnectTest, AReplyWithoutTheWaitFlagRemovesTheWaitLayerOfAnotherRequest) {
    server().setHandler("TestAction", "silent", silent);
    server().setHandler("PlayerAction", "heart", [](const TcpRequest&) { return Reply::ok({{"code", 0}}); });
    connect();
    Connect::sendMsg("TestAction", "silent");
    EXPECT_EQ(waitLayers(), 1);
    Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    deliver();
    EXPECT_EQ(waitLayers(), 0);
}

// Opens the layer directly, without a request, and checks by a probe tap that touches below it are
// blocked until closeLoad().
TEST_F(ConnectTest, TheWaitLayerSitsAboveDialogsBlocksTouchesAndLoopsItsTimeline) {
    auto layer = Connect::openLoad();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), Connect::kWaitLayerZOrder);
    EXPECT_FALSE(probeTapGetsThrough());

    auto spinner = layer->seekNodeByName("Image_spinner");
    ASSERT_NE(spinner, nullptr) << "the layout did not load";
    std::vector<float> angles;
    // Samples 6 and 7 are taken at 2.8 s and 3.2 s, at different points of the one-second loop. A
    // timeline that played only once would have stopped by then and give equal angles.
    for (int i = 0; i < 8; ++i) {
        advance(0.4);
        angles.push_back(spinner->getRotation());
    }
    // Still turning after several passes of its one-second loop.
    EXPECT_NE(angles[6], angles[7]);

    // A second openLoad() adds no layer and is not counted, so the single closeLoad() below is
    // enough.
    EXPECT_EQ(Connect::openLoad()->getName(), Connect::kWaitLayerName);
    EXPECT_EQ(waitLayers(), 1);
    Connect::closeLoad();
    EXPECT_EQ(waitLayers(), 0);
    EXPECT_TRUE(probeTapGetsThrough());
}

// A time-out removes the layer, shows the dialog and reports the failure, but it does not forget
// the reply callback. A late answer therefore still reaches the caller, who has to cope with a
// failure followed by a reply.
TEST_F(ConnectTest, AReplyAfterItsTimeoutStillRunsItsCallbackAndTellsTheGuide) {
    server().setHandler("TestAction", "slow", silent);
    connect();
    Json got;
    std::vector<int> failures;
    Connect::sendMsg(
        "TestAction", "slow", Json(), [&](const Json& d) { got = d; }, true,
        [&](int code) { failures.push_back(code); });
    auto req = server().waitForRequest("TestAction", "slow");
    ASSERT_TRUE(req);
    // Nothing was polled since the send, so the two advances stop at 9.9 s and 10.1 s, on either
    // side of the 10 s limit.
    advance(9.9);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(failures.empty());
    advance(0.2);
    EXPECT_EQ(dialogText(), text("timeout"));
    EXPECT_EQ(waitLayers(), 0);
    EXPECT_EQ(failures, std::vector<int>{Connect::kFailTimeout});

    Frame late;
    // A reply is matched to its request by the callback name alone, so a hand-made frame with the
    // recorded name counts as the answer.
    late.name = req->callback;
    late.body = {{"late", true}};
    server().sendFrame(req->connection, late);
    deliver();
    EXPECT_EQ(got, (Json{{"late", true}}));
    // The guide is told action and method without the request number.
    EXPECT_EQ(guide, Strings{"TestAction.slow"});
    EXPECT_FALSE(logContains("late")) << "reply bodies stay out of the log";
}

// The first frame uses up the callback, so the second finds none: neither the callback nor the
// guide hears of the reply twice.
TEST_F(ConnectTest, ASecondFrameOfOneCallbackNameIsIgnored) {
    server().setHandler("TestAction", "twice", [](const TcpRequest&) { return Reply::ok({{"n", 1}}).twice(); });
    connect();
    int calls = 0;
    Connect::sendMsg("TestAction", "twice", Json(), [&](const Json&) { ++calls; });
    // Both frames must have been read before the count means anything; with one delivered, the
    // test would pass without meeting the duplicate.
    deliver(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(guide, Strings{"TestAction.twice"});
}

// ---- pushes ---------------------------------------------------------------------

TEST_F(ConnectTest, RegisterWithoutALinkRegistersNothing) {
    // register_() needs a link. Without one the entry is not even stored for later, so connecting
    // afterwards does not bring the handler to life.
    int calls = 0;
    Connect::register_("notifyLvUp", [&](const Json&, int) { ++calls; });
    EXPECT_TRUE(Connect::registeredNames().empty());
    connect();
    server().pushTo(serverLink(), "notifyLvUp", {{"lv", 2}});
    deliver();
    EXPECT_EQ(calls, 0);
}

// The entry is replaced rather than added to, so the push yields one line and not two. The handler
// gets the body and the frame's result code, here 1.
TEST_F(ConnectTest, ASecondRegisterOfANameReplacesTheFirstHandler) {
    connect();
    Strings got;
    Connect::register_("notifyLvUp", [&](const Json&, int) { got.push_back("first"); });
    Connect::register_("notifyLvUp", [&](const Json& d, int code) {
        got.push_back("second " + d.dump() + " " + std::to_string(code));
    });
    server().pushTo(serverLink(), "notifyLvUp", {{"lv", 2}}, 1);
    deliver();
    EXPECT_EQ(got, Strings{R"(second {"lv":2} 1)"});
}

// register_() has already attached the handler to the current link. If registerAllMsg() attached
// it again, the two calls would raise the count for one push to 3.
TEST_F(ConnectTest, RegisterAllMsgAttachesAnEntryToALinkOnlyOnce) {
    connect();
    int calls = 0;
    Connect::register_("notifyLvUp", [&](const Json&, int) { ++calls; });
    Connect::registerAllMsg();
    Connect::registerAllMsg();
    server().pushTo(serverLink(), "notifyLvUp", {{"lv", 2}});
    deliver();
    EXPECT_EQ(calls, 1);
}

// ---- losing the link --------------------------------------------------------------

TEST_F(ConnectTest, ALostLinkIsReopenedSilentlyAndTheSessionStartGoesOutOnTheNewOne) {
    server().setHandler("LoginAction", "initLogin", [](const TcpRequest&) { return Reply::ok({{"state", 1}}); });
    // Sends the session start from the on-connected callback, so it goes out on the first link and
    // again on the one that replaces it.
    onConnected = [](bool isReconnect) {
        Connect::sendMsg("LoginAction", "initLogin", Json{{"isReconnect", isReconnect}}, {}, false);
    };
    connect();
    deliver();
    const int first = serverLink();
    int pushes = 0;
    Connect::register_("notifyLvUp", [&](const Json&, int) { ++pushes; });
    // A request with the wait flag that the lost link never answers.
    server().setHandler("TestAction", "lost", silent);
    // Opens a wait layer, which has to disappear with the link although no reply ever comes.
    Connect::sendMsg("TestAction", "lost");
    ASSERT_TRUE(server().waitForRequest("TestAction", "lost"));

    dropAndReconnect();
    EXPECT_EQ(connects, (std::vector<bool>{false, true}));
    EXPECT_EQ(waitLayers(), 0);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    const int second = serverLink();
    ASSERT_NE(second, first);
    auto start = server().waitForRequest(
        [second](const TcpRecord& r) { return r.connection == second && r.method == "initLogin"; });
    ASSERT_TRUE(start);
    // The new link counts from one again, so the session start is initLogin1 here as it was on the
    // first link.
    EXPECT_EQ(start->callback, "initLogin1");
    EXPECT_EQ(start->data, (Json{{"isReconnect", true}}));
    // Adds up booleans, one for each session start recorded on the first link. It stays at 1
    // because the second start went to the new link only.
    size_t onFirst = 0;
    for (const auto& r : server().tcpRequests()) onFirst += r.connection == first && r.method == "initLogin";
    EXPECT_EQ(onFirst, 1u);

    // The push handlers wait for the session start to attach them again.
    deliver();
    server().pushTo(second, "notifyLvUp", {{"lv", 3}});
    deliver();
    EXPECT_EQ(pushes, 0);
    // Attaches the stored handlers to the current link. The push with lv 3 came before this and
    // was lost, so only lv 4 is counted.
    Connect::registerAllMsg();
    server().pushTo(second, "notifyLvUp", {{"lv", 4}});
    deliver();
    EXPECT_EQ(pushes, 1);

    // The request pending on the lost link ends with its time-out, 10 s after it was sent.
    advance(10);
    EXPECT_EQ(dialogText(), text("timeout"));
}

// The request count decides whether a lost link is reopened. Nothing was sent here, so Connect
// keeps the same closed link and the callback does not run again.
TEST_F(ConnectTest, ALinkThatCarriedNoRequestIsNotReopened) {
    connect();
    auto link = Connect::getSocket();
    server().drop(serverLink());
    deliver(0, true);
    // Leaves time for a reopening to show; in other tests the first attempt follows the loss
    // within a tick.
    advance(1);
    EXPECT_EQ(Connect::getSocket(), link);
    EXPECT_EQ(connects.size(), 1u);
}

// On the first link notifyOld is the second listener, after the session start. On the new link
// notifyNew takes that same place, because notifyOld was never attached there. Removing by the old
// number would silently cut off notifyNew.
TEST_F(ConnectTest, UnregisterAfterAnUnresumedReconnectTouchesNoListenerOfTheNewLink) {
    server().setHandler("LoginAction", "initLogin", [](const TcpRequest&) { return Reply::ok({{"state", 1}}); });
    int sessionReplies = 0;
    // Does not call registerAllMsg() when the reply comes, which leaves notifyOld stored but
    // unattached after the reconnect.
    onConnected = [&](bool) {
        Connect::sendMsg(
            "LoginAction", "initLogin", Json(), [&](const Json&) { ++sessionReplies; }, false);
    };
    connect();
    deliver();
    Strings got;
    Connect::register_("notifyOld", [&](const Json&, int) { got.push_back("old"); });
    carryARequest();
    dropAndReconnect();
    deliver();
    // One reply per link, which shows that the new link has already handed out a listener number.
    EXPECT_EQ(sessionReplies, 2);

    // The new link's listeners are numbered afresh: the old entry's number now
    // belongs to this one.
    Connect::register_("notifyNew", [&](const Json&, int) { got.push_back("new"); });
    Connect::unregister("notifyOld");
    EXPECT_EQ(Connect::registeredNames(), Strings{"notifyNew"});
    server().pushTo(serverLink(), "notifyOld", Json::object());
    server().pushTo(serverLink(), "notifyNew", Json::object());
    // Waits for both pushes, so the missing "old" entry means the frame was read and ignored, not
    // that it was still on its way.
    deliver(2);
    EXPECT_EQ(got, Strings{"new"});
}

TEST_F(ConnectTest, AFailedReconnectIsFollowedByTheNextAfterAShortPauseWithoutADialog) {
    auto lost = linkOfAStoppedServer();
    // One tick is enough for the client to read the waiting close and start its first attempt.
    advance(OrvSocketTCP::SOCKET_TICK_TIME);
    auto firstTry = Connect::getSocket();
    ASSERT_NE(firstTry, lost);
    // Each attempt takes its 3 s; the pause after it is a fraction of a second at first.
    advance(OrvSocketTCP::SOCKET_CONNECT_FAIL_TIMEOUT + 0.2);
    auto secondTry = Connect::getSocket();
    EXPECT_NE(secondTry, firstTry);
    EXPECT_NE(secondTry, nullptr);
    advance(OrvSocketTCP::SOCKET_CONNECT_FAIL_TIMEOUT + 0.4);
    EXPECT_NE(Connect::getSocket(), secondTry);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_EQ(waitLayers(), 0);
    // A failed attempt does not run the on-connected callback, so only the original connect is
    // listed.
    EXPECT_EQ(connects.size(), 1u);
}

// Unlike a lost link, a first connect that fails is reported to the player and not tried again.
TEST_F(ConnectTest, AFailedFirstConnectShowsItsDialogAndStaysFailed) {
    LoopbackServer refusing(LoopbackServer::Kind::Refusing);
    ASSERT_TRUE(refusing.ok());
    // Passes its own callback, so that the empty `connects` at the end proves it never ran.
    Connect::conect("127.0.0.1", refusing.port(), [this](bool r) { connects.push_back(r); });
    EXPECT_EQ(waitLayers(), 1);
    auto link = Connect::getSocket();
    Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    advance(OrvSocketTCP::SOCKET_CONNECT_FAIL_TIMEOUT + 0.1);
    EXPECT_EQ(dialogText(), text("connect_error"));
    EXPECT_EQ(waitLayers(), 0);
    // Though the link had a request numbered on it, it is not reopened.
    advance(OrvSocketTCP::SOCKET_CONNECT_FAIL_TIMEOUT + 0.1);
    EXPECT_EQ(Connect::getSocket(), link);
    Connect::sendMsg("PlayerAction", "heart", Json(), {}, false);
    // The failed link still counts as a link: the sends before and after the failure were both
    // numbered on it, which gives 2.
    EXPECT_EQ(Connect::getMessageCount(), 2);
    EXPECT_TRUE(connects.empty());
}

// ---- result codes -----------------------------------------------------------------

TEST_F(ConnectTest, ALoginCodeShowsItsPromptThenTheLoginSceneWhoseCleanUpClosesTheLinkForGood) {
    const struct {
        int code;
        const char* key;
    } cases[] = {{-1, "Prompt_36"}, {-3, "Prompt_37"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = loginScenes;
        // Capturing the case by reference works because the handler is set anew in each round and
        // `cases` outlives the loop.
        server().setHandler("TestAction", "login", [&c](const TcpRequest&) { return Reply::withCode(c.code); });
        connect();
        bool ran = false;
        Connect::sendMsg("TestAction", "login", Json(), [&](const Json&) { ran = true; });
        deliver();
        EXPECT_FALSE(ran);
        EXPECT_EQ(dialogText(), text(c.key));
        // The scene change waits for the player to confirm the dialog; the code alone does not
        // cause it.
        EXPECT_EQ(loginScenes, before);
        // Held weakly, so the test does not keep the link alive itself. Afterwards the link may be
        // destroyed or merely closed, and both are accepted below.
        std::weak_ptr<OrvSocketTCP> link = Connect::getSocket();

        tapDialogOk();
        EXPECT_EQ(loginScenes, before + 1);
        EXPECT_EQ(Connect::getSocket(), nullptr);
        frame();
        // A reconnect would have started within this second.
        advance(1);
        // Closed without an event: no reconnect follows.
        EXPECT_EQ(Connect::getSocket(), nullptr);
        if (auto s = link.lock()) {
            EXPECT_FALSE(s->isConnected());
        }
        EXPECT_TRUE(guide.empty());
    }
    EXPECT_EQ(connects, (std::vector<bool>{false, false}));
}

// 7777 has no prompt of its own, so the dialog falls back to the bare number. The failure callback
// gets the server's code itself, not one of Connect's kFail values.
TEST_F(ConnectTest, OtherCodesShowTheirPromptAndNeverRunTheCallback) {
    server().setHandler("TestAction", "fail", [](const TcpRequest&) { return Reply::withCode(7777); });
    connect();
    std::vector<int> failures;
    Connect::sendMsg(
        "TestAction", "fail", Json(), [](const Json&) { FAIL(); }, true, [&](int code) { failures.push_back(code); });
    deliver();
    EXPECT_EQ(dialogText(), "error code:7777");
    EXPECT_EQ(failures, std::vector<int>{7777});
    EXPECT_TRUE(guide.empty());
}

// Code -2 shows no dialog. The client offers its session key in a reConnect request and the state
// in the answer decides: 0 runs the on-connected callback again with false, so `connects` becomes
// {false, false}, while 3 leaves the single entry.
TEST_F(ConnectTest, CodeMinusTwoOffersTheSessionKeyAndStateZeroRerunsTheSessionStart) {
    const struct {
        int state;
        std::vector<bool> connects;
    } cases[] = {{0, {false, false}}, {3, {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The whole list is compared below, so entries from the previous case have to go.
        connects.clear();
        server().setHandler("TestAction", "lost", [](const TcpRequest&) { return Reply::withCode(-2); });
        server().setHandler("LoginAction", "reConnect", [&c](const TcpRequest&) {
            return Reply::ok({{"state", c.state}});
        });
        connect();
        Connect::sendMsg("TestAction", "lost");
        deliver();
        EXPECT_EQ(PromptView::currentPage(), nullptr);
        // A wait layer is up while the offer is unanswered; the reply to it takes it away.
        EXPECT_EQ(waitLayers(), 1);
        auto re = server().waitForRequest(
            [&](const TcpRecord& r) { return r.method == "reConnect" && r.connection == serverLink(); });
        ASSERT_TRUE(re);
        // Number 2, as the offer follows lost1 on the same link.
        EXPECT_EQ(re->callback, "reConnect2");
        EXPECT_EQ(re->data, (Json{{"sessionKey", "session-under-test"}}));
        // The first delivery brought the -2; this one brings the answer to the offer.
        deliver();
        EXPECT_EQ(connects, c.connects);
        EXPECT_EQ(waitLayers(), 0);
    }
    // The session key goes out on the wire only.
    EXPECT_FALSE(logContains("session-under-test"));
}

// If a -2 to the offer led to another offer, client and server would go round without end. One
// offer is the limit here, and the wait layer must not stay behind.
TEST_F(ConnectTest, CodeMinusTwoToTheOfferItselfEndsTheOffers) {
    server().setHandler("TestAction", "lost", [](const TcpRequest&) { return Reply::withCode(-2); });
    server().setHandler("LoginAction", "reConnect", [](const TcpRequest&) { return Reply::withCode(-2); });
    connect();
    Connect::sendMsg("TestAction", "lost");
    deliver();
    ASSERT_TRUE(server().waitForRequest("LoginAction", "reConnect"));
    deliver();
    // The link keeps its order: once the marker is in, an offer sent before it is too.
    server().setHandler("TestAction", "marker", silent);
    Connect::sendMsg("TestAction", "marker", Json(), {}, false);
    ASSERT_TRUE(server().waitForRequest("TestAction", "marker"));
    EXPECT_EQ(server().countRequests("LoginAction", "reConnect"), 1u);
    EXPECT_EQ(waitLayers(), 0);
    EXPECT_EQ(connects.size(), 1u);
}

// ---- what a server may send ---------------------------------------------------------


class ConnectInputTest : public ConnectTest {
protected:
    // Lets the socket read until `done` holds: each round waits on the kernel
    // for bytes, then runs one poll. Frames too big for the fixture's peek
    // arrive in pieces.
    bool readUntil(const std::function<bool()>& done, int rounds = 400) {
        // The condition is tested before each round and once more on return, so the result of the
        // last poll still counts. The limit of 400 rounds turns a frame that never comes into a
        // failure instead of a hang.
        for (int i = 0; i < rounds && !done(); ++i) {
            // The socket is fetched anew in each round because a reconnect may replace it. With no
            // link there is nothing to wait on, but time still advances.
            if (auto sock = Connect::getSocket()) waitForIncoming(sock->tcp().nativeHandle(), 1, false, 20);
            advance(OrvSocketTCP::SOCKET_TICK_TIME);
        }
        return done();
    }
};

TEST_F(ConnectInputTest, AFrameNestedAHundredThousandDeepIsDroppedWithALogLineAndReadingGoesOn) {
    const struct {
        const char* what;
        bool objects;
        bool push;
    } cases[] = {
        {"objects in a push", true, true},
        {"arrays in a push", false, true},
        {"objects in a reply", true, false},
        {"arrays in a reply", false, false},
    };
    connect();
    int pushes = 0;
    Connect::register_("notifyDeep", [&](const Json&, int) { ++pushes; });
    Connect::register_("notifyAfter", [&](const Json&, int) { ++pushes; });
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The nesting is in the raw JSON text, which is sent as it is instead of being built as a
        // Json value.
        const std::string deep = nestedJson(c.objects, 100000);
        std::string deepName = "notifyDeep";
        int replies = 0;
        if (c.push) {
            devserver::Frame f;
            f.name = deepName;
            f.rawJson = deep;
            server().sendFrame(serverLink(), f);
            // Serves as a marker: frames arrive in order, so once this push is handled the deep
            // frame before it has been dealt with.
            server().pushTo(serverLink(), "notifyAfter", {{"n", 1}});
        } else {
            const std::string method = "deep" + std::to_string(++n);
            // The deep text is captured by value, so the handler keeps its own copy beyond this
            // round of the loop.
            server().setHandler("TestAction", method, [deep](const TcpRequest&) {
                devserver::Reply r = Reply::ok();
                r.frames[0].rawJson = deep;
                return r.thenPush("notifyAfter", {{"n", 1}});
            });
            Connect::sendMsg("TestAction", method, Json(), [&](const Json&) { ++replies; }, false);
            // Read straight after the send, while the count is still this request's number. The
            // two reply cases thus give deep11 and deep22.
            deepName = method + std::to_string(Connect::getMessageCount());
        }
        const int before = pushes;
        ASSERT_TRUE(readUntil([&] { return pushes > before; })) << "the frame after the deep one never came";
        // Both push handlers raise the same counter, so a rise of exactly one shows that
        // notifyDeep did not run.
        EXPECT_EQ(pushes, before + 1) << "only the frame after it";
        EXPECT_EQ(replies, 0);
        EXPECT_TRUE(logContains("'" + deepName + "' dropped")) << deepName;
        EXPECT_TRUE(Connect::getSocket()->isConnected());
    }
    // Nesting that real replies need still gets through.
    int shallow = 0;
    Connect::register_("notifyShallow", [&](const Json& d, int) { shallow += d.is_object(); });
    devserver::Frame f;
    f.name = "notifyShallow";
    // A depth of 64 passes, so the limit lies somewhere between that and the depth used above.
    f.rawJson = nestedJson(true, 64);
    server().sendFrame(serverLink(), f);
    ASSERT_TRUE(readUntil([&] { return shallow > 0; }));
}

TEST_F(ConnectInputTest, PushesWithAResultCodeOtherThanOneOrARefusedBodyReachNoHandler) {
    // The check returns null to accept a body, or a phrase naming what was wanted, which the log
    // line then completes as "a level expected".
    Connect::expectBody("notifyChecked", [](const Json& d) -> const char* {
        return d.is_object() && d.contains("lv") ? nullptr : "a level";
    });
    connect();
    Strings got;
    for (const char* name : {"notifyPlain", "notifyChecked"}) {
        Connect::register_(name, [&got, name](const Json& d, int code) {
            got.push_back(std::string(name) + " " + d.dump() + " " + std::to_string(code));
        });
    }
    // Only code 1 lets a push through, and then only if its body passes the check. Of the nine
    // rows two qualify, which leaves the seven dropped lines counted below.
    const struct {
        const char* name;
        Json body;
        int code;
        bool handled;
    } cases[] = {
        {"notifyPlain", {{"n", 1}}, -1, false},
        {"notifyPlain", {{"n", 2}}, 0, false},
        {"notifyPlain", {{"n", 3}}, 2, false},
        {"notifyChecked", Json::array({1}), 1, false},
        {"notifyChecked", {{"level", 3}}, 1, false},
        {"NOTIFYCHECKED", "lv", 1, false},
        {"notifyChecked", {{"lv", 4}}, -1, false},
        {"notifyChecked", {{"lv", 5}}, 1, true},
        {"notifyPlain", {{"n", 6}}, 1, true},
    };
    Strings expected;
    for (const auto& c : cases) {
        server().pushTo(serverLink(), c.name, c.body, c.code);
        if (c.handled) {
            expected.push_back(std::string(c.name) + " " + c.body.dump() + " " + std::to_string(c.code));
        }
    }
    // Waits for all nine frames, the dropped ones included; the comparison then also proves the
    // order of the handled ones.
    deliver(static_cast<int>(std::size(cases)));
    EXPECT_EQ(got, expected);
    size_t dropped = 0;
    for (const auto& line : logLines()) dropped += line.find("dropped") != std::string::npos;
    EXPECT_EQ(dropped, 7u) << "one line for each push dropped";
    EXPECT_TRUE(logContains("result code is -1"));
    EXPECT_TRUE(logContains("a level expected"));
}

// refuse() is called from within the reply callback and applies to the reply being handled. The
// refusal is logged with its reason, and the guide is not told of the request.
TEST_F(ConnectInputTest, AReplyItsCallbackRefusesIsLoggedAndTellsTheGuideNothing) {
    server().setHandler("LoginAction", "initLogin", [](const TcpRequest&) { return Reply::ok({{"odd", 1}}); });
    connect();
    Connect::sendMsg("LoginAction", "initLogin", Json(), [](const Json&) { Connect::refuse("no state in the reply"); });
    deliver();
    EXPECT_TRUE(guide.empty());
    EXPECT_TRUE(logContains("reply to LoginAction.initLogin (initLogin1) dropped: no state in the reply"));
    // The next reply is judged afresh.
    server().setHandler("TestAction", "fine", [](const TcpRequest&) { return Reply::ok(); });
    Connect::sendMsg("TestAction", "fine", Json(), [](const Json&) {});
    deliver();
    EXPECT_EQ(guide, Strings{"TestAction.fine"});
}

// ---- a link that stops answering ----------------------------------------------------

TEST_F(ConnectInputTest, AStalledFrameOrAnUnansweredHeartbeatCountsTheLinkLostAndTheSessionResumes) {
    const struct {
        const char* what;
        bool halfFrame;
    } cases[] = {{"half a frame on an open socket", true}, {"a heartbeat nobody answers", false}};
    // Plays a server that can resume: a start with isReconnect set gets state 2, a plain one gets
    // state 1.
    server().setHandler("LoginAction", "initLogin", [](const TcpRequest& r) {
        return Reply::ok({{"state", JsonRecord::getInt(r.data, "isReconnect") ? 2 : 1}});
    });
    server().setHandler("PlayerAction", "heart", silent);
    int resumed = 0;
    onConnected = [&](bool isReconnect) {
        Json data = Json::object();
        if (isReconnect) data["isReconnect"] = 1;
        Connect::sendMsg(
            "LoginAction", "initLogin", data,
            [&](const Json& reply) {
                // State 1 is the ordinary first login and has nothing to attach again; only a
                // resumed session puts the push handlers on the new link.
                if (JsonRecord::getInt(reply, "state") != 2) return;
                ++resumed;
                Connect::registerAllMsg();
            },
            false);
    };
    connect();
    deliver();
    int pushes = 0;
    Connect::register_("notifyLvUp", [&](const Json&, int) { ++pushes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case runs on the link that the first one reopened, so link and counts are
        // taken afresh for each.
        const auto link = Connect::getSocket();
        const size_t before = connects.size();
        const int resumedBefore = resumed;
        if (c.halfFrame) {
            const std::string whole = platform::encodeReplyFrame(1, "notifyLvUp", "", R"({"lv":9})");
            devserver::Frame half;
            // Cutting a valid frame in half leaves the client waiting for a rest that never comes,
            // while the socket stays open.
            half.raw = whole.substr(0, whole.size() / 2);
            server().sendFrame(serverLink(), half);
            // The half frame has to be at the client before the 5 s of silence start.
            ASSERT_TRUE(waitForIncoming(link->tcp().nativeHandle(), half.raw->size()));
        } else {
            // Sent as a heartbeat rather than with sendMsg(): a missing reply to it costs the
            // link, where an ordinary request ends in the time-out dialog.
            Connect::sendHeartbeat("PlayerAction", "heart");
            ASSERT_TRUE(server().waitForRequest(
                [&](const TcpRecord& r) { return r.method == "heart" && r.connection == serverLink(); }));
        }
        // A slow server is not a lost one: 5 s of silence leave the link alone.
        advance(5);
        EXPECT_EQ(Connect::getSocket(), link);
        EXPECT_TRUE(link->isConnected());
        // Lost well within 20 s, reopened silently, and the session resumed on the new link.
        for (int i = 0; i < 150 && Connect::getSocket() == link; ++i) advance(OrvSocketTCP::SOCKET_TICK_TIME);
        ASSERT_NE(Connect::getSocket(), link) << "the link was never counted lost";
        EXPECT_FALSE(link->isConnected());
        waitConnects(before + 1);
        EXPECT_EQ(connects.back(), true);
        // The new link alone is not enough: the push below needs the handlers that are attached
        // when the state 2 reply arrives.
        ASSERT_TRUE(readUntil([&] { return resumed > resumedBefore; }));
        EXPECT_EQ(PromptView::currentPage(), nullptr);
        EXPECT_EQ(waitLayers(), 0);
        const int pushesBefore = pushes;
        server().pushTo(serverLink(), "notifyLvUp", {{"lv", 10}});
        deliver();
        EXPECT_EQ(pushes, pushesBefore + 1) << "the push handlers work again";
    }
    EXPECT_TRUE(logContains("nothing more"));
    EXPECT_TRUE(logContains("no reply to heart"));
}

TEST_F(ConnectInputTest, WhileTheServerIsDownAttemptsBackOffAndTheOutageIsLoggedOnce) {
    auto lost = linkOfAStoppedServer();
    // When each attempt (a new link) starts, on the virtual clock.
    std::vector<double> starts;
    auto current = lost;
    const double t0 = engine::Clock::instance().now();
    // Even if each round took 3 s plus a pause of 5.5 s, the longest allowed below, 90 s would
    // hold ten attempts, more than the eight required.
    while (engine::Clock::instance().now() - t0 < 90) {
        frame();
        // Looked at once per frame, so a start time is only as exact as a frame; the 0.05 s
        // margins below allow for that.
        if (Connect::getSocket() != current) {
            current = Connect::getSocket();
            starts.push_back(engine::Clock::instance().now() - t0);
        }
    }
    ASSERT_GE(starts.size(), 8u);
    EXPECT_LE(starts[0], 0.2) << "the first attempt follows the loss at once";
    // Each attempt fails after its 3 s; the pause before the next grows from
    // a fraction of a second to a cap of a few seconds, never shrinking.
    std::vector<double> pauses;
    // Takes the 3 s of the attempt itself out of the distance between two starts: starts at 0.1 s
    // and 3.3 s give a pause of 0.2 s.
    for (size_t i = 1; i < starts.size(); ++i) pauses.push_back(starts[i] - starts[i - 1] - 3.0);
    EXPECT_LE(pauses.front(), 0.25);
    for (size_t i = 1; i < pauses.size(); ++i) EXPECT_GE(pauses[i], pauses[i - 1] - 0.05) << i;
    // Doubling at each step would make this four times as long; asking for twice still holds when
    // the cap cuts in before.
    EXPECT_GE(pauses[3], 2 * pauses[1] - 0.05) << "the pause doubles";
    EXPECT_GE(pauses.back(), 1.5);
    EXPECT_LE(pauses.back(), 5.5);
    EXPECT_NEAR(pauses.back(), pauses[pauses.size() - 2], 0.05) << "and stays at its cap";
    size_t outageLines = 0, perTry = 0;
    for (const auto& line : logLines()) {
        outageLines += line.find("cannot reach") != std::string::npos;
        // These lines would repeat with each attempt, so during an outage none may appear beside
        // the single "cannot reach" line.
        perTry += line.find("did not complete") != std::string::npos || line.find("reconnect failed") != std::string::npos;
    }
    EXPECT_EQ(outageLines, 1u);
    EXPECT_EQ(perTry, 0u);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_EQ(waitLayers(), 0);
}
