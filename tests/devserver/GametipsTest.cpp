#include "devserver/Gametips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "DemoRoleFixture.h"
#include "devserver/Factory.h"
#include "devserver/Research.h"
#include "devserver/Shortcuts.h"

using namespace devserver;

namespace {

// The demo role's stored badge record names factory 2 making unit 5, while
// the devserver runs no job for it yet. Its tank factory 2 stands at level 10
// (unit 1: 4 s a unit, unit 2: 36 s), factory 3, the refit workshop 11 and
// the device workshop 8 at level 0, the science centre at 9; VIP 3 gives three
// jobs a queue; device item 2 costs 100,000 crystal and a medal; technology 1
// level 1 takes 125 s. The factory and research queues run on a clock the
// test moves.
class GametipsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        auto at = millis;
        const auto start = std::chrono::steady_clock::now();
        auto clock = [at, start] { return start + std::chrono::milliseconds(at->load()); };
        installFactoryHandlers(s, clock);
        installResearchHandlers(s, clock);
    }
    void advance(int64_t seconds) { *millis += seconds * 1000; }

    Json tips() {
        auto [code, r] = request("InterfaceAction", "getGametips", nullptr);
        EXPECT_EQ(code, 1) << r;
        return r;
    }
    Json stored() { return server->world().interfaceOf(kPlayer).value_or(Json::object())["getGametipsVO"]; }
    void ok(const std::string& action, const std::string& method, const Json& data) {
        auto [code, r] = request(action, method, data);
        EXPECT_EQ(code, 1) << action << "." << method << " " << r;
        if (r.contains("state")) {
            EXPECT_EQ(r["state"], 1) << action << "." << method << " " << r;
        }
    }
    void produce(int64_t buildId, int64_t unit, int64_t n) {
        ok("TankFactoryAction", "produce", {{"buildId", buildId}, {"baseId", unit}, {"num", n}});
    }
    void setLevel(int64_t templateId, int64_t lv) {
        Json b = server->world().interfaceOf(kPlayer).value_or(Json::object());
        for (Json& r : b["middleInterfaceVOs"]) {
            if (r["templateId"] == templateId) r["buildLv"] = lv;
        }
        server->world().setInterface(kPlayer, b);
    }

    std::shared_ptr<std::atomic<int64_t>> millis = std::make_shared<std::atomic<int64_t>>(0);
};

TEST_F(GametipsTest, TheCountersAreTheStoredRecordsAndTheJobsThoseOfTheShortcutColumn) {
    const Json record = stored();
    ASSERT_TRUE(record.is_object());
    const Json answer = tips();
    const Json shortcut = request("InterfaceAction", "getShortcutInfo", nullptr).second;
    Json jobs = Json::array();
    for (const Json& f : shortcut["tf"])
        jobs.push_back({{"buildId", f["templateId"]}, {"tankTemplateId", f["baseId"]}});
    Json expected = record;
    expected["tankFactoryTipss"] = jobs;
    EXPECT_EQ(answer, expected);

    // The counters follow the stored record; the jobs stay the server's.
    Json changed = record;
    changed["mailTips"] = 9;
    changed["buffTips"] = "1,0,1";
    changed["deviceFactoryTips"] = 7;
    server->world().patchInterface(kPlayer, {{"getGametipsVO", changed}});
    const Json now = tips();
    EXPECT_EQ(now["mailTips"], 9);
    EXPECT_EQ(now["buffTips"], "1,0,1");
    EXPECT_EQ(now["deviceFactoryTips"], 0);
    // A partial record is answered as it is.
    server->world().patchInterface(kPlayer, {{"getGametipsVO", {{"troopTips", 2}}}});
    EXPECT_EQ(tips(), (Json{{"troopTips", 2}}));
}

TEST_F(GametipsTest, EachFactoryShowsTheUnitOfTheJobInProduction) {
    produce(2, 1, 2);  // 8 s
    produce(2, 2, 1);  // then 36 s
    EXPECT_EQ(tips()["tankFactoryTipss"], (Json{{{"buildId", 2}, {"tankTemplateId", 1}}}));
    advance(8);
    EXPECT_EQ(tips()["tankFactoryTipss"], (Json{{{"buildId", 2}, {"tankTemplateId", 2}}}));
    advance(36);
    EXPECT_EQ(tips()["tankFactoryTipss"], (Json{{{"buildId", 2}, {"tankTemplateId", 0}}}));

    // The second factory joins the list once it stands.
    setLevel(3, 1);
    EXPECT_EQ(tips()["tankFactoryTipss"],
              (Json{{{"buildId", 2}, {"tankTemplateId", 0}}, {{"buildId", 3}, {"tankTemplateId", 0}}}));
    EXPECT_EQ(tips()["reformFactoryTips"], 0);
}

TEST_F(GametipsTest, TheRefitWorkshopShowsTheUnitBeingRefitted) {
    // Unit 13 (factory level 18) is refitted from unit 9 in 12 s.
    setLevel(2, 18);
    setLevel(11, 1);
    Json b = server->world().interfaceOf(kPlayer).value_or(Json::object());
    b["troops"].push_back({{"baseId", 9}, {"num", 3}});
    server->world().setInterface(kPlayer, b);
    ok("ReformFactoryAction", "reform", {{"buildId", 11}, {"baseId", 13}, {"num", 1}});
    EXPECT_EQ(tips()["reformFactoryTips"], 13);
    // The refit workshop is no unit factory.
    EXPECT_EQ(tips()["tankFactoryTipss"], (Json{{{"buildId", 2}, {"tankTemplateId", 0}}}));
    advance(12);
    EXPECT_EQ(tips()["reformFactoryTips"], 0);
}

TEST_F(GametipsTest, TheDeviceWorkshopAndTheScienceCentreShowTheirRunningJobs) {
    server->world().patchPlayerInfo(kPlayer, {{"crystal", 1000000}, {"medal", 5}});
    setLevel(8, 1);
    ok("DeviceFactoryAction", "produce", {{"buildId", 8}, {"baseId", 2}, {"num", 1}});
    EXPECT_EQ(tips()["deviceFactoryTips"], 2);
    auto [code, list] = request("DeviceFactoryAction", "getProduceQueue", {{"buildId", 8}});
    ASSERT_EQ(code, 1);
    ok("DeviceFactoryAction", "cancel", {{"buildId", 8}, {"id", list["list"][0]["id"]}});
    EXPECT_EQ(tips()["deviceFactoryTips"], 0);

    ok("TechnologyAction", "techLvUp", {{"type", 1}});
    EXPECT_EQ(tips()["techCenterTips"], 1);
    advance(124);
    EXPECT_EQ(tips()["techCenterTips"], 1);
    advance(1);
    EXPECT_EQ(tips()["techCenterTips"], 0);
}

TEST_F(GametipsTest, WithoutTheShortcutRecordTheStoredJobsStay) {
    // A shortcut handler that refuses, then none at all.
    server->setHandler("InterfaceAction", "getShortcutInfo", [](const TcpRequest&) { return Reply::withCode(3); });
    EXPECT_EQ(tips(), stored());
    for (auto& [key, handler] : gametipsHandlers(server->world())) server->setHandler(key.first, key.second, handler);
    EXPECT_EQ(tips(), stored());
}

TEST_F(GametipsTest, ALinkWithoutARoleIsRefused) {
    BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    EXPECT_EQ(requestOn(bare, "InterfaceAction", "getGametips", nullptr).first, -2);
}

}  // namespace
