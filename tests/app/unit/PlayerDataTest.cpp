/*
 * Checks how the shared player state is created, filled and released, first by calling its
 * appliers directly and then through pushes from the devserver. The player record is kept as raw
 * JSON and read through `basic()`, which supplies defaults, while the other parts become typed
 * records that can be written back and compared with what came in. Tests of refused bodies compare
 * `toJson()` before and after. There is one object per process, so PlayerDataTest releases it on
 * both sides of each test.
 */
#include "app/unit/PlayerData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/net/Connect.h"
#include "app/net/RequestFixture.h"
#include "devserver/PlayerState.h"
#include "engine/Director.h"
#include "support/EngineFixture.h"

using engine::Json;
using Strings = std::vector<std::string>;

namespace {

// The devserver's main-city data of its fixture role 10001.
Json fixtureInterface() {
    // Parsing is told not to throw: a missing or broken file gives a discarded value, which is not
    // an object, and the start load test asserts on that before using it.
    std::ifstream in(TANK_DEVSERVER_FIXTURES "/players/10001.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return Json::parse(ss.str(), nullptr, false);
}

// The map yields its keys in string order, and `_` sorts after the digits, so "12_3" comes before
// "1_23" in the expected lists.
Strings keysOf(const std::map<std::string, FriendTroopVO>& troops) {
    Strings out;
    for (const auto& [key, t] : troops) out.push_back(key);
    return out;
}

}  // namespace

class PlayerDataTest : public EngineFixture {
protected:
    // Releasing here as well keeps an object left by an earlier test in the same process from
    // being picked up by `getInstanse`.
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerData::Relese();
    }
    void TearDown() override {
        PlayerData::Relese();
        EngineFixture::TearDown();
    }
    bool scheduled(const std::string& key) { return director().getScheduler().isScheduled(key, nullptr); }
};

TEST_F(PlayerDataTest, OneObjectUntilReleasedThenAFreshEmptyOne) {
    // The first call creates the object and also starts its two timers; the second call must find
    // the same object.
    auto first = PlayerData::getInstanse();
    EXPECT_EQ(PlayerData::getInstanse(), first);
    EXPECT_TRUE(scheduled(first->tickScheduler));
    EXPECT_TRUE(scheduled(first->hearScheduler));
    first->applyLoadInterface(fixtureInterface());
    // The key is copied before the release so that the old timer can be asked for by name
    // afterwards.
    const std::string oldTick = first->tickScheduler;

    PlayerData::Relese();
    EXPECT_FALSE(PlayerData::hasInstance());
    EXPECT_FALSE(scheduled(oldTick));
    // Releasing when there is no object must be harmless, as the fixture does it before every
    // test.
    PlayerData::Relese();

    auto fresh = PlayerData::getInstanse();
    EXPECT_NE(fresh, first);
    EXPECT_FALSE(fresh->hasBasicData());
    EXPECT_TRUE(fresh->EnemyIncoming.empty());
    EXPECT_TRUE(fresh->FriendTroop.empty());
    EXPECT_TRUE(fresh->producingTank.empty());
    EXPECT_TRUE(scheduled(fresh->tickScheduler));
}

TEST_F(PlayerDataTest, TheSessionStartsLoadFillsTheStateAndKeepsWhatTheClientDoesNotRead) {
    Json data = fixtureInterface();
    ASSERT_TRUE(data.is_object());
    // Fields this client does not know must come back out as they went in.
    data["playerInfoVO"]["seasonBadge"] = {{"id", 7}};
    // These edits reach into a base building and the first garrison, so that unknown fields are
    // tried in typed records too, not just in the raw player record.
    data["middleInterfaceVOs"][0]["skinId"] = 3;
    data["garrisonTroopVOs"][0]["banner"] = "red";

    auto pd = PlayerData::getInstanse();
    pd->applyLoadInterface(data);
    const BasicData b = pd->basic();
    // The literal numbers here and below repeat the contents of the fixture file and have to
    // change together with it.
    EXPECT_EQ(b.playerId, 10001);
    EXPECT_EQ(b.gold, 1860);
    EXPECT_EQ(b.name, data["playerInfoVO"]["name"]);
    EXPECT_EQ(b.resourceItemsVOs.size(), 2u);
    EXPECT_EQ(b.stars.size(), 3u);
    EXPECT_EQ(pd->basicData, data["playerInfoVO"]);

    // Each list is written back and compared whole, so a record that dropped `skinId` or another
    // unread field would differ from its input.
    EXPECT_EQ(JsonRecord::writeList(pd->baseBuild), data["middleInterfaceVOs"]);
    EXPECT_EQ(JsonRecord::writeList(pd->outSideBuild), data["outskirtsInterfaceVO"]["outskirtsBlockVOs"]);
    EXPECT_EQ(JsonRecord::writeList(pd->tanks), data["troops"]);
    EXPECT_EQ(JsonRecord::writeList(pd->warUnitAddAttrs), data["warUnitAddAttrs"]);
    EXPECT_EQ(JsonRecord::writeList(pd->EnemyIncoming), data["atkWorldInfoVOs"]);
    EXPECT_EQ(JsonRecord::write(b), data["playerInfoVO"]);
    EXPECT_EQ(keysOf(pd->FriendTroop), (Strings{"10088_1", "12_3", "1_23"}));
    EXPECT_EQ(JsonRecord::write(pd->FriendTroop.at("12_3")), data["garrisonTroopVOs"][0]);
    EXPECT_EQ(pd->signOr7day, 2);
    EXPECT_EQ(pd->arenaNO1Name, data["arenaNO1Name"].get<std::string>());
    ASSERT_TRUE(pd->notifyItesmCountVO);
    EXPECT_EQ(pd->notifyItesmCountVO->itemsType1, 2);
}

TEST_F(PlayerDataTest, AMissingOrMistypedFieldTakesItsDefault) {
    // Numbers are cut to whole ones, 12.9 to 12. Text, null and numbers beyond the int64 range
    // count as missing: gold becomes 0, useGoldConfirm 1 and buildLimit stays unset. So "0" for
    // useGoldConfirm still gives 1, while the number 0 gives 0.
    const struct {
        Json record;
        int64_t gold;
        int64_t useGoldConfirm;
        std::optional<int64_t> buildLimit;
    } cases[] = {
        {Json::object(), 0, 1, std::nullopt},
        {{{"gold", 12.9}, {"useGoldConfirm", 0}, {"buildLimit", 30}}, 12, 0, 30},
        {{{"gold", "120"}, {"useGoldConfirm", "0"}, {"buildLimit", "30"}}, 0, 1, std::nullopt},
        {{{"gold", 1e300}, {"useGoldConfirm", nullptr}, {"buildLimit", -1e300}}, 0, 1, std::nullopt},
        {{{"gold", std::numeric_limits<uint64_t>::max()}}, 0, 1, std::nullopt},
        {{{"gold", -5}, {"useGoldConfirm", true}}, -5, 1, std::nullopt},
    };
    auto pd = PlayerData::getInstanse();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // One object takes all the records in turn, which also shows that nothing of the previous
        // one lingers: the buildLimit of 30 from the second row must be unset in the third.
        pd->applyPlayerInfo(c.record);
        const BasicData b = pd->basic();
        EXPECT_EQ(b.gold, c.gold);
        EXPECT_EQ(b.useGoldConfirm, c.useGoldConfirm);
        EXPECT_EQ(b.buildLimit, c.buildLimit);
        EXPECT_EQ(pd->basicData, c.record) << "the record is kept as it came";
    }
    // List entries that are not objects are dropped, so 1 and "x" vanish. The object stays
    // although its count is text; only that field falls back to 0.
    pd->applyPlayerInfo({{"name", 5}, {"resourceItemsVOs", {1, "x", {{"id", 2}, {"count", "many"}}}}});
    const BasicData b = pd->basic();
    EXPECT_EQ(b.name, "");
    ASSERT_EQ(b.resourceItemsVOs.size(), 1u);
    EXPECT_EQ(b.resourceItemsVOs[0].id, 2);
    EXPECT_EQ(b.resourceItemsVOs[0].count, 0);
}

TEST_F(PlayerDataTest, GarrisonsOfDifferentPlayersNeverShareAKey) {
    auto pd = PlayerData::getInstanse();
    // Joined without a separator both would be "123".
    pd->notifyGarrisonInfo({{"garrisonTroopVOs",
                             {{{"playerId", 12}, {"armyId", 3}, {"playerName", "A"}, {"state", 5}},
                              {{"playerId", 1}, {"armyId", 23}, {"playerName", "B"}, {"state", 6}, {"time", 40}}}}});
    EXPECT_EQ(keysOf(pd->FriendTroop), (Strings{"12_3", "1_23"}));
    EXPECT_EQ(PlayerData::troopKey(12, 3), "12_3");

    // Only the garrison with both ids equal is removed; the other keeps its data.
    pd->notifyGarrisonArmyBack({{"playerId", 1}, {"armyId", 23}});
    EXPECT_EQ(keysOf(pd->FriendTroop), Strings{"12_3"});
    EXPECT_EQ(pd->FriendTroop.at("12_3").playerName, "A");

    // The push carries the complete list, so an empty one clears the map and is not taken for
    // missing data.
    pd->notifyGarrisonInfo({{"garrisonTroopVOs", Json::array()}});
    EXPECT_TRUE(pd->FriendTroop.empty());
}

TEST_F(PlayerDataTest, TheTroopsOfTheInterfaceAndThePushReplaceTheStockEvenWhenEmpty) {
    auto pd = PlayerData::getInstanse();
    // The JSON library reads a braced list of name and value pairs as an object; the extra outer
    // braces make this a list with one record.
    const Json one = {{{"baseId", 101}, {"num", 3}}};
    pd->applyLoadInterface({{"troops", one}});
    ASSERT_EQ(pd->tanks.size(), 1u);
    pd->applyLoadInterface({{"troops", Json::array()}});
    EXPECT_TRUE(pd->tanks.empty());

    pd->notifyRefTroops({{"troops", {{{"baseId", 102}, {"num", 9}}}}});
    ASSERT_EQ(pd->tanks.size(), 1u);
    EXPECT_EQ(pd->tanks[0].baseId, 102);
    pd->notifyRefTroops({{"troops", Json::array()}});
    EXPECT_TRUE(pd->tanks.empty());

    // An interface without troops leaves the stock alone.
    pd->applyTroops(one);
    pd->applyLoadInterface({{"signOr7day", 1}});
    EXPECT_EQ(pd->tanks.size(), 1u);
}

TEST_F(PlayerDataTest, ABattleReplyReplacesTheStockOnlyWithUnits) {
    auto pd = PlayerData::getInstanse();
    pd->applyTroops({{{"baseId", 101}, {"num", 3}}});
    // Unlike the interface and the push, a battle reply with an empty list or null does not mean
    // that no units are left.
    pd->applyBattleTroops(Json::array());
    pd->applyBattleTroops(Json());
    ASSERT_EQ(pd->tanks.size(), 1u);
    EXPECT_EQ(pd->tanks[0].num, 3);
    // The new list replaces the old one and is not added to it: tank 101 goes from 3 to 1.
    pd->applyBattleTroops({{{"baseId", 101}, {"num", 1}}, {{"baseId", 102}, {"num", 4}}});
    ASSERT_EQ(pd->tanks.size(), 2u);
    EXPECT_EQ(pd->tanks[0].num, 1);
}

TEST_F(PlayerDataTest, ABodyOfTheWrongShapeChangesNothing) {
    auto pd = PlayerData::getInstanse();
    // The state is filled first, since on an empty one a body that wrongly cleared a list would go
    // unnoticed.
    pd->applyLoadInterface(fixtureInterface());
    const Json before = pd->toJson();
    // No push takes a body that is neither an object nor a list.
    for (const auto& [name, applier] : PlayerData::pushAppliers()) {
        // Going through the applier table means that a push added there is tried with these bodies
        // too.
        for (const Json& body : {Json(), Json(5), Json("text"), Json(true)}) {
            SCOPED_TRACE(std::string(name) + " " + body.dump());
            ((*pd).*applier)(body);
            EXPECT_EQ(pd->toJson(), before);
        }
    }
    // Nor an object without its part in the expected shape.
    const struct {
        PlayerData::Applier applier;
        Json body;
    } cases[] = {
        {&PlayerData::notifyRefTroops, {{"troops", "none"}}},
        {&PlayerData::notifyWarUnitAddAttr, {{"warUnitAddAttrs", nullptr}}},
        {&PlayerData::notifyGarrisonInfo, {{"garrisonTroopVOs", 5}}},
        {&PlayerData::notifyGarrisonArmyBack, {{"playerId", "12"}, {"armyId", 3}}},
        {&PlayerData::notifyNotice, {{"noticeVOs", Json::object()}}},
        {&PlayerData::notifyLvUp, {{"lv", "24"}}},
        {&PlayerData::notifyCombatChange, Json::object()},
        {&PlayerData::notifyUpdateMainData, {{"playerInfoVO", 3}, {"middleInterfaceVOs", "x"}}},
        {&PlayerData::applyLoadInterface, {{"playerInfoVO", nullptr}, {"troops", Json::object()}}},
    };
    // The state is not reset between rows, so after one failure the later rows may fail just from
    // the change it left. The army-back row sends its player id as text; the loaded state does
    // hold garrison "12_3", so a lenient reading would remove it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        ((*pd).*(c.applier))(c.body);
        EXPECT_EQ(pd->toJson(), before);
    }
    EXPECT_TRUE(logContains("PlayerData: notifyRefTroops ignored"));
}

// ---- against the devserver ------------------------------------------------------

class PlayerStateOverTheLinkTest : public RequestFixture {};

TEST_F(PlayerStateOverTheLinkTest, TheServersPushesReplaceThePlayerState) {
    connect();
    devserver::LinkState role;
    role.playerId = 10001;
    server().world().setLink(serverLink(), role);
    auto pd = PlayerData::getInstanse();
    for (const auto& [name, applier] : PlayerData::pushAppliers()) {
        // The applier is captured under an initializer because C++17 does not let a lambda capture
        // a structured binding by its plain name.
        Connect::register_(name, [pd, applier = applier](const Json& data, int) { ((*pd).*applier)(data); });
    }
    int pushed = 0;
    for (const auto& name : devserver::playerPushNames()) {
        ASSERT_TRUE(devserver::pushPlayerState(server(), serverLink(), name)) << name;
        ++pushed;
    }
    // The count comes from the loop, so a push name added on the server needs no change here.
    deliver(pushed);

    const Json data = fixtureInterface();
    const BasicData b = pd->basic();
    // The server pushes a level 1 higher and a `comat` 100 higher than the fixture file, which
    // tells pushed values from loaded ones.
    EXPECT_EQ(b.lv, data["playerInfoVO"]["lv"].get<int64_t>() + 1);
    EXPECT_EQ(b.comat, data["playerInfoVO"]["comat"].get<int64_t>() + 100);
    EXPECT_EQ(pd->baseBuild.size(), data["middleInterfaceVOs"].size());
    EXPECT_EQ(pd->outSideBuild.size(), data["outskirtsInterfaceVO"]["outskirtsBlockVOs"].size());
    EXPECT_EQ(pd->tanks.size(), data["troops"].size());
    EXPECT_EQ(pd->warUnitAddAttrs.size(), 4u);
    // The fixture also has garrison "12_3"; it is no longer there once all the pushes have been
    // applied.
    EXPECT_EQ(keysOf(pd->FriendTroop), (Strings{"10088_1", "1_23"}));
    EXPECT_EQ(pd->EnemyIncoming.size(), 1u);
    ASSERT_TRUE(pd->PlayerAddition);
    EXPECT_DOUBLE_EQ(pd->PlayerAddition->buildAdd, 0.1);
    ASSERT_TRUE(pd->notifyItesmCountVO);
    EXPECT_EQ(pd->notifyItesmCountVO->itemsType1, 2);
}

TEST_F(PlayerStateOverTheLinkTest, TheGoldConfirmSwitchIsKeptByTheServer) {
    server().setHandler("PlayerAction", "setUseGoldConfirm", devserver::setUseGoldConfirmHandler(server().world()));
    connect();
    // The rows run in order against one stored value. The 0 is accepted, the text is refused with
    // code 3 and leaves that 0 in place, and the 1 then overwrites it.
    const struct {
        Json body;
        int code;
        int64_t stored;
    } cases[] = {{{{"useGoldConfirm", 0}}, 1, 0}, {{{"useGoldConfirm", "x"}}, 3, 0}, {{{"useGoldConfirm", 1}}, 1, 1}};
    std::vector<int> failures;
    devserver::LinkState role;
    role.playerId = 10001;
    server().world().setLink(serverLink(), role);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        failures.clear();
        Connect::sendMsg("PlayerAction", "setUseGoldConfirm", c.body, {}, false,
                         [&](int code) { failures.push_back(code); });
        deliver();
        // Code 1 is success and must not reach the failure callback; any other code must reach it
        // exactly once.
        EXPECT_EQ(failures, c.code == 1 ? std::vector<int>{} : std::vector<int>{c.code});
        EXPECT_EQ(server().world().playerInfo(10001)->value("useGoldConfirm", -1), c.stored);
    }
}
