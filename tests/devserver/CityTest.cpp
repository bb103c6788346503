/*
 * Checks what a client needs to draw the city: the full reload, the outskirts plots, the shortcut
 * and badge records, the notices and the world map around a new role. Replies are compared with
 * each other, with the stored record after a patch, and with the client's own data tables.
 * expectPlausibleBase holds the rules shared by every base and is applied to the demo role, the
 * novice and a role just created. Tests for the demo role use the fixture's link; the others open
 * links of their own.
 */
#include "devserver/City.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// A table of the client's bundle.
Json clientTable(const std::string& file) {
    std::ifstream in(std::string(TANK_DEVSERVER_BUNDLE) + "/src/app/data/" + file);
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsed without exceptions: a missing or broken file gives a value that is not an object,
    // which expectPlausibleBase reports before using it.
    return Json::parse(ss.str(), nullptr, false);
}

const Json& buildings() {
    // Read on the first call and kept for the rest of the run, so the returned reference stays
    // valid between tests.
    static const Json t = clientTable("Building.json");
    return t;
}
const Json& units() {
    static const Json t = clientTable("Tank.json");
    return t;
}
const Json& costs() {
    static const Json t = clientTable("building_Consumption.json");
    return t;
}

// -1 stands for a field that is missing or not a number. It lies below every valid level, count
// and id, so such a field fails the range checks instead of passing for 0. Fractions are cut off.
int64_t num(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<int64_t>() : -1;
}

// Checks a role's main-city data against the rules the client's tables and
// screens hold: a building opens at its table's command-centre level, no
// building stands above the command centre, every level has its cost row,
// 35 plots 1..35, units of the unit table, no more builds under way than
// build queues.
void expectPlausibleBase(const Json& body) {
    // A failed ASSERT leaves this function but not the test that called it, so the caller's later
    // checks still run.
    ASSERT_TRUE(buildings().is_object() && units().is_object() && costs().is_object()) << "client tables not read";
    const Json& info = body["playerInfoVO"];
    // Found in a pass of its own, because every other building is measured against this level and
    // the order of the list is not relied on.
    int64_t command = -1;
    for (const auto& b : body["middleInterfaceVOs"]) {
        if (num(b, "templateId") == 1) command = num(b, "buildLv");
    }
    // Stops here when there is none; comparing the levels with -1 would report every building.
    ASSERT_GE(command, 1) << "no command centre";
    int64_t busy = 0;
    std::set<int64_t> seen;
    for (const auto& b : body["middleInterfaceVOs"]) {
        const int64_t id = num(b, "templateId"), lv = num(b, "buildLv");
        SCOPED_TRACE("building " + std::to_string(id));
        EXPECT_TRUE(seen.insert(id).second) << "twice";
        // Ids 14 to 17 are the resource buildings of the outskirts plots and must not turn up in
        // the city's own list.
        EXPECT_TRUE((id >= 1 && id <= 13) || id == 18);
        ASSERT_TRUE(buildings().contains(std::to_string(id)));
        const int64_t unlock = buildings()[std::to_string(id)]["unlock"];
        // Holds for the command centre too, where both sides are equal.
        EXPECT_LE(lv, command);
        EXPECT_GE(lv, 0);
        // Level 0 means not built, and a cost row is asked for from level 1 on, under a key such
        // as "5_3" for building 5 at level 3.
        if (lv > 0) {
            EXPECT_TRUE(costs().contains(std::to_string(id) + "_" + std::to_string(lv))) << "no cost row";
        }
        if (unlock > command) {
            EXPECT_EQ(lv, 0) << "built before it opens";
        }
        // The flag must be exactly this condition. With a command centre at 10, a building that
        // opens at 8 and has level 0 can be built; one at level 1, or one that opens at 12,
        // cannot.
        EXPECT_EQ(b["canBuild"], lv == 0 && unlock <= command);
        EXPECT_LE(num(b, "time"), num(b, "allTime"));
        // Both times are set while a job runs and neither when the building is idle.
        EXPECT_EQ(num(b, "time") > 0, num(b, "allTime") > 0);
        // Adds 1 for each building with a running job.
        busy += num(b, "time") > 0;
    }
    const Json& plots = body["outskirtsInterfaceVO"]["outskirtsBlockVOs"];
    ASSERT_EQ(plots.size(), 35u);
    for (size_t i = 0; i < plots.size(); ++i) {
        const Json& p = plots[i];
        const int64_t id = num(p, "templateId"), lv = num(p, "buildLv");
        SCOPED_TRACE("plot " + std::to_string(i + 1));
        // Plots are listed in order without gaps, so tests may find plot n at index n - 1.
        EXPECT_EQ(num(p, "blockId"), static_cast<int64_t>(i + 1));
        // Sent for a plot whether it is empty or taken; the text lists the four resource
        // buildings.
        EXPECT_EQ(p["canBuild"], "14,15,16,17");
        // An empty plot must carry no leftovers of a building: no level, no running time and no
        // database id. The checks after this block apply to taken plots.
        if (id == 0) {
            EXPECT_EQ(lv, 0);
            EXPECT_EQ(num(p, "time"), 0);
            EXPECT_EQ(num(p, "dbId"), 0);
            continue;
        }
        EXPECT_GE(id, 14);
        EXPECT_LE(id, 17);
        EXPECT_LE(lv, command);
        if (lv > 0) {
            EXPECT_TRUE(costs().contains(std::to_string(id) + "_" + std::to_string(lv))) << "no cost row";
        } else {
            // A taken plot at level 0 makes sense only while its first level is under way.
            EXPECT_GT(num(p, "time"), 0) << "neither built nor being built";
        }
        EXPECT_LE(num(p, "time"), num(p, "allTime"));
        // Added to the same count as the city's buildings, since both draw on the same build
        // queues.
        busy += num(p, "time") > 0;
    }
    EXPECT_LE(busy, num(info, "buildCount"));
    for (const auto& t : body["troops"]) {
        EXPECT_TRUE(units().contains(std::to_string(num(t, "baseId")))) << t.dump();
        // A unit kind with none left must be dropped from the list, not sent with 0.
        EXPECT_GT(num(t, "num"), 0);
    }
}

// The demo role logged in on a server with the built-in handlers.
class CityTest : public DemoRoleFixture {
protected:
    // Left empty so that the built-in handlers answer.
    void installHandlers(DevServer&) override {}

    // For requests that should succeed: another code is recorded as a failure, but the body is
    // returned all the same and the test goes on.
    Json reply(const std::string& action, const std::string& method, const Json& data = Json()) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << action << " " << method;
        return body;
    }
    // The pointer leads into the given reply and is valid only as long as that lives; nullptr
    // means the area has no cell at that position.
    const Json* cellAt(const Json& world, int64_t x, int64_t y) {
        for (const auto& c : world["worldInfoVOs"]) {
            if (num(c, "x") == x && num(c, "y") == y) return &c;
        }
        return nullptr;
    }
};

// ---- The base -------------------------------------------------------------------

TEST_F(CityTest, TheDemoRolesReloadCarriesEveryPieceOfTheCityAndNothingElse) {
    const Json city = reply("InterfaceAction", "loadInterface");
    // Every field of the player record.
    for (const char* key : {"playerId",
                            "name",
                            "icon",
                            "renameCard",
                            "x",
                            "y",
                            "state",
                            "lv",
                            "exp",
                            "expMax",
                            "comat",
                            "gold",
                            "crystal",
                            "ferrum",
                            "oil",
                            "lead",
                            "titanium",
                            "crystalMax",
                            "ferrumMax",
                            "oilMax",
                            "leadMax",
                            "titaniumMax",
                            "crystalyield",
                            "feyield",
                            "oilyield",
                            "leadyield",
                            "titanyield",
                            "protect",
                            "resourceItemsVOs",
                            "resourseBuffVOs",
                            "vipLv",
                            "vipExp",
                            "firstPay",
                            "energy",
                            "energyTime",
                            "buyEnergyCost",
                            "armyCount",
                            "warArmyCount",
                            "commandArmyCount",
                            "commandLv",
                            "commandBook",
                            "commandBookId",
                            "skillVOs",
                            "warLv",
                            "allWarCon",
                            "dayWarCon",
                            "medal",
                            "prestige",
                            "prestigeLv",
                            "preMax",
                            "upPreCount",
                            "charId",
                            "missionId",
                            "stars",
                            "guildId",
                            "guildName",
                            "guildLv",
                            "job",
                            "guildgift",
                            "garrison",
                            "buildCount",
                            "buyBuild",
                            "lvUpFreeGold",
                            "produceFreeGold",
                            "autoDef",
                            "useGoldConfirm",
                            "guide"}) {
        // contains() checks that the field is there, whatever its value, as the reload must name
        // the fields even when they are 0 or empty.
        EXPECT_TRUE(city["playerInfoVO"].contains(key)) << key;
    }
    for (const char* key : {"middleInterfaceVOs", "troops", "warUnitAddAttrs", "atkWorldInfoVOs", "garrisonTroopVOs",
                            "newGiftVOs", "combatGiftVOs"}) {
        EXPECT_TRUE(city[key].is_array()) << key;
    }
    for (const char* key : {"outskirtsInterfaceVO", "shortcutInfo", "notifyItesmCountVO", "timeGiftVO"}) {
        EXPECT_TRUE(city[key].is_object()) << key;
    }
    EXPECT_EQ(city["warUnitAddAttrs"].size(), 4u) << "one per unit kind";
    EXPECT_TRUE(city["signOr7day"] == 1 || city["signOr7day"] == 2);
    EXPECT_TRUE(city["arenaNO1Name"].is_string());
    // What other requests answer stays out of the reload.
    for (const auto& key : offInterfaceKeys()) EXPECT_FALSE(city.contains(key)) << key;
    // After the presence of the fields, the values are held to the rules of the client's tables.
    expectPlausibleBase(city);
}

TEST_F(CityTest, TheDemoBaseHasTheStatesTheCityDraws) {
    const Json city = reply("InterfaceAction", "loadInterface");
    const Json& info = city["playerInfoVO"];
    EXPECT_EQ(info["playerId"], 10001);
    EXPECT_GE(info["lv"], 3) << "the world map opens";
    EXPECT_EQ(info["icon"], 1);
    // Resource colours: below the protected amount, above it, and exactly at it.
    EXPECT_LT(info["crystal"], info["protect"]);
    // The three resources cover less than, more than and exactly the protected amount, so these
    // figures must be changed together.
    EXPECT_GT(info["oil"], info["protect"]);
    EXPECT_EQ(info["ferrum"], info["protect"]);

    std::map<int64_t, Json> base;
    // Keyed by template id, so the lookups below do not depend on the list's order; an absent
    // building would read as null and fail its check.
    for (const auto& b : city["middleInterfaceVOs"]) base[num(b, "templateId")] = b;
    EXPECT_EQ(base[1]["buildLv"], 10);
    EXPECT_GT(base[2]["buildLv"], 0);
    EXPECT_EQ(base[3]["buildLv"], 0) << "the second tank factory is locked";
    // Level 0 alone does not make a building available: this one is not open yet, while building
    // 8, also unbuilt, is.
    EXPECT_EQ(base[3]["canBuild"], false);
    EXPECT_EQ(base[8]["canBuild"], true) << "one building waits to be built";
    for (int id : {5, 6, 10}) EXPECT_GT(base[id]["buildLv"], 0) << id;
    std::vector<int64_t> running;
    for (const auto& [id, b] : base) {
        if (num(b, "time") > 0) running.push_back(id);
    }
    // One job runs in the city itself, on building 5. ASSERT stops here because the times checked
    // next belong to it.
    ASSERT_EQ(running, std::vector<int64_t>{5});
    EXPECT_EQ(base[5]["time"], 86);
    EXPECT_EQ(base[5]["allTime"], 5400);
    EXPECT_EQ(base[5]["dbId"], 1005);

    std::vector<int64_t> empty;
    for (const auto& p : city["outskirtsInterfaceVO"]["outskirtsBlockVOs"]) {
        if (num(p, "templateId") == 0) empty.push_back(num(p, "blockId"));
        // Picks out plots at level 0 with a running time. Together with the job on building 5 this
        // makes two builds under way.
        if (num(p, "buildLv") == 0 && num(p, "time") > 0) {
            EXPECT_EQ(num(p, "blockId"), 7) << "the one under way";
        }
    }
    // Plots 8 to 12 and 21 to 35, 20 in all, which leaves 15 of the 35 taken.
    std::vector<int64_t> expectEmpty{8, 9, 10, 11, 12};
    for (int64_t b = 21; b <= 35; ++b) expectEmpty.push_back(b);
    EXPECT_EQ(empty, expectEmpty);

    // The assignment in the loop sets one of the two flags for each troop: baseId up to 28 sets
    // the first, a higher one the second. Both must be set at the end, so the demo role needs
    // troops of each kind.
    bool onTheMap = false, inTheBasement = false;
    for (const auto& t : city["troops"]) {
        (num(t, "baseId") <= 28 ? onTheMap : inTheBasement) = true;
    }
    EXPECT_TRUE(onTheMap);
    EXPECT_TRUE(inTheBasement);
}

TEST_F(CityTest, TheNoviceAndNewRolesHaveBasesTheClientCanDrawToo) {
    // A second link, so that the fixture's own login as the demo role stays as it is.
    BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    auto [code, low] = requestOn(novice, "InterfaceAction", "loadInterface", Json());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(low["playerInfoVO"]["playerId"], 10002);
    // The counterpart of the demo role, whose level is 3 or more.
    EXPECT_LT(low["playerInfoVO"]["lv"], 3) << "below the world map's level";
    {
        SCOPED_TRACE("novice");
        expectPlausibleBase(low);
    }
    {
        SCOPED_TRACE("a new role");
        // This role has no link. Its reply is built directly from the stored record, which must
        // exist right after the creation or the dereference below is invalid.
        const int64_t id = server->world().createRole("fresh", 1, "新编队", 1);
        expectPlausibleBase(loadInterfaceReply(*server->world().interfaceOf(id)));
    }
}

TEST_F(CityTest, TheOutskirtsPageGetsThePlotsAsTheServerKeepsThem) {
    const Json first = reply("InterfaceAction", "changeOutskirtsInterface");
    ASSERT_TRUE(first.is_object());
    // The page gets the plots alone, without the rest of the reload.
    EXPECT_EQ(first.size(), 1u);
    ASSERT_EQ(first["outskirtsBlockVOs"].size(), 35u);
    // Index 6 is plot 7: level 0 with time left, so its first level is still being built.
    EXPECT_EQ(first["outskirtsBlockVOs"][6]["buildLv"], 0);
    EXPECT_GT(first["outskirtsBlockVOs"][6]["time"], 0);

    // The lead mine on plot 7 is finished: the next page load shows it built.
    ASSERT_EQ(request("BuildAction", "buildingTimeOver", {{"buildType", 16}, {"dbId", 2007}, {"blockId", 7}}).first, 1);
    // Asked for again instead of reusing the first reply, to show that the finished build was
    // stored.
    const Json after = reply("InterfaceAction", "changeOutskirtsInterface");
    EXPECT_EQ(after["outskirtsBlockVOs"][6]["blockId"], 7);
    EXPECT_EQ(after["outskirtsBlockVOs"][6]["buildLv"], 1);
    EXPECT_EQ(after["outskirtsBlockVOs"][6]["time"], 0);
    // Plot 1 stands for the plots that must not change when another one is finished.
    EXPECT_EQ(after["outskirtsBlockVOs"][0], first["outskirtsBlockVOs"][0]);
}

// ---- Shortcuts, badges, notices ------------------------------------------------

TEST_F(CityTest, TheShortcutRecordNamesTheJobsOfBuiltBuildings) {
    const Json city = reply("InterfaceAction", "loadInterface");
    const Json shortcut = reply("InterfaceAction", "getShortcutInfo");
    ASSERT_TRUE(shortcut.is_object());
    // The record must match the copy inside the reload, as the client can take it from either.
    EXPECT_EQ(shortcut, city["shortcutInfo"]);
    std::map<int64_t, int64_t> level;
    for (const auto& b : city["middleInterfaceVOs"]) level[num(b, "templateId")] = num(b, "buildLv");
    // No device workshop built: no workshop job.
    EXPECT_EQ(level[8], 0);
    // The key is left out altogether when there is no workshop, not sent as an empty object.
    EXPECT_FALSE(shortcut.contains("df"));
    ASSERT_TRUE(shortcut["tc"].is_object());
    EXPECT_TRUE(shortcut["tc"]["type"].is_number());
    EXPECT_TRUE(shortcut["tc"]["remainTime"].is_number());
    // A list, because there can be several factories, each with its own entry.
    ASSERT_TRUE(shortcut["tf"].is_array());
    ASSERT_FALSE(shortcut["tf"].empty());
    for (const auto& f : shortcut["tf"]) {
        const int64_t factory = num(f, "templateId");
        EXPECT_TRUE(factory == 2 || factory == 3 || factory == 11) << f.dump();
        // An entry for a factory at level 0 would be a job in a building the city does not show.
        EXPECT_GT(level[factory], 0) << "a job in a building not built";
        // An entry without a unit is allowed and is not checked further; one with a unit needs a
        // known id and time left.
        if (num(f, "baseId") > 0) {
            EXPECT_TRUE(units().contains(std::to_string(num(f, "baseId"))));
            EXPECT_GT(f["remainTime"].get<double>(), 0);
        }
    }
    // Troops out on a task come from the stored record.
    server->world().patchInterface(kPlayer, {{"shortcutInfo", {{"ts", Json::object()}}}});
    // The empty object itself is the sign of troops out, so it must pass through as it is and not
    // be dropped.
    EXPECT_EQ(reply("InterfaceAction", "getShortcutInfo")["ts"], Json::object());
}

TEST_F(CityTest, TheBadgeRecordHasEveryCounterTheCityReads) {
    const Json tips = reply("InterfaceAction", "getGametips");
    ASSERT_TRUE(tips.is_object());
    for (const char* key :
         {"normalDraw",    "seniorDraw", "luckgold",         "have7dayGift",      "haveSignGift",      "taskTips",
          "activityState", "troopTips",  "mailTips",         "reformFactoryTips", "deviceFactoryTips", "techCenterTips",
          "partTips",      "supplyTips", "commanderRecruit", "haveRewardGift",    "airborneId",        "deBuffId",
          "deBuffTime",    "arenaTips",  "guildWarTips"}) {
        // The type is checked and not the value, so a counter may be 0 but not missing or text.
        EXPECT_TRUE(tips[key].is_number()) << key;
    }
    ASSERT_TRUE(tips["activityStateVOs"].is_array());
    for (const auto& a : tips["activityStateVOs"]) EXPECT_TRUE(a["state"] == 1 || a["state"] == 2) << a.dump();
    // Three flags: protection, attack, resource buff.
    const std::string buff = tips["buffTips"];
    // Three digits and two commas, as in "0,1,0"; the flags stand at positions 0, 2 and 4 and the
    // commas at 1 and 3.
    ASSERT_EQ(buff.size(), 5u);
    for (size_t i : {0u, 2u, 4u}) EXPECT_TRUE(buff[i] == '0' || buff[i] == '1') << buff;
    EXPECT_EQ(buff[1], ',');
    EXPECT_EQ(buff[3], ',');
    // The factory bubble shows the unit the shortcut column says is in production.
    const Json shortcut = reply("InterfaceAction", "getShortcutInfo");
    // One production job gives one bubble, and its building and unit must be those of the first
    // entry in the shortcut record. ASSERT guards the index used next.
    ASSERT_EQ(tips["tankFactoryTipss"].size(), 1u);
    EXPECT_EQ(tips["tankFactoryTipss"][0]["buildId"], shortcut["tf"][0]["templateId"]);
    EXPECT_EQ(tips["tankFactoryTipss"][0]["tankTemplateId"], shortcut["tf"][0]["baseId"]);

    // The counters follow the stored record (the job fields the jobs).
    server->world().patchInterface(kPlayer, {{"getGametipsVO", {{"mailTips", 9}}}});
    // The patch sets one field of the record, and the next reply must show it without a new login.
    EXPECT_EQ(reply("InterfaceAction", "getGametips")["mailTips"], 9);
}

TEST_F(CityTest, TheNoticeListHasTextsTheAnnouncementTabShows) {
    const Json notices = reply("PlayerAction", "getNotice");
    ASSERT_TRUE(notices["noticeVOs"].is_array());
    ASSERT_GE(notices["noticeVOs"].size(), 2u);
    std::set<int64_t> ids;
    for (const auto& n : notices["noticeVOs"]) {
        // insert() reports a repeated id, so two notices with the same id fail here.
        EXPECT_TRUE(ids.insert(num(n, "id")).second) << n.dump();
        for (const char* key : {"title", "time", "content"}) EXPECT_TRUE(n[key].is_string()) << key;
    }
    server->world().patchInterface(kPlayer, {{"noticeVOs", Json::array()}});
    // An emptied list is answered as empty; the default notices must not come back in its place.
    EXPECT_EQ(reply("PlayerAction", "getNotice"), (Json{{"noticeVOs", Json::array()}}));
}

TEST_F(CityTest, TheCityRequestsNeedARole) {
    BlockingLink stranger;
    // Connected to the game port but without a login, so there is no role behind the requests.
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    const std::pair<const char*, const char*> requests[] = {
        {"InterfaceAction", "loadInterface"},   {"InterfaceAction", "changeOutskirtsInterface"},
        {"InterfaceAction", "getShortcutInfo"}, {"InterfaceAction", "getGametips"},
        {"PlayerAction", "getNotice"},          {"WorldAction", "intoWorld"},
    };
    for (const auto& [action, method] : requests) {
        // The coordinates go along with every request so that intoWorld has its input, and -2
        // comes from the missing role and not from a missing field.
        EXPECT_EQ(requestOn(stranger, action, method, {{"x", 121}, {"y", 87}}).first, -2) << method;
    }
}

TEST_F(CityTest, ANewRoleAnswersEveryCityRequest) {
    // The role is made by the steps a new client goes through: a guest login over HTTP gives the
    // session key, then the game link logs in with it, creates the player and loads it. The order
    // matters, since each step uses what the one before returned and the city requests need the
    // loaded role.
    httplib::Client http("127.0.0.1", server->httpPort());
    auto res = http.Post(
        "/login.do",
        httplib::Params{
            {"action", "login.do"}, {"m", "guestLogin"}, {"channelId", "998"}, {"account", ""}, {"password", ""}});
    ASSERT_TRUE(res);
    // Throws when the login was refused and there is no key, which ends the test here.
    const std::string key = Json::parse(res->body)["data"]["sessionKey"];
    BlockingLink fresh;
    ASSERT_TRUE(fresh.connect(server->gamePort()));
    requestOn(fresh, "LoginAction", "initLogin", {{"sessionKey", key}, {"serverId", 1}});
    const Json made =
        requestOn(fresh, "LoginAction", "createPlayer", {{"sessionKey", key}, {"name", "新编队"}, {"serverId", 1}})
            .second;
    // Loads the role just created on this link; without it the requests below would be refused
    // with -2.
    requestOn(fresh, "LoginAction", "loadPlayer", {{"playerId", made["playerId"]}});

    EXPECT_EQ(
        requestOn(fresh, "InterfaceAction", "changeOutskirtsInterface", Json()).second["outskirtsBlockVOs"].size(),
        35u);
    EXPECT_TRUE(requestOn(fresh, "InterfaceAction", "getShortcutInfo", Json()).second.is_object());
    EXPECT_TRUE(requestOn(fresh, "InterfaceAction", "getGametips", Json()).second["haveRewardGift"].is_number());
    EXPECT_TRUE(requestOn(fresh, "PlayerAction", "getNotice", Json()).second["noticeVOs"].is_array());
    // The position is taken from the reload because the server chooses where a new role is placed.
    const Json info = requestOn(fresh, "InterfaceAction", "loadInterface", Json()).second["playerInfoVO"];
    // The centre is one cell off in both directions, so the role's base has to be found by its
    // coordinates in the returned area and is not simply the cell asked for.
    const Json world =
        requestOn(fresh, "WorldAction", "intoWorld", {{"x", num(info, "x") + 1}, {"y", num(info, "y") + 1}}).second;
    const Json* own = cellAt(world, num(info, "x"), num(info, "y"));
    // ASSERT, because the pointer is read on the next line.
    ASSERT_NE(own, nullptr);
    EXPECT_EQ((*own)["playerId"], made["playerId"]);
}

}  // namespace
