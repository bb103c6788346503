/*
 * Tests the world map a client sees: the window of cells around a centre, moving the base, and
 * cell records pushed to clients. The tests fetch a window, pick cells from it by what they hold,
 * act on them, and fetch again to see that the stored world and the pushed cells agree. Pushes
 * arrive on the same link as replies, so a test has to read each expected push before its next
 * request; a request that is answered normally thereby also shows that no push was waiting. Seeds
 * change the generated cells but not the fixed ones near the demo base.
 */
#include "devserver/WorldMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The fallback of -1 lies outside the values checked here, so a missing field cannot pass for a 0.
int64_t num(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<int64_t>() : -1;
}

// Both tests are needed: a player's base has resType 0 too, and an unheld resource point has
// playerId 0.
bool isLand(const Json& c) { return num(c, "playerId") == 0 && num(c, "resType") == 0; }

// The demo role (base at 120, 86, 1860 gold, one relocation item) on a server
// with the built-in handlers.
class WorldMapTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}

    // intoWorld for a centre in the client's numbering (server + 1).
    Json world(int64_t mapX, int64_t mapY) {
        auto [code, body] = request("WorldAction", "intoWorld", {{"x", mapX}, {"y", mapY}});
        EXPECT_EQ(code, 1);
        return body;
    }
    // The window the client draws when centred on the demo base.
    Json aroundBase() { return world(121, 87); }

    // The result points into the window passed in, so that must stay alive while the pointer is
    // used. Null means the window does not list the cell.
    static const Json* cellAt(const Json& w, int64_t x, int64_t y) {
        for (const auto& c : w["worldInfoVOs"]) {
            if (num(c, "x") == x && num(c, "y") == y) return &c;
        }
        return nullptr;
    }
    static const Json* firstWhere(const Json& w, const std::function<bool(const Json&)>& match) {
        for (const auto& c : w["worldInfoVOs"]) {
            if (match(c)) return &c;
        }
        return nullptr;
    }

    Json info() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    int64_t items() { return num(server->world().interfaceOf(kPlayer).value_or(Json::object()), "transferItems"); }
    // Sets both means of payment. Gold belongs to the player record and the relocation items to
    // the interface body, hence two patches.
    void setPurse(int64_t gold, int64_t relocationItems) {
        server->world().patchPlayerInfo(kPlayer, {{"gold", gold}});
        server->world().patchInterface(kPlayer, {{"transferItems", relocationItems}});
    }

    // The next frame on the demo link, which must be a notifyOccupyWorldInfo push.
    Json nextOccupyPush(BlockingLink& on) {
        auto pushed = on.receive();
        if (!pushed) {
            // Records the failure and returns null JSON, since a fatal assertion cannot be used in
            // a function that returns a value.
            ADD_FAILURE() << "no push";
            return Json();
        }
        EXPECT_EQ(pushed->callback, "notifyOccupyWorldInfo");
        // Parsing without exceptions gives a discarded value on bad text, so the caller's field
        // checks fail instead of the test being thrown out of.
        return Json::parse(pushed->json, nullptr, false);
    }
};

// ---- intoWorld --------------------------------------------------------------------

TEST_F(WorldMapTest, TheWindowAroundTheBaseHoldsItAndItsNeighbours) {
    const Json w = aroundBase();
    const Json& cells = w["worldInfoVOs"];
    // The client draws cells within 4 of its centre numbers: server 117..125, 83..91.
    ASSERT_EQ(cells.size(), 81u);
    std::set<int64_t> ids;
    for (const auto& c : cells) {
        SCOPED_TRACE(c.dump());
        // Ids must differ between cells, or the insertion reports a repeat.
        EXPECT_TRUE(ids.insert(num(c, "id")).second);
        EXPECT_GE(num(c, "x"), 117);
        EXPECT_LE(num(c, "x"), 125);
        EXPECT_GE(num(c, "y"), 83);
        EXPECT_LE(num(c, "y"), 91);
        for (const char* key : {"playerId", "resType", "lv", "yieldUp", "protectTime", "playerlv", "guildId", "warlv",
                                "combat", "fire"}) {
            EXPECT_TRUE(c[key].is_number()) << key;
        }
        EXPECT_TRUE(c["playerName"].is_string());
        EXPECT_TRUE(c["guildName"].is_string());
        EXPECT_GE(num(c, "resType"), 0);
        EXPECT_LE(num(c, "resType"), 11);
        for (int n = 1; n <= 9; ++n) {
            const int64_t t = num(c, ("terrainId" + std::to_string(n)).c_str());
            EXPECT_TRUE(t >= 1 && t <= 6) << n;
        }
    }
    const Json* own = cellAt(w, 120, 86);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ((*own)["playerId"], 10001);
    EXPECT_EQ((*own)["resType"], 0);
    EXPECT_EQ((*own)["playerName"], "钢铁指挥官");
    EXPECT_EQ((*own)["playerlv"], 23);
    const Json* neighbour = cellAt(w, 122, 87);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ((*neighbour)["playerId"], 10002) << "the novice's base";

    for (const char* key : {"taskId", "taskTime", "pro", "buffId", "time"}) {
        EXPECT_TRUE(w["taskWorldVO"][key].is_number()) << key;
    }
    // The window's count is the number of relocation items, of which the demo role has one.
    EXPECT_EQ(w["count"], 1);
    EXPECT_EQ(request("WorldAction", "intoWorld", {{"x", "121"}, {"y", "87"}}).second, w)
        << "the same world every time, the centre also as text";
}

TEST_F(WorldMapTest, TheDemoBasesWindowShowsEveryKindOfCellTheMapDraws) {
    const Json w = aroundBase();
    std::set<int64_t> resourceKinds;
    // Distinct yields among the resource points: at least two are wanted, so that the window does
    // not show one value alone.
    std::set<double> yields;
    int camps = 0, land = 0, burning = 0, protectedBases = 0, guildStrangers = 0;
    for (const auto& c : w["worldInfoVOs"]) {
        const int64_t type = num(c, "resType"), owner = num(c, "playerId");
        if (type >= 1 && type <= 5) {
            resourceKinds.insert(type);
            yields.insert(c["yieldUp"].get<double>());
        }
        // Adds 1 when the comparison holds, as do the counters below.
        camps += type >= 6;
        land += isLand(c);
        if (type == 0 && owner > 0) {
            burning += num(c, "fire") == 1;
            protectedBases += c["protectTime"].get<double>() > 0;
            // The two roles with accounts are left out, so a base owned by another player has to
            // supply the army group.
            guildStrangers += owner != 10001 && owner != 10002 && num(c, "guildId") > 0;
        }
    }
    EXPECT_GE(resourceKinds.size(), 3u);
    EXPECT_GE(yields.size(), 2u);
    EXPECT_GE(camps, 1);
    EXPECT_GE(land, 10);
    EXPECT_GE(burning, 1);
    EXPECT_GE(protectedBases, 1);
    EXPECT_GE(guildStrangers, 1);
}

TEST_F(WorldMapTest, TheWorldAtTheMapsEdgesAndBadCentres) {
    struct Edge {
        int64_t mapX, mapY;
        int64_t x0, x1, y0, y1;  // the block of server cells listed
    };
    // A window lists server cells from the centre number minus 4 to plus 4, cut to 0..399. For 1
    // that is -3..5, so 0..5 remains; for 400 it is 396..404, so 396..399. At -4 and 403 a single
    // column or row is left, which makes them the outermost centres accepted.
    for (const Edge& e : {Edge{1, 1, 0, 5, 0, 5}, Edge{400, 400, 396, 399, 396, 399}, Edge{-4, 200, 0, 0, 196, 204},
                          Edge{403, 403, 399, 399, 399, 399}}) {
        SCOPED_TRACE(std::to_string(e.mapX) + "," + std::to_string(e.mapY));
        const Json w = world(e.mapX, e.mapY);
        ASSERT_EQ(w["worldInfoVOs"].size(), static_cast<size_t>((e.x1 - e.x0 + 1) * (e.y1 - e.y0 + 1)));
        for (const auto& c : w["worldInfoVOs"]) {
            EXPECT_GE(num(c, "x"), e.x0);
            EXPECT_LE(num(c, "x"), e.x1);
            EXPECT_GE(num(c, "y"), e.y0);
            EXPECT_LE(num(c, "y"), e.y1);
        }
    }
    // Terrain around the corner cell (0, 0): only the upper right of its block is on the map.
    const Json corner = *cellAt(world(1, 1), 0, 0);
    // A terrain field is 0 where the neighbour would lie off the map: 1, 4 and 7 to the left, 7, 8
    // and 9 below.
    for (int n : {1, 4, 7, 8, 9}) EXPECT_EQ(num(corner, ("terrainId" + std::to_string(n)).c_str()), 0) << n;
    for (int n : {2, 3, 5, 6}) EXPECT_GE(num(corner, ("terrainId" + std::to_string(n)).c_str()), 1) << n;

    // -5 and 404 are one step past the last centres that still show a cell: their windows, -9..-1
    // and 400..408, miss the map entirely. Missing, textual and fractional coordinates get the
    // same code.
    for (const Json& bad : {Json(), Json::object(), Json{{"x", 121}}, Json{{"x", "near"}, {"y", 87}},
                            Json{{"x", 121.5}, {"y", 87}}, Json{{"x", 5000}, {"y", 87}}, Json{{"x", 121}, {"y", -9}},
                            Json{{"x", -5}, {"y", 87}}, Json{{"x", 121}, {"y", 404}}}) {
        EXPECT_EQ(request("WorldAction", "intoWorld", bad).first, 3) << bad.dump();
    }
}

TEST_F(WorldMapTest, EachSeedGivesItsOwnWorldAndKeepsIt) {
    // Far from every role's base: only generated cells.
    const auto far = [this] { return world(301, 301)["worldInfoVOs"]; };
    const Json seed0 = far();
    // Starts with the world of the default seed, so each new seed is compared with that and with
    // the seeds before it.
    std::vector<Json> seen{seed0};
    for (uint64_t seed : {7ull, 123456789ull}) {
        SCOPED_TRACE(seed);
        server->world().setWorldSeed(seed);
        const Json cells = far();
        EXPECT_EQ(far(), cells) << "the same seed, the same world";
        for (const Json& other : seen) EXPECT_NE(cells, other) << "another seed, another world";
        // The cells differ in content, not only somewhere in their terrain.
        int differentKind = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Counts the cells whose kind or owner differs from the same position in the default
            // world; terrain is ignored.
            differentKind += cells[i]["resType"] != seed0[i]["resType"] || cells[i]["playerId"] != seed0[i]["playerId"];
        }
        EXPECT_GE(differentKind, 20) << "of 81";
        seen.push_back(cells);
        // The demo base's fixed neighbour stands in every world.
        const Json around = aroundBase();
        const Json* fixed = cellAt(around, 118, 85);
        ASSERT_NE(fixed, nullptr);
        EXPECT_GT(num(*fixed, "protectTime"), 0);
        EXPECT_GT(num(*fixed, "playerId"), 0);
    }
    server->world().setWorldSeed(0);
    // Going back to seed 0 restores the first world, so earlier seeds leave nothing behind and 0
    // is the default.
    EXPECT_EQ(far(), seed0);
}

// ---- transferBase -----------------------------------------------------------------

TEST_F(WorldMapTest, ARelocationPaysMovesTheBaseAndPushesBothCells) {
    struct Case {
        const char* name;
        int64_t gold, relocationItems, type;
        int64_t goldAfter, itemsAfter;
    };
    // Type 1 pays 98 gold, type 2 one relocation item, and the other purse stays untouched: 500 -
    // 98 = 402. Having exactly the price is enough.
    const Case cases[] = {
        {"gold", 500, 0, 1, 402, 0},
        {"exactly the price", 98, 2, 1, 0, 2},
        {"the last item", 500, 1, 2, 500, 0},
        {"an item of three, no gold", 0, 3, 2, 0, 2},
    };
    // The base first stands where the generator has a resource point: it leaves empty land all the same.
    const Json start = aroundBase();
    const Json* mine = firstWhere(start, [](const Json& c) { return num(c, "resType") == 1; });
    ASSERT_NE(mine, nullptr);
    // Moves the base by editing its record, with no payment and no push, so the link has nothing
    // waiting when the cases begin.
    server->world().patchPlayerInfo(kPlayer, {{"x", (*mine)["x"]}, {"y", (*mine)["y"]}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPurse(c.gold, c.relocationItems);
        const Json before = info();
        // Each case starts where the one before it ended, so the old position is read afresh.
        const int64_t oldX = num(before, "x"), oldY = num(before, "y");
        // Fetched before the move: the target is chosen from it, and it keeps the old cells' ids
        // for the checks below.
        const Json w = world(oldX + 1, oldY + 1);
        const Json* target = firstWhere(w, isLand);
        ASSERT_NE(target, nullptr);
        const int64_t x = num(*target, "x"), y = num(*target, "y");

        auto [code, body] = request("WorldAction", "transferBase", {{"x", x}, {"y", y}, {"type", c.type}});
        ASSERT_EQ(code, 1);
        EXPECT_EQ(body, (Json{{"itemsCount", c.itemsAfter}, {"gold", c.goldAfter}}));
        EXPECT_EQ(num(info(), "x"), x);
        EXPECT_EQ(num(info(), "y"), y);
        EXPECT_EQ(num(info(), "gold"), c.goldAfter);
        EXPECT_EQ(items(), c.itemsAfter);

        // The server sends the cell moved to first and the one left behind second. Both have to be
        // read here, or they would get in the way of the next request.
        const Json moved = nextOccupyPush(link);
        EXPECT_EQ(moved["id"], (*target)["id"]);
        EXPECT_EQ(num(moved, "x"), x);
        EXPECT_EQ(num(moved, "playerId"), kPlayer);
        EXPECT_EQ(moved["playerName"], "钢铁指挥官");
        const Json left = nextOccupyPush(link);
        EXPECT_EQ(num(left, "x"), oldX);
        EXPECT_EQ(num(left, "y"), oldY);
        EXPECT_TRUE(isLand(left)) << left.dump();
        // The id belongs to the place, so it is the same with and without the base on it.
        EXPECT_EQ(left["id"], (*cellAt(w, oldX, oldY))["id"]);

        // The next fetch agrees, as does the reload of the city.
        const Json after = world(oldX + 1, oldY + 1);
        // What was pushed must equal what is stored, or a client would see the cell change on its
        // next fetch.
        EXPECT_EQ(*cellAt(after, x, y), moved);
        EXPECT_EQ(*cellAt(after, oldX, oldY), left);
        EXPECT_EQ(after["count"], c.itemsAfter);
        const Json city = request("InterfaceAction", "loadInterface", Json()).second;
        EXPECT_EQ(num(city["playerInfoVO"], "x"), x);
        EXPECT_EQ(num(city["playerInfoVO"], "gold"), c.goldAfter);
    }
}

TEST_F(WorldMapTest, ARefusedRelocationChangesNothing) {
    const Json w = aroundBase();
    const auto cellOf = [&](const std::function<bool(const Json&)>& match) {
        const Json* c = firstWhere(w, match);
        EXPECT_NE(c, nullptr);
        // Without a match the check has already failed; (-1, -1) avoids dereferencing null.
        return c ? std::make_pair(num(*c, "x"), num(*c, "y")) : std::make_pair(int64_t{-1}, int64_t{-1});
    };
    const auto land = cellOf(isLand);
    const auto resource = cellOf([](const Json& c) { return num(c, "resType") >= 1 && num(c, "resType") <= 5; });
    const auto camp = cellOf([](const Json& c) { return num(c, "resType") >= 6; });
    // The window's other players have ids above 900000, which leaves out the demo role and the
    // novice.
    const auto stranger = cellOf([](const Json& c) { return num(c, "resType") == 0 && num(c, "playerId") > 900000; });

    struct Case {
        const char* name;
        int64_t gold, relocationItems;
        Json request;
        int code;
    };
    const auto at = [](std::pair<int64_t, int64_t> p, int64_t type) {
        return Json{{"x", p.first}, {"y", p.second}, {"type", type}};
    };
    // The first two cases aim at free land, so only the purse can refuse them: 97 gold is one
    // short of the price. The others can pay either way, so the target or the request itself is at
    // fault. Row 400 is just past the last one, 399.
    const Case cases[] = {
        {"97 gold", 97, 0, at(land, 1), 12},
        {"no item", 5000, 0, at(land, 2), 10},
        {"a resource point", 5000, 1, at(resource, 2), 3},
        {"a rebel camp", 5000, 1, at(camp, 1), 3},
        {"a stranger's base", 5000, 1, at(stranger, 2), 3},
        {"the novice's base", 5000, 1, at({122, 87}, 2), 3},
        {"the own base", 5000, 1, at({120, 86}, 1), 3},
        {"left of the map", 5000, 1, at({-1, 86}, 2), 3},
        {"above the map", 5000, 1, at({120, 400}, 1), 3},
        {"no such payment", 5000, 1, at(land, 3), 3},
        {"no payment", 5000, 1, Json{{"x", land.first}, {"y", land.second}}, 3},
        {"a coordinate that is no number", 5000, 1, Json{{"x", "here"}, {"y", land.second}, {"type", 1}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPurse(c.gold, c.relocationItems);
        const Json infoBefore = info();
        EXPECT_EQ(request("WorldAction", "transferBase", c.request).first, c.code) << c.request.dump();
        EXPECT_EQ(info(), infoBefore);
        EXPECT_EQ(items(), c.relocationItems);
        // No push came before this reply (the fixture checks its callback), and the world is as it was.
        Json expected = w;
        expected["count"] = c.relocationItems;
        EXPECT_EQ(aroundBase(), expected);
    }
}

TEST_F(WorldMapTest, TheWorldRequestsNeedARole) {
    // Connected but not logged in. The body would suit both requests, so the missing role is the
    // reason for the -2.
    BlockingLink stranger;
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    for (const char* method : {"intoWorld", "transferBase"}) {
        EXPECT_EQ(requestOn(stranger, "WorldAction", method, {{"x", 121}, {"y", 87}, {"type", 1}}).first, -2) << method;
    }
}

// ---- notifyOccupyWorldInfo on demand ----------------------------------------------

TEST_F(WorldMapTest, APushedCellReachesTheRoleAndStaysInTheWorld) {
    // The id 5 is wrong on purpose: the server has to work it out from the coordinates, 86 * 400 +
    // 121 + 1 = 34522.
    const Json burning{{"x", 121},  {"y", 86}, {"playerId", 900123}, {"playerName", "赤焰"}, {"playerlv", 40},
                       {"fire", 1}, {"id", 5}};
    ASSERT_TRUE(pushWorldCell(*server, kPlayer, burning));
    const Json pushed = nextOccupyPush(link);
    EXPECT_EQ(num(pushed, "id"), 86 * 400 + 121 + 1) << "the id is the cell's own";
    EXPECT_EQ(pushed["playerName"], "赤焰");
    EXPECT_EQ(num(pushed, "fire"), 1);
    EXPECT_EQ(num(pushed, "resType"), 0) << "what the record leaves out is empty land's";
    EXPECT_EQ(num(pushed, "guildId"), 0);
    EXPECT_GE(num(pushed, "terrainId5"), 1);
    EXPECT_EQ(*cellAt(aroundBase(), 121, 86), pushed);

    // A record of the role's own base replaces its base record; another owner does not.
    ASSERT_TRUE(pushWorldCell(*server, kPlayer, {{"x", 120}, {"y", 86}, {"playerId", kPlayer}, {"fire", 1}}));
    EXPECT_EQ(num(nextOccupyPush(link), "fire"), 1);
    EXPECT_EQ(num(*cellAt(aroundBase(), 120, 86), "fire"), 1);
    // The record names no player, so it is sent out like any other, yet the next fetch still shows
    // the role's base on that cell.
    ASSERT_TRUE(pushWorldCell(*server, kPlayer, {{"x", 122}, {"y", 87}, {"resType", 3}}));
    // Taken off the link so that it does not arrive in place of the next reply.
    nextOccupyPush(link);
    EXPECT_EQ(num(*cellAt(aroundBase(), 122, 87), "playerId"), 10002) << "the novice's base stays";

    // A record that names no cell on the map is neither stored nor sent.
    const Json before = aroundBase();
    // No object, no x, a column past 399, a fraction and a negative row: each is turned down
    // before anything is stored.
    for (const Json& bad : {Json(), Json::array({1}), Json{{"y", 86}}, Json{{"x", 400}, {"y", 86}},
                            Json{{"x", 120.5}, {"y", 86}}, Json{{"x", 120}, {"y", -1}}}) {
        EXPECT_FALSE(pushWorldCell(*server, kPlayer, bad)) << bad.dump();
    }
    EXPECT_EQ(aroundBase(), before) << "and no push came first";
}

TEST_F(WorldMapTest, AScriptedCellPushGoesToEveryRole) {
    BlockingLink novice;
    // A second role is online, so the push below has two receivers.
    logIn(novice, "novice", "novice123", 10002);
    // The result tells whether the callback name is one this function handles, not whether a cell
    // went out: an unknown name gives false, while the known name with a record lacking y still
    // gives true.
    EXPECT_FALSE(pushWorldCellToAll(*server, "notifyOccupyWorld", {{"x", 121}, {"y", 86}}));
    EXPECT_TRUE(pushWorldCellToAll(*server, "notifyOccupyWorldInfo", {{"x", 121}}));  // logged, nothing sent
    ASSERT_TRUE(
        pushWorldCellToAll(*server, "notifyOccupyWorldInfo", {{"x", 121}, {"y", 86}, {"resType", 7}, {"lv", 3}}));
    // The first frame on each link must be the complete record; anything sent by the two calls
    // before it would turn up here instead.
    for (BlockingLink* on : {&link, &novice}) {
        const Json pushed = nextOccupyPush(*on);
        EXPECT_EQ(num(pushed, "resType"), 7);
        EXPECT_EQ(num(pushed, "lv"), 3);
    }
    // The scripted cell is stored as well as sent, so a later fetch shows it.
    EXPECT_EQ(num(*cellAt(aroundBase(), 121, 86), "resType"), 7);
}

}  // namespace
