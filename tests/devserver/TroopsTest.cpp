/*
 * Tests the troop requests (defence line-up, presets, repairs) and the march pushes, both over the
 * link and against the stored role. Line-ups are sent in the client's short item form and come
 * back as slots with long key names, sorted by position. Pushes go the other way: pushMarch
 * updates the stored role where the push calls for it and sends a frame, which the test then takes
 * from the link. Tests that run many cases on one role first put back a snapshot of its whole
 * interface. Code 1 is success, 3 bad arguments, 4 too little crystal, 12 too little gold and 15
 * too low a VIP level.
 */
#include "devserver/Troops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: VIP 3; generals 1, 3 (away on a march), 7, 13, 19, 23; a
// stored line-up of unit 1 x 120 led by 13 on slot 1, unit 5 x 60 led by 19
// on slot 2 and unit 2 x 100 on slot 4; damaged stacks of unit 1 x 12 and
// unit 5 x 8; one hostile march 90001; crystal 80000, iron ore 100000, oil
// 150000, lead 60000, titanium 40000, gold 1860. The unit table has units 1 to 36.
class TroopsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}  // the server answers them out of the box

    // The arguments are in the same order as those of slot: position, unit, count, general. So
    // item(1, 4, 45, 23) is answered back as slot(1, 4, 45, 23), and 0 as the last one means no
    // general.
    static Json item(int p, int i, int n, int ci) { return {{"p", p}, {"i", i}, {"n", n}, {"ci", ci}}; }
    static Json slot(int position, int baseId, int num, int commander) {
        return {{"baseId", baseId}, {"num", num}, {"position", position}, {"commander", commander}};
    }
    Json answer(const std::string& method, const Json& data) {
        auto [code, r] = request("TroopAction", method, data);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so only compiles
        // in a void function. After a failure the test goes on with whatever body came back.
        // Requests that should be refused call request directly.
        EXPECT_EQ(code, 1) << method << " " << data << " -> " << r;
        return r;
    }
    Json troopInfo() { return answer("getTroopInfo", nullptr); }
    Json formation(int id) { return answer("getFormation", {{"id", id}})["formation"]; }
    void setVip(int lv) { server->world().patchPlayerInfo(kPlayer, {{"vipLv", lv}}); }
    Json record() { return server->world().playerInfo(kPlayer).value_or(Json::object()); }
    // This reads the stored base, not a reply. A missing list comes back as null, whose size is 0.
    Json hostileMarches() { return server->world().interfaceOf(kPlayer).value_or(Json::object())["atkWorldInfoVOs"]; }
};

// Written out in full because slot is a protected member of the fixture and cannot be used out
// here.
const Json kDemoLineUp = Json::array({{{"baseId", 1}, {"num", 120}, {"position", 1}, {"commander", 13}},
                                      {{"baseId", 5}, {"num", 60}, {"position", 2}, {"commander", 19}},
                                      {{"baseId", 2}, {"num", 100}, {"position", 4}, {"commander", 0}}});

TEST_F(TroopsTest, TheDefenceLineUpIsStoredAndAnsweredBack) {
    // The gold and crystal of a repair entry are the price of the whole stack, not of one unit:
    // all 12 of unit 1 cost 30 gold or 6000 crystal.
    EXPECT_EQ(troopInfo(), (Json{{"defTroops", kDemoLineUp},
                                 {"repairs",
                                  {{{"baseId", 1}, {"num", 12}, {"gold", 30}, {"crystal", 6000}},
                                   {{"baseId", 5}, {"num", 8}, {"gold", 45}, {"crystal", 9000}}}}}));

    // Any order of items; counts above the stock (340 of unit 1), the last unit
    // of the table and a general away on a march are all accepted.
    EXPECT_EQ(answer("setDefTroop", {{"t", {item(6, 36, 5, 3), item(3, 1, 1000, 0), item(1, 4, 45, 23)}}}),
              Json::object());
    // Sent as slots 6, 3, 1 and answered as 1, 3, 6. The new line-up replaces the old one as a
    // whole: slots 2 and 4 of the demo line-up are gone.
    EXPECT_EQ(troopInfo()["defTroops"], Json::array({slot(1, 4, 45, 23), slot(3, 1, 1000, 0), slot(6, 36, 5, 3)}));
    EXPECT_EQ(troopInfo()["repairs"].size(), 2u);

    // An empty line-up: the body without t, with t as the client's empty list, or [].
    for (const Json& empty : {Json::object(), Json{{"t", Json::object()}}, Json{{"t", Json::array()}}}) {
        SCOPED_TRACE(empty.dump());
        // Each round stores a unit first; otherwise the second and third form would find the
        // line-up already empty and prove nothing.
        answer("setDefTroop", {{"t", {item(2, 1, 10, 0)}}});
        EXPECT_EQ(answer("setDefTroop", empty), Json::object());
        EXPECT_EQ(troopInfo()["defTroops"], Json::array());
    }
}

TEST_F(TroopsTest, AFixtureRoleStartsFromALineUpItsOwnRulesAccept) {
    devserver::BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    auto [code, info] = requestOn(novice, "TroopAction", "getTroopInfo", nullptr);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(info, (Json{{"defTroops", {slot(1, 1, 30, 1)}}, {"repairs", Json::array()}}));
    // Turns each stored slot back into the client's item form and sends the list again on that
    // role's own link. A fixture line-up that breaks the rules would get code 3 here, and one
    // stored in another order would come back changed.
    for (auto* on : {&link, &novice}) {
        const Json stored = requestOn(*on, "TroopAction", "getTroopInfo", nullptr).second["defTroops"];
        Json t = Json::array();
        for (const Json& s : stored)
            t.push_back(
                item(s["position"].get<int>(), s["baseId"].get<int>(), s["num"].get<int>(), s["commander"].get<int>()));
        EXPECT_EQ(requestOn(*on, "TroopAction", "setDefTroop", {{"t", t}}).first, 1) << t;
        EXPECT_EQ(requestOn(*on, "TroopAction", "getTroopInfo", nullptr).second["defTroops"], stored);
    }
}

TEST_F(TroopsTest, AMalformedLineUpIsRefusedAndNothingIsStored) {
    setVip(8);
    // A good preset is stored before the bad ones are tried, so the last check can tell a refused
    // line-up from one that emptied or replaced it.
    const Json kept = Json::array({slot(5, 3, 20, 7)});
    answer("setFormation", {{"id", 1}, {"t", {item(5, 3, 20, 7)}}});
    struct Case {
        const char* what;
        Json t;
    };
    // Each case breaks a rule that the accepted line-ups keep: slots 1 to 6, units 1 to 36, at
    // least one unit, generals the role has, no slot or general twice, and four whole numbers per
    // item. General 2 is not among the demo role's, while 13 is, so there only the second use is
    // wrong. An object counts as a list only when it is empty.
    const Case cases[] = {
        {"slot 0", {item(0, 1, 10, 0)}},
        {"slot 7", {item(7, 1, 10, 0)}},
        {"one slot twice", {item(2, 1, 10, 0), item(2, 5, 10, 0)}},
        {"unit 0", {item(1, 0, 10, 0)}},
        {"unit 37, not in the table", {item(1, 37, 10, 0)}},
        {"no units", {item(1, 1, 0, 0)}},
        {"fewer than none", {item(1, 1, -5, 0)}},
        {"a general the role lacks", {item(1, 1, 10, 2)}},
        {"one general on two slots", {item(1, 1, 10, 13), item(2, 5, 10, 13)}},
        {"no ci", {{{"p", 1}, {"i", 1}, {"n", 10}}}},
        {"a slot with a fraction", {{{"p", 1.5}, {"i", 1}, {"n", 10}, {"ci", 0}}}},
        {"a unit as text", {{{"p", 1}, {"i", "1"}, {"n", 10}, {"ci", 0}}}},
        {"a null item", Json::array({item(1, 1, 10, 0), nullptr})},
        {"an object that is no list", {{"p", 1}, {"i", 1}, {"n", 10}, {"ci", 0}}},
        {"a number", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(request("TroopAction", "setDefTroop", {{"t", c.t}}).first, 3);
        // Both requests get the same bad list, as the defence line-up and the presets keep the
        // same rules.
        EXPECT_EQ(request("TroopAction", "setFormation", {{"id", 1}, {"t", c.t}}).first, 3);
    }
    // A missing t is an empty line-up for setDefTroop but an error for a preset.
    EXPECT_EQ(request("TroopAction", "setFormation", {{"id", 1}}).first, 3) << "a preset is sent with its t";
    EXPECT_EQ(troopInfo()["defTroops"], kDemoLineUp);
    EXPECT_EQ(formation(1), kept);
}

TEST_F(TroopsTest, PresetsAreStoredApartAndAnEmptyOneEmptiesThem) {
    setVip(8);
    // A preset that was never stored is answered as an empty list, not as null or an error.
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(formation(id), Json::array()) << "preset " << id;
    EXPECT_EQ(answer("setFormation", {{"id", 2}, {"t", {item(4, 2, 50, 0), item(1, 1, 80, 7)}}}), Json({{"state", 1}}));
    EXPECT_EQ(answer("setFormation", {{"id", 4}, {"t", {item(6, 5, 9, 3)}}}), Json({{"state", 1}}));
    EXPECT_EQ(formation(2), Json::array({slot(1, 1, 80, 7), slot(4, 2, 50, 0)}));
    EXPECT_EQ(formation(4), Json::array({slot(6, 5, 9, 3)}));
    EXPECT_EQ(formation(1), Json::array());
    EXPECT_EQ(troopInfo()["defTroops"], kDemoLineUp);

    // The preset is filled again in each round, so that the empty form under test is what clears
    // it.
    for (const Json& empty : {Json::object(), Json::array()}) {
        answer("setFormation", {{"id", 2}, {"t", {item(1, 1, 80, 7)}}});
        EXPECT_EQ(answer("setFormation", {{"id", 2}, {"t", empty}}), Json({{"state", 1}}));
        EXPECT_EQ(formation(2), Json::array()) << empty;
    }
    EXPECT_EQ(formation(4), Json::array({slot(6, 5, 9, 3)}));
}

TEST_F(TroopsTest, EachPresetOpensAtItsVipLevel) {
    struct Case {
        int vip;
        int id;
        int code;
    };
    // Preset 1 is open from VIP 0, preset 2 from 4, preset 3 from 5 and preset 4 from 8. The pairs
    // sit on both sides of each limit, such as VIP 7 and 8 for preset 4. Reading and storing are
    // held to the same level.
    const Case cases[] = {{0, 1, 1},  {0, 2, 15}, {3, 2, 15}, {4, 1, 1},  {4, 2, 1}, {4, 3, 15},
                          {4, 4, 15}, {5, 3, 1},  {5, 4, 15}, {7, 4, 15}, {8, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("VIP " + std::to_string(c.vip) + " preset " + std::to_string(c.id));
        setVip(c.vip);
        EXPECT_EQ(request("TroopAction", "getFormation", {{"id", c.id}}).first, c.code);
        EXPECT_EQ(request("TroopAction", "setFormation", {{"id", c.id}, {"t", {item(1, 1, 10, 0)}}}).first, c.code);
    }
    // A refused store leaves the preset as it was.
    setVip(4);
    EXPECT_EQ(request("TroopAction", "setFormation", {{"id", 3}, {"t", {item(2, 2, 5, 0)}}}).first, 15);
    setVip(8);
    // This is the unit the loop above stored at VIP 5, not the one refused at VIP 4. VIP 8 is
    // needed only to read it, since a closed preset cannot be opened even when it holds something.
    EXPECT_EQ(formation(3), Json::array({slot(1, 1, 10, 0)}));

    // The role is still at VIP 8, where presets 1 to 4 are all open, so code 3 comes from the id
    // itself.
    for (const Json& id : {Json(0), Json(5), Json(-1), Json("2"), Json(2.5), Json()}) {
        SCOPED_TRACE(id.dump());
        EXPECT_EQ(request("TroopAction", "getFormation", {{"id", id}}).first, 3);
        EXPECT_EQ(request("TroopAction", "setFormation", {{"id", id}, {"t", Json::object()}}).first, 3);
    }
}

// The demo role's two damaged stacks, as stored.
const Json kStack1 = {{"baseId", 1}, {"num", 12}, {"gold", 30}, {"crystal", 6000}};
const Json kStack5 = {{"baseId", 5}, {"num", 8}, {"gold", 45}, {"crystal", 9000}};

TEST_F(TroopsTest, ARepairTakesItsPriceAndGivesTheUnitsBack) {
    // At home: 340 of unit 1, 120 of unit 5.
    struct Case {
        const char* what;
        const char* method;
        Json data;
        int64_t gold, crystal, unit1, unit5;
        Json left;
    };
    // Type 1 pays in gold and type 2 in crystal. Repairing all costs the sum of the stacks: 30 +
    // 45 = 75 gold leaves 1785 of 1860, and 6000 + 9000 = 15000 crystal leaves 65000 of 80000. The
    // units join those at home: 340 + 12 = 352 and 120 + 8 = 128.
    const Case cases[] = {
        {"unit 5 for crystal", "repair", {{"type", 2}, {"baseId", 5}}, 1860, 71000, 340, 128, {kStack1}},
        {"unit 1 for gold", "repair", {{"type", 1}, {"baseId", 1}}, 1830, 80000, 352, 120, {kStack5}},
        {"all for gold", "repairAll", {{"type", 1}}, 1785, 80000, 352, 128, Json::array()},
        {"all for crystal", "repairAll", {{"type", 2}}, 1860, 65000, 352, 128, Json::array()},
    };
    const Json fixture = server->world().interfaceOf(kPlayer).value_or(Json::object());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the stacks, the stock and the balances alike, so each case counts from 1860
        // gold and 80000 crystal.
        server->world().setInterface(kPlayer, fixture);
        EXPECT_EQ(answer(c.method, c.data), (Json{{"code", 1}, {"repairs", c.left}}));
        EXPECT_EQ(record()["gold"], c.gold);
        EXPECT_EQ(record()["crystal"], c.crystal);
        const Json troops = server->world().interfaceOf(kPlayer).value_or(Json::object())["troops"];
        // Repaired units are added to the entry their unit already has, so the entries keep their
        // places in the stock.
        EXPECT_EQ(troops[0], (Json{{"baseId", 1}, {"num", c.unit1}}));
        EXPECT_EQ(troops[1], (Json{{"baseId", 5}, {"num", c.unit5}}));
        EXPECT_EQ(troopInfo()["repairs"], c.left);
    }
    // Nothing left to repair: code 0, nothing taken.
    EXPECT_EQ(answer("repairAll", {{"type", 1}}), (Json{{"code", 0}, {"repairs", Json::array()}}));
    EXPECT_EQ(record()["gold"], 1860);
    EXPECT_EQ(record()["crystal"], 65000);

    // A unit that is not at home comes back as a new stock entry.
    server->world().patchInterface(kPlayer,
                                   {{"repairs", {{{"baseId", 9}, {"num", 3}, {"gold", 10}, {"crystal", 50}}}}});
    answer("repair", {{"type", 1}, {"baseId", 9}});
    // The new entry goes to the end of the stock.
    EXPECT_EQ(server->world().interfaceOf(kPlayer).value_or(Json::object())["troops"].back(),
              (Json{{"baseId", 9}, {"num", 3}}));
}

TEST_F(TroopsTest, ARefusedRepairChangesNothing) {
    struct Case {
        const char* what;
        Json record;  // set on the player record first
        const char* method;
        Json data;
        int code;
    };
    // The first four cases are one short of the price. With 14999 crystal the role could pay 6000
    // for the first stack alone, yet repairAll must not do half the work.
    const Case cases[] = {
        {"74 gold for 75", {{"gold", 74}}, "repairAll", {{"type", 1}}, 12},
        {"29 gold for 30", {{"gold", 29}}, "repair", {{"type", 1}, {"baseId", 1}}, 12},
        {"8999 crystal for 9000", {{"crystal", 8999}}, "repair", {{"type", 2}, {"baseId", 5}}, 4},
        {"14999 crystal for 15000", {{"crystal", 14999}}, "repairAll", {{"type", 2}}, 4},
        {"type 3", Json::object(), "repair", {{"type", 3}, {"baseId", 1}}, 3},
        {"no type", Json::object(), "repairAll", Json::object(), 3},
        {"a unit without damaged stack", Json::object(), "repair", {{"type", 1}, {"baseId", 2}}, 3},
        {"no unit", Json::object(), "repair", {{"type", 1}}, 3},
        {"a unit as text", Json::object(), "repair", {{"type", 1}, {"baseId", "1"}}, 3},
    };
    const Json fixture = server->world().interfaceOf(kPlayer).value_or(Json::object());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->world().setInterface(kPlayer, fixture);
        server->world().patchPlayerInfo(kPlayer, c.record);
        // Taken after the case's own patch, so that the lowered balance is part of what has to
        // stay the same.
        const Json before = server->world().interfaceOf(kPlayer).value_or(Json::object());
        EXPECT_EQ(request("TroopAction", c.method, c.data).first, c.code);
        EXPECT_EQ(server->world().interfaceOf(kPlayer), before);
    }
    // A stored stack without a price is refused, whatever the role holds.
    server->world().setInterface(kPlayer, fixture);
    server->world().patchInterface(kPlayer, {{"repairs", {kStack1, {{"baseId", 5}, {"num", 8}}}}});
    // Stack 1 has a price and could be paid, but one stack without a price refuses the whole
    // repair before any gold is taken.
    EXPECT_EQ(request("TroopAction", "repairAll", {{"type", 1}}).first, 3);
    EXPECT_EQ(record()["gold"], 1860);
}

TEST_F(TroopsTest, ALinkWithoutARoleHasNoSession) {
    devserver::BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    for (const char* method : {"getTroopInfo", "setDefTroop", "getFormation", "setFormation", "repair", "repairAll"}) {
        // One body carries the arguments of all six methods, so the answer is -2 for the missing
        // role and not 3 for a missing argument.
        EXPECT_EQ(requestOn(bare, "TroopAction", method, {{"id", 1}, {"t", Json::object()}, {"type", 1}, {"baseId", 1}})
                      .first,
                  -2)
            << method;
    }
}

TEST_F(TroopsTest, EachMarchPushReachesTheLinkWithTheFieldsTheClientReads) {
    const Json fixture = server->world().interfaceOf(kPlayer).value_or(Json::object());
    const Json arms = Json::array({{{"id", 1}, {"index", 1}, {"count", 40}}});
    struct Case {
        const char* name;
        Json given;
        Json pushed;
    };
    // Fields left out are filled in from the role: troopId falls back to its hostile march 90001,
    // repairnum to its number of damaged stacks, and the resources to the record. A given value
    // wins, as with repairnum 0 or crystal 81000. The states and types come from the push itself,
    // and allTime starts out equal to time.
    const Case cases[] = {
        {"notifyspeedUpWroldTroop", Json(), {{"troopId", 90001}, {"count", 2}}},
        {"notifyWorldTroopDelete", {{"troopId", 7}, {"repairnum", 0}}, {{"troopId", 7}, {"repairnum", 0}}},
        {"NotifyWorldTroopGatherState",
         {{"troopId", 7}, {"gather", 300}, {"allGather", 1200}, {"resGather", 2.5}},
         {{"troopId", 7}, {"gather", 300}, {"allGather", 1200}, {"nowstate", 2}, {"resGather", 2.5}, {"repairnum", 2}}},
        {"notifyWorldTroopDefState",
         {{"nowTroopId", 8}, {"gather", 50}, {"load", 900}},
         {{"troopId", 90001},
          {"deleteTroopId", ""},
          {"nowTroopId", 8},
          {"gather", 50},
          {"load", 900},
          {"repairnum", 2}}},
        {"notifyAtkPlayerOver",
         {{"troopId", 7}, {"time", 60}, {"armys", arms}},
         {{"troopId", 7}, {"time", 60}, {"allTime", 60}, {"nowstate", 3}, {"armys", arms}, {"repairnum", 2}}},
        {"notifyDefPlayerOver",
         Json::object(),
         {{"crystal", 80000}, {"fe", 100000}, {"oil", 150000}, {"lead", 60000}, {"titan", 40000}, {"repairnum", 2}}},
        {"notfiyGatherArmyOver",
         {{"deleteTroopId", 7}, {"crystal", 81000}},
         {{"crystal", 81000},
          {"fe", 100000},
          {"oil", 150000},
          {"lead", 60000},
          {"titan", 40000},
          {"deleteTroopId", 7},
          {"repairnum", 2}}},
        {"notifyRepatriateGarrison", {{"troopId", 7}, {"time", 30}}, {{"troopId", 7}, {"type", 7}, {"time", 30}}},
        {"notifysetGarrisonstate", {{"troopId", 7}}, {{"troopId", 7}, {"type", 5}}},
        {"notifyGarrsionArrive",
         {{"troopId", 7}, {"x", 3}, {"y", 4}},
         {{"troopId", 7}, {"type", 4}, {"x", 3}, {"y", 4}}},
    };
    std::vector<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between the cases because a push may change the role: the first one takes march
        // 90001 out, and notifyWorldTroopDefState later falls back to that same march.
        server->world().setInterface(kPlayer, fixture);
        ASSERT_TRUE(pushMarch(*server, kPlayer, c.name, c.given));
        auto pushed = link.receive();
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->callback, c.name);
        EXPECT_EQ(Json::parse(pushed->json), c.pushed);
        covered.emplace_back(c.name);
    }
    // The order counts too, so a new push needs a case at the same place as in marchPushNames.
    EXPECT_EQ(marchPushNames(), covered);
}

TEST_F(TroopsTest, ResourcePushesSetTheRecordAndLeaveGold) {
    // Crystal differs in each round, 5000 and then 6000, so the second push has to write it itself
    // and cannot pass on what the first one left.
    int crystal = 5000;
    for (const char* name : {"notifyDefPlayerOver", "notfiyGatherArmyOver"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(pushMarch(
            *server, kPlayer, name,
            {{"crystal", crystal}, {"fe", 6000}, {"oil", 7000}, {"lead", 8000}, {"titan", 9000}, {"gold", 1}}));
        ASSERT_TRUE(link.receive());
        const Json r = record();
        EXPECT_EQ(r["crystal"], crystal);
        // The push and the record use different names: fe is stored as ferrum and titan as
        // titanium. The gold of 1 sent along is ignored.
        EXPECT_EQ(r["ferrum"], 6000);
        EXPECT_EQ(r["oil"], 7000);
        EXPECT_EQ(r["lead"], 8000);
        EXPECT_EQ(r["titanium"], 9000);
        EXPECT_EQ(r["gold"], 1860);
        crystal += 1000;
    }
    // Left out, the resources stay as they are.
    ASSERT_TRUE(pushMarch(*server, kPlayer, "notifyDefPlayerOver", {{"oil", 1}}));
    // 6000 is what the second round stored; a push without crystal does not reset it.
    EXPECT_EQ(record()["crystal"], 6000);
    EXPECT_EQ(record()["oil"], 1);
}

TEST_F(TroopsTest, PushesThatEndAHostileMarchTakeItOutOfTheBase) {
    const Json second = {{"troopId", 90002}, {"type", 1}, {"name", "B"}, {"x", 1}, {"y", 2}, {"time", 30}};
    Json both = hostileMarches();
    ASSERT_EQ(both.size(), 1u);
    both.push_back(second);
    for (const char* name : {"notifyspeedUpWroldTroop", "notifyWorldTroopDefState"}) {
        SCOPED_TRACE(name);
        // The round before has taken 90002 out, so both marches are put back before each push.
        server->world().patchInterface(kPlayer, {{"atkWorldInfoVOs", both}});
        ASSERT_TRUE(pushMarch(*server, kPlayer, name, {{"troopId", 90002}}));
        ASSERT_TRUE(link.receive());
        // Read through loadInterface, so the check covers what the client gets when it loads its
        // base again.
        EXPECT_EQ(request("InterfaceAction", "loadInterface", nullptr).second["atkWorldInfoVOs"],
                  Json::array({both[0]}));
        // A troop that is not in the list still goes out as a push; only the list stays as it is.
        ASSERT_TRUE(pushMarch(*server, kPlayer, name, {{"troopId", 5}}));  // no such march
        ASSERT_TRUE(link.receive());
        EXPECT_EQ(hostileMarches().size(), 1u);
    }
    // The other pushes leave the hostile marches alone.
    ASSERT_TRUE(pushMarch(*server, kPlayer, "notifyWorldTroopDelete", {{"troopId", 90001}}));
    EXPECT_EQ(hostileMarches().size(), 1u);
}

TEST_F(TroopsTest, AnUnknownNameOrBadFieldsPushNothingAndChangeNothing) {
    // Names must match exactly: one letter too many or another case makes them unknown. The calls
    // below fail for a body that is no object, a role that does not exist, and a name that is no
    // march push.
    EXPECT_FALSE(pushMarch(*server, kPlayer, "notifyWorldTroopDeleted", {{"troopId", 7}}));
    EXPECT_FALSE(pushMarch(*server, kPlayer, "notifydefplayerover", {{"crystal", 1}}));
    EXPECT_FALSE(pushMarch(*server, kPlayer, "notifyDefPlayerOver", Json::array({1})));
    EXPECT_FALSE(pushMarch(*server, 424242, "notifyDefPlayerOver", {{"crystal", 1}}));
    EXPECT_FALSE(pushMarchToAll(*server, "notifyAtkWorld", {{"troopId", 7}}));
    EXPECT_EQ(record()["crystal"], 80000);
    // A known role without a link is changed, but no push goes out.
    EXPECT_FALSE(pushMarch(*server, 10002, "notifyDefPlayerOver", {{"crystal", 7}}));
    EXPECT_EQ(server->world().playerInfo(10002).value_or(Json::object())["crystal"], 7);
    // The next frame on the link is the one known push.
    ASSERT_TRUE(pushMarch(*server, kPlayer, "notifyWorldTroopDelete", {{"troopId", 7}}));
    // Frames arrive in the order they were sent, so a push wrongly sent by one of the refused
    // calls would turn up here first.
    auto pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->callback, "notifyWorldTroopDelete");
}

TEST_F(TroopsTest, AScriptedPushReachesEveryRoleFromItsOwnState) {
    devserver::BlockingLink novice;
    logIn(novice, "novice", "novice123", 10002);
    // Both roles get the same given fields, and the rest is filled in for each one: repairnum is 2
    // for the demo role and 0 for the novice, who has no damaged stacks.
    ASSERT_TRUE(pushMarchToAll(*server, "notifyDefPlayerOver", {{"crystal", 7}}));
    struct Expect {
        devserver::BlockingLink* on;
        int64_t player;
        int repairs;
    };
    for (const auto& e : {Expect{&link, kPlayer, 2}, Expect{&novice, 10002, 0}}) {
        SCOPED_TRACE(e.player);
        auto pushed = e.on->receive();
        ASSERT_TRUE(pushed);
        EXPECT_EQ(pushed->callback, "notifyDefPlayerOver");
        const Json body = Json::parse(pushed->json);
        EXPECT_EQ(body["crystal"], 7);
        EXPECT_EQ(body["repairnum"], e.repairs);
        EXPECT_EQ(server->world().playerInfo(e.player).value_or(Json::object())["crystal"], 7);
    }
}

}  // namespace
