// The pay order built from a pack, the reading of the service's reply and of
// the SDK's pay result.
#include "app/net/PayOrder.h"

#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/data/gRecharge.h"
#include "app/net/SDKPlatform.h"
#include "app/net/Session.h"
#include "app/support/UiKitFixture.h"

namespace {

using engine::Json;

// Starts each test from a reset SDKPlatform and resets it again afterwards, so no channel or
// bridge carries over.
class PayOrderTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The tables outlive a single test, so only the first one to need them loads them. If
        // loading fails, the assertion ends SetUp and the test body does not run.
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
        SDKPlatform::reset();
    }
    void TearDown() override {
        SDKPlatform::reset();
        UiKitFixture::TearDown();
    }
};

// Amounts are in fen, a hundredth of a yuan: pack 1 at 64800 fen costs 648 yuan.
TEST_F(PayOrderTest, EachPackOrdersItsOwnPriceInFen) {
    const struct {
        int pack, fen, gold;
    } packs[] = {{1, 64800, 8400}, {2, 32800, 3420}, {3, 9800, 960}, {4, 5000, 460},
                 {5, 1800, 160},   {6, 600, 50},     {99, 3000, 280}};
    for (const auto& p : packs) {
        SCOPED_TRACE(p.pack);
        auto order = PayOrder::forPack(p.pack);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->product_id, p.pack);
        EXPECT_EQ(order->order_amt, p.fen);
        ASSERT_NE(gRecharge::get(p.pack), nullptr);
        EXPECT_EQ(gRecharge::get(p.pack)->gold, p.gold);
        EXPECT_TRUE(SDKPlatform::goodsIdFor(p.fen)) << "every price has a goods id";
    }
    // Seven packs can be ordered, but goldPacks() lists only six.
    EXPECT_EQ(gRecharge::goldPacks().size(), 6u);
    // These numbers lie just beside the existing ones; for them forPack() returns nothing instead
    // of an order with a zero price.
    for (int missing : {0, 7, 98, 100}) EXPECT_FALSE(PayOrder::forPack(missing)) << missing;
}

// Player and server are set before the order is built. In the JSON the server and channel ids are
// text, while player, product and amount are numbers.
TEST_F(PayOrderTest, TheOrderCarriesTheSessionsServerChannelAndPlayer) {
    setPlayerRecord({{"playerId", 10001}, {"name", "Tester"}, {"lv", 3}});
    Session::setServer("7", "Seven");
    auto order = PayOrder::forPack(4);
    ASSERT_TRUE(order);
    const Json j = order->toJson();
    EXPECT_EQ(j["server_id"], "7");
    EXPECT_EQ(j["channel_id"], "998");
    EXPECT_EQ(j["player_id"], 10001);
    EXPECT_EQ(j["product_id"], 4);
    EXPECT_EQ(j["order_amt"], 5000);
    EXPECT_GT(j["create_time"].get<int64_t>(), 1600000000) << "seconds since the epoch";
    EXPECT_LT(j["create_time"].get<int64_t>(), 100000000000) << "not milliseconds";
}

// Only the number 1 in ret counts as made; text, another number or no ret at all does not, and
// none of them throws. The order number is kept even when the order was not made, a numeric one
// turns into text, and a missing one is empty.
TEST_F(PayOrderTest, TheReplyIsMadeOnlyWithRetOne) {
    const struct {
        Json reply;
        bool made;
        const char* sn;
    } cases[] = {
        {{{"ret", 1}, {"order_sn", "DEV1"}, {"param", "p"}}, true, "DEV1"},
        {{{"ret", 1}, {"order_sn", 20240101}}, true, "20240101"},
        {{{"ret", 0}, {"order_sn", "DEV2"}}, false, "DEV2"},
        {{{"ret", 2}}, false, ""},
        {{{"order_sn", "DEV3"}}, false, "DEV3"},
        {{{"ret", "one"}}, false, ""},
        {Json::array(), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        const auto r = PayOrderReply::from(c.reply);
        EXPECT_EQ(r.made(), c.made);
        EXPECT_EQ(r.order_sn, c.sn);
    }
}

// The accepted spelling is "oderno"; the regular "orderno" is Unknown. Both Success and OrderNo
// count as ok. A result that is not text, or input that is not valid JSON, gives Unknown rather
// than an exception.
TEST_F(PayOrderTest, TheSdkResultKinds) {
    using Kind = SdkPayResult::Kind;
    const struct {
        const char* text;
        Kind kind;
        bool ok;
    } cases[] = {{R"({"result":"success"})", Kind::Success, true},
                 {R"({"result":"oderno","remain":"9"})", Kind::OrderNo, true},
                 {R"({"result":"fail"})", Kind::Fail, false},
                 {R"({"result":"tokenover"})", Kind::TokenOver, false},
                 {R"({"result":"orderno"})", Kind::Unknown, false},
                 {R"({"result":1})", Kind::Unknown, false},
                 {"[", Kind::Unknown, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = SdkPayResult::parse(c.text);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.ok(), c.ok);
    }
    // The value of remain stays text, as it was in the input.
    EXPECT_EQ(SdkPayResult::parse(R"({"result":"oderno","remain":"9"})").remain, "9");
}

}  // namespace
