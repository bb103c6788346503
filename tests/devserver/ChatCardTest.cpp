/*
 * Checks the army group's join gift and the adding of a friend against a server with the chat card
 * handlers installed. The gift tests patch the demo role first, send the claim over the fixture's
 * link and compare the reply with the stored record, so a refusal is also seen to leave that
 * record alone.
 */
#include "devserver/ChatCard.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role (in army group 301, command books 12) and the other fixture role 10002.
class ChatCardServerTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installChatCardHandlers(s); }
    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
};

TEST_F(ChatCardServerTest, TheJoinGiftIsGivenOnceInAnArmyGroup) {
    // guildgift 0 marks the gift as unclaimed. From these values 100 + 20 gold gives 120 and 12 +
    // 3 books gives 15; the reply carries the gains and the new balances.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 100}, {"guildgift", 0}, {"commandBook", 12}});
    auto [code, reply] = request("GuildAction", "getJoinGuildGift", Json::object());
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(
        reply,
        Json({{"gold", 120}, {"giftgold", 20}, {"type", 1}, {"templateId", 43}, {"count", 3}, {"itemCount", 15}}));
    EXPECT_EQ(info()["gold"], 120);
    EXPECT_EQ(info()["guildgift"], 1);
    EXPECT_EQ(info()["commandBook"], 15);
    // A second claim is refused and changes nothing.
    EXPECT_EQ(request("GuildAction", "getJoinGuildGift", Json::object()).first, 3);
    EXPECT_EQ(info()["gold"], 120);
}

TEST_F(ChatCardServerTest, TheJoinGiftNeedsAnArmyGroup) {
    // The gift itself is still open, so code 21 comes from the missing army group.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 100}, {"guildgift", 0}, {"guildId", 0}});
    EXPECT_EQ(request("GuildAction", "getJoinGuildGift", Json::object()).first, 21);
    EXPECT_EQ(info()["gold"], 100);
    EXPECT_EQ(info()["guildgift"], 0);
}

TEST_F(ChatCardServerTest, AddingAFriendOnceThenAgain) {
    struct Case {
        Json data;
        int code;
        int state;  // when code is 1
    };
    // The cases share one role and run in order: the first adds 10002, and the second sends the
    // same id as text and must find it there.
    const Case cases[] = {
        {{{"fid", 10002}}, 1, 1},                                                       // added
        {{{"fid", "10002"}}, 1, 0},                                                     // already a friend
        {{{"fid", kPlayer}}, 3, 0},                                                     // oneself
        {{{"fid", 0}}, 3, 0},       {Json::object(), 3, 0}, {{{"fid", 55555}}, 17, 0},  // no such player
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        auto [code, reply] = request("FriendAction", "addFriend", c.data);
        ASSERT_EQ(code, c.code) << reply;
        if (code == 1) {
            EXPECT_EQ(reply["state"], c.state);
        }
    }
    // One numeric entry remains: the repeat and the refused ids stored nothing.
    EXPECT_EQ(server->world().interfaceOf(kPlayer).value_or(Json::object())["friendIds"], Json::array({10002}));
}

}  // namespace
