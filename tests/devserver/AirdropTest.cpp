/*
 * Runs airdrops end to end over a live link: pushAirdrop sets the waiting drop and notifies the
 * role, the role claims it by id, and the tests compare the reply with the gold and bag held in
 * the server's world. drop() also reads the push off the link, so the next frame received is the
 * reply to the following request. A refused claim answers state 2 with code 1, while a malformed
 * id or a link without a role gets an error code.
 */
#include "devserver/Airdrop.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role (1,860 gold, no drop waiting) on the built-in handlers.
class AirdropTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    // The refusal test saves this before a second link connects, while the front connection can
    // only be this one.
    int demoLink() { return server->connections(Side::Game).front(); }
    // Sets the drop and reads the push it sends on the link.
    void drop(int64_t resId, AirdropContents contents = {}) {
        ASSERT_TRUE(pushAirdrop(*server, demoLink(), resId, contents));
        auto pushed = link.receive();
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->callback, "notifyAirborneRes");
        EXPECT_EQ(Json::parse(pushed->json, nullptr, false), (Json{{"airborneResId", resId}}));
    }
    Json claim(const Json& resId) {
        auto [code, r] = request("PlayerAction", "getAirborneRes", {{"resId", resId}});
        EXPECT_EQ(code, 1) << r;
        return r;
    }
    int64_t waitingId() {
        auto [code, tips] = request("InterfaceAction", "getGametips", nullptr);
        // The fallback of -1 keeps a missing field apart from 0, which means that no drop waits.
        return tips.value("airborneId", int64_t{-1});
    }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", int64_t{0}); }
};

TEST_F(AirdropTest, AGoldDropIsClaimedOnceAndAddsItsGold) {
    drop(7, {-1, 250});
    EXPECT_EQ(waitingId(), 7);
    // A templateId of -1 marks a gold drop; allGold is the new balance, 1860 + 250 = 2110.
    EXPECT_EQ(claim(7), (Json{{"state", 1}, {"templateId", -1}, {"gold", 250}, {"allGold", 2110}}));
    EXPECT_EQ(gold(), 2110);
    EXPECT_EQ(waitingId(), 0);
    EXPECT_EQ(claim(7), (Json{{"state", 2}}));
    EXPECT_EQ(gold(), 2110);
}

TEST_F(AirdropTest, AnItemDropGoesIntoTheBag) {
    const int64_t before = bagCount(server->world(), kPlayer, 47);
    drop(3, {47, 4});
    // The id goes out as the string "3" and still matches the waiting drop 3.
    EXPECT_EQ(claim("3"), (Json{{"state", 1}, {"templateId", 47}, {"count", 4}}));
    EXPECT_EQ(bagCount(server->world(), kPlayer, 47), before + 4);
    EXPECT_EQ(gold(), 1860);
}

TEST_F(AirdropTest, AWaitingDropWithoutARecordHoldsTheDefaultGold) {
    Json tips = server->world().interfaceOf(kPlayer)->at("getGametipsVO");
    // Writing the id straight into the stored tips skips pushAirdrop, so no contents are recorded
    // for drop 12 and the claim pays 100: 1860 + 100 = 1960.
    tips["airborneId"] = 12;
    server->world().patchInterface(kPlayer, {{"getGametipsVO", tips}});
    EXPECT_EQ(claim(12)["gold"], 100);
    EXPECT_EQ(gold(), 1960);
}

TEST_F(AirdropTest, OnlyTheWaitingDropCanBeClaimed) {
    EXPECT_EQ(claim(5)["state"], 2);  // none waiting
    drop(5);
    EXPECT_EQ(claim(6)["state"], 2);
    EXPECT_EQ(claim(0)["state"], 2);
    // Id 0 clears the waiting drop, yet it still sends its push, which drop() reads.
    drop(0);  // taken back
    EXPECT_EQ(waitingId(), 0);
    EXPECT_EQ(claim(5)["state"], 2);
    EXPECT_EQ(gold(), 1860);
}

TEST_F(AirdropTest, ABadIdOrALinkWithoutARoleIsRefused) {
    drop(5);
    const int demo = demoLink();
    EXPECT_EQ(request("PlayerAction", "getAirborneRes", {{"resId", "five"}}).first, 3);
    EXPECT_EQ(request("PlayerAction", "getAirborneRes", Json::object()).first, 3);
    BlockingLink stranger;
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    EXPECT_EQ(requestOn(stranger, "PlayerAction", "getAirborneRes", {{"resId", 5}}).first, -2);
    ASSERT_TRUE(server->waitForConnections(Side::Game, 2));
    // The stranger never logged in, so its connection is found as the one that is not the demo's.
    for (int c : server->connections(Side::Game)) {
        if (c != demo) {
            EXPECT_FALSE(pushAirdrop(*server, c, 9));
        }
    }
    // The refusals above, pushing 9 to the stranger included, leave drop 5 waiting for its role.
    EXPECT_EQ(claim(5)["state"], 1);
}

}  // namespace
