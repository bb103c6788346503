#include "devserver/BagShop.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role logged in on a game link of a server with the bag and shop.
class BagShopTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installBagShopHandlers(s); }
    // The reply's body.
    Json call(const std::string& action, const std::string& method, const Json& data) {
        return request(action, method, data).second;
    }
    int64_t field(const char* key) {
        return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0);
    }
};

TEST_F(BagShopTest, TheBagListsTheItemsOfTheResourceAskedFor) {
    Json ferrum = call("PlayerAction", "getPlayerItemsByResourse", {{"type", 1}});
    ASSERT_TRUE(ferrum.is_array());
    ASSERT_EQ(ferrum.size(), 1u);
    EXPECT_EQ(ferrum[0]["templateId"], 47);
    EXPECT_EQ(ferrum[0]["count"], 2);
    EXPECT_TRUE(call("PlayerAction", "getPlayerItemsByResourse", {{"type", 3}}).empty());
    EXPECT_TRUE(call("PlayerAction", "getPlayerItemsByResourse", {{"type", 99}}).empty());
}

TEST_F(BagShopTest, UsingAnItemAddsItsResourceAndCountsItDown) {
    const int64_t entry = call("PlayerAction", "getPlayerItemsByResourse", {{"type", 1}})[0]["id"];
    const int64_t before = field("ferrum");
    Json used = call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}});
    EXPECT_EQ(used["state"], 1);
    EXPECT_EQ(used["count"], 1);
    EXPECT_EQ(field("ferrum"), before + 50000);
    call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}});
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", entry}, {"count", 1}})["state"], 0);
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", 424242}, {"count", 1}})["state"], 0);
    EXPECT_EQ(field("ferrum"), before + 100000);
}

TEST_F(BagShopTest, BuyingTakesThePriceAndNamesTheBagEntryToUse) {
    server->world().patchPlayerInfo(kPlayer, {{"gold", 40}});
    Json bought = call("ShopAction", "buyShopItems", {{"id", 51}});
    EXPECT_EQ(bought["state"], 1);
    EXPECT_EQ(bought["gold"], 36);
    EXPECT_EQ(bought["count"], 1);
    EXPECT_EQ(field("gold"), 36);
    const int64_t lead = field("lead");
    EXPECT_EQ(call("BagAction", "useBagItems", {{"id", bought["id"]}, {"count", 1}})["state"], 1);
    EXPECT_EQ(field("lead"), lead + 50000);

    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 52}})["state"], 0);  // 38 gold: too little left
    EXPECT_EQ(call("ShopAction", "buyShopItems", {{"id", 9999}})["state"], 0);
    EXPECT_EQ(field("gold"), 36);
    // getPlayerInfo is built in and sees the new values.
    EXPECT_EQ(call("PlayerAction", "getPlayerInfo", Json::object())["gold"], 36);
}

}  // namespace
