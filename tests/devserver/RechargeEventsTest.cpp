/*
 * Drives the recharge events over a link: a test buys gold packs, opens an event to see what the
 * purchases earned, then claims it. Payments and events share one world, so gold bought through
 * PayAction is what the events count, and most claims are checked against the stored role or bag
 * too. Days pass only when a test moves the clock. Code 1 means answered, 3 a request naming no
 * known event or gift, 21 a condition not met; some events instead answer a refused claim with
 * code 1 and state 0.
 */
#include "devserver/RechargeEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"
#include "devserver/Payments.h"

using namespace devserver;

namespace {

// The demo role (1860 gold, VIP 3) with test payments on; the payments and the
// events read one clock the test moves.
class RechargeEventsTest : public DemoRoleFixture {
protected:
    static constexpr int64_t kDay = 86400;
    // Both closures copy the shared pointer, not the number, so a later move of the clock is seen
    // by payments and events alike. With separate clocks a purchase could be booked on another day
    // than the one the events show.
    void installHandlers(DevServer& s) override {
        installPaymentHandlers(s, [c = clock] { return c->load(); });
        installBagShopHandlers(s);
        for (auto& [k, h] : rechargeEventHandlers(s.world(), [c = clock] { return c->load(); }))
            s.setHandler(k.first, k.second, h);
        setTestPayments(s.world(), true);
    }
    // Buys a pack and takes the pushes that follow the reply.
    void buy(int goods) {
        // An ASSERT in a void helper leaves only the helper: after a failed purchase the test goes
        // on with less gold counted than it expects.
        ASSERT_EQ(request("PayAction", "buyGold", {{"goodsId", goods}}).first, 1);
        // Ends at the first wait of 300 ms that brings nothing, so each purchase costs at least
        // that much real time while the test clock stands still.
        while (link.receive(std::chrono::milliseconds{300})) {
        }
    }
    // ASSERT cannot be used in a function that returns a value, so a wrong code is only recorded
    // and the caller's checks still run on the body.
    Json ok(const char* action, const char* method, const Json& data = nullptr) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << action << "." << method;
        return body;
    }
    // Reads the world directly instead of asking the server, so it shows what was stored. An
    // absent role gives an empty object, from which gold() reads 0.
    Json record() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    int64_t gold() { return record().value("gold", 0); }
    void nextDay() { *clock += kDay; }
    // One hour into day 600, counted in days of 86400 s, so a step of a whole day lands well
    // inside the next day and not on its edge. It is atomic because the handlers read it while the
    // test moves it.
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(600 * kDay + 3600);
};

TEST_F(RechargeEventsTest, ATestPurchaseMovesTheDailyTiersAndTheRebatesAndClaimsCreditTheRole) {
    buy(4);  // 460 gold
    const Json daily = ok("DailyPayAction", "openDailyPay", {{"type", 41}});
    EXPECT_EQ(daily["gold"], 460);
    std::vector<int64_t> states;
    for (const Json& t : daily["gifts"]) states.push_back(t["state"]);
    EXPECT_EQ(states, (std::vector<int64_t>{1, 1, 0})) << "tiers of 60, 300 and 980 gold";
    // Read after the purchase, so the difference shows the gift alone.
    const int64_t before = gold();
    EXPECT_EQ(ok("DailyPayAction", "getDailyPayGift", {{"id", 1}, {"type", 41}}), (Json{{"state", 1}}));
    EXPECT_EQ(gold(), before + 20);
    // A tier pays once. The repeat, like the claim on tier 3 whose 980 gold is not reached, is
    // still answered with code 1; only state 0 tells that nothing was paid.
    EXPECT_EQ(ok("DailyPayAction", "getDailyPayGift", {{"id", 1}, {"type", 41}}), (Json{{"state", 0}}));
    EXPECT_EQ(ok("DailyPayAction", "getDailyPayGift", {{"id", 3}, {"type", 41}}), (Json{{"state", 0}}));

    // First recharge at 55 %: 460 x 0.55 = 253.
    EXPECT_EQ(ok("ActivityFirstPayAction", "open", {{"aType", 66}}),
              (Json{{"coe", 0.55}, {"returnNum", 253}, {"state", 1}}));
    // Read anew because the daily gift has added 20 since the last reading.
    const int64_t g = gold();
    EXPECT_EQ(ok("ActivityFirstPayAction", "get", {{"aType", 66}}),
              (Json{{"state", 2}, {"gold", g + 253}, {"returnNum", 253}}));
    EXPECT_EQ(ok("ActivityFirstPayAction", "get", {{"aType", 66}})["returnNum"], 0);

    // Gold 50 % and crystal 2 per gold.
    const Json rebate = ok("ActivityReturnFullyLoadedAction", "open", {{"aType", 72}});
    // 460 x 0.5 = 230 and 460 x 2 = 920. The 20 and 253 gold claimed above do not count as
    // recharge, or both figures would be higher.
    EXPECT_EQ(rebate["returnGold"], 230);
    EXPECT_EQ(rebate["returnCrystal"], 920);
    EXPECT_EQ(rebate["state"], 1);
    const int64_t crystal = record().value("crystal", 0);
    EXPECT_EQ(ok("ActivityReturnFullyLoadedAction", "get", {{"aType", 72}}),
              (Json{{"state", 0}, {"getGold", 230}, {"getCrystal", 920}}));
    EXPECT_EQ(record().value("crystal", 0), crystal + 920);
    EXPECT_EQ(ok("ActivityReturnFullyLoadedAction", "open", {{"aType", 72}})["state"], 0);
    buy(6);  // 50 more: only what came since the claim waits
    // 50 x 0.5 = 25; counting the whole 510 again would give 255.
    EXPECT_EQ(ok("ActivityReturnFullyLoadedAction", "open", {{"aType", 72}})["returnGold"], 25);
}

TEST_F(RechargeEventsTest, TheStreakCountsEachDayFromNeedGoldUpAndPaysItsGiftOnce) {
    EXPECT_EQ(ok("RunningPayAction", "openRunningPay", {{"type", 29}})["needGold"], 100);
    buy(5);  // 160 gold, day 1
    nextDay();
    buy(6);  // 50 gold: below the need on day 2
    Json streak = ok("RunningPayAction", "openRunningPay", {{"type", 29}});
    // The third day is listed with 0 gold although the clock still stands on day 2.
    EXPECT_EQ(streak["days"],
              (Json::array({{{"day", 1}, {"gold", 160}}, {{"day", 2}, {"gold", 50}}, {{"day", 3}, {"gold", 0}}})));
    EXPECT_EQ(streak["state"], 0);
    EXPECT_EQ(ok("RunningPayAction", "getRunningPayGift", {{"type", 29}}), (Json{{"state", 0}}));
    // The two packs of 50 add up to exactly the 100 needed, so a day counts from the need itself
    // and its purchases are summed.
    buy(6);  // 100 on day 2
    nextDay();
    buy(5);
    EXPECT_EQ(ok("RunningPayAction", "openRunningPay", {{"type", 29}})["state"], 1);
    const int64_t boxes = bagCount(server->world(), kPlayer, 102);
    EXPECT_EQ(ok("RunningPayAction", "getRunningPayGift", {{"type", 29}}), (Json{{"state", 1}}));
    EXPECT_EQ(bagCount(server->world(), kPlayer, 102), boxes + 1);
    // State runs from 0, days still missing, through 1, ready to collect, to 2, collected.
    EXPECT_EQ(ok("RunningPayAction", "openRunningPay", {{"type", 29}})["state"], 2);
    EXPECT_EQ(ok("RunningPayAction", "getRunningPayGift", {{"type", 29}}), (Json{{"state", 0}}));
}

TEST_F(RechargeEventsTest, TheGrowthPlanIsSoldOnceFor488GoldAndPaysReachedLevelsOnce) {
    ASSERT_EQ(ok("ActivityGrowupPlanAction", "openGrowupPlan")["growupPlan"], 0);
    EXPECT_EQ(request("ActivityGrowupPlanAction", "getGrowupPlanReward", {{"lv", 5}}).first, 21) << "not bought";
    const int64_t before = gold();
    const Json bought = ok("ActivityGrowupPlanAction", "buyGrowupPlan");
    // 1860 - 488 = 1372, expected in the reply and in the stored role.
    EXPECT_EQ(bought["gold"], before - 488);
    EXPECT_EQ(gold(), before - 488);
    EXPECT_EQ(request("ActivityGrowupPlanAction", "buyGrowupPlan", nullptr).first, 21) << "bought already";
    const int64_t level = record().value("lv", 0);
    // The rows are split by the role's own level, so the test holds whatever level the demo role
    // has: reached rows pay once, the others are refused.
    for (const Json& row : bought["growupPlanVOs"]) {
        SCOPED_TRACE(row.dump());
        const int64_t lv = row["lv"];
        EXPECT_EQ(row["state"], lv <= level ? 1 : 0);
        if (lv > level) {
            EXPECT_EQ(request("ActivityGrowupPlanAction", "getGrowupPlanReward", {{"lv", lv}}).first, 21);
            continue;
        }
        // Read for each row, since every earlier claim in the loop has raised the gold.
        const int64_t g = gold();
        EXPECT_EQ(ok("ActivityGrowupPlanAction", "getGrowupPlanReward", {{"lv", lv}}),
                  (Json{{"gold", g + row["gold"].get<int64_t>()}}));
        EXPECT_EQ(request("ActivityGrowupPlanAction", "getGrowupPlanReward", {{"lv", lv}}).first, 21) << "paid once";
    }
}

TEST_F(RechargeEventsTest, ARechargeEarnsTheBoxOfTheLargestAmountItReachesAndACollectionEmptiesIt) {
    EXPECT_EQ(ok("ActivityGuildPayAction", "openActtivityGuildPay")["guildPayVOs"], Json::array());
    buy(3);  // 960: reaches the 948 box
    buy(3);
    buy(6);  // 50: reaches the 40 box
    // Each purchase is judged alone and earns one box: 960 gives only the 948 box and none of the
    // smaller ones. Two such purchases raise the count of one entry to 2 instead of listing it
    // twice.
    EXPECT_EQ(ok("ActivityGuildPayAction", "openActtivityGuildPay")["guildPayVOs"],
              (Json::array(
                  {{{"id", 3}, {"templateId", 124}, {"count", 2}}, {{"id", 6}, {"templateId", 127}, {"count", 1}}})));
    // One claim hands over both boxes of the entry, and the reply lists what is left.
    EXPECT_EQ(ok("ActivityGuildPayAction", "getActivityGuildPayReward", {{"id", 3}}),
              (Json{{"guildPayVOs", Json::array({{{"id", 6}, {"templateId", 127}, {"count", 1}}})}}));
    EXPECT_EQ(bagCount(server->world(), kPlayer, 124), 2);
    EXPECT_EQ(request("ActivityGuildPayAction", "getActivityGuildPayReward", {{"id", 3}}).first, 21);
}

TEST_F(RechargeEventsTest, TheInvestmentPaysItsInstalmentsInTheRebatePhaseDayByDay) {
    buy(3);  // 960 invested: the 500 tier returns 750 over five days
    const Json investing = ok("InvestmentPlanAction", "open", {{"aType", 74}});
    EXPECT_EQ(investing["investGold"], 960);
    EXPECT_EQ(investing["activityType"], 0);
    // Opened at the same clock reading as 74, so the phase follows from the aType asked for and
    // not from the time. 750 over five days is 150 a day, and day 1 is already due on the day of
    // purchase.
    Json plan = ok("InvestmentPlanAction", "open", {{"aType", 75}});
    EXPECT_EQ(plan["activityType"], 1);
    ASSERT_EQ(plan["rebates"].size(), 5u);
    EXPECT_EQ(plan["rebates"][0], (Json{{"day", 1}, {"rebateGold", 150}, {"state", 1}}));
    EXPECT_EQ(plan["rebates"][1]["state"], 0);
    const int64_t g = gold();
    // Day 2 is not due yet: the claim is answered with state 0 and the gold unchanged.
    EXPECT_EQ(ok("InvestmentPlanAction", "getRebate", {{"aType", 75}, {"day", 2}}), (Json{{"state", 0}, {"gold", g}}));
    EXPECT_EQ(ok("InvestmentPlanAction", "getRebate", {{"aType", 75}, {"day", 1}}),
              (Json{{"state", 1}, {"gold", g + 150}}));
    nextDay();
    plan = ok("InvestmentPlanAction", "open", {{"aType", 75}});
    EXPECT_EQ(plan["rebates"][0]["state"], 2);
    EXPECT_EQ(plan["rebates"][1]["state"], 1);
}

// The cases cover an id that belongs to another event (41 is the daily one), a word in place of a
// number, unknown ids and no data at all. They give 3, not the 21 of a known gift that is not
// earned.
TEST_F(RechargeEventsTest, IdsOfNoneOfTheseEventsAreRefused) {
    const struct {
        const char* action;
        const char* method;
        Json data;
    } cases[] = {
        {"RunningPayAction", "openRunningPay", {{"type", 41}}}, {"DailyPayAction", "openDailyPay", {{"type", "x"}}},
        {"InvestmentPlanAction", "open", {{"aType", 76}}},      {"ActivityFirstPayAction", "open", {{"aType", 70}}},
        {"ActivityReturnFullyLoadedAction", "get", Json()},     {"VipMobilizationAction", "getGift", {{"id", 999}}},
    };
    for (const auto& c : cases) EXPECT_EQ(request(c.action, c.method, c.data).first, 3) << c.action << "." << c.method;
}

// 960 on day 1 and 50 on day 2 make 50 for today and 1010 in total, so a daily gift is refused
// while a total one pays.
TEST_F(RechargeEventsTest, MobilisationCountsTodayAndTheWholeEventApart) {
    buy(3);
    nextDay();
    buy(6);
    const Json mob = ok("VipMobilizationAction", "open");
    EXPECT_EQ(mob["dailyGold"], 50);
    EXPECT_EQ(mob["totalGold"], 1010);
    EXPECT_EQ(mob["dailyRewards"][0]["state"], 0) << "100 needed today";
    EXPECT_EQ(mob["totalRewards"][0]["state"], 1) << "1000 in total";
    EXPECT_EQ(request("VipMobilizationAction", "getGift", {{"id", 101}}).first, 21);
    const int64_t g = gold();
    // The reply is empty, so only the stored gold can show the payment.
    EXPECT_EQ(ok("VipMobilizationAction", "getGift", {{"id", 201}}), Json::object());
    EXPECT_EQ(gold(), g + 100);
    EXPECT_EQ(request("VipMobilizationAction", "getGift", {{"id", 201}}).first, 21);
}

}  // namespace
