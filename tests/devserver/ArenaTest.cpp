/*
 * Plays the arena through its requests with a clock the tests set by hand, so cooldowns, daily
 * challenges and the settlement countdown are checked without waiting. A role gets its rank by
 * opening the arena, and that reply also lists the opponents it may challenge. Fights change ranks
 * and write records, so the tests open the arena again to see the new state and to pick a target
 * that is currently on offer. Gold and ranks are also read directly from the server's world, to
 * compare them with the replies.
 */
#include "devserver/Arena.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role (1860 gold, 340 units of unit 1) on an arena clock the test
// moves; it starts at 12:00 of a day, nine hours before the settlement.
class ArenaTest : public DemoRoleFixture {
protected:
    // Noon of day 100 since the epoch. The settlement falls at 21:00, so nextReward starts at 9 *
    // 3600 = 32400 seconds.
    static constexpr int64_t kNoon = 100 * 86400 + 12 * 3600;

    void installHandlers(DevServer& s) override {
        // The lambda copies the shared_ptr, so the handlers read the same counter the test moves,
        // and it lives as long as they do. Being atomic, it may be read on another thread while
        // the test changes it.
        installArenaHandlers(s, [c = clock] { return c->load(); });
    }
    std::pair<int, Json> arena(const char* method, const Json& data = Json()) {
        return request("ArenaAction", method, data);
    }
    Json open() { return arena("openArena").second; }
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    // The opponent of the offer at that rank.
    static int64_t idAtRank(const Json& state, int64_t rank) {
        for (const Json& d : state["defiers"]) {
            if (d["rank"] == rank) return d["id"].get<int64_t>();
        }
        // 0 tells that nobody at that rank is on offer.
        return 0;
    }
    void strongLineUp() {
        ASSERT_EQ(arena("setTroop", {{"t", Json::array({{{"p", 1}, {"i", 1}, {"n", 300}, {"ci", 0}}})}}).first, 1);
    }

    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(kNoon);
};

TEST_F(ArenaTest, ANewRoleJoinsAtTheBottomWithFiveChallengesAndSixOpponentsAbove) {
    const Json state = open();
    EXPECT_EQ(state["fightCount"], 0);
    EXPECT_EQ(state["ticket"], 5);
    EXPECT_EQ(state["buyTimes"], 0);
    EXPECT_EQ(state["fightRemain"], 0);
    EXPECT_EQ(state["nextReward"], 9 * 3600);
    EXPECT_EQ(state["oldRank"], 161);
    EXPECT_TRUE(state["records"].empty());
    ASSERT_EQ(state["defiers"].size(), 7u) << "nobody below the last place";
    // The offer runs from the best rank down: 155 to 160 are the six above, and index 6 is the
    // role itself at 161.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(state["defiers"][i]["rank"], 155 + static_cast<int64_t>(i));
    EXPECT_EQ(state["defiers"][6]["id"], kPlayer);
    EXPECT_EQ(arenaRank(server->world(), kPlayer), 161);

    const Json top = arena("getRank").second;
    ASSERT_EQ(top["rank"].size(), 100u);
    EXPECT_EQ(top["rank"][0]["rownum"], 1);
    EXPECT_EQ(top["rank"][99]["rownum"], 100);
    EXPECT_GT(top["rank"][0]["num"].get<int64_t>(), top["rank"][99]["num"].get<int64_t>());
    EXPECT_EQ(top["lastLuckRank"].size(), 10u);
    EXPECT_EQ(top["thisLuckRank"].size(), 10u);
    EXPECT_TRUE(top["lastLuckRank"][0]["name"].is_string());
    EXPECT_EQ(top["nextCashUp"], 9 * 3600);
}

TEST_F(ArenaTest, AChallengeIsFoughtRecordedAndCooledDown) {
    strongLineUp();
    const Json state = open();
    // The role stands in its own list of opponents, so being listed is not enough to be
    // challenged.
    EXPECT_EQ(arena("fight", {{"tarId", kPlayer}}).first, 3) << "not oneself";
    EXPECT_EQ(arena("fight", {{"tarId", 123}}).first, 3) << "not one on offer";

    // 155 is the best rank on offer, which makes the swap the largest possible: 161 - 155 = 6, the
    // rankChange checked below.
    const int64_t target = idAtRank(state, 155);
    auto [code, reply] = arena("fight", {{"tarId", target}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["type"], 4);
    ASSERT_TRUE(reply["res"].is_object());
    EXPECT_EQ(reply["res"]["result"], true) << "300 units against a camp of about 50";
    EXPECT_EQ(reply["drops"][0]["baseId"], 65);

    Json after = open();
    EXPECT_EQ(after["fightCount"], 1);
    EXPECT_EQ(after["ticket"], 4);
    EXPECT_EQ(after["steak"], 1);
    EXPECT_EQ(after["fightRemain"], 300);
    EXPECT_EQ(arenaRank(server->world(), kPlayer), 155) << "a won challenge of a better rank swaps the places";
    ASSERT_EQ(after["records"].size(), 1u);
    const Json& record = after["records"][0];
    EXPECT_EQ(record["type"], 1);
    EXPECT_EQ(record["rankChange"], 6);
    EXPECT_EQ(record["result"], 1);
    EXPECT_EQ(record["tarPlayerName"], state["defiers"][0]["name"]);
    // Day 100 counted from 1970-01-01 is 11 April: 31 + 28 + 31 = 90 days lead to 1 April, and ten
    // more to the 11th.
    EXPECT_EQ(record["recordTime"], "1970-04-11 12:00:00");

    // From rank 155 the offer reaches up to 149, so 150 is a valid target and only the cooldown
    // can refuse it.
    EXPECT_EQ(arena("fight", {{"tarId", idAtRank(after, 150)}}).first, 21) << "the cooldown runs";
    clock->store(kNoon + 61);
    // 239 s left: four started minutes.
    auto [sped, speedReply] = arena("speedUp");
    ASSERT_EQ(sped, 1);
    EXPECT_EQ(speedReply["state"], 1);
    // Ending the cooldown costs 1 gold for each started minute: 300 - 61 = 239 seconds round up to
    // 4.
    EXPECT_EQ(speedReply["remainGold"], 1860 - 4);
    EXPECT_EQ(gold(), 1860 - 4);
    // With nothing to end, the request still succeeds with code 1 but reports state 0.
    EXPECT_EQ(arena("speedUp").second["state"], 0) << "no cooldown left to end";
    EXPECT_EQ(arena("fight", {{"tarId", idAtRank(open(), 150)}}).first, 1);
}

TEST_F(ArenaTest, ChallengesAreBoughtAtAGrowingPriceAndRunOut) {
    open();
    // The price starts at 50 and grows by 25 with each purchase of the day, so the fourth would
    // cost 125.
    for (int64_t price : {50, 75, 100}) {
        const int64_t before = gold();
        auto [code, reply] = arena("buyTicket");
        ASSERT_EQ(code, 1);
        EXPECT_EQ(reply["remainGold"], before - price);
    }
    // The 5 daily challenges and the 3 bought ones add up to 8, the number of fights in the loop
    // below.
    EXPECT_EQ(open()["ticket"], 8);
    EXPECT_EQ(open()["buyTimes"], 3);
    // One gold less than the price, to test the exact limit.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 124}});
    EXPECT_EQ(arena("buyTicket").first, 12) << "the fourth costs 125";

    // Every challenge used: refused until the next day gives five again.
    strongLineUp();
    for (int i = 0; i < 8; ++i) {
        // The clock moves a full cooldown before each fight, so none is refused for it. The arena
        // is then opened again because a win changes the rank and with it the opponents on offer.
        clock->fetch_add(kArenaCooldown);
        const Json state = open();
        ASSERT_EQ(arena("fight", {{"tarId", state["defiers"][0]["id"]}}).first, 1) << i;
    }
    // Letting the last cooldown pass first means the 21 below comes from the used-up challenges; a
    // running cooldown would answer the same code.
    clock->fetch_add(kArenaCooldown);
    const Json spent = open();
    EXPECT_EQ(spent["ticket"], 0);
    EXPECT_EQ(arena("fight", {{"tarId", spent["defiers"][0]["id"]}}).first, 21);
    // Noon of the next day lies past the 21:00 settlement, so oldRank now holds the rank reached
    // the day before.
    clock->store(kNoon + 86400);
    const Json next = open();
    EXPECT_EQ(next["ticket"], 5);
    EXPECT_EQ(next["buyTimes"], 0);
    EXPECT_EQ(next["oldRank"], arenaRank(server->world(), kPlayer));
}

TEST_F(ArenaTest, BothRolesOfAChallengeHaveTheRecordAndEachDeletesItsOwn) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    // The order of the two opens decides the ranks, since each new role joins at the bottom.
    open();                                                 // the demo at 161
    requestOn(novice, "ArenaAction", "openArena", Json());  // the novice at 162
    ASSERT_EQ(open()["defiers"].back()["id"], 10002) << "one below";
    strongLineUp();
    ASSERT_EQ(arena("fight", {{"tarId", 10002}}).first, 1);

    const Json theirs = requestOn(novice, "ArenaAction", "openArena", Json()).second["records"];
    ASSERT_EQ(theirs.size(), 1u);
    // One fight shows as type 1 to the challenger and as type 2 to the role it challenged.
    EXPECT_EQ(theirs[0]["type"], 2);
    EXPECT_EQ(theirs[0]["state"], 0) << "unread for the one challenged";
    const int64_t id = theirs[0]["id"].get<int64_t>();

    auto [infoCode, card] =
        requestOn(novice, "ArenaAction", "getArenaRecordInfo", {{"id", id}, {"pid", 10002}, {"type", 0}});
    ASSERT_EQ(infoCode, 1);
    EXPECT_EQ(card["type"], 99);
    EXPECT_EQ(card["haveReplay"], 1);
    // The same record id yields card type 98 for the challenger and 99 for the challenged role, so
    // the pid decides whose side is shown.
    EXPECT_EQ(arena("getArenaRecordInfo", {{"id", id}, {"pid", kPlayer}, {"type", 0}}).second["type"], 98);
    auto [replayCode, replay] = arena("replayRecord", {{"id", id}, {"pid", kPlayer}, {"type", 0}});
    ASSERT_EQ(replayCode, 1);
    EXPECT_TRUE(replay["res"]["rounds"].is_array());
    EXPECT_EQ(arena("addPubRecord", {{"id", id}, {"pid", kPlayer}}).first, 1);

    EXPECT_EQ(requestOn(novice, "ArenaAction", "delRecord", {{"id", id}}).first, 1);
    EXPECT_TRUE(requestOn(novice, "ArenaAction", "openArena", Json()).second["records"].empty());
    EXPECT_EQ(requestOn(novice, "ArenaAction", "delRecord", {{"id", id}}).first, 1)
        << "a second delete changes nothing";
    // With its own copy deleted the novice can't replay the fight any more, although the
    // challenger's copy remains under the same id.
    EXPECT_EQ(requestOn(novice, "ArenaAction", "replayRecord", {{"id", id}, {"pid", 10002}, {"type", 0}}).first, 3);
    EXPECT_EQ(open()["records"].size(), 1u) << "the challenger keeps its own";
}

}  // namespace
