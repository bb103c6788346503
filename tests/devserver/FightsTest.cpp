/*
 * Plays fights against a dev server that holds the demo role and compares each answer with what
 * the server has stored afterwards. A test builds its army with `item`, sends it with `request`,
 * runs a battle report through `checkReport` and reads the role's record again through `body` or
 * `stock`. Battles, refusals, marches and stored line-ups are covered this way. The attack-confirm
 * flag is set by a free function and not on the server object, so the fixture clears it around
 * each test.
 */
#include "devserver/BagShop.h"
#include "devserver/Fights.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// A request and the number expected of its answer (its result code or its `type`).
struct Case {
    const char* action;
    const char* method;
    Json data;
    int expected;
};

// The demo role: level 23, exp 3420, prestige 860, base at (120, 86); units
// 1 x 340, 5 x 120, 2 x 210, 3 x 80; general 13 of quality 3. The other role
// has its base at (122, 87). Stage 1_1 is held by one unit 1 on slot 5 and
// gives 3 exp and 5 prestige. Unit 1: attack 19, 95 hit points.
class FightsTest : public DemoRoleFixture {
protected:
    // No handler is added here; the hook only puts the flag down, so a test starts without the
    // extra question.
    void installHandlers(DevServer&) override { setAttackConfirm(false); }
    void TearDown() override {
        // One test raises the flag. Clearing it here works even when an ASSERT leaves that test
        // early, because GoogleTest still runs TearDown.
        setAttackConfirm(false);
        DemoRoleFixture::TearDown();
    }
    // One army entry as the client sends it: slot, unit, amount and general, with 0 for no
    // general. item(1, 1, 100, 13) comes back in a report as index 1, baseId 1, num 100, commander
    // 13.
    static Json item(int p, int i, int n, int ci) { return {{"p", p}, {"i", i}, {"n", n}, {"ci", ci}}; }
    // Gives a snapshot, so call it again after a request to see the change. A role without a
    // record reads as an empty object.
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    int64_t stock(int baseId) {
        // The named copy keeps the array alive for the loop; iterating over a part of the
        // temporary would leave a dangling reference.
        const Json held = body();
        for (const Json& e : held["troops"]) {
            if (e["baseId"] == baseId) return e["num"].get<int64_t>();
        }
        // Tells a unit with no entry apart from one whose entry has fallen to 0.
        return -1;
    }
    // Checks what the replay relies on in a report and returns the units each
    // attacker slot has left at the end.
    static std::map<int64_t, int64_t> checkReport(const Json& res) {
        // Indexed by side: 1 is the attacker, 2 the defender and 0 stays unused. A shot's `type`
        // can then serve as the index, and 3 - side is the opponent.
        std::map<int64_t, int64_t> left[3];
        for (const Json& s : res["atker"]) left[1][s["index"].get<int64_t>()] = s["num"].get<int64_t>();
        for (const Json& s : res["defer"]) left[2][s["index"].get<int64_t>()] = s["num"].get<int64_t>();
        EXPECT_LE(res["rounds"].size(), res["maxRound"].get<size_t>());
        for (const Json& round : res["rounds"]) {
            for (const Json& shot : round["atkInfos"]) {
                const int side = shot["type"].get<int>();
                // A slot that was not in the line-up reads as 0 from the map, so a shot from an
                // unknown slot fails here too.
                EXPECT_GT(left[side][shot["index"].get<int64_t>()], 0) << "a destroyed stack fires: " << shot;
                for (const Json& aim : shot["aims"]) {
                    EXPECT_EQ(aim["aimType"].get<int>(), 3 - side) << aim;
                    const int type = aim["type"].get<int>();
                    // Checked both ways: an aim of type 2 must do no damage, and the other types
                    // must do some.
                    EXPECT_EQ(aim["hurt"].get<int64_t>() == 0, type == 2) << aim;
                    // A reference, so that storing `remain` below changes the map and the next
                    // shot is checked against the new amount.
                    int64_t& units = left[3 - side][aim["index"].get<int64_t>()];
                    // Equal is allowed, since a hit may do damage without destroying a whole unit.
                    EXPECT_LE(aim["remain"].get<int64_t>(), units) << aim;
                    units = aim["remain"].get<int64_t>();
                }
            }
        }
        bool defenderLeft = false;
        for (const auto& [slot, units] : left[2]) defenderLeft |= units > 0;
        // The attacker wins only if no defender is left; running out of rounds with one still
        // standing is a loss.
        EXPECT_EQ(res["result"].get<bool>(), !defenderLeft);
        return left[1];
    }
};

// The stage's 3 exp and 5 prestige turn 3420 into 3423 and 860 into 865, both in the answer and,
// for exp, in the stored player. The repeat is sent when the role has already changed, so the
// report may not depend on those totals.
TEST_F(FightsTest, AWonStageGivesItsRewardsAndTheSameRequestTheSameBattle) {
    const Json data{{"cid", 1}, {"mid", 1}, {"t", Json::array({item(1, 1, 100, 13)})}};
    auto [code, reply] = request("WarAction", "missionFight", data);
    ASSERT_EQ(code, 1) << reply;
    const Json& res = reply["res"];
    EXPECT_EQ(res["atker"], Json::parse(R"([{"baseId":1,"commander":13,"index":1,"num":100,"qua":3}])"));
    EXPECT_EQ(res["defer"], Json::parse(R"([{"baseId":1,"commander":0,"index":5,"num":1,"qua":0}])"));
    EXPECT_EQ(res["atkLv"], 23);
    const auto left = checkReport(res);
    // One unit of 19 attack cannot take one of 95 hit points: nothing is lost.
    EXPECT_EQ(left.at(1), 100);
    EXPECT_TRUE(res["result"].get<bool>());
    EXPECT_EQ(res["score"], 3);
    EXPECT_EQ(reply["type"], 1);
    EXPECT_EQ(reply["exp"], 3);
    EXPECT_EQ(reply["pre"], 5);
    EXPECT_EQ(reply["info"]["exp"], 3423);
    EXPECT_EQ(reply["info"]["prestige"], 865);
    EXPECT_EQ(server->world().playerInfo(kPlayer)->at("exp"), 3423);
    EXPECT_EQ(reply["drops"], Json::array());
    EXPECT_EQ(stock(1), 340);

    auto again = request("WarAction", "missionFight", data);
    EXPECT_EQ(again.second["res"], res);
}

TEST_F(FightsTest, AWonStageDropsItemsOfItsChanceListIntoTheBag) {
    // Stage 1_2 (six units 1) drops item 42 at a chance of 0.2; fifteen easy
    // wins, each a different request, are about three drops.
    const int64_t held = bagCount(server->world(), kPlayer, 42);
    int64_t dropped = 0;
    // The amount changes with each pass because an identical request would only repeat the same
    // battle.
    for (int n = 100; n < 115; ++n) {
        auto [code, reply] = request("WarAction", "missionFight",
                                     {{"cid", 1}, {"mid", 2}, {"t", Json::array({item(1, 1, n, 0)})}});
        ASSERT_EQ(code, 1) << reply;
        ASSERT_TRUE(reply["res"]["result"].get<bool>()) << n;
        for (const Json& d : reply["drops"]) {
            EXPECT_EQ(d, Json::parse(R"({"baseId":42,"num":1})"));
            // Each entry was just checked to hold one item, so counting entries gives the amount
            // the bag must have gained.
            ++dropped;
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_LT(dropped, 15);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 42), held + dropped);

    // A stage without chances drops nothing.
    auto [code, reply] = request("WarAction", "missionFight",
                                 {{"cid", 1}, {"mid", 1}, {"t", Json::array({item(1, 1, 100, 0)})}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["drops"], Json::array());
}

TEST_F(FightsTest, LossesLeaveTheStockAndALostFightGivesNothing) {
    // Two units of 1 against the camp of 30, 20 and 10 units lose.
    const Json army = Json::array({item(1, 1, 2, 0)});
    // Here `expected` is the answer's `type`, as a lost fight is still a request answered with
    // code 1.
    for (const Case& c : {Case{"WarAction", "supplyMissionFight", {{"mid", 3}, {"t", army}}, 2},
                          Case{"GuildWarAction",
                               "guildFbFight",
                               {{"cid", 1}, {"mid", 1}, {"avoid", 0}, {"support", 0}, {"t", army}},
                               3}}) {
        // Read anew for each fight, because the one before has already taken its losses from the
        // stock.
        const int64_t before = stock(1);
        auto [code, reply] = request(c.action, c.method, c.data);
        ASSERT_EQ(code, 1) << c.method << reply;
        EXPECT_EQ(reply["type"], c.expected) << c.method;
        const auto left = checkReport(reply["res"]);
        EXPECT_FALSE(reply["res"]["result"].get<bool>()) << c.method;
        EXPECT_EQ(reply["res"]["score"], 0) << c.method;
        EXPECT_EQ(reply["exp"], 0) << c.method;
        // Two units went out and slot 1 of the report tells how many remain, so the loss is 1 or
        // 2.
        const int64_t lost = 2 - left.at(1);
        EXPECT_GT(lost, 0) << c.method;
        EXPECT_EQ(stock(1), before - lost) << c.method;
        EXPECT_EQ(reply["troops"], body()["troops"]) << c.method;
    }
}

TEST_F(FightsTest, ArmiesAreCheckedAgainstTheStock) {
    const Json one = Json::array({item(1, 1, 10, 0)});
    // Code 3 answers a request that makes no sense, such as an unknown stage, slot 7, unit 99 or
    // no army; code 11 answers an army above the stock. The amounts sit one above the limit: 341
    // of 340, 121 of 120, and 200 + 141 = 341, where each slot alone would pass.
    const Case cases[] = {
        {"WarAction", "missionFight", {{"cid", 1}, {"mid", 1}, {"t", Json::object()}}, 3},
        {"WarAction", "missionFight", {{"cid", 99}, {"mid", 1}, {"t", one}}, 3},
        {"WarAction", "missionFight", {{"cid", 1}, {"mid", 1}, {"t", Json::array({item(1, 1, 341, 0)})}}, 11},
        // Two slots of unit 1 together above its 340.
        {"WarAction",
         "supplyMissionFight",
         {{"mid", 3}, {"t", Json::array({item(1, 1, 200, 0), item(2, 1, 141, 0)})}},
         11},
        {"GuildWarAction", "guildFbFight", {{"cid", 1}, {"mid", 1}, {"t", Json::array({item(7, 1, 1, 0)})}}, 3},
        {"GuildwarAction",
         "atkStrongpoint",
         {{"terrId", 4}, {"sId", 9}, {"armyStr", Json::array({item(1, 99, 1, 0)})}},
         3},
        {"WorldAction",
         "executeWorldTask",
         {{"x", 5}, {"y", 5}, {"state", 1}, {"armyStr", Json::array({item(1, 5, 121, 0)})}},
         11},
        {"WorldAction", "garrisonArmy", {{"x", 5}, {"y", 5}, {"terrainId", 1}}, 3},
    };
    for (const Case& c : cases) {
        auto [code, reply] = request(c.action, c.method, c.data);
        EXPECT_EQ(code, c.expected) << c.method << " " << c.data;
    }
    // A refusal must leave nothing behind, neither a smaller stock nor a stored march.
    EXPECT_EQ(stock(1), 340);
    EXPECT_FALSE(body().contains("worldTroops"));
}

TEST_F(FightsTest, AWorldAttackAsksFirstOnlyForABaseOrWhenTheFlagSaysSo) {
    const Json army = Json::array({item(1, 1, 10, 0)});
    // Sent with state 1 the attack may be met by a question, with 0 it goes ahead. The answer's
    // state is 2 for the question and 1 for a march under way.
    auto attack = [&](int x, int y, int state) {
        auto [code, reply] = request("WorldAction", "executeWorldTask",
                                     {{"x", x}, {"y", y}, {"terrainId", 2}, {"state", state}, {"armyStr", army}});
        EXPECT_EQ(code, 1) << reply;
        EXPECT_EQ(reply["x"], x);
        EXPECT_EQ(reply["y"], y);
        return reply["state"].get<int>();
    };
    // The list is missing until the first march is stored, which counts as none.
    auto marches = [&] { return body().contains("worldTroops") ? body()["worldTroops"].size() : 0u; };
    EXPECT_EQ(attack(122, 87, 1), 2);
    EXPECT_EQ(marches(), 0u);
    EXPECT_EQ(attack(122, 87, 0), 1);
    EXPECT_EQ(marches(), 1u);
    EXPECT_EQ(attack(30, 40, 1), 1);
    // Fatal on failure, because the next lines read the second entry.
    ASSERT_EQ(marches(), 2u);
    EXPECT_EQ(body()["worldTroops"][1]["x"], 30);
    EXPECT_EQ(body()["worldTroops"][1]["arms"][0]["count"], 10);
    setAttackConfirm(true);
    EXPECT_EQ(attack(30, 40, 1), 2);
    EXPECT_EQ(attack(30, 40, 0), 1);
    // Of the last two attacks only the one with state 0 marched: 2 + 1 = 3.
    EXPECT_EQ(marches(), 3u);
}

TEST_F(FightsTest, StrongpointGarrisonAndArenaLineUp) {
    auto [code, reply] = request("GuildwarAction", "atkStrongpoint",
                                 {{"terrId", 4}, {"sId", 9}, {"armyStr", Json::array({item(2, 5, 120, 13)})}});
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply["hasWarResult"], 1);
    EXPECT_EQ(reply["warType"], 8);
    checkReport(reply["warResult"]);
    // A long battle shows every outcome of a shot and destroyed stacks.
    std::map<int, int> outcomes;
    int destroyed = 0;
    for (const Json& round : reply["warResult"]["rounds"]) {
        for (const Json& shot : round["atkInfos"]) {
            for (const Json& aim : shot["aims"]) {
                ++outcomes[aim["type"].get<int>()];
                // Adds 1 for a hit that leaves nothing; asking for damage keeps out aims that did
                // none.
                destroyed += aim["remain"] == 0 && aim["hurt"] != 0;
            }
        }
    }
    EXPECT_GT(outcomes[0], 0);
    EXPECT_GT(outcomes[1], 0);
    EXPECT_GT(outcomes[2], 0);
    EXPECT_GT(destroyed, 0);
    // Who wins is left open; `warcon` only has to be positive exactly when the report says the
    // attacker won.
    EXPECT_EQ(reply["warcon"].get<int>() > 0, reply["warResult"]["result"].get<bool>());

    EXPECT_EQ(request("WorldAction", "garrisonArmy",
                      {{"x", 7}, {"y", 8}, {"terrainId", 1}, {"armyStr", Json::array({item(1, 3, 80, 0)})}})
                  .first,
              1);
    // Entry 0 is the garrison, so this also relies on the strongpoint attack having stored no
    // march.
    EXPECT_EQ(body()["worldTroops"][0]["y"], 8);

    // Unlike the garrison, the arena accepts a request without an army and stores an empty
    // line-up.
    auto empty = request("ArenaAction", "setTroop", Json::object());
    EXPECT_EQ(empty.first, 1);
    EXPECT_EQ(empty.second["state"], 1);
    EXPECT_EQ(body()["arenaTroops"], Json::array());
    auto stored = request("ArenaAction", "setTroop", {{"t", Json::array({item(3, 2, 50, 0)})}});
    EXPECT_EQ(stored.second["state"], 1);
    EXPECT_EQ(body()["arenaTroops"], Json::parse(R"([{"baseId":2,"commander":0,"num":50,"position":3}])"));
}

}  // namespace
