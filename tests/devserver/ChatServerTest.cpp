/*
 * Runs a server for each test and talks to its chat port over real links, checking who may post,
 * who gets a line and in what form. A link has to go through logIn before it can post, since the
 * session key decides the identity its lines carry. say sends without waiting and nextLine takes
 * the next frame, so a test must read the frames in the order they come; one left unread would be
 * taken for the result of a later step. request matches a call to its reply by a numbered
 * callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "devserver/BlockingLink.h"
#include "devserver/DevServer.h"

using namespace devserver;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kDemo = 10001;    // 钢铁指挥官, army group 301
constexpr int64_t kNovice = 10002;  // 见习指挥官, no army group

// Chat links of the fixture accounts, logged in with session keys of the login service.
class ChatServerTest : public ::testing::Test {
protected:
    // A fresh server per test keeps blocked players and the recent lines from reaching the next
    // test. The empty log function silences the output.
    void SetUp() override {
        Options o;
        o.log = [](std::string_view) {};
        server = std::make_unique<DevServer>(std::move(o));
        server->start();
    }

    // Logs the account in on a new chat link; the reply body.
    Json logIn(BlockingLink& link, const std::string& account, const Json& claims = Json::object()) {
        EXPECT_TRUE(link.connect(server->chatPort()));
        Json body = claims;
        // Set after the claims are copied, so the key made here is the one sent even if the claims
        // hold a sessionKey.
        body["sessionKey"] = server->world().newSessionKey(account);
        // The callback is a plain string sent back as given; the spelling here must match the one
        // compared below.
        link.send("ChatAction", "loginInit", body.dump(), "sesseionData");
        auto r = link.receive();
        if (!r) return Json();
        EXPECT_EQ(r->callback, "sesseionData");
        return Json::parse(r->json, nullptr, false);
    }

    // The recipient's name matters for private lines on channel 3; the other channels leave it
    // empty.
    static void say(BlockingLink& link, int channel, const std::string& content, const std::string& toName = "") {
        link.send("ChatAction", "sendMsg",
                  Json{{"channel", channel}, {"content", content}, {"toName", toName}, {"type", 1}, {"recordId", ""}}
                      .dump(),
                  "chat");
    }

    // The next "chat" frame's line, or null when none comes soon.
    static Json nextLine(BlockingLink& link, std::chrono::milliseconds wait = 2000ms) {
        auto r = link.receive(wait);
        // A frame with another callback is used up and also reported as null.
        if (!r || r->callback != "chat") return Json();
        Json line = Json::parse(r->json, nullptr, false);
        // The frame's code is put into the line, so a refusal can be checked with the same helper
        // as a delivered line; a null body turns into an object holding just the code.
        line["code"] = r->code;
        return line;
    }

    std::pair<int, Json> request(BlockingLink& link, const std::string& method, const Json& data) {
        // The counter makes each callback differ, so a late reply to an earlier request is noticed
        // instead of being taken for this one.
        const std::string cb = "ChatAction" + method + std::to_string(++number);
        link.send("ChatAction", method, data.dump(), cb);
        auto r = link.receive();
        // Code 0 stands for no reply at all.
        if (!r) return {0, Json()};
        EXPECT_EQ(r->callback, cb);
        return {r->code, Json::parse(r->json, nullptr, false)};
    }

    std::unique_ptr<DevServer> server;
    int number = 0;
};

TEST_F(ChatServerTest, TheLoginTakesWhoThePlayerIsFromTheSessionNotFromTheClaims) {
    BlockingLink demo, stranger;
    // The claims contradict the account in name, army group, job and vip level; the reply and the
    // posted line must show the account's own values.
    const Json reply = logIn(demo, "demo", {{"name", "Somebody Else"}, {"guildId", 999}, {"job", 1}, {"vip", 15}});
    EXPECT_EQ(reply["state"], 1);
    EXPECT_EQ(reply["name"], "钢铁指挥官");
    EXPECT_EQ(reply["guildId"], 301);
    EXPECT_FALSE(reply.contains("sessionKey"));

    say(demo, 1, "hello");
    const Json line = nextLine(demo);
    EXPECT_EQ(line["fromId"], kDemo);
    EXPECT_EQ(line["fromName"], "钢铁指挥官");
    // The stored 3, not the claimed 15.
    EXPECT_EQ(line["vip"], 3);
    EXPECT_EQ(line["job"], 3);

    ASSERT_TRUE(stranger.connect(server->chatPort()));
    stranger.send("ChatAction", "loginInit", Json{{"sessionKey", "not-a-key"}, {"name", "钢铁指挥官"}}.dump(),
                  "sesseionData");
    auto r = stranger.receive();
    ASSERT_TRUE(r);
    // An unknown key is answered with state 0 and the link stays open, so the next post can be
    // refused with a code.
    EXPECT_EQ(Json::parse(r->json)["state"], 0);
    // Without a login nothing is posted.
    say(stranger, 1, "sneaky");
    EXPECT_EQ(nextLine(stranger)["code"], -2);
}

TEST_F(ChatServerTest, LinesGoToTheirChannelsReadersAndBackToTheSender) {
    // Takes the novice out of any army group before the login, so channel 2 must pass it by.
    server->world().patchPlayerInfo(kNovice, {{"guildId", 0}});
    BlockingLink demo, novice;
    logIn(demo, "demo");
    logIn(novice, "novice");

    say(demo, 1, "a b&c");  // world: both
    for (BlockingLink* l : {&demo, &novice}) {
        const Json line = nextLine(*l);
        // Content is delivered form-encoded: a space becomes + and & becomes %26.
        EXPECT_EQ(line["content"], "a+b%26c");
        EXPECT_EQ(line["channel"], 1);
    }

    say(demo, 2, "army only");  // army group 301: the novice is in none
    EXPECT_EQ(nextLine(demo)["channel"], 2);
    // Silence can be shown only by waiting, so a shorter time than the usual 2 seconds is used.
    EXPECT_TRUE(nextLine(novice, 300ms).is_null());

    // A private line is addressed by the player's name, and the sender gets a copy as well.
    say(novice, 3, "psst", "钢铁指挥官");  // private: the two of them
    EXPECT_EQ(nextLine(demo)["toName"], "钢铁指挥官");
    EXPECT_EQ(nextLine(novice)["fromName"], "见习指挥官");

    // Without an army group, or to oneself, a line is refused with its code.
    say(novice, 2, "anyone?");
    // The refusal comes back to the sender as a chat frame with a code. Channel 4, tried below,
    // does not exist and gives 3.
    EXPECT_EQ(nextLine(novice)["code"], 21);
    say(novice, 3, "me", "见习指挥官");
    EXPECT_EQ(nextLine(novice)["code"], 3);
    say(novice, 4, "nowhere");
    EXPECT_EQ(nextLine(novice)["code"], 3);
    // None of the three refused lines reached the other player.
    EXPECT_TRUE(nextLine(demo, 300ms).is_null());
}

TEST_F(ChatServerTest, TheArmyGroupChannelFollowsTheArmyGroupAtLogin) {
    // Patched before the logins, because the channel's readers are decided by the group held at
    // that moment.
    server->world().patchPlayerInfo(kNovice, {{"guildId", 301}, {"guildName", "钢铁兄弟会"}});
    BlockingLink demo, novice;
    logIn(demo, "demo");
    logIn(novice, "novice");
    say(demo, 2, "welcome");
    EXPECT_EQ(nextLine(demo)["content"], "welcome");
    EXPECT_EQ(nextLine(novice)["content"], "welcome");
}

TEST_F(ChatServerTest, ABlockedPlayersLinesReachNobodyWhoBlockedThem) {
    BlockingLink demo, novice;
    logIn(demo, "demo");
    logIn(novice, "novice");
    struct Case {
        Json data;
        int code;
        int state;
    };
    // The cases run in order on one block list. The refused ones must add nothing, so the sixth is
    // the first to block the novice and the seventh finds the block in place. Its made-up name is
    // accepted, since the id decides who is blocked.
    const Case cases[] = {
        {{{"shieldId", 0}, {"shieldName", "见习指挥官"}}, 3, 0},
        {{{"shieldId", kNovice}}, 3, 0},
        {{{"shieldId", kNovice}, {"shieldName", ""}}, 3, 0},
        {{{"shieldId", kDemo}, {"shieldName", "钢铁指挥官"}}, 3, 0},  // oneself
        {{{"shieldId", 55555}, {"shieldName", "Ghost"}}, 17, 0},
        {{{"shieldId", kNovice}, {"shieldName", "a made-up name"}}, 1, 1},
        {{{"shieldId", kNovice}, {"shieldName", "见习指挥官"}}, 1, 0},  // already blocked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        auto [code, reply] = request(demo, "shieldChatPlayer", c.data);
        ASSERT_EQ(code, c.code) << reply;
        if (code == 1) {
            EXPECT_EQ(reply["state"], c.state);
        }
    }
    auto [code, list] = request(demo, "showShield", nullptr);
    ASSERT_EQ(code, 1);
    // The list shows the player's real name, not the made-up one sent with the request.
    EXPECT_EQ(list["shieldVOs"], Json::array({{{"shieldId", kNovice}, {"name", "见习指挥官"}}}));
    EXPECT_EQ(list["nowCount"], 1);

    say(novice, 1, "can you hear me");
    EXPECT_EQ(nextLine(novice)["content"], "can+you+hear+me");  // the sender still sees it
    EXPECT_TRUE(nextLine(demo, 300ms).is_null());
    say(novice, 3, "hello?", "钢铁指挥官");
    EXPECT_FALSE(nextLine(novice).is_null());
    EXPECT_TRUE(nextLine(demo, 300ms).is_null());
    // Blocking works in one direction: the blocked player still gets the lines of the one who
    // blocked.
    say(demo, 1, "the other way still goes");
    EXPECT_FALSE(nextLine(demo).is_null());
    EXPECT_FALSE(nextLine(novice).is_null());

    EXPECT_EQ(request(demo, "unShieldChatPlayer", {{"unshieldId", kNovice}}).second["state"], 1);
    // Lifting a block that is gone is no error; it answers with state 0.
    EXPECT_EQ(request(demo, "unShieldChatPlayer", {{"unshieldId", kNovice}}).second["state"], 0);
    say(novice, 1, "now?");
    EXPECT_FALSE(nextLine(novice).is_null());
    // The first line to arrive after the unblocking is the new one, so those held back earlier are
    // not delivered late.
    EXPECT_EQ(nextLine(demo)["content"], "now%3F");
}

TEST_F(ChatServerTest, ALoginIsAnsweredWithTheRecentWorldLines) {
    BlockingLink demo, later;
    logIn(demo, "demo");
    for (int i = 1; i <= 12; ++i) {
        say(demo, 1, "line " + std::to_string(i));
        // Waiting for each line to come back makes sure it has been handled before the next is
        // sent.
        ASSERT_FALSE(nextLine(demo).is_null());
    }
    // Posted last, so it would stand at the end of the recent lines if army group lines were kept
    // among them.
    say(demo, 2, "not for the world");
    ASSERT_FALSE(nextLine(demo).is_null());
    logIn(later, "novice");
    // The recent lines come in a frame of their own after the login reply, which logIn has already
    // read.
    auto infos = later.receive();
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->callback, "chatInfos");
    const Json lines = Json::parse(infos->json)["infos"];
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front()["content"], "line+3");
    EXPECT_EQ(lines.back()["content"], "line+12");
}

}  // namespace
