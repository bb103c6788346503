/*
 * Drives the shop event handlers over the demo role's link and checks both the replies and what
 * ends up in the stored player record and the bag. Each test sets the role's gold to an amount
 * worked out for its purchases, sends requests in sequence, then reads gold and bag counts
 * straight from the server's world. Purchases and claims add up within a test, so a later
 * expectation rests on the requests before it. In these cases code 12 answers too little gold, 21
 * a used-up or disallowed purchase, and 3 a type or group the handler does not accept.
 */
#include "devserver/ShopEvents.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

class ShopEventsTest : public DemoRoleFixture {
protected:
    // The bag handlers are installed beside the event handlers because purchases here are checked
    // through the bag as well.
    void installHandlers(DevServer& s) override {
        installShopEventHandlers(s);
        installBagShopHandlers(s);
    }
    // Copies the whole player record, changes one field and writes the record back, so the role's
    // other fields survive even where a patch replaces the object.
    void setGold(int64_t gold) {
        Json info = server->world().playerInfo(kPlayer).value_or(Json::object());
        info["gold"] = gold;
        server->world().patchInterface(kPlayer, {{"playerInfoVO", info}});
    }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    int64_t bag(int64_t id) { return bagCount(server->world(), kPlayer, id); }
};

// The grabbed voucher of 100 lowers the pack from 1200 to 1100, and the buy uses it up.
TEST_F(ShopEventsTest, VouchersFromChatLowerThePackAndABuyPaysTheLoweredPrice) {
    EXPECT_EQ(request("ActivityRedpacketAction", "openActivityRedpacket", {{"type", 23}}).first, 3);
    EXPECT_EQ(request("ActivityRedpacketAction", "getActivityRedpacket", {{"redpacketId", 7}}).second,
              (Json{{"state", 1}, {"dgold", 100}}));
    EXPECT_EQ(request("ActivityRedpacketAction", "getActivityRedpacket", {{"redpacketId", 7}}).second["state"], 0)
        << "one packet is grabbed once";
    const Json open = request("ActivityRedpacketAction", "openActivityRedpacket", {{"type", 60}}).second;
    EXPECT_EQ(open["price"], 1200);
    EXPECT_EQ(open["dgold"], 100);
    EXPECT_EQ(open["discountprice"], 1100);
    // One gold short of the lowered price is refused; exactly 1100 is enough and leaves 0.
    setGold(1099);
    EXPECT_EQ(request("ActivityRedpacketAction", "buyActivityRedpacket", {{"type", 60}}).first, 12);
    setGold(1100);
    const auto [code, reply] = request("ActivityRedpacketAction", "buyActivityRedpacket", {{"type", 60}});
    ASSERT_EQ(code, 1);
    // The reply already describes the next purchase: the voucher is spent, so the discounted price
    // is back at the full 1200.
    EXPECT_EQ(reply, (Json{{"gold", 0}, {"price", 1200}, {"dgold", 0}, {"discountprice", 1200}}));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(bag(42), 10);
}

// 700 gold pays for exactly two buys at 350, which is also the limit of this offer.
TEST_F(ShopEventsTest, DiscountOffersSellUpToTheirLimitPerActivity) {
    setGold(700);
    const Json offers = request("ActivityDiscountAction", "openActivityDiscount", {{"type", 12}}).second["discountVOs"];
    ASSERT_EQ(offers.size(), 3u);
    const Json top = offers[2];  // id 3: two at most, 350 each
    ASSERT_EQ(top["id"], 3);
    const Json buy = {{"type", 12}, {"templateId", top["templateId"]}};
    EXPECT_EQ(request("ActivityDiscountAction", "buyActivityDiscount", buy).second,
              (Json{{"gold", 350}, {"buyCount", 1}}));
    EXPECT_EQ(request("ActivityDiscountAction", "buyActivityDiscount", buy).second,
              (Json{{"gold", 0}, {"buyCount", 2}}));
    // Plenty of gold, so the refusal can come from the buy limit and not from an empty purse,
    // which would answer 12.
    setGold(5000);
    EXPECT_EQ(request("ActivityDiscountAction", "buyActivityDiscount", buy).first, 21);
    EXPECT_EQ(bag(top["templateId"].get<int64_t>()), 2);
    EXPECT_EQ(request("ActivityDiscountAction", "buyActivityDiscount", {{"type", 19}, {"templateId", 42}}).first, 3);
}

// Three buys at 50 leave 50 of the 200 gold, enough for a fourth, so the last refusal is due to
// the count.
TEST_F(ShopEventsTest, ThePartsGiftSellsThreeAndNamesItsCountBothWays) {
    setGold(200);
    EXPECT_EQ(request("ActivityPartsGiftAction", "openActivityPartsGift", Json()).second["cryBuyCount"], 0);
    // The second reply spells the key without its final t, the first and third in full. The reply
    // is const, and indexing a const Json by a key it lacks is not allowed, so the spelling has to
    // match the turn.
    const char* spelling[] = {"cryBuyCount", "cryBuyCoun", "cryBuyCount"};
    for (int n = 1; n <= 3; ++n) {
        const auto [code, reply] = request("ActivityPartsGiftAction", "buyPartsCry", Json());
        ASSERT_EQ(code, 1) << n;
        EXPECT_EQ(reply[spelling[n - 1]], n);
        EXPECT_EQ(reply["gold"], 200 - 50 * n);
    }
    EXPECT_EQ(request("ActivityPartsGiftAction", "buyPartsCry", Json()).first, 21);
    EXPECT_EQ(bag(86), 3);
}

// The 980 gold is spent down in steps: the free recruit costs nothing, ten recruits cost 880 and
// leave 100, a single one costs 98 and leaves 2, and the next is refused with 12.
TEST_F(ShopEventsTest, TheFreeRecruitNeedsAFreeCountAndTenRecruitsGiveTenResults) {
    setGold(980);
    Json open = request("ActivityWarCommanderAction", "openWarCommander", {{"type", 62}}).second;
    EXPECT_EQ(open["freeCount"], 1);
    EXPECT_EQ(open["commanderId"], 10);
    auto [code, free] = request("ActivityWarCommanderAction", "recruit", {{"recruitType", 1}, {"type", 62}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(free["gold"], 980);
    EXPECT_EQ(free["freeCount"], 0);
    EXPECT_EQ(free["recruitVOs"][0]["type"], 3) << "the first recruit is the featured general";
    EXPECT_EQ(request("ActivityWarCommanderAction", "recruit", {{"recruitType", 1}, {"type", 62}}).first, 21);
    auto [tenCode, ten] = request("ActivityWarCommanderAction", "recruit", {{"recruitType", 3}, {"type", 62}});
    ASSERT_EQ(tenCode, 1);
    EXPECT_EQ(ten["recruitVOs"].size(), 10u);
    EXPECT_EQ(ten["gold"], 100);
    // The record list covers the earlier free recruit as well: 1 + 10 = 11.
    EXPECT_EQ(ten["warCommanderRecodVOs"].size(), 11u);
    EXPECT_EQ(ten["recruitVOs"][4]["ispirace"], 1) << "the general again comes as fragments";
    EXPECT_EQ(request("ActivityWarCommanderAction", "recruit", {{"recruitType", 2}, {"type", 62}}).second["gold"], 2);
    EXPECT_EQ(request("ActivityWarCommanderAction", "recruit", {{"recruitType", 2}, {"type", 62}}).first, 12);
    EXPECT_EQ(bag(43), 4);
    EXPECT_EQ(request("ActivityWarCommanderAction", "recruit", {{"recruitType", 2}, {"type", 65}}).first, 3);
}

// 450 gold is the price of one round of ten studies, so any charge for a free study would show at
// once.
TEST_F(ShopEventsTest, TheForumsFreeStudyIsCourseTwoSingleOnlyAndTenCostsNineTimes) {
    setGold(450);
    EXPECT_EQ(request("ActivityMilitaryforumAction", "openActivityMilitaryforum", Json::object()).second["freeCount"],
              1);
    struct Case {
        Json study;
        int code;
        int64_t gold;
    };
    // The order of the cases matters, since each runs on the state the previous ones left. The
    // first two are refused without using up the free study, the third takes it, the fourth finds
    // it gone, and the fifth spends all 450 gold.
    const Case cases[] = {
        {{{"group", 1}, {"freeCount", 1}, {"ten", 0}}, 21, 450},
        {{{"group", 2}, {"freeCount", 1}, {"ten", 1}}, 21, 450},
        {{{"group", 2}, {"freeCount", 1}, {"ten", 0}}, 1, 450},
        {{{"group", 2}, {"freeCount", 1}, {"ten", 0}}, 21, 450},
        {{{"group", 2}, {"freeCount", 0}, {"ten", 1}}, 1, 0},
        {{{"group", 4}, {"freeCount", 0}, {"ten", 0}}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.study.dump());
        EXPECT_EQ(request("ActivityMilitaryforumAction", "study", c.study).first, c.code);
        EXPECT_EQ(gold(), c.gold);
    }
    EXPECT_EQ(bag(68), 3) << "one free and two of ten studies of course 2";
    // The first claim is granted and reports 1; repeating it reports 0.
    const auto [code, claim] = request("ActivityMilitaryforumAction", "getRankReward", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(claim["rankRewardGet"], 1);
    EXPECT_EQ(request("ActivityMilitaryforumAction", "getRankReward", Json::object()).second["rankRewardGet"], 0);
}

// Both actions are put through the same steps. The second opens at cost 100 again although the
// first had risen to 200, so progress is kept per action.
TEST_F(ShopEventsTest, NewYearGoldDrawsRiseInPriceAndTaskDrawsRunOut) {
    for (const char* action : {"SpringBlessingAction", "LuckyTreasureAction"}) {
        SCOPED_TRACE(action);
        setGold(100);
        const Json open = request(action, "open", Json()).second;
        EXPECT_EQ(open["cost"], 100);
        EXPECT_EQ(open["tasks"].size(), 9u);
        const auto [code, draw] = request(action, "goldTreasure", Json());
        ASSERT_EQ(code, 1);
        EXPECT_GE(draw["get"].get<int64_t>(), 120);
        EXPECT_LE(draw["get"].get<int64_t>(), 200);
        // The draw costs the whole 100 and pays its winnings back in gold, so the balance equals
        // the amount won: 100 - 100 + 150 = 150 for a win of 150.
        EXPECT_EQ(draw["gold"], draw["get"]);
        EXPECT_EQ(draw["cost"], 200);
        EXPECT_EQ(draw["log"], (Json{{"c", 100}, {"g", draw["get"]}}));
        // Three task draws are available and the fourth is refused. They add nothing to the log,
        // which still holds the one gold draw.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(request(action, "taskTreasure", Json()).first, 1);
        EXPECT_EQ(request(action, "taskTreasure", Json()).first, 21);
        EXPECT_EQ(request(action, "open", Json()).second["logs"].size(), 1u);
    }
    EXPECT_EQ(bag(42), 15);
    EXPECT_EQ(bag(65), 15);
}

}  // namespace
