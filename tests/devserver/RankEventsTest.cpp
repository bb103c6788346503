/*
 * Tests the claims of the ranking and event handlers: combat race, elite, equipment, hold and
 * treasure. The tests follow one pattern: open the event to see what can be claimed, claim it,
 * compare gold or bag with the amount read before, and claim again to see that nothing more is
 * given. The bag handlers are installed too, since some rewards are items. A claim that sends the
 * player's record is made through claim(), which also takes the push off the link.
 */
#include "devserver/RankEvents.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role (1860 gold) on a server with the ranking and claim events and the bag.
class RankEventsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installBagShopHandlers(s);
        // Each handler is stored under a pair of action and method, which setHandler takes as two
        // arguments.
        for (auto& [key, handler] : rankEventHandlers(s.world())) s.setHandler(key.first, key.second, handler);
    }
    // For requests that must be accepted: another code is recorded as a failure, but the body is
    // still returned. Refusals go through code().
    Json call(const std::string& action, const std::string& method, const Json& data = nullptr) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << method;
        return body;
    }
    int code(const std::string& action, const std::string& method, const Json& data = nullptr) {
        return request(action, method, data).first;
    }
    // A claim that changes the player's record: its reply, then the record's push.
    Json claim(const std::string& action, const std::string& method, const Json& data = nullptr) {
        Json body = call(action, method, data);
        // Checks for the record's push and removes it from the link in the same step, so it is not
        // left waiting for a later receive.
        auto frame = link.receive(std::chrono::milliseconds{2000});
        EXPECT_TRUE(frame && frame->callback == "notifyUpdateMainData") << method;
        return body;
    }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    int64_t bag(int64_t item) { return bagCount(server->world(), kPlayer, item); }
};

TEST_F(RankEventsTest, TheCombatRaceBandIsClaimedOnceAndItsGoldCredited) {
    Json open = call("RankActivityAction", "openCombatRank");
    EXPECT_NE(open["type"], 1) << "the race has closed";
    EXPECT_EQ(open["info"]["isget"], 1);
    EXPECT_EQ(open["info"]["rownum"], 4);
    const int64_t before = gold();
    // The local variable is already in scope in its own initializer and hides the method, hence
    // this->.
    Json claim = this->claim("RankActivityAction", "getCombatRankGift");
    EXPECT_EQ(claim["state"], 1);
    EXPECT_EQ(gold(), before + 500);
    EXPECT_EQ(claim["gold"], before + 500);
    // isget goes from 1, claimable, to 2, claimed.
    EXPECT_EQ(call("RankActivityAction", "openCombatRank")["info"]["isget"], 2);
    EXPECT_NE(code("RankActivityAction", "getCombatRankGift"), 1) << "a second claim is refused";
    EXPECT_EQ(gold(), before + 500);
}

TEST_F(RankEventsTest, EliteThresholdsAreClaimableByMeritOnceAndTheRankRewardOnlyFor33) {
    Json open = call("ActivityEliteAction", "openActivityElite", {{"type", 33}});
    EXPECT_EQ(open["warcon"], 1200);
    ASSERT_EQ(open["activityEliteRewadVOs"].size(), 3u);
    // With 1200 merit the first threshold is claimable (1) and the third is not reached (0). A
    // claimed one becomes 3, as the reward below shows.
    EXPECT_EQ(open["activityEliteRewadVOs"][0]["state"], 1);
    EXPECT_EQ(open["activityEliteRewadVOs"][2]["state"], 0) << "2000 merit is not reached";
    // Counted beforehand, so the check holds whatever the bag already contains.
    const int64_t crates = bag(59);
    Json got = claim("ActivityEliteAction", "getEliteReward", {{"type", 33}, {"id", 2}});
    EXPECT_EQ(got["state"], 3);
    EXPECT_EQ(bag(59), crates + 1);
    // Three refusals: id 2 is already claimed, id 3 was never claimed but is not open to this
    // role, and type 35 is no elite event.
    EXPECT_NE(code("ActivityEliteAction", "getEliteReward", {{"type", 33}, {"id", 2}}), 1);
    EXPECT_NE(code("ActivityEliteAction", "getEliteReward", {{"type", 33}, {"id", 3}}), 1);
    EXPECT_NE(code("ActivityEliteAction", "openActivityElite", {{"type", 35}}), 1);

    const int64_t before = gold();
    // Type 34 has no rank reward for the role: the request is accepted with state 0 and there is
    // no record push to wait for, so call() is used.
    EXPECT_EQ(call("ActivityEliteAction", "getEliteRankReward", {{"type", 34}})["state"], 0);
    EXPECT_EQ(claim("ActivityEliteAction", "getEliteRankReward", {{"type", 33}})["state"], 2);
    EXPECT_EQ(gold(), before + 800);
    // Unlike the thresholds, a second claim of the rank reward is not refused by code but answered
    // with state 0.
    EXPECT_EQ(call("ActivityEliteAction", "getEliteRankReward", {{"type", 33}})["state"], 0);
    EXPECT_EQ(call("ActivityEliteAction", "openActivityElite", {{"type", 33}})["rankRewardState"], 2);
}

TEST_F(RankEventsTest, TheEquipmentAndHoldAndTreasureClaimsCreditOnce) {
    EXPECT_EQ(call("ActivityPrepareforwarAction", "openActivityPrepareforwar")["activityState"], 1);
    const int64_t chests = bag(58);
    Json eq = call("ActivityPrepareforwarAction", "getActivityPrepareforwarRankReward");
    EXPECT_EQ(eq["itemsType30s"][0], (Json{{"id", 58}, {"count", 2}}));
    EXPECT_EQ(bag(58), chests + 2);
    // This event refuses the second claim by code.
    EXPECT_NE(code("ActivityPrepareforwarAction", "getActivityPrepareforwarRankReward"), 1);

    Json hold = call("HoldBattleFieldAction", "open");
    EXPECT_EQ(hold["state"], 1);
    ASSERT_EQ(hold["gift"].size(), 7u);
    EXPECT_EQ(hold["gift"][1]["getState"], 1);
    EXPECT_EQ(hold["gift"][2]["getState"], 0);
    const int64_t before = gold();
    EXPECT_EQ(claim("HoldBattleFieldAction", "getGift")["getDay"], 3);
    EXPECT_EQ(gold(), before + 150) << "day 3 gives 150 gold";
    // The state moves from 1 to 2 once the gift is taken, and a further claim is refused.
    EXPECT_EQ(call("HoldBattleFieldAction", "open")["state"], 2);
    EXPECT_NE(code("HoldBattleFieldAction", "getGift"), 1);

    EXPECT_EQ(call("ExploreTreasureAction", "open")["state"], 1);
    const int64_t treasure = bag(kTreasureItem);
    // Turns one full set of pieces into the treasure item. That uses the pieces up, so the event
    // then shows state 0 and another attempt is refused.
    Json made = call("ExploreTreasureAction", "piece");
    EXPECT_EQ(made["itemId"], kTreasureItem);
    EXPECT_EQ(made["pieces"][0]["num"], 0) << "the set is spent";
    EXPECT_EQ(bag(kTreasureItem), treasure + 1);
    EXPECT_EQ(call("ExploreTreasureAction", "open")["state"], 0);
    EXPECT_NE(code("ExploreTreasureAction", "piece"), 1);
}

}  // namespace
