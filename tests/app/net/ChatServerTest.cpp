/*
 * Drives the chat client against a chat server running in the same test process, from connecting
 * and logging in to the heartbeat, numbered requests and incoming lines. Two clocks matter:
 * advance moves the virtual time that the heartbeat and its timeout follow, while pumpUntil lets
 * real socket traffic through until a condition holds. The client is shared static state, so each
 * test starts by storing an address and setting a line hook, and the hook is taken off at the end.
 * Lines that reach the hook are collected in order, and requests are checked as the server
 * received them.
 */
#include "app/net/ChatServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "app/unit/SessionFixture.h"
#include "devserver/BlockingLink.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

// A loopback port with nothing listening on it.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The port was left at 0, so the bind took a free one picked by the system; this reads back
    // which one it was.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The socket never listened and is closed by now, so a connection to this port is refused. The
    // number is stored in network byte order and has to be converted.
    return ntohs(a.sin_port);
}

// The chat client against the devserver's chat server, without a city.
class ChatLinkTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        key = login("demo");
        // The client takes its address from the stored settings, so this must happen before conect
        // is called.
        setAddress("127.0.0.1", std::to_string(server().chatPort()));
        ChatServer::setLineHook([this](const ChatLine& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The hook holds a pointer to this test object and would outlive it if it stayed set.
        ChatServer::setLineHook({});
        SessionFixture::TearDown();
    }
    static void setAddress(const std::string& host, const std::string& port) {
        auto& store = engine::UserDefault::getInstance();
        store.setStringForKey("chatIp", host);
        store.setStringForKey("chatPort", port);
    }
    // Runs the virtual clock in steps, counting the links made (none -> one).
    int attemptsWithin(double seconds) {
        int made = 0;
        // A link that exists at the start is not counted, just the ones built afterwards.
        bool had = ChatServer::socket() != nullptr;
        // Looks at the link once per half second of virtual time. The step must stay short: a link
        // that is lost and rebuilt between two looks is missed.
        for (double t = 0; t < seconds; t += 0.5) {
            advance(0.5);
            const bool has = ChatServer::socket() != nullptr;
            made += has && !had;
            had = has;
        }
        return made;
    }
    size_t chatRequests(const char* method) { return requestsOf("ChatAction", method).size(); }

    std::vector<ChatLine> lines;
};

TEST_F(ChatLinkTest, OneLinkAndOneLoginPerConectEvenWhenAskedWhileItIsBuilt) {
    int accepted = 0;
    ChatServer::conect([&](const Json& reply) {
        ++accepted;
        EXPECT_EQ(reply["state"], 1);
    });
    auto first = ChatServer::socket();
    ASSERT_NE(first, nullptr);
    // A call during the building is dropped together with its callback; the first caller alone
    // gets the reply.
    ChatServer::conect([&](const Json&) { ADD_FAILURE() << "a second callback ran"; });  // being built
    EXPECT_EQ(ChatServer::socket(), first);
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    ChatServer::conect();  // connected
    // The condition never holds, so each round waits out its limit and gives an unwanted second
    // login time to arrive.
    for (int i = 0; i < 10; ++i) pumpUntil([] { return false; }, 1);
    EXPECT_EQ(ChatServer::socket(), first);
    EXPECT_EQ(chatRequests("loginInit"), 1u);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(requestsOf("ChatAction", "loginInit")[0].data["sessionKey"], key);
    expectKeyNotLogged();
}

TEST_F(ChatLinkTest, AnUnreachableServerIsTriedOnceAMinuteWithoutAWord) {
    setAddress("127.0.0.1", std::to_string(closedPort()));
    ChatServer::conect();
    ASSERT_NE(ChatServer::socket(), nullptr);
    // The first try was made above and is not counted. The steps add up to a little over 300
    // seconds, which leaves room for the tries at 60, 120, 180, 240 and 300.
    EXPECT_EQ(attemptsWithin(300.2), 5);
    // The failures must stay silent for the player: no dialog, no toast, and no log line saying
    // that the link is missing.
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(director().getNotificationNode()->getChildren().empty());
    for (const auto& line : logLines()) EXPECT_EQ(line.find("is not connected"), std::string::npos) << line;
}

TEST_F(ChatLinkTest, AfterDisconectNothingFiresUntilTheNextConect) {
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    ChatServer::disconect();
    EXPECT_EQ(ChatServer::socket(), nullptr);
    EXPECT_FALSE(ChatServer::isHearing());
    // Three minutes would cover three heartbeats, each of which would build a new link if it were
    // still running.
    EXPECT_EQ(attemptsWithin(180), 0);
    EXPECT_EQ(chatRequests("heart"), 0u);
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    // One login from the first link and one from the second; the pause in between added none.
    EXPECT_EQ(chatRequests("loginInit"), 2u);
}

TEST_F(ChatLinkTest, AnEmptyStoredAddressMakesNoSocketAndTheHeartbeatTriesAgain) {
    setAddress("", std::to_string(server().chatPort()));
    ChatServer::conect();
    EXPECT_EQ(ChatServer::socket(), nullptr);
    // The heartbeat starts even when no socket could be made, which is what makes the later
    // recovery possible.
    EXPECT_TRUE(ChatServer::isHearing());
    setAddress("127.0.0.1", std::to_string(server().chatPort()));
    // Just past the first beat. The new address is picked up without another conect, so it is read
    // again at each try.
    advance(60.05);
    ASSERT_NE(ChatServer::socket(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
}

TEST_F(ChatLinkTest, TheHeartbeatGoesEveryMinuteAndAnUnansweredOneCountsTheLinkLost) {
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    advance(60.05);
    ASSERT_TRUE(pumpUntil([&] { return chatRequests("heart") == 1; }));
    const auto heart = requestsOf("ChatAction", "heart")[0];
    EXPECT_EQ(heart.callback, "heart");
    // From here on the server takes the heartbeat but sends no answer, while the connection itself
    // stays open.
    server().setHandler("ChatAction", "heart", [](const devserver::TcpRequest&) { return devserver::Reply::none(); });
    advance(60.05);
    ASSERT_TRUE(pumpUntil([&] { return chatRequests("heart") == 2; }));
    EXPECT_NE(ChatServer::socket(), nullptr);
    // The answer has 15 seconds to come. The link was still there right after the beat and must be
    // given up once they have passed.
    advance(15.1);
    EXPECT_EQ(ChatServer::socket(), nullptr);
    advance(45);  // the next heartbeat builds a new link
    ASSERT_TRUE(pumpUntil([&] { return chatRequests("loginInit") == 2 && ChatServer::isLoggedIn(); }));
}

TEST_F(ChatLinkTest, GenericRequestsAreNumberedPerLinkAndSendNothingWithoutOne) {
    // Without a link the call reports false instead of keeping the request for later.
    EXPECT_FALSE(ChatServer::sendMsg("ChatAction", "showShield", Json()));
    EXPECT_FALSE(ChatServer::sendchat(1, "lost?", ""));
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    int answered = 0;
    for (int i = 0; i < 2; ++i) {
        ChatServer::sendMsg("ChatAction", "showShield", Json(), [&](const Json& r) {
            ++answered;
            EXPECT_EQ(r["allCount"], 50);
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return answered == 2; }));
    // The server cuts the connection, so the client has to notice the loss by itself before a new
    // link can be made.
    server().dropAll(devserver::Side::Chat);
    ASSERT_TRUE(pumpUntil([] { return ChatServer::socket() == nullptr; }));
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    ChatServer::sendMsg("ChatAction", "showShield", Json(), [&](const Json&) { ++answered; });
    ASSERT_TRUE(pumpUntil([&] { return answered == 3; }));
    std::vector<std::string> names;
    for (const auto& r : requestsOf("ChatAction", "showShield")) names.push_back(r.callback);
    // The callback name is module, method and a running number. The number starts over with each
    // link, so the third request is 1 again and not 3.
    EXPECT_EQ(names, (std::vector<std::string>{"ChatActionshowShield1", "ChatActionshowShield2",
                                               "ChatActionshowShield1"}));
    EXPECT_EQ(requestsOf("ChatAction", "showShield")[0].data, Json());
}

TEST_F(ChatLinkTest, LinesOfOtherPlayersArriveDecodedAndOwnLinesOnlyWhenTheServerEchoesThem) {
    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    // A second player on a plain connection of its own, so that the client under test receives a
    // line it did not send.
    devserver::BlockingLink novice;
    ASSERT_TRUE(novice.connect(server().chatPort()));
    novice.send("ChatAction", "loginInit", Json{{"sessionKey", server().world().newSessionKey("novice")}}.dump(),
                "sesseionData");
    // The login must be answered before the line goes out, as the server needs to know who is
    // speaking.
    ASSERT_TRUE(novice.receive());
    novice.send("ChatAction", "sendMsg", Json{{"channel", 1}, {"content", "a b!"}, {"type", 1}}.dump(), "chat");
    ASSERT_TRUE(pumpUntil([&] { return lines.size() == 1; }));
    EXPECT_EQ(lines[0].content, "a b!");
    EXPECT_EQ(lines[0].fromName, "见习指挥官");

    ASSERT_TRUE(ChatServer::sendchat(3, "hi %21", "见习指挥官"));
    // Sending does not call the hook; the line appears when the server sends it back, so it cannot
    // show up twice.
    EXPECT_EQ(lines.size(), 1u) << "not shown at send time";
    ASSERT_TRUE(pumpUntil([&] { return lines.size() == 2; }));
    // A second decoding would turn the text into "hi !".
    EXPECT_EQ(lines[1].content, "hi %21");  // sent as typed, encoded by the server, decoded once
    EXPECT_EQ(lines[1].channel, 3);
    const auto sent = requestsOf("ChatAction", "sendMsg").back();
    EXPECT_EQ(sent.callback, "chat");
    EXPECT_EQ(sent.data, (Json{{"channel", 3}, {"content", "hi %21"}, {"toName", "见习指挥官"}, {"type", 1},
                               {"recordId", ""}}));
    // Shares a battle report: the type is 3 and the record id 77, both of which must come back
    // with the line.
    ASSERT_TRUE(ChatServer::sendrecord(1, "report", "", 3, 77));
    ASSERT_TRUE(pumpUntil([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines[2].type, 3);
    EXPECT_EQ(lines[2].recordId, 77);
    // An empty receiver is left out of the request altogether, unlike the named one above.
    EXPECT_FALSE(requestsOf("ChatAction", "sendMsg").back().data.contains("toName"));
}

TEST_F(ChatLinkTest, FramesAreHandedOnInOrderAndRefusedLinesOnlyPrompt) {
    // Hands a frame straight to the client, with no link at all. A list with code 1 brings no
    // lines.
    ChatServer::receive("chatInfos", Json{{"code", 1}, {"data", {{"infos", Json::array()}}}});
    EXPECT_TRUE(lines.empty());
    // An unknown channel and an entry that is no object are skipped without stopping the loop, so
    // "two" still arrives after them.
    ChatServer::receive("chatInfos",
                        Json{{"code", 0},
                             {"data",
                              {{"infos", Json::array({{{"channel", 1}, {"content", "one"}},
                                                      {{"channel", 9}, {"content", "nowhere"}},
                                                      "not a line",
                                                      {{"channel", 2}, {"content", "two"}}})}}}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, "one");
    EXPECT_EQ(lines[1].content, "two");
    ChatServer::receive("chat", Json{{"code", 3}, {"data", {{"channel", 1}, {"content", "refused"}}}});
    EXPECT_EQ(lines.size(), 2u);
    // For a single line code 1 still delivers, although the same code on a list above brought
    // nothing; code 3 keeps the line back.
    ChatServer::receive("chat", Json{{"code", 1}, {"data", {{"channel", 3}, {"content", "three"}}}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].content, "three");
}

}  // namespace
