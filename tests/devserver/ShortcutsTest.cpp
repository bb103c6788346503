/*
 * Checks the shortcut record, a summary of running jobs and troops out, against jobs started
 * through the real factory and research handlers. A test starts a job, moves the shared clock and
 * compares the remaining seconds in the answer. In the record "tf" lists the factories and the
 * refit workshop, "tc" is the research, "df" the device workshop and "ts" the troops out. The same
 * record has to appear in a full interface reload. The last test turns to server pushes, which
 * must reach the role's link and also show up in later answers.
 */
#include "devserver/Shortcuts.h"

#include <gtest/gtest.h>

#include <string>

#include "DemoRoleFixture.h"
#include "MovedClock.h"
#include "devserver/Factory.h"
#include "devserver/Research.h"

using namespace devserver;

namespace {

// The demo role: tank factory 2 at level 10 (unit 1: 4 s a unit), factory 3,
// the refit workshop 11 and the device workshop 8 at level 0, the science
// centre 5 at 9 (technology 1 level 1: 125 s), VIP 3. Factory and research
// jobs run on a clock the test moves.
class ShortcutsTest : public DemoRoleFixture {
protected:
    // Both sets of handlers run on one clock, so a single advance moves factory and research jobs
    // together.
    void installHandlers(DevServer& s) override {
        installFactoryHandlers(s, jobClock.clock());
        installResearchHandlers(s, jobClock.clock());
    }
    void advance(int64_t seconds) { jobClock.advance(seconds); }

    // Sends a request that is expected to succeed and returns its body. The check is not fatal: on
    // a refusal the test is marked failed but runs on with whatever body came back.
    Json answer(const std::string& action, const std::string& method, const Json& data = nullptr) {
        auto [code, r] = request(action, method, data);
        EXPECT_EQ(code, 1) << action << "." << method << " " << r;
        return r;
    }
    Json shortcuts() { return answer("InterfaceAction", "getShortcutInfo"); }
    // Edits a copy of the stored body and writes it back whole. A templateId found in no building
    // leaves every level as it was.
    void setLevel(int64_t templateId, int64_t lv) {
        Json b = server->world().interfaceOf(kPlayer).value_or(Json::object());
        for (Json& r : b["middleInterfaceVOs"]) {
            if (r["templateId"] == templateId) r["buildLv"] = lv;
        }
        server->world().setInterface(kPlayer, b);
    }
    // Builds the expected "tf" entry; an idle building has unit 0 and time 0. The time is a
    // double, but Json compares numbers by value, so 5.0 matches an integer 5.
    static Json factory(int64_t id, int64_t unit, double left) {
        return {{"baseId", unit}, {"remainTime", left}, {"templateId", id}};
    }

    MovedClock jobClock;
};

// Two stored marches are reported as a count, and with an empty list the "ts" key is left out
// instead of being sent as zero.
TEST_F(ShortcutsTest, TroopsOutAreTheMarchesTheWorldKeeps) {
    EXPECT_FALSE(shortcuts().contains("ts"));
    server->world().patchInterface(kPlayer, {{"worldTroops", Json::array({{{"troopId", 1}}, {{"troopId", 2}}})}});
    EXPECT_EQ(shortcuts()["ts"], (Json{{"troops", 2}}));
    server->world().patchInterface(kPlayer, {{"worldTroops", Json::array()}});
    EXPECT_FALSE(shortcuts().contains("ts"));
}

TEST_F(ShortcutsTest, TheRecordNamesTheRunningJobOfEachStandingBuilding) {
    // Nothing runs: the research and factory 2 idle, no workshop, no troops out.
    EXPECT_EQ(shortcuts(), (Json{{"tc", {{"type", 0}, {"remainTime", 0}}}, {"tf", {factory(2, 0, 0)}}}));

    // Two units at 4 s each make an 8 s job, so 5 s are left after 3 s; the research has 125 - 3 =
    // 122 s to go.
    answer("TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 2}});
    answer("TechnologyAction", "techLvUp", {{"type", 1}});
    advance(3);
    Json now = shortcuts();
    EXPECT_EQ(now["tf"], Json::array({factory(2, 1, 5)}));
    EXPECT_EQ(now["tc"], (Json{{"type", 1}, {"remainTime", 122}}));

    // A job ended on the clock: the factory reads idle again.
    advance(5);
    // 3 + 5 seconds is exactly the length of the job, so a job counts as ended at the very second
    // it is due.
    EXPECT_EQ(shortcuts()["tf"], Json::array({factory(2, 0, 0)}));

    // Buildings that come to stand join the record in their order.
    setLevel(3, 1);
    // Level 1 is enough for a building to be listed; at level 0 it was left out even as an idle
    // entry.
    setLevel(11, 1);
    EXPECT_EQ(shortcuts()["tf"], Json::array({factory(2, 0, 0), factory(3, 0, 0), factory(11, 0, 0)}));
    // The device workshop reports under "df" and not in the "tf" list. Crystal and medals are put
    // into the record before its job is started.
    setLevel(8, 1);
    server->world().patchPlayerInfo(kPlayer, {{"crystal", 1000000}, {"medal", 5}});
    answer("DeviceFactoryAction", "produce", {{"buildId", 8}, {"baseId", 2}, {"num", 1}});
    const Json device = shortcuts()["df"];
    EXPECT_EQ(device["baseId"], 2);
    EXPECT_GT(device["remainTime"].get<double>(), 0);
}

// Three units take 12 s, so 11 are left after one second. The clock stands still between the
// reload and the separate request, so the two records can be compared as equal.
TEST_F(ShortcutsTest, TheReloadCarriesTheSameRecord) {
    answer("TankFactoryAction", "produce", {{"buildId", 2}, {"baseId", 1}, {"num", 3}});
    advance(1);
    const Json reload = answer("InterfaceAction", "loadInterface");
    EXPECT_EQ(reload["shortcutInfo"], shortcuts());
    EXPECT_EQ(reload["shortcutInfo"]["tf"], Json::array({factory(2, 1, 11)}));
    // The rest of the reload is the stored body's.
    EXPECT_EQ(reload["playerInfoVO"]["playerId"], kPlayer);
}

TEST_F(ShortcutsTest, TroopsOutComeFromTheStoredRecordAndItsJobsAreIgnored) {
    // The stored record claims a job of unit 9 with 300 s left and a device job. Neither is
    // running in the handlers, so the answer shows factory 2 idle and has no "df"; the stored
    // troop count is still passed on.
    server->world().patchInterface(
        kPlayer, {{"shortcutInfo", {{"ts", {{"troops", 2}}}, {"tf", {factory(2, 9, 300)}}, {"df", {{"baseId", 4}}}}}});
    const Json record = shortcuts();
    EXPECT_EQ(record["ts"], (Json{{"troops", 2}}));
    EXPECT_EQ(record["tf"], Json::array({factory(2, 0, 0)}));
    EXPECT_FALSE(record.contains("df"));
}

TEST_F(ShortcutsTest, ARefusedQueueCountsAsIdleAndALinkWithoutARoleIsRefused) {
    // Replacing the queue handler makes each factory queue request fail with code 3. The shortcut
    // answer must still succeed and keep an entry for the factory.
    server->setHandler("TankFactoryAction", "getProduceQueue", [](const TcpRequest&) { return Reply::withCode(3); });
    EXPECT_EQ(shortcuts()["tf"], Json::array({factory(2, 0, 0)}));

    // A second link that connects without logging in has no role, so both methods answer -2.
    BlockingLink stranger;
    ASSERT_TRUE(stranger.connect(server->gamePort()));
    for (const char* method : {"getShortcutInfo", "loadInterface"}) {
        EXPECT_EQ(requestOn(stranger, "InterfaceAction", method, nullptr).first, -2) << method;
    }
}

// Each of the three pushes is checked twice: as a message on the role's link and then in the
// answer to a later request, which shows that the pushed state was also kept.
TEST_F(ShortcutsTest, TestsPushTheQuickButtonsStatesToTheRolesLinks) {
    ASSERT_TRUE(pushProductionStop(*server, kPlayer, 3, 600));
    auto pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->callback, "notifyGameTips");
    const Json tips = Json::parse(pushed->json);
    EXPECT_EQ(tips["deBuffId"], 3);
    EXPECT_EQ(tips["deBuffTime"], 600);
    EXPECT_EQ(answer("InterfaceAction", "getGametips"), tips);

    const Json march = {{"troopId", 7}, {"type", 1}, {"name", "Fox"}, {"x", 3}, {"y", 4}, {"time", 90}};
    // The number of marches is taken first because the stored record may already hold some; the
    // pushed one has to be added at the end.
    const size_t marches = answer("InterfaceAction", "loadInterface")["atkWorldInfoVOs"].size();
    ASSERT_TRUE(pushIncomingMarch(*server, kPlayer, march));
    pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->callback, "notifyAtkWorld");
    EXPECT_EQ(Json::parse(pushed->json), march);
    const Json reload = answer("InterfaceAction", "loadInterface");
    ASSERT_EQ(reload["atkWorldInfoVOs"].size(), marches + 1);
    EXPECT_EQ(reload["atkWorldInfoVOs"].back(), march);

    const Json garrisons = Json::array({{{"playerId", 5}, {"armyId", 2}, {"state", 6}, {"time", 40}}});
    ASSERT_TRUE(pushGarrisons(*server, kPlayer, garrisons));
    pushed = link.receive();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->callback, "notifyGarrisonInfo");
    // The push wraps the list in an object, under the same key that carries the plain list in the
    // reload.
    EXPECT_EQ(Json::parse(pushed->json), (Json{{"garrisonTroopVOs", garrisons}}));
    EXPECT_EQ(answer("InterfaceAction", "loadInterface")["garrisonTroopVOs"], garrisons);

    // A role that is unknown or has no link gets nothing.
    EXPECT_FALSE(pushGarrisons(*server, 424242, garrisons));
    // The return value tells whether the push reached a link, so a role without one gives false.
    EXPECT_FALSE(pushIncomingMarch(*server, 10002, march));
}

}  // namespace
