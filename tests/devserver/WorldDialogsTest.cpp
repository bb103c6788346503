/*
 * Exercises the dialogs opened from the world map: spying on a cell, march time, the search for
 * nearby targets, the world task and the list of favourites. The tests send requests over the demo
 * role's link and compare replies with the world's own cells and role records, which they also
 * patch to set up a case. Spying spends crystal, searching remembers how far it has paged, and
 * favourites keep their ids, so several tests rely on the order of their requests. Refusal tests
 * also check that the state stayed as it was.
 */
#include "devserver/WorldDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "DemoRoleFixture.h"
#include "devserver/Marches.h"
#include "devserver/WorldMap.h"

using namespace devserver;

namespace {

// Gives -1 for a missing or non-numeric field, so a check for 0 also proves that the field is
// there. A fraction is cut to its whole part.
int64_t num(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<int64_t>() : -1;
}

// Cells of the default world around the demo base (120, 86; crystal 80000,
// army group 301): a titanium point of level 1 at (120, 85), a lead point of
// level 2 at (121, 87), a rebel camp (kind 11) of level 4 at (118, 87), a
// stranger's base of level 6 in army group 302 at (119, 83), one of the demo's
// army group at (119, 86), a protected one at (118, 85), empty land at (121,
// 86) and the novice's base (level 2, no army group) at (122, 87).
class WorldDialogsTest : public DemoRoleFixture {
protected:
    // Adds nothing: these tests use the handlers the server already has.
    void installHandlers(DevServer&) override {}

    int64_t crystal() { return num(server->world().playerInfo(kPlayer).value_or(Json::object()), "crystal"); }
    Json cell(int64_t x, int64_t y) { return worldCell(server->world(), x, y); }
    // Keeps the cell as it is but for `fields`.
    void changeCell(int64_t x, int64_t y, const Json& fields) {
        // The cell is read, overlaid and stored whole, so that its terrain and other fields
        // survive the change.
        Json c = cell(x, y);
        c.update(fields);
        server->world().setWorldCell(x, y, c);
    }
    std::pair<int, Json> spy(int64_t x, int64_t y, int64_t type) {
        return request("WorldAction", "spyonWorld", {{"x", x}, {"y", y}, {"type", type}});
    }
    Json favourites() {
        auto [code, list] = request("WorldAction", "collectWorldInfo", Json());
        // A fatal assertion needs a function that returns void, so a wrong code is only recorded
        // here and the body is returned all the same.
        EXPECT_EQ(code, 1);
        return list;
    }
};

// ---- spyonWorld -------------------------------------------------------------------

TEST_F(WorldDialogsTest, SpyPricesRiseWithTheLevelAndDoubleForABase) {
    // The first argument is the spy type, 1 for a point or camp and 2 for a base; the second is
    // the level.
    EXPECT_DOUBLE_EQ(spyPrice(1, 1), 135);
    EXPECT_DOUBLE_EQ(spyPrice(2, 1), 270);
    EXPECT_NEAR(spyPrice(1, 2), 332.4, 0.05);
    for (int64_t lv = 1; lv <= 40; ++lv) EXPECT_DOUBLE_EQ(spyPrice(2, lv), 2 * spyPrice(1, lv)) << lv;
}

TEST_F(WorldDialogsTest, ASpyTakesThePriceRoundedUpFromTheCrystal) {
    server->world().patchPlayerInfo(10002, {{"lv", 1}});  // a level-1 player's base
    struct Case {
        int64_t x, y, type, taken;
    };
    // The last price is 332.4 and is charged as 333. The crystal runs 80000, 79865, 79595, 79262,
    // so a wrong charge in one case also shows in those after it.
    const Case cases[] = {{120, 85, 1, 135}, {122, 87, 2, 270}, {121, 87, 1, 333}};
    int64_t left = 80000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto [code, report] = spy(c.x, c.y, c.type);
        ASSERT_EQ(code, 1);
        left -= c.taken;
        EXPECT_EQ(num(report, "crystal"), left);
        EXPECT_EQ(crystal(), left);
    }
}

TEST_F(WorldDialogsTest, ARolesBaseIsReportedFromThatRolesState) {
    auto [code, r] = spy(122, 87, 2);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(num(r, "type"), 2);
    EXPECT_EQ(r.value("playerName", ""), "见习指挥官");
    // The default "?" tells an absent name from the empty one expected for a role with no army
    // group.
    EXPECT_EQ(r.value("guildName", "?"), "");
    EXPECT_EQ(r.value("defend", ""), "见习指挥官");
    EXPECT_EQ(r.value("point", ""), "122,87");
    // Of a cell's nine terrain fields the fifth is its own ground; the others describe the cells
    // around it.
    EXPECT_EQ(num(r, "terrainId"), num(cell(122, 87), "terrainId5"));
    EXPECT_EQ(num(r, "canAtk"), 1);
    // The novice holds 42000 iron ore, 38000 oil, 21000 lead, no titanium or
    // crystal against a protected 20000.
    EXPECT_EQ(r["robVO"], (Json{{"fe", 22000}, {"oil", 18000}, {"lead", 1000}, {"taitan", 0}, {"crystal", 0}}));
    // Its defence: 30 of unit 1 in slot 1.
    EXPECT_EQ(r["armies"], (Json::array({{{"id", 1}, {"index", 1}, {"count", 30}}})));
    const std::string time = r.value("time", "");
    EXPECT_EQ(time.size(), 19u) << time;  // YYYY-MM-DD HH:MM:SS

    auto [again, second] = spy(122, 87, 2);
    ASSERT_EQ(again, 1);
    // Spying on the same base again makes a new report with its own id.
    EXPECT_NE(num(second, "recordId"), num(r, "recordId"));
}

TEST_F(WorldDialogsTest, APointReportsItsYieldAndACampItsLevelAndTroops) {
    auto [code, point] = spy(121, 87, 1);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(num(point, "spyAdd"), 4);     // lead
    EXPECT_EQ(num(point, "yield"), 14400);  // 2 a second at level 2, an hour
    EXPECT_EQ(num(point, "nowGather"), 0);
    EXPECT_EQ(num(point, "spylv"), 0);
    EXPECT_EQ(point.value("defend", "?"), "");
    // Nobody holds this point, so there is neither a defender's name nor an army.
    EXPECT_TRUE(point["armies"].empty());

    auto [campCode, camp] = spy(118, 87, 1);
    ASSERT_EQ(campCode, 1);
    EXPECT_EQ(num(camp, "spyAdd"), 11);
    EXPECT_EQ(num(camp, "spylv"), 4);
    ASSERT_FALSE(camp["armies"].empty());
    std::set<int64_t> slots;
    for (const auto& a : camp["armies"]) {
        EXPECT_GE(num(a, "id"), 1);
        EXPECT_GT(num(a, "count"), 0);
        // The insertion fails on a slot already seen, so no two units of the camp may share one.
        EXPECT_TRUE(slots.insert(num(a, "index")).second);
    }
}

TEST_F(WorldDialogsTest, RefusedSpiesTakeNoCrystal) {
    struct Case {
        const char* what;
        int64_t x, y, type;
        int code;
        Json pointChange;  // fields over the titanium point at (120, 85)
        int64_t crystal;
    };
    // A null pointChange leaves the point as the world generates it. 100 refuses the role's own
    // target, 101 one of its army group, 18 a protected base, 4 too little crystal (134 against a
    // price of 135) and 3 a target that does not fit the request.
    const Case cases[] = {
        {"own base", 120, 86, 2, 100, nullptr, 80000},
        {"point held by own troops", 120, 85, 1, 100, {{"playerId", kPlayer}, {"guildId", 301}}, 80000},
        {"army group's base", 119, 86, 2, 101, nullptr, 80000},
        {"point held by the army group", 120, 85, 1, 101, {{"playerId", 933320}, {"guildId", 301}}, 80000},
        {"protected base", 118, 85, 2, 18, nullptr, 80000},
        {"crystal one short", 120, 85, 1, 4, nullptr, 134},
        {"empty land", 121, 86, 1, 3, nullptr, 80000},
        {"a base spied as a point", 119, 83, 1, 3, nullptr, 80000},
        {"a point spied as a base", 120, 85, 2, 3, nullptr, 80000},
        {"no such type", 120, 85, 3, 3, nullptr, 80000},
        {"off the map", 400, 85, 1, 3, nullptr, 80000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what an earlier case stored over the point; otherwise its holder would still be
        // there and decide the code of the next case.
        server->world().setWorldCell(120, 85, nullptr);
        if (!c.pointChange.is_null()) changeCell(120, 85, c.pointChange);
        server->world().patchPlayerInfo(kPlayer, {{"crystal", c.crystal}});
        EXPECT_EQ(spy(c.x, c.y, c.type).first, c.code);
        EXPECT_EQ(crystal(), c.crystal);
    }
    // Without an army group an ally's target is a stranger's.
    server->world().patchPlayerInfo(kPlayer, {{"guildId", 0}, {"crystal", 80000}});
    // The same base was refused with 101 above. With army group 0 the spy goes through, so the
    // ally check must depend on the role having a group.
    EXPECT_EQ(spy(119, 86, 2).first, 1);
}

// ---- getMoveTime ------------------------------------------------------------------

TEST_F(WorldDialogsTest, TheMoveTimeIsAMarchLeg) {
    struct Case {
        int64_t x, y, seconds;
    };
    // 10 s plus 6 s a cell from (120, 86), rounded up.
    const Case cases[] = {{120, 86, 10}, {123, 90, 40}, {121, 87, 19}, {120, 76, 70}};
    for (const auto& c : cases) {
        auto [code, r] = request("WorldAction", "getMoveTime", {{"x", c.x}, {"y", c.y}});
        ASSERT_EQ(code, 1);
        EXPECT_EQ(num(r, "time"), c.seconds) << c.x << "," << c.y;
    }
    EXPECT_EQ(request("WorldAction", "getMoveTime", {{"x", -1}, {"y", 86}}).first, 3);
    // Coordinates must be whole numbers on the map; 1.5 is refused, not rounded.
    EXPECT_EQ(request("WorldAction", "getMoveTime", {{"x", 1.5}, {"y", 86}}).first, 3);

    // A march book that fixes every leg gives that time.
    auto book = installMarchHandlers(*server, {.clock = {}, .legSeconds = 7});
    auto [code, r] = request("WorldAction", "getMoveTime", {{"x", 123}, {"y", 90}});
    ASSERT_EQ(code, 1);
    // This cell took 40 s before, so the answer now comes from the march book and not from the
    // distance.
    EXPECT_EQ(num(r, "time"), 7);
}

// ---- searchWorld ------------------------------------------------------------------

class WorldSearchTest : public WorldDialogsTest {
protected:
    // The search around the demo base, in the client's numbering.
    Json searchAround(int64_t mapX = 121, int64_t mapY = 87) {
        auto [code, r] = request("WorldAction", "searchWorld", {{"x", mapX}, {"y", mapY}});
        EXPECT_EQ(code, 1);
        return r;
    }
    // Squared distance from the demo base in server cells; it orders hits just as the real
    // distance does, but stays in whole numbers.
    static int64_t distance2(const Json& hit) {
        const int64_t dx = num(hit, "x") - 120, dy = num(hit, "y") - 86;
        return dx * dx + dy * dy;
    }
};

TEST_F(WorldSearchTest, TheFirstBatchHoldsTheNearestOfEachKind) {
    const Json r = searchAround();
    struct List {
        const char* key;
        int64_t minKind, maxKind;
    };
    // The three lists split the cells by resType: 0 for players' bases, 1 to 5 for resource
    // points, 6 to 11 for the rest, rebel camps among them.
    for (const List& l :
         {List{"pSearchWorldInfoVOs", 0, 0}, List{"rSearchWorldInfoVOs", 1, 5}, List{"fSearchWorldInfoVOs", 6, 11}}) {
        SCOPED_TRACE(l.key);
        const Json& hits = r[l.key];
        ASSERT_EQ(hits.size(), 5u);
        int64_t last = 0;
        for (const auto& h : hits) {
            EXPECT_GE(num(h, "resType"), l.minKind);
            EXPECT_LE(num(h, "resType"), l.maxKind);
            // Hits must come nearest first; equal distances may stand in either order.
            EXPECT_GE(distance2(h), last);
            last = distance2(h);
            // The hit is what the map holds there.
            const Json c = cell(num(h, "x"), num(h, "y"));
            // A base keeps its owner's level in playerlv, a point or camp its own in lv, but a hit
            // reports both as lv.
            EXPECT_EQ(num(h, "lv"), num(c, l.minKind == 0 ? "playerlv" : "lv"));
        }
    }
    // The nearest players: the army group's base next door, then the two at
    // distance sqrt 5, never the demo itself.
    const Json& players = r["pSearchWorldInfoVOs"];
    EXPECT_EQ(num(players[0], "x"), 119);
    EXPECT_EQ(num(players[0], "y"), 86);
    // Points into the reply, which outlives it. The novice is looked up by id because another base
    // is equally far away and may come first.
    const Json* novice = nullptr;
    for (const auto& h : players) {
        EXPECT_NE(num(h, "playerId"), kPlayer);
        if (num(h, "playerId") == 10002) novice = &h;
    }
    // Has to end the test when the novice is absent, as the next check dereferences the pointer.
    ASSERT_NE(novice, nullptr);
    EXPECT_EQ(*novice, (Json{{"x", 122},
                             {"y", 87},
                             {"playerId", 10002},
                             {"icon", 2},
                             {"combat", 2600},
                             {"pName", "见习指挥官"},
                             {"lv", 2},
                             {"resType", 0}}));
    // A point: no player, its kind and level.
    EXPECT_EQ(r["rSearchWorldInfoVOs"][0], (Json{{"x", 120},
                                                 {"y", 85},
                                                 {"playerId", 0},
                                                 {"icon", 0},
                                                 {"combat", 0},
                                                 {"pName", ""},
                                                 {"lv", 1},
                                                 {"resType", 5}}));
}

TEST_F(WorldSearchTest, RepeatedSearchesPageThroughEveryPointOnceThenStartAgain) {
    // Every resource point within 10 cells of the base, each side.
    std::set<std::pair<int64_t, int64_t>> expected;
    for (const auto& c : worldCellsIn(server->world(), 110, 76, 130, 96)) {
        if (num(c, "resType") >= 1 && num(c, "resType") <= 5) expected.insert({num(c, "x"), num(c, "y")});
    }
    // More than ten points make at least three batches, so the paging below has a middle and an
    // end.
    ASSERT_GT(expected.size(), 10u);
    // Rounds up to whole batches of five: 11 points give (11 + 4) / 5 = 3, the last with a single
    // hit.
    const size_t batches = (expected.size() + 4) / 5;
    const Json first = searchAround();
    std::set<std::pair<int64_t, int64_t>> seen;
    Json r = first;
    for (size_t b = 0; b < batches; ++b) {
        // The first batch was fetched before the loop; asking again here would skip it.
        if (b > 0) r = searchAround();
        for (const auto& h : r["rSearchWorldInfoVOs"]) {
            EXPECT_TRUE(seen.insert({num(h, "x"), num(h, "y")}).second) << h.dump();
        }
    }
    // No point came twice and the union equals the map's own list, so none was left out.
    EXPECT_EQ(seen, expected);
    // Past its last batch a list starts again (each list on its own).
    EXPECT_EQ(searchAround()["rSearchWorldInfoVOs"], first["rSearchWorldInfoVOs"]);

    searchAround();                                                                         // the second batch
    // Another centre starts a new search. The return to the first centre then begins with batch
    // one again instead of resuming at the third, and the whole reply is compared, so this holds
    // for all three lists.
    EXPECT_NE(searchAround(131, 87)["rSearchWorldInfoVOs"], first["rSearchWorldInfoVOs"]);  // elsewhere
    EXPECT_EQ(searchAround(), first);                                                       // back here: from the first
}

TEST_F(WorldSearchTest, ACentreOffTheMapIsClampedAndANonNumberRefused) {
    const Json corner = searchAround(-50, 900);
    for (const auto& h : corner["rSearchWorldInfoVOs"]) {
        // The centre is moved to the nearest corner, server cell (0, 399). The search reaches 10
        // cells, so hits lie at x up to 10 and y from 389.
        EXPECT_LE(num(h, "x"), 10);
        EXPECT_GE(num(h, "y"), 389);
    }
    EXPECT_EQ(request("WorldAction", "searchWorld", {{"x", "east"}, {"y", 87}}).first, 3);
}

// ---- showTaskWorldInfo ------------------------------------------------------------

TEST_F(WorldDialogsTest, TheWorldTaskInfoComesFromTheRunningTask) {
    struct Case {
        Json task;
        int64_t num, max, playerover;
        double pro;
    };
    // The reply's num is the task's pro times max, with max taken as 1000000 when the task has
    // none: 0.25 gives 250000. Its pro is the player's share of that num, 5000 / 250000 = 0.02,
    // and 0 when num is 0, where a division would have no result.
    const Case cases[] = {
        {{{"taskId", 2}, {"taskTime", 3600}, {"pro", 0.25}, {"buffId", 0}, {"time", 0}, {"playerover", 5000}},
         250000,
         1000000,
         5000,
         0.02},
        {{{"taskId", 2}, {"taskTime", 3600}, {"pro", 0.5}, {"buffId", 0}, {"time", 0}, {"max", 4000}},
         2000,
         4000,
         0,
         0},
        {{{"taskId", 2}, {"taskTime", 3600}, {"pro", 0}, {"buffId", 0}, {"time", 0}}, 0, 1000000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task.dump());
        server->world().patchInterface(kPlayer, {{"taskWorldVO", c.task}});
        auto [code, r] = request("TaskAction", "showTaskWorldInfo", {{"id", 2}});
        ASSERT_EQ(code, 1);
        EXPECT_EQ(num(r, "id"), 2);
        EXPECT_EQ(num(r, "num"), c.num);
        EXPECT_EQ(num(r, "max"), c.max);
        EXPECT_EQ(num(r, "playerover"), c.playerover);
        // The default of -1 makes a missing field fail, even where 0 is expected.
        EXPECT_NEAR(r.value("pro", -1.0), c.pro, 1e-12);
    }
    EXPECT_EQ(request("TaskAction", "showTaskWorldInfo", {{"id", 3}}).first, 17);  // not the running one
    EXPECT_EQ(request("TaskAction", "showTaskWorldInfo", {{"id", "two"}}).first, 3);
    server->world().patchInterface(kPlayer, {{"taskWorldVO", {{"taskId", 0}}}});
    EXPECT_EQ(request("TaskAction", "showTaskWorldInfo", {{"id", 0}}).first, 17);  // none runs
}

// ---- favourites -------------------------------------------------------------------

TEST_F(WorldDialogsTest, FavouritesRoundTrip) {
    const Json start = favourites();
    ASSERT_EQ(start.size(), 2u);  // the demo's: the protected base and the lead point
    EXPECT_EQ(start[0], (Json{{"id", 1},
                              {"name", "磐石(Lv.28)"},
                              {"x", 118},
                              {"y", 85},
                              {"resType", 0},
                              {"armyType", 1},
                              {"friendType", 0}}));

    auto [added, reply] =
        request("WorldAction", "addCollectWorldInfo",
                {{"x", 119}, {"y", 83}, {"name", "钢牙(Lv.6)"}, {"resType", 0}, {"armyType", 0}, {"friendType", 1}});
    ASSERT_EQ(added, 1);
    EXPECT_EQ(num(reply, "state"), 1);
    // The new entry takes the next id after 1 and 2 and keeps the sent fields as they are.
    const Json newOne{{"id", 3},      {"name", "钢牙(Lv.6)"}, {"x", 119},       {"y", 83},
                      {"resType", 0}, {"armyType", 0},        {"friendType", 1}};
    EXPECT_EQ(reply["worldCollectVO"], newOne);
    Json list = favourites();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2], newOne);

    // Two entries changed: the first renamed and tagged friend, the new one tagged resource too.
    auto [edited, editReply] = request("WorldAction", "editWorldCollect",
                                       {{"editStr", "1#Rock#0#1#1_2#铅矿(Lv.2)#1#0#0_3#钢牙(Lv.6)#1#0#1_"}});
    ASSERT_EQ(edited, 1);
    EXPECT_EQ(num(editReply, "state"), 1);
    Json want = list;
    want[0]["name"] = "Rock";
    want[0]["friendType"] = 1;
    want[2]["resType"] = 1;
    EXPECT_EQ(favourites(), want);

    auto [deleted, delReply] = request("WorldAction", "deleteWorldCollect", {{"id", 2}});
    ASSERT_EQ(deleted, 1);
    EXPECT_EQ(num(delReply, "state"), 1);
    // Index 1 is the favourite with id 2; the others keep their order and ids.
    want.erase(1);
    EXPECT_EQ(favourites(), want);
    // Ids are not given twice.
    request("WorldAction", "addCollectWorldInfo",
            {{"x", 1}, {"y", 2}, {"name", "A"}, {"resType", 1}, {"armyType", 0}, {"friendType", 0}});
    // Two entries were left after the deletion, so an id made from the count would be 3 and clash
    // with the one in use.
    EXPECT_EQ(num(favourites().back(), "id"), 4);
}

TEST_F(WorldDialogsTest, TheEditStringOfTwoFavouritesSetsBoth) {
    // Ids 7 and 9 match neither positions nor a run from 1, so the edit must find its entries by
    // id. The string carries no coordinates, and those have to stay.
    server->world().patchInterface(
        kPlayer,
        {{"worldCollectVOs",
          {{{"id", 7}, {"name", "old"}, {"x", 3}, {"y", 4}, {"resType", 0}, {"armyType", 1}, {"friendType", 1}},
           {{"id", 9}, {"name", "B"}, {"x", 5}, {"y", 6}, {"resType", 1}, {"armyType", 0}, {"friendType", 0}}}}});
    ASSERT_EQ(request("WorldAction", "editWorldCollect", {{"editStr", "7#A(Lv.5)#1#0#0_9#B#0#0#1_"}}).first, 1);
    EXPECT_EQ(
        favourites(),
        (Json{{{"id", 7}, {"name", "A(Lv.5)"}, {"x", 3}, {"y", 4}, {"resType", 1}, {"armyType", 0}, {"friendType", 0}},
              {{"id", 9}, {"name", "B"}, {"x", 5}, {"y", 6}, {"resType", 0}, {"armyType", 0}, {"friendType", 1}}}));
}

TEST_F(WorldDialogsTest, RefusedFavouriteRequestsChangeNothing) {
    struct Case {
        const char* method;
        Json data;
        int code;
    };
    // A request that would be accepted; each add case below spoils one field of it, so the refusal
    // can only come from that field.
    const Json add{{"x", 119}, {"y", 83}, {"name", "X"}, {"resType", 0}, {"armyType", 0}, {"friendType", 1}};
    const auto addWith = [&add](const char* key, const Json& v) {
        Json d = add;
        d[key] = v;
        return d;
    };
    const auto edit = [](const char* s) { return Json{{"editStr", s}}; };
    // Two cases start with a valid entry and fail on a later one. Since nothing may change, the
    // whole string has to be checked before the first entry is applied.
    const std::vector<Case> cases = {
        {"editWorldCollect", edit("1#A#1#0#0"), 3},               // not closed by "_"
        {"editWorldCollect", edit("1#A#1#0_"), 3},                // a field missing
        {"editWorldCollect", edit("1#A#1#0#0#0_"), 3},            // a field too many
        {"editWorldCollect", edit("1#A#2#0#0_"), 3},              // a tag other than 0 or 1
        {"editWorldCollect", edit("one#A#1#0#0_"), 3},            // an id that is no number
        {"editWorldCollect", edit("1#A#1#0#0__"), 3},             // an empty entry
        {"editWorldCollect", edit("1#A#1#0#0_1#B#0#0#0_"), 3},    // the same favourite twice
        {"editWorldCollect", edit("1#A#1#0#0_2#B#0#0"), 3},       // a good entry, then a broken one
        {"editWorldCollect", edit("1#A#1#0#0_99#B#0#0#0_"), 17},  // an id the role has not
        {"editWorldCollect", Json{{"editStr", 5}}, 3},
        {"editWorldCollect", Json::object(), 3},
        {"deleteWorldCollect", Json{{"id", 99}}, 17},
        {"deleteWorldCollect", Json{{"id", "first"}}, 3},
        {"addCollectWorldInfo", addWith("x", 400), 3},
        {"addCollectWorldInfo", addWith("name", 12), 3},
        {"addCollectWorldInfo", addWith("armyType", 2), 3},
        {"addCollectWorldInfo", addWith("friendType", nullptr), 3},
    };
    const Json before = favourites();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.data.dump());
        EXPECT_EQ(request("WorldAction", c.method, c.data).first, c.code);
        EXPECT_EQ(favourites(), before);
    }
}

// ---- every request needs a role ---------------------------------------------------

TEST_F(WorldDialogsTest, ALinkWithoutARoleIsRefused) {
    // A connection that has not logged in, so no role belongs to it.
    BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    const std::pair<const char*, const char*> requests[] = {
        {"WorldAction", "spyonWorld"},       {"WorldAction", "getMoveTime"},
        {"WorldAction", "searchWorld"},      {"TaskAction", "showTaskWorldInfo"},
        {"WorldAction", "collectWorldInfo"}, {"WorldAction", "addCollectWorldInfo"},
        {"WorldAction", "editWorldCollect"}, {"WorldAction", "deleteWorldCollect"}};
    for (const auto& [action, method] : requests) {
        // One body serves all the requests. It has no editStr, which costs a logged-in role code
        // 3, so the -2 shows that the role is checked before the fields.
        EXPECT_EQ(requestOn(bare, action, method, {{"x", 120}, {"y", 85}, {"type", 1}, {"id", 1}}).first, -2) << method;
    }
}

}  // namespace
