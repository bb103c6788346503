/*
 * Takes marches through their whole course on a server whose march clock stands still until a test
 * advances it. A test sets a march out by request or places one through Marches, advances the
 * clock, and compares three views: the number of steps the tick took, the pushes on the link and
 * the role's stored body. Pushes are read off as they are collected, so each check sees just what
 * came since the last one. Some tests log in a second role to see the other side of an attack or
 * garrison.
 */
#include "devserver/Marches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DemoRoleFixture.h"
#include "MovedClock.h"

using namespace devserver;

namespace {

struct Pushed {
    std::string name;
    Json body;
};

// The demo role: base at (120, 86), gold 1860, oil 150000, units 1 x 340
// (load 100 each) and 2 x 210; garrisons at its base from allies 12 (army 3,
// defending), 10088 (army 1, on its way) and 1 (army 23, standing by). The
// novice's base is at (122, 87). A leg takes 10 s plus 6 s a cell of
// distance, rounded up: 40 s to (123, 90), 24 s to the novice's base. The
// marches run on a clock the test moves.
class MarchesTest : public DemoRoleFixture {
protected:
    static constexpr int64_t kNovice = 10002;

    // The returned Marches is kept so that tests can tick it and place marches directly. The clock
    // function shares its count with the clock member, so later advances reach the handlers.
    void installHandlers(DevServer& s) override { marches = installMarchHandlers(s, {.clock = clock.clock()}); }

    // Moves the clock and the marches with it.
    size_t advance(int64_t seconds) {
        // The clock has to move before the tick, which works from the new time. The result is the
        // number of steps taken, 0 when nothing was due.
        clock.advance(seconds);
        return marches->tick();
    }
    Json body(int64_t player = kPlayer) { return server->world().interfaceOf(player).value_or(Json::object()); }
    // A missing field gives -1, which can't be mistaken for a balance of 0.
    int64_t info(const char* key) { return body()["playerInfoVO"].value(key, int64_t{-1}); }
    int64_t stock(int baseId) {
        const Json held = body();
        for (const Json& e : held["troops"]) {
            if (e["baseId"] == baseId) return e["num"].get<int64_t>();
        }
        return 0;
    }
    // An oil point of level 2 and yield 1.5 (6 a second) at (123, 90).
    void oilPoint() {
        server->world().setWorldCell(123, 90,
                                     {{"x", 123},
                                      {"y", 90},
                                      {"resType", 3},
                                      {"lv", 2},
                                      {"yieldUp", 1.5},
                                      {"playerId", 0},
                                      {"playerName", ""},
                                      {"playerlv", 0}});
    }
    void emptyLand() {
        server->world().setWorldCell(
            123, 90,
            {{"x", 123}, {"y", 90}, {"resType", 0}, {"lv", 0}, {"playerId", 0}, {"playerName", ""}, {"playerlv", 0}});
    }
    // One slot of units in the form a request takes. The march's record shows it under other keys:
    // army(1, 10) comes back as id 1, index 1, count 10.
    static Json army(int unit, int count) { return Json::array({{{"p", 1}, {"i", unit}, {"n", count}, {"ci", 0}}}); }
    // Sets out and returns the new march's record.
    Json setOut(int x, int y, const Json& units, bool garrison = false) {
        const Json data = {{"x", x}, {"y", y}, {"terrainId", 2}, {"state", 0}, {"armyStr", units}};
        auto [code, reply] = request("WorldAction", garrison ? "garrisonArmy" : "executeWorldTask", data);
        EXPECT_EQ(code, 1) << reply;
        const Json all = list();
        // Relies on the newest march being last in the list. A refused request fails the check
        // above but doesn't stop the test, and then an older march or null is returned.
        return all.empty() ? Json() : all.back();
    }
    Json list() {
        auto [code, reply] = request("WorldAction", "getWorldTroopsInfo", Json());
        EXPECT_EQ(code, 1);
        return reply.is_array() ? reply : Json::array();
    }
    Json march(int64_t troopId) {
        for (const Json& m : list()) {
            if (m["troopId"] == troopId) return m;
        }
        // Null stands for a march that is no longer listed, which tests use to see that it has
        // ended.
        return Json();
    }
    // The pushes that came on the link before the answer to a heartbeat.
    std::vector<Pushed> pushes(BlockingLink& on) {
        std::vector<Pushed> out;
        // The heartbeat's unique callback name marks where to stop: whatever arrives before its
        // answer was pushed earlier. This way an empty result means that no push came, without
        // waiting for a timeout. A closed link ends the loop too.
        const std::string fence = "fence" + std::to_string(++number);
        if (!on.send("PlayerAction", "heart", "null", fence)) return out;
        while (auto r = on.receive()) {
            if (r->callback == fence) break;
            // Parsing without exceptions turns malformed text into a discarded value, so the test
            // fails on a comparison instead of a throw.
            out.push_back({r->callback, Json::parse(r->json, nullptr, false)});
        }
        return out;
    }
    std::vector<Pushed> pushes() { return pushes(link); }
    // Every field of `want` has its value in `got`.
    static void expectFields(const Json& got, const Json& want) {
        // A missing field compares as null and so fails against a real value; further fields in
        // `got` are ignored.
        for (const auto& [key, value] : want.items()) EXPECT_EQ(got.value(key, Json()), value) << key << " of " << got;
    }
    static std::vector<std::string> names(const std::vector<Pushed>& p) {
        std::vector<std::string> out;
        for (const auto& e : p) out.push_back(e.name);
        return out;
    }
    // The id is taken as Json so that a test can also send one that isn't a number.
    std::pair<int, Json> act(const char* method, const Json& troopId, const char* action = "WorldAction") {
        return request(action, method, {{"troopId", troopId}});
    }

    MovedClock clock;
    std::shared_ptr<Marches> marches;
};

TEST_F(MarchesTest, AGatheringMarchGoesOutGathersAndBringsItsLoadHome) {
    oilPoint();
    const Json m = setOut(123, 90, army(1, 10));
    const int64_t id = m["troopId"].get<int64_t>();
    // From (120, 86) to (123, 90) is 3 and 4 cells, so a distance of 5 and 10 + 6 * 5 = 40 s. Ten
    // units with a load of 100 each can carry 1000.
    expectFields(m, {{"type", 1},
                     {"time", 40},
                     {"allTime", 40},
                     {"resType", 3},
                     {"resLv", 2},
                     {"maxRes", 1000},
                     {"x", 123},
                     {"y", 90},
                     {"terrainId", 2},
                     {"arms", Json::parse(R"([{"id":1,"index":1,"count":10}])")}});
    // The units leave the stock when the march sets out, not when it arrives: 340 - 10 = 330.
    EXPECT_EQ(stock(1), 330);
    EXPECT_EQ(body()["worldTroops"].size(), 1u);

    // One second before arrival nothing may happen yet: no step, no push, and 1 s left on the
    // march.
    EXPECT_EQ(advance(39), 0u);
    EXPECT_TRUE(pushes().empty());
    EXPECT_EQ(march(id)["time"], 1);

    EXPECT_EQ(advance(1), 1u);
    auto p = pushes();
    ASSERT_EQ(names(p), (std::vector<std::string>{"NotifyWorldTroopGatherState"}));
    expectFields(p[0].body, {{"troopId", id}, {"nowstate", 2}, {"gather", 0}, {"allGather", 1000}, {"resGather", 6}});

    // 100 s at 6 a second gives 600. The amount grows with the clock although no step falls due in
    // between.
    advance(100);
    EXPECT_EQ(march(id)["nowRes"], 600);
    EXPECT_EQ(march(id)["type"], 2);

    // 1000 at 6 a second is full 166.7 s after arrival: by 207 s from the start.
    EXPECT_EQ(advance(66), 0u);
    EXPECT_EQ(advance(1), 1u);
    p = pushes();
    ASSERT_EQ(names(p), (std::vector<std::string>{"notifyAtkPlayerOver"}));
    expectFields(p[0].body, {{"nowstate", 3}, {"time", 40}, {"allTime", 40}, {"armys", m["arms"]}});

    // The load is credited when the march is home, not when it is full: 150000 + 1000 = 151000,
    // and the ten units return to make 340 again.
    EXPECT_EQ(advance(40), 1u);
    p = pushes();
    ASSERT_EQ(names(p), (std::vector<std::string>{"notfiyGatherArmyOver"}));
    EXPECT_EQ(p[0].body["deleteTroopId"], id);
    EXPECT_EQ(p[0].body["oil"], 151000);
    EXPECT_EQ(info("oil"), 151000);
    EXPECT_EQ(stock(1), 340);
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(body()["worldTroops"].empty());
}

TEST_F(MarchesTest, OneLongStepOfTheClockTakesEveryDueStepInOrder) {
    oilPoint();
    setOut(123, 90, army(1, 10));
    // Arrival falls at 40 s, the full load about 167 s later and the return 40 s after that, all
    // within 1000 s. Each step has to be timed from the moment the one before was due: timed from
    // the tick, the later steps would still lie ahead and the count would be less than 3.
    EXPECT_EQ(advance(1000), 3u);
    EXPECT_EQ(names(pushes()),
              (std::vector<std::string>{"NotifyWorldTroopGatherState", "notifyAtkPlayerOver", "notfiyGatherArmyOver"}));
    EXPECT_EQ(info("oil"), 151000);
}

TEST_F(MarchesTest, FiftyMarchesCostOnlyTheStepsThatFallDue) {
    emptyLand();
    // Land without a resource gives nothing to gather, so these marches turn back on arrival. Each
    // takes one unit: 340 - 50 = 290.
    for (int i = 0; i < 50; ++i) setOut(123, 90, army(1, 1));
    EXPECT_EQ(list().size(), 50u);
    EXPECT_EQ(stock(1), 290);
    EXPECT_EQ(advance(39), 0u);
    EXPECT_EQ(advance(1), 50u);
    EXPECT_EQ(names(pushes()), std::vector<std::string>(50, "notifyAtkPlayerOver"));
    // A second tick at the same moment finds nothing, because the steps just taken are no longer
    // due.
    EXPECT_EQ(advance(0), 0u);
    EXPECT_EQ(advance(40), 50u);
    // A march that comes home without a load is announced by notifyWorldTroopDelete, not by the
    // gathering push with its new balances.
    EXPECT_EQ(names(pushes()), std::vector<std::string>(50, "notifyWorldTroopDelete"));
    EXPECT_EQ(stock(1), 340);
}

TEST_F(MarchesTest, AnAttackOnARoleIsItsHostileMarchUntilItArrives) {
    BlockingLink novice;
    // The novice needs its own logged-in link, since the pushes to the target of an attack are
    // read there.
    logIn(novice, "novice", "novice123", kNovice);
    const Json m = setOut(122, 87, army(2, 5));
    const int64_t id = m["troopId"].get<int64_t>();
    // The novice's base is 2 and 1 cells away, a distance of about 2.24: 10 + 13.4 = 23.4 s,
    // rounded up to 24.
    expectFields(m, {{"time", 24}, {"atkPlayer", "见习指挥官"}, {"atklv", 2}});

    auto seen = pushes(novice);
    ASSERT_EQ(names(seen), (std::vector<std::string>{"notifyAtkWorld"}));
    expectFields(seen[0].body, {{"troopId", id}, {"type", 2}, {"name", "钢铁指挥官"}, {"time", 24}});
    // The warning is also kept in the target's stored body, and it must be gone from there once
    // the march arrives.
    EXPECT_EQ(body(kNovice)["atkWorldInfoVOs"].size(), 1u);

    advance(24);
    seen = pushes(novice);
    ASSERT_EQ(names(seen), (std::vector<std::string>{"notifyWorldTroopDefState"}));
    EXPECT_EQ(seen[0].body["troopId"], id);
    EXPECT_TRUE(body(kNovice)["atkWorldInfoVOs"].empty());
    EXPECT_EQ(names(pushes()), (std::vector<std::string>{"notifyAtkPlayerOver"}));

    // The way back takes another 24 s. All five units return, so the stock is at 210 again.
    advance(24);
    const auto home = pushes();
    ASSERT_EQ(names(home), (std::vector<std::string>{"notifyWorldTroopDelete"}));
    EXPECT_EQ(home[0].body["troopId"], id);
    EXPECT_EQ(stock(2), 210);
}

TEST_F(MarchesTest, SpeedUpsCostAGoldAStartedMinute) {
    struct Price {
        int seconds;
        int gold;
    } prices[] = {{61, 2}, {60, 1}, {1, 1}, {125, 3}};
    // The time left is rounded up to whole minutes: 60 s cost 1 gold, 61 s cost 2 and 125 s cost
    // 3.
    for (const Price& c : prices) {
        SCOPED_TRACE(c.seconds);
        // Placed directly as a march on its way home, which allows any remaining time. Its units
        // were not taken from the stock, so finishing it raises the stock by 5.
        const auto id = marches->add(
            kPlayer, {{"type", 3}, {"time", c.seconds}, {"arms", Json::parse(R"([{"id":2,"index":1,"count":5}])")}});
        ASSERT_TRUE(id);
        // Read again in each round, because the gold and units of the rounds before stay changed.
        const int64_t gold = info("gold"), units = stock(2);
        auto [code, reply] = act("speedUpWorldTroopBack", *id);
        ASSERT_EQ(code, 1) << reply;
        EXPECT_EQ(reply["troopId"], *id);
        EXPECT_EQ(reply["gold"], gold - c.gold);
        EXPECT_EQ(info("gold"), gold - c.gold);
        EXPECT_EQ(reply["oil"], 150000);
        EXPECT_EQ(reply["fe"], info("ferrum"));
        EXPECT_EQ(stock(2), units + 5);
        EXPECT_TRUE(march(*id).is_null());
    }
    EXPECT_TRUE(pushes().empty());  // the reply is the change
}

TEST_F(MarchesTest, TooLittleGoldOrAWrongMarchIsRefusedAndChangesNothing) {
    oilPoint();
    const int64_t out = setOut(123, 90, army(1, 10))["troopId"].get<int64_t>();
    // Gives the cases a march on its way home beside the one going out, so each method can be
    // tried on a march in the wrong phase. With 61 s left it costs 2 gold, one more than the role
    // is given below.
    const auto back = marches->add(kPlayer, {{"type", 3}, {"time", 61}, {"arms", Json::array()}});
    ASSERT_TRUE(back);
    server->world().patchPlayerInfo(kPlayer, {{"gold", 1}});
    // The records include the time left, so comparing them whole works just because the clock
    // stands still during the refusals.
    const Json before = list();
    struct Refusal {
        const char* method;
        Json troopId;
        int code;
    } cases[] = {
        {"speedUpWorldTroopBack", *back, 12},  // 2 gold
        {"speedUpWroldTroop", 999999, 3},
        {"speedUpWroldTroop", Json("x"), 3},
        {"gatherBack", out, 3},  // not gathering yet
        {"speedUpWorldTroopBack", out, 3},
        {"garrisonBack", out, 3},
        {"speedUpGarrison", out, 3},
        {"speedUpGarrisonBack", *back, 3},
    };
    for (const Refusal& c : cases) {
        auto [code, reply] = act(c.method, c.troopId);
        EXPECT_EQ(code, c.code) << c.method << " " << c.troopId;
    }
    EXPECT_EQ(act("backStrongPoint", out, "GuildwarAction").first, 3);
    EXPECT_EQ(list(), before);
    EXPECT_EQ(info("gold"), 1);
    EXPECT_EQ(stock(1), 330);

    // This link is connected but never logs in. Its requests get -2, even the one that names a
    // march that exists.
    BlockingLink stranger;
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    EXPECT_EQ(requestOn(stranger, "WorldAction", "getWorldTroopsInfo", Json()).first, -2);
    EXPECT_EQ(requestOn(stranger, "WorldAction", "speedUpWroldTroop", {{"troopId", out}}).first, -2);
    EXPECT_EQ(requestOn(stranger, "WorldAction", "setGarrsion", {{"troopId", 23}, {"garrisonPlayerId", 1}}).first, -2);
}

TEST_F(MarchesTest, SpeedingUpAndRecallingAGatheringMarch) {
    oilPoint();
    const int64_t id = setOut(123, 90, army(1, 10))["troopId"].get<int64_t>();
    // Moves the clock without a tick. 20 of the 40 s are left, which is one started minute, so the
    // speed-up takes 1 gold from 1860.
    clock.advance(20);
    auto [code, reply] = act("speedUpWroldTroop", id);
    ASSERT_EQ(code, 1) << reply;
    expectFields(reply, {{"troopId", id},
                         {"nowstate", 2},
                         {"nowTime", 0},
                         {"nowRes", 0},
                         {"gather", 6},
                         {"allGather", 1000},
                         {"gold", 1859},
                         {"repairCount", body()["repairs"].size()},
                         {"type", 1}});
    EXPECT_EQ(info("gold"), 1859);

    // Gathering runs from the speed-up, not from the planned arrival: 50 s at 6 a second make 300.
    advance(50);
    // A recalled march keeps what it has gathered so far and still needs the full 40 s home. The
    // 300 are credited there, giving 150300 oil.
    std::tie(code, reply) = act("gatherBack", id);
    ASSERT_EQ(code, 1) << reply;
    expectFields(reply,
                 {{"troopId", id}, {"type", 3}, {"time", 40}, {"allTime", 40}, {"nowRes", 300}, {"maxRes", 1000}});
    EXPECT_EQ(march(id)["type"], 3);

    advance(40);
    const auto p = pushes();
    ASSERT_EQ(names(p), (std::vector<std::string>{"notfiyGatherArmyOver"}));
    EXPECT_EQ(info("oil"), 150300);
    EXPECT_EQ(stock(1), 340);
}

TEST_F(MarchesTest, AGarrisonAtARolesBaseFollowsTheHostsChoices) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", kNovice);
    // With the last argument the march is a garrison. Its type runs from 6 on the way to 4
    // standing by, 5 defending and 7 going home; the host's entry shows the same numbers as its
    // state.
    const Json m = setOut(122, 87, army(1, 20), true);
    const int64_t id = m["troopId"].get<int64_t>();
    EXPECT_EQ(m["type"], 6);
    EXPECT_EQ(m["time"], 24);
    auto seen = pushes(novice);
    ASSERT_EQ(names(seen), (std::vector<std::string>{"notifyGarrisonInfo"}));
    // The host's entry calls the march's id armyId. Its load is 20 units at 100 each, 2000.
    const Json entry = seen[0].body["garrisonTroopVOs"][0];
    expectFields(entry, {{"playerId", kPlayer},
                         {"armyId", id},
                         {"playerName", "钢铁指挥官"},
                         {"state", 6},
                         {"time", 24},
                         {"load", 2000},
                         {"arms", m["arms"]}});

    advance(24);
    auto mine = pushes();
    ASSERT_EQ(names(mine), (std::vector<std::string>{"notifyGarrsionArrive"}));
    EXPECT_EQ(mine[0].body["troopId"], id);
    EXPECT_EQ(mine[0].body["type"], 4);
    EXPECT_EQ(body(kNovice)["garrisonTroopVOs"][0]["state"], 4);
    // Reads off what the arrival sent to the host.
    pushes(novice);

    // garrisonPlayerId is the owner of the army, not the host, who is known from the link that
    // sends the request.
    const Json target = {{"troopId", id}, {"garrisonPlayerId", kPlayer}};
    auto [code, reply] = requestOn(novice, "WorldAction", "setGarrsion", target);
    ASSERT_EQ(code, 1) << reply;
    // The host had no defender before, so the reply holds one changed entry. Where another army
    // has to step back, it holds two.
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0]["state"], 5);
    mine = pushes();
    ASSERT_EQ(names(mine), (std::vector<std::string>{"notifysetGarrisonstate"}));
    EXPECT_EQ(mine[0].body["type"], 5);
    EXPECT_EQ(march(id)["type"], 5);

    std::tie(code, reply) = requestOn(novice, "WorldAction", "cancelGarrsion", target);
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply["state"], 4);
    EXPECT_EQ(reply["armyId"], id);
    mine = pushes();
    ASSERT_EQ(names(mine), (std::vector<std::string>{"notifysetGarrisonstate"}));
    EXPECT_EQ(mine[0].body["type"], 4);

    std::tie(code, reply) = requestOn(novice, "WorldAction", "repatriateGarrison", {{"troopId", id}});
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply, (Json{{"playerId", kPlayer}, {"armyId", id}}));
    // The host's entry goes as soon as the army is sent off, while the owner's march goes on for
    // 24 s and its units come back at the end.
    EXPECT_TRUE(body(kNovice)["garrisonTroopVOs"].empty());
    mine = pushes();
    ASSERT_EQ(names(mine), (std::vector<std::string>{"notifyRepatriateGarrison"}));
    EXPECT_EQ(mine[0].body["type"], 7);
    EXPECT_EQ(mine[0].body["time"], 24);

    advance(24);
    EXPECT_EQ(names(pushes()), (std::vector<std::string>{"notifyWorldTroopDelete"}));
    EXPECT_EQ(stock(1), 340);
}

TEST_F(MarchesTest, TheOwnerRecallsAndSpeedsUpItsGarrison) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", kNovice);
    const int64_t id = setOut(122, 87, army(1, 20), true)["troopId"].get<int64_t>();
    pushes(novice);

    // The 24 s left cost 1 gold, and the garrison stands by at once without the clock moving. The
    // host's entry has to change with it.
    auto [code, reply] = act("speedUpGarrison", id);
    ASSERT_EQ(code, 1) << reply;
    expectFields(reply, {{"troopId", id}, {"type", 4}, {"time", 0}});
    EXPECT_EQ(info("gold"), 1859);
    EXPECT_EQ(body(kNovice)["garrisonTroopVOs"][0]["state"], 4);

    std::tie(code, reply) = act("garrisonBack", id);
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply["type"], 7);
    EXPECT_EQ(reply["time"], 24);
    EXPECT_TRUE(body(kNovice)["garrisonTroopVOs"].empty());
    auto seen = pushes(novice);
    ASSERT_FALSE(seen.empty());
    // Earlier pushes about the arrival may still be on the link, so just the last one is checked.
    EXPECT_EQ(seen.back().name, "notifyGarrisonArmyBack");
    EXPECT_EQ(seen.back().body, (Json{{"playerId", kPlayer}, {"armyId", id}}));

    // The way home costs a second gold, 1858 left, and puts the 20 units back into the stock at
    // once.
    std::tie(code, reply) = act("speedUpGarrisonBack", id);
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply, (Json{{"troopId", id}}));
    EXPECT_EQ(info("gold"), 1858);
    EXPECT_EQ(stock(1), 340);
    EXPECT_TRUE(list().empty());
}

TEST_F(MarchesTest, TheHostAcceptsCancelsAndSendsHomeTheAlliesAtItsBase) {
    // One defender at a time: accepting army 23 sends army 3 back to standing by.
    auto [code, reply] = request("WorldAction", "setGarrsion", {{"troopId", 23}, {"garrisonPlayerId", 1}});
    ASSERT_EQ(code, 1) << reply;
    // The reply holds the two armies whose state changed, 23 and 3; the one still on its way is
    // not in it.
    ASSERT_EQ(reply.size(), 2u);
    for (const Json& e : reply) EXPECT_EQ(e["state"], e["armyId"] == 23 ? 5 : 4) << e;
    EXPECT_EQ(reply[0]["load"].is_number(), true);

    // Taken after army 23 became the defender, which the first and fourth refusals depend on. None
    // of the six may change the host's list.
    const Json before = body()["garrisonTroopVOs"];
    struct Refusal {
        const char* method;
        Json data;
    } refusals[] = {
        {"setGarrsion", {{"troopId", 23}, {"garrisonPlayerId", 1}}},     // defends already
        {"setGarrsion", {{"troopId", 1}, {"garrisonPlayerId", 10088}}},  // still on its way
        {"setGarrsion", {{"troopId", 23}, {"garrisonPlayerId", 12}}},    // not that ally's army
        {"cancelGarrsion", {{"troopId", 3}, {"garrisonPlayerId", 12}}},  // stands by
        {"repatriateGarrison", {{"troopId", 1}}},                        // on its way
        {"repatriateGarrison", {{"troopId", 77}}},
    };
    for (const Refusal& c : refusals) EXPECT_EQ(request("WorldAction", c.method, c.data).first, 3) << c.data;
    EXPECT_EQ(body()["garrisonTroopVOs"], before);

    std::tie(code, reply) = request("WorldAction", "cancelGarrsion", {{"troopId", 23}, {"garrisonPlayerId", 1}});
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply["state"], 4);
    EXPECT_EQ(reply["playerId"], 1);

    // Army 3 stands by since it was replaced above, so it can be sent home. Two of the three
    // garrisons remain.
    std::tie(code, reply) = request("WorldAction", "repatriateGarrison", {{"troopId", 3}});
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply, (Json{{"playerId", 12}, {"armyId", 3}}));
    EXPECT_EQ(body()["garrisonTroopVOs"].size(), 2u);
}

TEST_F(MarchesTest, LeavingAStrongpointBringsTheUnitsHomeAtOnce) {
    // A second march at another strongpoint, there to show that leaving one leaves the other in
    // place.
    const auto id = marches->add(kPlayer, {{"type", 8}, {"sId", 9}, {"arms", Json::array()}});
    ASSERT_TRUE(id);
    const auto held =
        marches->add(kPlayer, {{"type", 8}, {"sId", 4}, {"arms", Json::parse(R"([{"id":2,"index":3,"count":7}])")}});
    ASSERT_TRUE(held);
    EXPECT_EQ(march(*held)["sId"], 4);
    // A march that holds a strongpoint has no end to wait for, so its time is 0.
    EXPECT_EQ(march(*held)["time"], 0);
    auto [code, reply] = act("backStrongPoint", *held, "GuildwarAction");
    ASSERT_EQ(code, 1) << reply;
    EXPECT_EQ(reply, (Json{{"troopId", *held}}));
    // The seven units were placed directly and not taken from the stock, so 210 becomes 217,
    // without the clock moving.
    EXPECT_EQ(stock(2), 217);
    EXPECT_EQ(list().size(), 1u);
}

}  // namespace
