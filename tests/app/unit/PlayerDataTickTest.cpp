/*
 * Checks the countdowns of the player state: which times stop at zero, which run on below it,
 * which ask the server to settle, and what the replies change. Most tests call the tick directly
 * and then move the engine clock with `advance`, because a settlement goes out only after a delay.
 * Requests collect in `sent`, and `reply` answers them. Tests that look at the effect of a reply
 * tick the shared PlayerData, where replies land. The last two tests leave the ticking to the
 * timers that this object starts itself.
 */
#include "app/unit/PlayerDataTick.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The tick over a state of its own; the settlement requests are recorded by
// the fixture's request sink, and their replies fold into the live state.
class PlayerDataTickTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        // The order matters: releasing the state stops its timers before the tables are cleared
        // and the engine is torn down.
        PlayerData::Relese();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Only the countdowns move here; the engine clock stands still until `advance`. The default
    // step equals the interval of the live timer.
    void ticks(int n, float delta = 0.8f) {
        for (int i = 0; i < n; ++i) PlayerDataTick::tick(s, delta);
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& r : sent) out.push_back(r.action + "." + r.method);
        return out;
    }
    static BaseBuildVO base(int64_t templateId, double time, int64_t dbId) {
        BaseBuildVO b;
        b.templateId = templateId;
        b.time = time;
        // The build type is derived from the template so that a request can be traced to its
        // building: template 5 sends type 105.
        b.buildType = 100 + templateId;
        b.dbId = dbId;
        b.buildLv = 3;
        return b;
    }
    // Answers a recorded request; a copy of its callback runs, since the
    // callback may send and so grow the record.
    void reply(size_t i, const Json& body) {
        auto callback = sent.at(i).callback;
        callback(body);
    }
    // The texts of the toasts shown.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& child : director().getNotificationNode()->getChildren()) {
            // Notification children without this text node are not toasts and are left out.
            if (auto text = std::dynamic_pointer_cast<engine::Text>(child->seekNodeByName("Text_content"))) {
                out.push_back(text->getString());
            }
        }
        return out;
    }
    PlayerState s;
};

TEST_F(PlayerDataTickTest, BuildReachingZeroSendsOneSettlementAfterTheDelay) {
    s.baseBuild = {base(5, 2.0, 77)};
    ticks(2);
    advance(1.0);
    EXPECT_TRUE(sent.empty());
    ticks(1);  // 2.0 - 2.4: crosses zero on the third tick
    // The step is a float, and 0.8f is slightly more than 0.8 as a double, so the result is
    // compared with a tolerance.
    EXPECT_NEAR(s.baseBuild[0].time, -0.4, 1e-5);
    // The two steps bracket the delay: nothing after 0.7 s, the request by 0.9 s.
    advance(0.7);
    EXPECT_TRUE(sent.empty());
    advance(0.2);
    ASSERT_EQ(methods(), std::vector<std::string>{"BuildAction.buildlvUpTimeOver"});
    EXPECT_EQ(sent[0].data, (Json{{"type", 105}, {"dbId", 77}}));
    EXPECT_FALSE(sent[0].isShowUI);
    // The time falls on below zero without asking again.
    ticks(3);
    advance(2.0);
    EXPECT_EQ(sent.size(), 1u);
    // Six ticks take 2.0 to about -2.8. The request belongs to the crossing of zero, not to being
    // below it.
    EXPECT_LT(s.baseBuild[0].time, -2.0);
}

TEST_F(PlayerDataTickTest, SettlementsKeepTheValuesOfTheirRecordAndGoByKind) {
    // One tick takes the first two to zero or below; the third has 4.2 left and must stay silent.
    s.baseBuild = {base(5, 0.5, 1), base(6, 0.8, 2), base(7, 5, 3)};
    OutsideBlockVO fresh;
    fresh.blockId = 9;
    fresh.templateId = 14;
    // Level 0 marks a first construction, which settles through `buildingTimeOver` with its block
    // id. The copy at level 2 is an upgrade and settles like a base building.
    fresh.buildLv = 0;
    fresh.time = 0.1;
    fresh.buildType = 3;
    fresh.dbId = 31;
    OutsideBlockVO upgrade = fresh;
    upgrade.blockId = 10;
    upgrade.buildLv = 2;
    upgrade.dbId = 32;
    s.outSideBuild = {fresh, upgrade};
    ProducingTankVO made;
    made.buildId = 501;
    made.baseId = 1;
    made.remainTime = 0.3;
    ProducingTankVO queued = made;
    queued.buildId = 502;
    queued.remainTime = 10;
    // The key picks the action: "key2" goes to the tank factory, "key11" to the reform factory.
    // The list holds copies, so changing `made` afterwards leaves entry 501 as it was.
    s.producingTank["key2"] = {made, queued};
    made.buildId = 601;
    s.producingTank["key11"] = {made};
    ticks(1);
    // A reload replaces the lists meanwhile: the requests keep the old values.
    s.baseBuild.clear();
    s.outSideBuild.clear();
    advance(0.9);
    ASSERT_EQ(sent.size(), 6u);
    // Requests are counted by content, so the order in which the six go out is not part of the
    // check.
    auto find = [&](const std::string& action, const std::string& method, const Json& data) {
        return std::count_if(sent.begin(), sent.end(), [&](const Connect::Request& r) {
            return r.action == action && r.method == method && r.data == data && !r.isShowUI;
        });
    };
    EXPECT_EQ(find("BuildAction", "buildlvUpTimeOver", {{"type", 105}, {"dbId", 1}}), 1);
    EXPECT_EQ(find("BuildAction", "buildlvUpTimeOver", {{"type", 106}, {"dbId", 2}}), 1);
    EXPECT_EQ(find("BuildAction", "buildingTimeOver", {{"buildType", 3}, {"dbId", 31}, {"blockId", 9}}), 1);
    EXPECT_EQ(find("BuildAction", "buildlvUpTimeOver", {{"type", 3}, {"dbId", 32}}), 1);
    EXPECT_EQ(find("TankFactoryAction", "refWarUnits", {{"buildId", 501}}), 1);
    EXPECT_EQ(find("ReformFactoryAction", "refWarUnits", {{"buildId", 601}}), 1);
    // Production is held at zero; the queued entry counted down at the same time.
    EXPECT_EQ(s.producingTank["key2"][0].remainTime, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(s.producingTank["key2"][1].remainTime), 10 - 0.8f);
    // The building lists are empty by now, so this covers production: 501 and 601 rest at 0 and
    // must not ask again, and 502 still has time left.
    ticks(2);
    advance(2.0);
    EXPECT_EQ(sent.size(), 6u);
}

TEST_F(PlayerDataTickTest, MarchesGoBelowZeroWhileGarrisonsBuffsAndBoostsStopAtZero) {
    EnemyIncomingVO soon, later;
    soon.troopId = 1;
    soon.time = 0.5;
    later.troopId = 2;
    later.time = 1.0;
    // The first march goes from 0.5 to -0.3 and is dropped on the first tick; the second goes from
    // 1.0 to 0.2 and then -0.6, so it is dropped on the second.
    s.EnemyIncoming = {soon, later};
    FriendTroopVO g;
    g.time = 0.5;
    s.FriendTroop["1_2"] = g;
    BuffInfoVO buff;
    buff.time = 0.3;
    s.buffInfos = {buff};
    // An energy time already at 0 has no crossing to report, so no heartbeat may follow. The text
    // among the boosts has to be passed over without upsetting its neighbours.
    s.basicData =
        Json{{"energyTime", 0}, {"resourseBuffVOs", Json::parse(R"([{"id":1,"time":0.2},{"id":2,"time":9},"x"])")}};
    ticks(1);
    ASSERT_EQ(s.EnemyIncoming.size(), 1u);
    EXPECT_EQ(s.EnemyIncoming[0].troopId, 2);
    ticks(1);
    ASSERT_EQ(s.EnemyIncoming.size(), 0u);
    EXPECT_EQ(s.FriendTroop["1_2"].time, 0);
    EXPECT_EQ(s.buffInfos[0].time, 0);
    EXPECT_EQ(s.basicData["resourseBuffVOs"][0]["time"], 0);
    EXPECT_NEAR(s.basicData["resourseBuffVOs"][1]["time"].get<double>(), 9 - 1.6, 1e-5);
    EXPECT_EQ(s.basicData["energyTime"], 0);
    // Waiting well past the settlement delay shows that none of these countdowns sends anything.
    advance(2.0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerDataTickTest, ACountdownLandingExactlyOnZeroFiresLikeOneThatPassesIt) {
    // Two steps of the tick's own float delta take these times to 0 exactly
    // (0.5 and 0.8f are exact doubles, and so are their differences).
    for (float delta : {0.5f, 0.8f}) {
        SCOPED_TRACE(delta);
        // The record of requests belongs to the fixture and outlives one round of the loop, so it
        // is emptied before the counts start.
        sent.clear();
        const double twoSteps = 2.0 * static_cast<double>(delta);
        PlayerState st;
        st.basicData = Json{{"energyTime", twoSteps}};
        st.baseBuild = {base(5, twoSteps, 1)};
        OutsideBlockVO fresh;
        fresh.blockId = 9;
        fresh.buildLv = 0;
        fresh.time = twoSteps;
        fresh.buildType = 3;
        fresh.dbId = 31;
        OutsideBlockVO upgrade = fresh;
        upgrade.blockId = 10;
        upgrade.buildLv = 2;
        upgrade.dbId = 32;
        st.outSideBuild = {fresh, upgrade};
        ProducingTankVO made;
        made.buildId = 501;
        made.baseId = 1;
        made.remainTime = twoSteps;
        st.producingTank["key2"] = {made};
        EnemyIncomingVO march;
        march.troopId = 4;
        march.time = twoSteps;
        st.EnemyIncoming = {march};

        PlayerDataTick::tick(st, delta);
        // After one step each countdown still has a full step left, so even past the delay nothing
        // may have been sent.
        advance(0.9);
        EXPECT_TRUE(sent.empty());

        PlayerDataTick::tick(st, delta);
        EXPECT_EQ(st.baseBuild[0].time, 0);
        EXPECT_EQ(st.producingTank["key2"][0].remainTime, 0);
        EXPECT_EQ(st.basicData["energyTime"], 0);
        // A hostile march at exactly 0 has not yet gone below it: it stays one tick more.
        ASSERT_EQ(st.EnemyIncoming.size(), 1u);
        EXPECT_EQ(st.EnemyIncoming[0].time, 0);
        advance(0.9);
        auto count = [&](const std::string& action, const std::string& method, const Json& data) {
            return std::count_if(sent.begin(), sent.end(), [&](const Connect::Request& r) {
                return r.action == action && r.method == method && r.data == data;
            });
        };
        // The five are the base building, the two plots, the production entry and the heartbeat;
        // the march sends none.
        EXPECT_EQ(sent.size(), 5u);
        EXPECT_EQ(count("BuildAction", "buildlvUpTimeOver", {{"type", 105}, {"dbId", 1}}), 1);
        EXPECT_EQ(count("BuildAction", "buildingTimeOver", {{"buildType", 3}, {"dbId", 31}, {"blockId", 9}}), 1);
        EXPECT_EQ(count("BuildAction", "buildlvUpTimeOver", {{"type", 3}, {"dbId", 32}}), 1);
        EXPECT_EQ(count("TankFactoryAction", "refWarUnits", {{"buildId", 501}}), 1);
        EXPECT_EQ(count("PlayerAction", "heart", Json()), 1);

        // This tick takes the march below zero and removes it. The building times pass from 0 to
        // below it as well, which must not count as a second crossing.
        PlayerDataTick::tick(st, delta);
        EXPECT_TRUE(st.EnemyIncoming.empty());
        advance(0.9);
        EXPECT_EQ(sent.size(), 5u) << "each countdown fires once";
    }
}

TEST_F(PlayerDataTickTest, EnergyRunningOutSchedulesTheHeartbeatOnceAndItsRecordReplacesTheOld) {
    auto pd = PlayerData::getInstanse();
    pd->basicData = Json{{"energyTime", 1.0}, {"energy", 3}};
    PlayerDataTick::tick(*pd, 0.8f);
    PlayerDataTick::tick(*pd, 0.8f);
    // The time went from 1.0 to about 0.2 and then to 0, where it is held. This third tick starts
    // from 0 and must not schedule another heartbeat.
    PlayerDataTick::tick(*pd, 0.8f);
    EXPECT_EQ(pd->basicData["energyTime"], 0);
    advance(0.9);
    ASSERT_EQ(methods(), std::vector<std::string>{"PlayerAction.heart"});
    // A heartbeat reply with code 0 leads to nothing further; only code 1 makes the client fetch
    // the player record.
    reply(0, Json{{"code", 0}});
    EXPECT_EQ(sent.size(), 1u);
    reply(0, Json{{"code", 1}});
    ASSERT_EQ(methods(), (std::vector<std::string>{"PlayerAction.heart", "PlayerAction.getPlayerInfo"}));
    // The whole record is compared, since the fetched one replaces the old and is not merged into
    // it.
    reply(1, Json{{"energy", 4}, {"energyTime", 300}});
    EXPECT_EQ(pd->basicData, (Json{{"energy", 4}, {"energyTime", 300}}));
}

TEST_F(PlayerDataTickTest, RepliesFoldIntoTheLiveStateAndToast) {
    auto pd = PlayerData::getInstanse();
    pd->basicData = Json{{"gold", 1}};
    BaseBuildVO b = base(5, 0.4, 8);
    pd->baseBuild = {b};
    PlayerDataTick::tick(*pd, 0.8f);
    advance(0.9);
    ASSERT_EQ(sent.size(), 1u);
    // The finished level and the zero time go into the building with the same template, and the
    // two caps are stored under their longer names.
    reply(0, Json{{"templateId", 5}, {"lv", 4}, {"feMax", 10}, {"titanMax", 20}, {"gold", 7}});
    EXPECT_EQ(pd->baseBuild[0].buildLv, 4);
    EXPECT_EQ(pd->baseBuild[0].time, 0);
    EXPECT_EQ(pd->basicData["ferrumMax"], 10);
    EXPECT_EQ(pd->basicData["titaniumMax"], 20);
    EXPECT_EQ(pd->basicData["gold"], 7);
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::format("levelup_info", "科技中心", 4)});
    // A reply arriving after the state was released changes nothing and does not crash.
    PlayerDataTick::refreshUnits(ProducingTankVO{}, "key2");
    PlayerData::Relese();
    // The callback runs with no player state left. That none exists afterwards shows it did not
    // create a new one just to store the troops.
    reply(sent.size() - 1, Json{{"troops", Json::array()}});
    EXPECT_FALSE(PlayerData::hasInstance());
}

}  // namespace

namespace {

class CommandCentre : public PlayerDataTickTest {
protected:
    void TearDown() override {
        // The scene is held by a global that would outlive the test and make later ones appear to
        // have a main city; it is dropped before the engine goes.
        gWorldScene.reset();
        PlayerDataTickTest::TearDown();
    }
};

TEST_F(CommandCentre, FinishedCommandCentreReloadsTheBaseOnlyWithAMainCity) {
    PlayerDataTick::buildTimeOver(1, 3, 4);
    reply(0, Json{{"templateId", 1}, {"lv", 2}});
    // With no scene set, the finished command centre sends nothing beyond its own settlement.
    EXPECT_EQ(sent.size(), 1u);
    gWorldScene = scene();
    PlayerDataTick::buildTimeOver(1, 3, 4);
    reply(1, Json{{"templateId", 1}, {"lv", 3}});
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].action + "." + sent[2].method, "InterfaceAction.loadInterface");
    EXPECT_TRUE(sent[2].isShowUI);
    // Any other building does not reload.
    PlayerDataTick::buildTimeOver(2, 3, 5);
    // The reload took index 2, so this settlement is request 3, and the count stays at four after
    // its reply.
    reply(3, Json{{"templateId", 2}, {"lv", 3}});
    EXPECT_EQ(sent.size(), 4u);
}

}  // namespace

namespace {

TEST_F(PlayerDataTickTest, ThePlayerStatesOwnTimersRunTheTickAndTheHeartbeat) {
    auto pd = PlayerData::getInstanse();
    pd->baseBuild = {base(5, 2.0, 77)};
    advance(2.0);
    EXPECT_TRUE(sent.empty());
    // The live ticks come at 0.8, 1.6 and 2.4 s, and the third takes 2.0 below zero. With the
    // delay added, the request is out before 3.4 s.
    advance(1.4);
    ASSERT_EQ(methods(), std::vector<std::string>{"BuildAction.buildlvUpTimeOver"});
    // Brings the clock to 60.05 s, just past the heartbeat due at one minute. The building has run
    // on below zero all that time without asking again.
    advance(60 - 3.4 + 0.05);
    ASSERT_EQ(methods(), (std::vector<std::string>{"BuildAction.buildlvUpTimeOver", "PlayerAction.heart"}));
    // Released: no more ticks or heartbeats.
    PlayerData::Relese();
    // Longer than a whole heartbeat period, so a timer that survived the release would show up
    // here.
    advance(61);
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace

namespace {

TEST_F(PlayerDataTickTest, TheLiveTickComesEvery0Point8SecondsOfTheFrameClock) {
    // A buff shows each tick: it loses the time since the previous one.
    auto pd = PlayerData::getInstanse();
    BuffInfoVO buff;
    buff.time = 10;
    pd->buffInfos = {buff};
    advance(0.7);
    EXPECT_EQ(pd->buffInfos[0].time, 10) << "no tick before 0.8 s";
    // The stops at 0.9, 1.7 and 2.5 s lie 0.1 s past the ticks due at 0.8, 1.6 and 2.4, so
    // rounding of the clock cannot move a tick across a check.
    advance(0.2);  // 0.9 s
    EXPECT_NEAR(pd->buffInfos[0].time, 9.2, 1e-3) << "one tick by 0.9 s";
    advance(0.8);  // 1.7 s
    EXPECT_NEAR(pd->buffInfos[0].time, 8.4, 1e-3) << "two ticks by 1.7 s";
    advance(0.8);  // 2.5 s
    EXPECT_NEAR(pd->buffInfos[0].time, 7.6, 1e-3) << "three ticks by 2.5 s";
}

}  // namespace
