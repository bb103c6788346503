/*
 * Tests the game's TCP socket from connecting to closing: cutting the byte stream into frames,
 * dispatching each frame as an event under its callback name, sending, and telling a lost link
 * from a deliberate close. A test opens the socket against a loopback server, writes bytes there,
 * waits until the kernel has delivered them and then advances the virtual clock by one poll.
 * Listeners append to a shared event list, which is compared with the expected order. That order
 * of writing, waiting and polling matters, because a poll handles only what has already arrived.
 */
#include "app/OrvNet/OrvSocketTCP.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/OrvNetData.h"
#include "support/EngineFixture.h"
#include "support/DeepJson.h"
#include "support/LoopbackServer.h"

using Strings = std::vector<std::string>;

namespace {

// A lost link raises the closed event and then the close event, a failed connect raises failure
// and then close, and a deliberate close raises the close event alone.
const std::string kConnected = OrvSocketTCP::EVENT_CONNECTED;
const std::string kFailure = OrvSocketTCP::EVENT_CONNECT_FAILURE;
const std::string kClosed = OrvSocketTCP::EVENT_CLOSED;
const std::string kClose = OrvSocketTCP::EVENT_CLOSE;

// Builds the bytes a server would send: a four-byte length field, then a body that carries the
// code, the callback name and the JSON text.
std::string reply(int code, const std::string& callback, const std::string& json) {
    return platform::encodeReplyFrame(code, callback, "", json);
}

// Writes the number with its highest byte first, as frames carry it: 3 becomes 0, 0, 0, 3 and 258
// becomes 0, 0, 1, 2. Tests use it to claim lengths that the normal encoder would not produce.
std::string lengthField(uint32_t n) { return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)}; }

}  // namespace

// Each test drives one socket against a loopback server on the virtual clock.
// Between virtual frames the test lets the kernel move the loopback bytes
// (waitForIncoming), so a poll sees exactly what the server wrote before it.
class OrvSocketTCPTest : public EngineFixture {
protected:
    void TearDown() override {
        // Released before the engine goes down, because the socket's polls are timers on the
        // director's scheduler.
        sock.reset();
        EngineFixture::TearDown();
    }

    // Records the status events and the frame events of the names given,
    // as "NAME" or "name <data as JSON>".
    void record(const Strings& frameNames = {}) {
        for (const auto& n : {kConnected, kFailure, kClosed, kClose}) {
            // The name is captured by value, since the loop variable is gone by the time an event
            // arrives.
            sock->addEventListener(n, [this, n](const engine::Event&) { events.push_back(n); });
        }
        for (const auto& n : frameNames) {
            // Records the name carried by the event, which may differ in case from the one
            // registered here.
            sock->addEventListener(n,
                                   [this](const engine::Event& e) { events.push_back(e.name + " " + e.data.dump()); });
        }
    }

    void open(LoopbackServer& server, const Strings& frameNames = {}) {
        sock = OrvSocketTCP::create(server.host(), server.port(), false);
        record(frameNames);
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_TRUE(sock->connect());
    }

    // Connects and accepts; returns once "SOCKET_TCP_CONNECTED" was dispatched.
    void connectTo(LoopbackServer& server, const Strings& frameNames = {}) {
        ASSERT_TRUE(server.ok());
        open(server, frameNames);
        ASSERT_TRUE(server.accept());
        // Each round waits up to 100 ms of real time for the handle to become writable, the sign
        // of a finished connect, and then lets one poll notice it. The bound of 20 rounds ends the
        // loop if that never happens.
        for (int i = 0; i < 20 && events.empty(); ++i) {
            waitWritable(sock->tcp().nativeHandle(), 100);
            poll();
        }
        ASSERT_EQ(events, Strings{kConnected});
        ASSERT_TRUE(sock->isConnected());
        // Drops the connected event, so a test sees only what happens after this point.
        events.clear();
    }

    // One poll interval of frames: exactly one read or connect poll runs.
    void poll() { advance(OrvSocketTCP::SOCKET_TICK_TIME); }
    // Waits for the kernel to queue `bytes` (and the server's close) at the client.
    void delivered(size_t bytes, bool closed = false) {
        ASSERT_TRUE(waitForIncoming(sock->tcp().nativeHandle(), bytes, closed));
    }

    std::shared_ptr<OrvSocketTCP> sock;
    Strings events;
};

TEST_F(OrvSocketTCPTest, SplitFrameThenWholeFrameThenServerClose) {
    LoopbackServer server;
    connectTo(server, {"first", "second"});
    const std::string a = reply(1, "first", R"({"a":1})");
    const std::string b = reply(-2, "second", "[1,2]");

    ASSERT_TRUE(server.write(a.substr(0, 2)));  // half of the length field
    delivered(2);
    poll();
    ASSERT_TRUE(server.write(a.substr(2, 5)));  // the rest of it and a little of the body
    delivered(5);
    poll();
    EXPECT_TRUE(events.empty());

    // Bytes 0 to 6 have gone out (2 + 5), so the first frame resumes at offset 7. Its rest, the
    // whole second frame and the close reach the client before a single poll, which must dispatch
    // both frames before it reports the loss.
    ASSERT_TRUE(server.write(a.substr(7) + b));
    server.closeClient();
    delivered(a.size() - 7 + b.size(), true);
    poll();
    EXPECT_EQ(events,
              (Strings{R"(first {"code":1,"data":{"a":1}})", R"(second {"code":-2,"data":[1,2]})", kClosed, kClose}));
    EXPECT_FALSE(sock->isConnected());
    EXPECT_FALSE(sock->isReadPolling());
    // Further frames add nothing, which shows that the loss is reported once.
    advance(1);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(OrvSocketTCPTest, FramesBetweenTwoPollsAreAllDispatchedInOrderAndIncompleteBytesKept) {
    LoopbackServer server;
    connectTo(server, {"n"});
    std::string stream;
    for (int i = 0; i < 5; ++i) stream += reply(i, "n", std::to_string(i));
    const std::string tail = reply(5, "n", "null");
    // Nine bytes are the four of the length field and five of the body, so this frame cannot be
    // dispatched yet.
    ASSERT_TRUE(server.write(stream + tail.substr(0, 9)));
    delivered(stream.size() + 9);
    poll();
    EXPECT_EQ(events, (Strings{R"(n {"code":0,"data":0})", R"(n {"code":1,"data":1})", R"(n {"code":2,"data":2})",
                               R"(n {"code":3,"data":3})", R"(n {"code":4,"data":4})"}));
    events.clear();
    // Only the missing part is sent; the frame comes out whole because the first nine bytes were
    // kept between polls.
    ASSERT_TRUE(server.write(tail.substr(9)));
    delivered(tail.size() - 9);
    poll();
    EXPECT_EQ(events, Strings{R"(n {"code":5,"data":null})"});
    EXPECT_TRUE(sock->isConnected());
}

TEST_F(OrvSocketTCPTest, ConnectThatNeverCompletesFailsOnTheThirtiethPoll) {
    // An address that refuses is treated like one that never answers: both fail at the timeout and
    // not earlier.
    for (auto kind : {LoopbackServer::Kind::NeverAccept, LoopbackServer::Kind::Refusing}) {
        LoopbackServer server(kind);
        ASSERT_TRUE(server.ok());
        events.clear();
        open(server);
        EXPECT_TRUE(sock->isConnectPolling());
        // Stops one frame short of 3 s. By then 29 polls of 0.1 s have run, which gives the 2.9 s
        // checked below.
        advance(OrvSocketTCP::SOCKET_CONNECT_FAIL_TIMEOUT - director().getAnimationInterval());
        EXPECT_TRUE(events.empty());
        // Compared with a tolerance, because repeated sums of 0.1 are not exact in binary.
        EXPECT_NEAR(sock->getWaitConnect(), 2.9, 1e-9);
        frame();  // 3 s after connect: the 30th poll
        EXPECT_EQ(events, (Strings{kFailure, kClose}));
        EXPECT_FALSE(sock->isConnectPolling());
        // Nothing follows the failure: there is no second report and no new attempt.
        advance(5);
        EXPECT_EQ(events, (Strings{kFailure, kClose}));
        EXPECT_TRUE(logContains("did not complete"));
    }
}

TEST_F(OrvSocketTCPTest, ForceCloseInAnyStateRaisesNoEvent) {
    struct Case {
        const char* state;
        LoopbackServer::Kind kind;
        bool connect;
        bool accept;
    };
    const std::vector<Case> cases = {
        {"created", LoopbackServer::Kind::Accepting, false, false},
        {"connecting", LoopbackServer::Kind::NeverAccept, true, false},
        {"connected", LoopbackServer::Kind::Accepting, true, true},
    };
    // The count without any socket timer. Coming back to it after forceClose proves that the
    // connect poll and the read poll are both unscheduled.
    const size_t timersBefore = director().getScheduler().entryCount();
    for (const auto& c : cases) {
        LoopbackServer server(c.kind);
        ASSERT_TRUE(server.ok());
        events.clear();
        if (c.accept) {
            connectTo(server, {"late"});
            // This frame is left unread in the client's buffer, and forceClose must keep it from
            // being dispatched.
            ASSERT_TRUE(server.write(reply(1, "late", "{}")));
            // One byte is enough to know that the data has reached the client.
            delivered(1);
        } else if (c.connect) {
            open(server);
        } else {
            sock = OrvSocketTCP::create(server.host(), server.port());
            record();
        }
        sock->forceClose();
        EXPECT_FALSE(sock->isConnected()) << c.state;
        EXPECT_EQ(director().getScheduler().entryCount(), timersBefore) << c.state;
        server.closeClient();
        // Five seconds outlast the 3 s connect timeout, so a connect poll left running would show
        // itself.
        advance(5);
        EXPECT_TRUE(events.empty()) << c.state;
    }
}

TEST_F(OrvSocketTCPTest, LostLinkWithoutFramesGivesClosedThenClose) {
    // Covers both ways a peer can go: an orderly close and a connection reset. The listeners
    // cannot tell them apart.
    for (bool reset : {false, true}) {
        LoopbackServer server;
        events.clear();
        connectTo(server);
        if (reset) {
            server.resetClient();
        } else {
            server.closeClient();
        }
        // No data is expected, only the end of the connection.
        delivered(0, true);
        poll();
        EXPECT_EQ(events, (Strings{kClosed, kClose})) << (reset ? "reset" : "close");
    }
}

TEST_F(OrvSocketTCPTest, FrameNamesMatchListenersWithoutRegardToCase) {
    LoopbackServer server;
    // One listener in capitals receives both spellings, and each event keeps the spelling of its
    // frame.
    connectTo(server, {"HEART5"});
    const std::string bytes = reply(1, "heart5", R"({"code":1})") + reply(2, "Heart5", "null");
    ASSERT_TRUE(server.write(bytes));
    delivered(bytes.size());
    poll();
    EXPECT_EQ(events, (Strings{R"(heart5 {"code":1,"data":{"code":1}})", R"(Heart5 {"code":2,"data":null})"}));
}

TEST_F(OrvSocketTCPTest, FramesWithoutANameEmptyOrUndecodableAreDroppedAndReadingGoesOn) {
    LoopbackServer server;
    connectTo(server, {"ok", "bad"});
    size_t listenersWithoutName = 0;
    // A listener under the empty name shows that frames without a callback name are dropped and
    // not dispatched to it.
    sock->addEventListener("", [&](const engine::Event&) { ++listenersWithoutName; });
    const std::string malformed = lengthField(3) + "abc";                     // inner lengths do not fit
    const std::string bytes = lengthField(0)                                  // a body of length 0
                              + reply(1, "", R"({"x":1})")                    // empty callback name
                              + reply(1, "bad", R"({"sessionKey":"s3cr3t")")  // JSON that does not decode
                              + malformed + reply(7, "ok", R"("after")");
    ASSERT_TRUE(server.write(bytes));
    delivered(bytes.size());
    poll();
    EXPECT_EQ(events, Strings{R"(ok {"code":7,"data":"after"})"});
    EXPECT_EQ(listenersWithoutName, 0u);
    EXPECT_TRUE(logContains("'bad'"));
    // The dropped text {"sessionKey":"s3cr3t" is 22 characters long. The log gives the name and
    // this size, never the content.
    EXPECT_TRUE(logContains("22 bytes"));
    EXPECT_TRUE(logContains("malformed frame of 3 bytes"));
    // Bodies can carry session keys, so no log line may contain any part of them.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_TRUE(sock->isConnected());
}

TEST_F(OrvSocketTCPTest, AFrameNobodyListensForIsLoggedOncePerNameWithoutItsBody) {
    LoopbackServer server;
    connectTo(server, {"heard"});
    // The first frame carries a secret and the second repeats its name, so one input tests both
    // the hidden body and the single log line.
    const std::string bytes = reply(1, "notifyNew", R"({"sessionKey":"s3cr3t"})") +
                              reply(1, "notifyNew", R"({"n":2})") + reply(1, "notifyOther", "1") +
                              reply(1, "heard", "2");
    ASSERT_TRUE(server.write(bytes));
    delivered(bytes.size());
    poll();
    EXPECT_EQ(events, Strings{R"(heard {"code":1,"data":2})"});
    size_t aboutNew = 0;
    for (const auto& line : logLines()) {
        aboutNew += line.find("'notifyNew'") != std::string::npos;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("'heard'"), std::string::npos) << line;
    }
    // Two frames of this name arrived, yet only the first one was logged.
    EXPECT_EQ(aboutNew, 1u);
    EXPECT_TRUE(logContains("'notifyOther'"));
}

TEST_F(OrvSocketTCPTest, LengthAboveTheLimitTreatsTheLinkAsLost) {
    LoopbackServer server;
    connectTo(server, {"before"});
    // The claimed length is one above the limit and only two bytes of body follow, so the decision
    // rests on the length field alone. The frame before it is complete and is still dispatched.
    const std::string bytes = reply(1, "before", "1") + lengthField(platform::kMaxFrameBody + 1) + "xx";
    ASSERT_TRUE(server.write(bytes));
    delivered(bytes.size());
    poll();
    EXPECT_EQ(events, (Strings{R"(before {"code":1,"data":1})", kClosed, kClose}));
    EXPECT_TRUE(logContains("treated as lost"));
}

TEST_F(OrvSocketTCPTest, ListenerClosingDuringADispatchStopsProcessingAtOnce) {
    struct Case {
        const char* what;
        bool force;
        Strings want;
    };
    // The expected lists differ in one point: close raises its event, while forceClose stays
    // silent.
    const std::vector<Case> cases = {
        {"close", false, {"a", kClose}},
        {"forceClose and drop the socket", true, {"a"}},
    };
    for (const auto& c : cases) {
        LoopbackServer server;
        events.clear();
        connectTo(server);
        // Captures the test's locals by reference, which holds because every dispatch happens
        // within this round of the loop.
        sock->addEventListener("a", [&](const engine::Event&) {
            events.push_back("a");
            if (c.force) {
                // The socket is destroyed while its own read poll is still on the call stack, so
                // after each dispatch the poll must find out whether it may go on before it
                // touches any member.
                sock->forceClose();
                sock.reset();  // the last reference goes inside the dispatch
            } else {
                sock->close();
            }
        });
        sock->addEventListener("b", [&](const engine::Event&) { events.push_back("b"); });
        // All three frames and the server's close are waiting at the same poll. Once the first
        // listener closes the socket, neither the later frames nor the closed event may come out.
        ASSERT_TRUE(server.write(reply(0, "a", "0") + reply(0, "b", "0") + reply(0, "b", "0")));
        server.closeClient();
        delivered(1, true);
        poll();
        EXPECT_EQ(events, c.want) << c.what;
        // One more second gives any timer left behind the chance to raise a late event.
        advance(1);
        EXPECT_EQ(events, c.want) << c.what;
    }
}

TEST_F(OrvSocketTCPTest, RemovedListenerIsNotCalledAndCloseGivesCloseOnce) {
    LoopbackServer server;
    connectTo(server);
    int calls = 0;
    // Declared ahead of the first listener, which captures it by reference, because the handle
    // exists only after the second registration.
    OrvSocketTCP::Handle second = 0;
    sock->addEventListener("x", [&](const engine::Event&) {
        ++calls;
        // Listeners run in the order they were added, so this removes the second one before its
        // turn in the same dispatch. That is why the count ends at 1.
        sock->removeEventListener(second);
    });
    second = sock->addEventListener("X", [&](const engine::Event&) { ++calls; });
    const std::string bytes = reply(0, "x", "0");
    ASSERT_TRUE(server.write(bytes));
    delivered(bytes.size());
    poll();
    EXPECT_EQ(calls, 1);
    sock->close();
    // Closing again is allowed and raises no second event.
    sock->close();
    EXPECT_EQ(events, Strings{kClose});
}

TEST_F(OrvSocketTCPTest, SendIsRefusedWhenNotConnected) {
    // No connect follows, so the port is never used.
    sock = OrvSocketTCP::create("127.0.0.1", 1);
    // The log line begins with this name; the unnamed socket further down is logged as
    // OrvSocketTCP.
    sock->setName("GameSocket");
    const std::string frame = platform::OrvNetDataSend("A", "m", R"({"sessionKey":"s3cr3t"})", "m1", 998);
    EXPECT_FALSE(sock->send(frame));
    EXPECT_TRUE(logContains("GameSocket is not connected."));
    // A refused frame is not queued, so it cannot go out after a later connect.
    EXPECT_EQ(sock->pendingSendBytes(), 0u);

    LoopbackServer server;
    connectTo(server);
    sock->close();
    clearLog();
    EXPECT_FALSE(sock->send(frame));
    EXPECT_TRUE(logContains("OrvSocketTCP is not connected."));
    // The refusal is logged without the frame, whose body holds a session key.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(OrvSocketTCPTest, HostAndPortAreNecessary) {
    struct Case {
        std::string host;
        int port;
    };
    // A missing host, a zero port, both together, and 70000, which is above the highest port
    // number, 65535.
    for (const auto& c : {Case{"", 80}, Case{"127.0.0.1", 0}, Case{"", 0}, Case{"127.0.0.1", 70000}}) {
        clearLog();
        events.clear();
        sock = OrvSocketTCP::create(c.host, c.port);
        record();
        EXPECT_FALSE(sock->connect());
        EXPECT_TRUE(logContains("Host and port are necessary!"));
        EXPECT_FALSE(sock->isConnectPolling());
        // Longer than the 3 s connect timeout, so a poll started by mistake would have raised its
        // failure by now.
        advance(4);
        EXPECT_TRUE(events.empty());
    }
    // Given values replace the stored ones; a port given as text is read as a number.
    LoopbackServer server;
    sock = OrvSocketTCP::create("", std::to_string(server.port()));
    EXPECT_EQ(sock->getPort(), server.port());
    // Text that is not a number throughout gives 0, a port that connect refuses.
    EXPECT_EQ(OrvSocketTCP::parsePort("8x"), 0);
    // Only the host is given, so the port stored at creation stays in use.
    EXPECT_TRUE(sock->connect(std::string("127.0.0.1")));
    EXPECT_EQ(sock->getHost(), "127.0.0.1");
    EXPECT_TRUE(server.accept());
}

TEST_F(OrvSocketTCPTest, ConnectedListenerMaySendAtOnce) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    sock = OrvSocketTCP::create(server.host(), server.port());
    const std::string hello = platform::OrvNetDataSend("PlayerAction", "login", "null", "login1", 204);
    // Sends from inside the dispatch of the connected event, so the socket must already count as
    // connected at that point.
    sock->addEventListener(kConnected, [&](const engine::Event&) { EXPECT_TRUE(sock->send(hello)); });
    ASSERT_TRUE(sock->connect());
    ASSERT_TRUE(server.accept());
    std::string got;
    // The frame may arrive in pieces, so reading goes on until its full length is there, for at
    // most 20 rounds.
    for (int i = 0; i < 20 && got.size() < hello.size(); ++i) {
        waitWritable(sock->tcp().nativeHandle(), 100);
        poll();
        got += server.readAvailable(sock->isConnected() ? 1000 : 0);
    }
    EXPECT_EQ(got, hello);
}

TEST_F(OrvSocketTCPTest, FrameLargerThanOneWriteIsSentWholeBeforeTheNext) {
    LoopbackServer server(LoopbackServer::Kind::Accepting, false, 4096);  // a small, slow reader
    connectTo(server);
    // With small buffers on both sides, the 1,048,576-byte payload below cannot be taken in one
    // write.
    ASSERT_TRUE(sock->tcp().setSendBufferSize(4096));
    const std::string big = platform::OrvNetDataSend("A", "big", std::string(1 << 20, 'b'), "big1", 1);
    const std::string small = platform::OrvNetDataSend("A", "small", "null", "small2", 1);
    ASSERT_TRUE(sock->send(big));
    const size_t tail = sock->pendingSendBytes();
    EXPECT_GT(tail, 0u);  // the platform took only part of it
    // The send is accepted although nothing of it is written yet: the frame is queued whole behind
    // the unsent tail, because writing it now would cut into the big frame.
    ASSERT_TRUE(sock->send(small));
    EXPECT_EQ(sock->pendingSendBytes(), tail + small.size());

    const std::string want = big + small;
    std::string got;
    int polls = 0;
    // Reading on the server makes room for the next write, which a poll then performs, so the two
    // must alternate. The poll limit ends the loop if nothing moves any more.
    while (got.size() < want.size() && polls < 100000) {
        got += server.readAvailable(sock->pendingSendBytes() > 0 || got.size() < want.size() ? 2000 : 0);
        poll();
        ++polls;
    }
    EXPECT_GT(polls, 1);
    ASSERT_EQ(got.size(), want.size());
    // Compared as a plain condition, so that a failure does not print a megabyte of text.
    EXPECT_TRUE(got == want);
    EXPECT_EQ(sock->pendingSendBytes(), 0u);
}

TEST_F(OrvSocketTCPTest, ConnectsOverIpv6) {
    LoopbackServer server(LoopbackServer::Kind::Accepting, true);
    connectTo(server);
    // Checks the address family actually used, since a connect alone would not show it.
    EXPECT_EQ(sock->tcp().family(), platform::IpFamily::V6);
}


TEST_F(OrvSocketTCPTest, JsonNestedAHundredThousandDeepIsDroppedWithALogLineAndReadingGoesOn) {
    LoopbackServer server;
    connectTo(server, {"deep", "after", "shallow"});
    // Runs the nesting once with objects and once with arrays, as each opens a level in its own
    // way.
    for (bool objects : {true, false}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        events.clear();
        // The second frame directly follows the deep one, so its arrival proves that exactly one
        // frame was skipped.
        const std::string bytes = reply(1, "deep", nestedJson(objects, 100000)) + reply(1, "after", "2");
        // Written in pieces the client reads as they come, so neither side's buffers fill.
        for (size_t pos = 0; pos < bytes.size(); pos += 32768) {
            // Pieces of 32,768 bytes split the frame over several polls, and the last piece is
            // simply shorter.
            const std::string piece = bytes.substr(pos, 32768);
            ASSERT_TRUE(server.write(piece));
            delivered(piece.size());
            poll();
        }
        EXPECT_EQ(events, Strings{R"(after {"code":1,"data":2})"});
        EXPECT_TRUE(logContains("frame 'deep' dropped"));
        EXPECT_TRUE(sock->isConnected());
    }
    // What real replies nest stays whole.
    events.clear();
    // Sixty-four levels lie within the accepted depth, and the data must come back unchanged.
    const std::string shallow = reply(1, "shallow", nestedJson(false, 64));
    ASSERT_TRUE(server.write(shallow));
    delivered(shallow.size());
    poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "shallow {\"code\":1,\"data\":" + nestedJson(false, 64) + "}");
}

TEST_F(OrvSocketTCPTest, AFrameThatStopsHalfWayCountsTheLinkLostWhileAnIdleOrSlowLinkStays) {
    const std::string whole = reply(1, "n", R"({"lv":9})");
    LoopbackServer server;
    connectTo(server, {"n"});
    // Idle for a minute: nothing is begun, nothing is waited for.
    advance(60);
    EXPECT_TRUE(events.empty());
    // A frame that trickles in, a byte every 4 s, is still coming.
    for (char c : whole) {
        // The JSON text alone is 8 bytes and the length field 4, so the frame takes at least 48 s
        // at this pace. That is well over the 20 s limit, so the wait must start again with each
        // byte.
        ASSERT_TRUE(server.write(std::string(1, c)));
        delivered(1);
        advance(4);
    }
    EXPECT_EQ(events, Strings{R"(n {"code":1,"data":{"lv":9}})"});
    events.clear();
    // Half a frame and then nothing: lost within 20 s, not within 5 s.
    ASSERT_TRUE(server.write(whole.substr(0, whole.size() / 2)));
    // The rest is never sent, which leaves the socket with a frame that is begun but does not
    // grow.
    delivered(whole.size() / 2);
    advance(5);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sock->isConnected());
    // Together with the 5 s before it, this makes 20 s without a new byte.
    advance(15);
    EXPECT_EQ(events, (Strings{kClosed, kClose}));
    EXPECT_FALSE(sock->isConnected());
    EXPECT_TRUE(logContains("nothing more"));
}

TEST_F(OrvSocketTCPTest, TheOwnerMayCountAConnectedLinkLost) {
    LoopbackServer server;
    connectTo(server);
    // Raises both events within the call, without waiting for a poll, and the reason given ends up
    // in the log.
    sock->countLost("no heartbeat reply");
    EXPECT_EQ(events, (Strings{kClosed, kClose}));
    EXPECT_TRUE(logContains("counted lost: no heartbeat reply"));
    sock->countLost("again");
    EXPECT_EQ(events.size(), 2u) << "only a connected link can be lost";
}
