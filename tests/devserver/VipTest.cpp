/*
 * Drives the VIP package, first-pay gift and VIP box requests against a dev server holding the
 * demo role, and checks reply codes, balances and bag. A test first writes the role's VIP level,
 * gold or pay state straight into the world, then sends its requests and reads the world back. The
 * requests of a test build on each other, so their order matters: gold spent or a gift taken by
 * one decides the code of the next.
 */
#include "devserver/Vip.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

class VipTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installVipHandlers(s);
        installBagShopHandlers(s);
    }
    // Overlays the fields on the record the world holds now and writes the whole record back, so
    // fields not named keep their values.
    void setInfo(const Json& fields) {
        Json info = server->world().playerInfo(kPlayer).value_or(Json::object());
        for (auto it = fields.begin(); it != fields.end(); ++it) info[it.key()] = it.value();
        server->world().patchInterface(kPlayer, {{"playerInfoVO", info}});
    }
    int64_t field(const char* key) {
        return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0);
    }
};

TEST_F(VipTest, PackagesAreTakenOnceByLevelAndGold) {
    setInfo({{"vipLv", 1}, {"gold", 60}});
    auto [code, info] = request("VipAction", "getVipPackagesInfo", Json::object());
    ASSERT_EQ(code, 1);
    ASSERT_EQ(info["packages"].size(), 22u);
    EXPECT_EQ(info["packages"][3], (Json{{"id", 4}, {"orgprice", 300}, {"discprice", 60}}));
    struct Case {
        const char* method;
        int id;
        int code;
    };
    // 5 needs VIP 2; 4 is for sale, not free; 4 bought with exactly 60; 4 again; 3 claimed.
    for (const Case& c : {Case{"getVipPackage", 5, 15}, Case{"getVipPackage", 4, 3}, Case{"buyVipPackage", 4, 1},
                          Case{"buyVipPackage", 4, 21}, Case{"getVipPackage", 3, 1}, Case{"buyVipPackage", 6, 15}}) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.id));
        EXPECT_EQ(request("VipAction", c.method, {{"id", c.id}}).first, c.code);
    }
    // The 60 gold went on package 4 alone: the refused requests and the free package 3 took
    // nothing.
    EXPECT_EQ(field("gold"), 0);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 44), 2);
    const Json left = request("VipAction", "getVipPackagesInfo", Json::object()).second["packages"];
    EXPECT_EQ(left.size(), 20u);
    // Packages 3 and 4 are gone, so 22 becomes 20 and id 5 moves up to index 2.
    EXPECT_EQ(left[2]["id"], 5);
}

TEST_F(VipTest, TheFirstPayGiftIsGivenOnceWhileFirstPayIsOne) {
    setInfo({{"firstPay", 0}, {"vipExp", 300}, {"gold", 10}});
    EXPECT_EQ(request("GiftAction", "getFirstPayGift", Json()).first, 21);
    setInfo({{"firstPay", 1}});
    auto [code, reply] = request("GiftAction", "getFirstPayGift", Json());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["getGold"], 300);
    // The gift pays as much gold as vipExp holds: 10 + 300 = 310. The state then goes from 1 to 2,
    // which refuses the second request.
    EXPECT_EQ(field("gold"), 310);
    EXPECT_EQ(field("firstPay"), 2);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 33), 1);
    EXPECT_EQ(request("GiftAction", "getFirstPayGift", Json()).first, 21);
}

TEST_F(VipTest, BoxesCountDownAndAnswerTheGoldLeft) {
    setInfo({{"vipLv", 2}, {"gold", 1000}});
    const Json boxes = request("VipBoxAction", "open", Json()).second["gifts"];
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]["cost"], 800);
    EXPECT_EQ(boxes[1]["remain"], 3);
    auto [code, reply] = request("VipBoxAction", "buyVipBox", {{"type", 2}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply, (Json{{"gold", 200}, {"remain", 2}}));
    // Three boxes minus one leaves 2, but the 200 gold left does not reach the price of 800.
    EXPECT_EQ(request("VipBoxAction", "buyVipBox", {{"type", 2}}).first, 12);
    EXPECT_EQ(request("VipBoxAction", "buyVipBox", {{"type", 3}}).first, 15);
    EXPECT_EQ(request("VipBoxAction", "buyVipBox", {{"type", "x"}}).first, 3);
    EXPECT_EQ(request("VipBoxAction", "open", Json()).second["gifts"][1]["remain"], 2);
}

}  // namespace
