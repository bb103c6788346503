/*
 * Exercises purchases on the development server: gold packs, the month card, credits made outside
 * the game link and the desktop SDK's pay call. A purchase is accepted only after setTestPayments,
 * changes the player record and then reaches the client as a push. The reply and the pushes arrive
 * on the same link, so a test has to read each push, even one it does not check, before it can
 * look at the next. Time comes from a clock the test moves, which lets the month card run through
 * its days at once.
 */
#include "devserver/Payments.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role (1860 gold, VIP 3 with 1500 experience, first recharge taken)
// on a payments clock the test moves.
class PaymentsTest : public DemoRoleFixture {
protected:
    static constexpr int64_t kDay = 86400;
    // The handlers share the clock with the test and load it when they need the time, so moving it
    // takes effect on the next request.
    void installHandlers(DevServer& s) override {
        installPaymentHandlers(s, [c = clock] { return c->load(); });
    }
    std::pair<int, Json> pay(const char* method, const Json& data = Json::object()) {
        return request("PayAction", method, data);
    }
    // The next frame on the link, as {name, body}.
    std::pair<std::string, Json> nextPush() {
        auto r = link.receive(std::chrono::milliseconds{2000});
        if (!r) return {"<none>", Json()};
        return {r->callback, Json::parse(r->json, nullptr, false)};
    }
    Json record() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    int64_t gold() { return record().value("gold", 0); }
    // Starts one hour past a multiple of kDay, so adding whole days moves the day count by just
    // that many.
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(500 * kDay + 3600);
};

TEST_F(PaymentsTest, WithoutTestPaymentsEveryPurchaseIsRefusedAndNothingChanges) {
    const Json before = record();
    // A pack, another pack and the month card: without test payments they are refused alike, and
    // so is the direct credit below.
    for (int goods : {4, 1, 99}) {
        SCOPED_TRACE(goods);
        EXPECT_EQ(pay("buyGold", {{"goodsId", goods}}).first, 3);
    }
    EXPECT_FALSE(creditPurchase(*server, kPlayer, 4));
    EXPECT_EQ(record(), before);
    EXPECT_EQ(pay("getMonthCardInfo").second, (Json{{"remainDay", 0}, {"canGet", 0}}));
}

TEST_F(PaymentsTest, APackAddsItsGoldAndVipExperienceAndSaysSoByPush) {
    setTestPayments(server->world(), true);
    // Each row starts from the totals the row before it left: 1860 + 460 = 2320 gold, then 2320 +
    // 8400 = 10720. VIP experience grows by the same amount as the gold.
    const struct {
        int goods;
        int64_t gold, vipExp, vipLv;
    } steps[] = {
        {4, 1860 + 460, 1500 + 460, 3},          // 1960: still below the 3000 of level 4
        {1, 2320 + 8400, 1960 + 8400, 5},        // 10360: above 7200, below 20000
        {6, 10720 + 50, 10360 + 50, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.goods);
        ASSERT_EQ(pay("buyGold", {{"goodsId", s.goods}}).first, 1);
        const auto [name, body] = nextPush();
        EXPECT_EQ(name, "notifyTradeFinished");
        // firstPay stays at 2 because the demo role has already taken its first recharge.
        EXPECT_EQ(body, (Json{{"state", 1}, {"gold", s.gold}, {"vipExp", s.vipExp}, {"vipLv", s.vipLv}, {"firstPay", 2}}));
        EXPECT_EQ(gold(), s.gold);
    }
}

TEST_F(PaymentsTest, TheFirstPurchaseMarksTheFirstRecharge) {
    setTestPayments(server->world(), true);
    // The demo role has used its first recharge, so the record is set back to firstPay 0 and
    // stored whole; the purchase must then move it to 1.
    Json info = record();
    info["firstPay"] = 0;
    Json body = *server->world().interfaceOf(kPlayer);
    body["playerInfoVO"] = info;
    server->world().setInterface(kPlayer, body);
    ASSERT_EQ(pay("buyGold", {{"goodsId", 5}}).first, 1);
    EXPECT_EQ(nextPush().second.value("firstPay", -1), 1);
    EXPECT_EQ(record()["firstPay"], 1);
}

TEST_F(PaymentsTest, UnknownGoodsAreRefused) {
    setTestPayments(server->world(), true);
    const Json before = record();
    // 0 and 7 lie just outside packs 1 to 6, and 98 and 100 on either side of the month card 99.
    // Text and null must be refused too, not read as some number.
    for (const Json& goods : {Json(0), Json(7), Json(98), Json(100), Json(-1), Json("four"), Json()}) {
        SCOPED_TRACE(goods.dump());
        EXPECT_EQ(pay("buyGold", {{"goodsId", goods}}).first, 3);
    }
    EXPECT_EQ(record(), before);
}

TEST_F(PaymentsTest, TheMonthCardRunsThirtyDaysWithOneClaimADay) {
    setTestPayments(server->world(), true);
    ASSERT_EQ(pay("buyGold", {{"goodsId", 99}}).first, 1);
    // The order matters: the card's push comes before the trade's.
    auto card = nextPush();
    EXPECT_EQ(card.first, "notifyMonthCardInfo");
    EXPECT_EQ(card.second, (Json{{"remainDay", 30}, {"canGet", 1}}));
    auto trade = nextPush();
    EXPECT_EQ(trade.first, "notifyTradeFinished");
    EXPECT_EQ(trade.second["gold"], 1860) << "the card's gold comes by the day";
    EXPECT_EQ(trade.second["vipExp"], 1500 + 280);

    EXPECT_EQ(pay("getMonthCardGold").second, (Json{{"state", 1}, {"getGold", 100}}));
    EXPECT_EQ(gold(), 1960);
    // A second claim on the same day is answered with state 0 and pays nothing.
    EXPECT_EQ(pay("getMonthCardGold").second, (Json{{"state", 0}}));
    EXPECT_EQ(pay("getMonthCardInfo").second, (Json{{"remainDay", 30}, {"canGet", 0}}));

    *clock += kDay;
    EXPECT_EQ(pay("getMonthCardInfo").second, (Json{{"remainDay", 29}, {"canGet", 1}}));
    // 29 days left: a second card adds 30.
    ASSERT_EQ(pay("buyGold", {{"goodsId", 99}}).first, 1);
    // 29 + 30 = 59. The claim is open because this day's gold has not been taken yet.
    EXPECT_EQ(nextPush().second, (Json{{"remainDay", 59}, {"canGet", 1}}));
    // Reads away the trade push, so that the next nextPush gets the month card push of the
    // following purchase.
    nextPush();
    // 31 left after 28 more days: refused; 30 left a day later: bought.
    *clock += 28 * kDay;
    // The limit is 30 days left: 59 - 28 = 31 is refused, and one day later 30 is accepted and
    // becomes 60.
    EXPECT_EQ(pay("buyGold", {{"goodsId", 99}}).first, 21);
    *clock += kDay;
    EXPECT_EQ(pay("buyGold", {{"goodsId", 99}}).first, 1);
    EXPECT_EQ(nextPush().second["remainDay"], 60);
    nextPush();
    *clock += 60 * kDay;
    EXPECT_EQ(pay("getMonthCardInfo").second, (Json{{"remainDay", 0}, {"canGet", 0}}));
    // It is a new day, but with no days left there is nothing to claim.
    EXPECT_EQ(pay("getMonthCardGold").second, (Json{{"state", 0}}));
}

TEST_F(PaymentsTest, ACreditFromOutsideTheGameLinkReachesTheRolesLinks) {
    setTestPayments(server->world(), true);
    EXPECT_FALSE(creditPurchase(*server, 99999, 4)) << "no such role";
    EXPECT_FALSE(creditPurchase(*server, kPlayer, 42)) << "no such pack";
    // Called on the server directly, with no request on the link; the push must still reach the
    // player's open link.
    ASSERT_TRUE(creditPurchase(*server, kPlayer, 3));
    const auto [name, body] = nextPush();
    EXPECT_EQ(name, "notifyTradeFinished");
    EXPECT_EQ(body["gold"], 1860 + 960);
    EXPECT_EQ(gold(), 1860 + 960);
}

}  // namespace

namespace {

// The desktop SDK's pay call pays only an order the service made, for the goods of its price, once.
TEST_F(PaymentsTest, TheDesktopSdkPaysAKnownOrderOnceForTheGoodsOfItsPrice) {
    setTestPayments(server->world(), true);
    // 32800 is the price of pack 2. DEV2 names the same pack with 600, the price of pack 6, so
    // neither pack may be paid with it.
    rememberOrder(server->world(), "DEV1", {{"player_id", kPlayer}, {"product_id", 2}, {"order_amt", 32800}});
    rememberOrder(server->world(), "DEV2", {{"player_id", kPlayer}, {"product_id", 2}, {"order_amt", 600}});
    httplib::Client http("127.0.0.1", server->httpPort());
    // Hides the fixture's pay: this one posts to the SDK's HTTP address and returns the result
    // text, with a text of its own for no answer at all.
    auto pay = [&](const char* sn, const char* goods) {
        auto r = http.Post("/pay/desktop_sdk.php", httplib::Params{{"order_sn", sn}, {"goods_id", goods}});
        return r ? Json::parse(r->body, nullptr, false).value("result", std::string("<none>")) : "<no answer>";
    };
    EXPECT_EQ(pay("DEV9", "2"), "fail") << "an order the service did not make";
    EXPECT_EQ(pay("DEV2", "6"), "fail") << "pack 2 at the price of pack 6";
    EXPECT_EQ(pay("DEV1", "1"), "fail") << "the goods of another price";
    EXPECT_EQ(gold(), 1860);
    // Remembered again after the refused attempt, so the success below does not depend on whether
    // that refusal used the order up.
    rememberOrder(server->world(), "DEV1", {{"player_id", kPlayer}, {"product_id", 2}, {"order_amt", 32800}});
    EXPECT_EQ(pay("DEV1", "2"), "success");
    EXPECT_EQ(nextPush().first, "notifyTradeFinished");
    EXPECT_EQ(gold(), 1860 + 3420);
    // The order is spent by the successful call, so repeating it must not credit the 3420 gold
    // again.
    EXPECT_EQ(pay("DEV1", "2"), "fail") << "paid once";
    EXPECT_EQ(gold(), 1860 + 3420);
}

}  // namespace
