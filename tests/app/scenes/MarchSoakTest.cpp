// Fifty marches run against the devserver for half an hour of virtual time,
// with the march list and the world map's task bar open, the server's pushes
// and the player's speed-ups and recalls: at the end the list, the bar, the
// player state and the server agree, and closing the windows leaves nothing
// counting.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/WorldTroopInfo.h"
#include "app/views/Field/Field.h"
#include "app/views/troops/MarchActions.h"
#include "app/views/troops/TaskExeBar.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsTaskView.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/Marches.h"
#include "engine/Clock.h"

namespace {

using engine::Json;
using Clock = std::chrono::steady_clock;

class MarchSoakTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        const Clock::time_point start = Clock::now();
        book = devserver::installMarchHandlers(server(), {.clock = [start] {
                                                               const double s = engine::Clock::instance().now();
                                                               return start + std::chrono::duration_cast<Clock::duration>(
                                                                                  std::chrono::duration<double>(s));
                                                           }});
    }
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        city.reset();
        book.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    Json serverBody() { return server().world().interfaceOf(10001).value_or(Json::object()); }
    // The server's marches of the role, by troopId: their states.
    std::map<int64_t, int64_t> serverMarches() {
        std::map<int64_t, int64_t> out;
        const Json body = serverBody();
        for (const Json& m : body["worldTroops"]) out[m["troopId"].get<int64_t>()] = m["type"].get<int64_t>();
        return out;
    }
    static std::map<int64_t, int64_t> statesOf(const MarchBook& held) {
        std::map<int64_t, int64_t> out;
        for (const auto& [id, m] : held.all()) out[id] = m.type;
        return out;
    }
    // Runs the seconds in half-second frames, moving the server's marches each frame.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += director().getAnimationInterval()) {
            book->tick();
            pumpUntil([] { return false; }, 1);
        }
    }

    std::shared_ptr<devserver::Marches> book;
    std::shared_ptr<WorldScene> city;
};

TEST_F(MarchSoakTest, FiftyMarchesForHalfAnHourEndWithTheListTheBarAndTheServerAgreeing) {
    city = enter();
    pumpUntil([this] { return waitLayers() == 0; }, 300);
    // One unit of the 340 of unit 1 in each march, to targets 2 to 151 cells
    // away (legs of 22 s to 15 min), some of them garrisons at the other
    // role's base, and two strongpoints held.
    const Json one = Json::array({{{"baseId", 1}, {"num", 1}, {"position", 1}, {"commander", 0}}});
    for (int i = 0; i < 48; ++i) {
        const int d = 2 + (i * 37) % 150;
        const bool garrison = i % 9 == 4;
        const Json at = garrison ? Json{{"x", 122}, {"y", 87}, {"terrainId", 1}}
                                 : Json{{"x", 120 + (i % 2 ? d : -d)}, {"y", 86 + (i % 3 ? d / 2 : -d / 2)}, {"terrainId", 1}};
        ASSERT_TRUE(book->start(10001, at, one, garrison)) << i;
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(book->add(10001, {{"type", 8}, {"sId", 3 + i}, {"arms", Json::array({{{"id", 1}, {"index", 1}, {"count", 1}}})}}));
    }
    ASSERT_EQ(serverMarches().size(), 50u);

    city->BgPage = WorldScene::kWorldPage;
    city->TurnBgQuest();
    ASSERT_TRUE(pumpUntil([this] { return waitLayers() == 0; }, 300));
    auto field = gField.lock();
    ASSERT_NE(field, nullptr);
    auto bar = field->taskExeBar();
    ASSERT_NE(bar, nullptr);
    bar->serverUpdateAll(true);
    TroopsView::open(city, TroopsSetView::kDefence, Json(), TroopsTaskView::kTab);
    ASSERT_TRUE(pumpUntil([&] { return TroopsView::current() && TroopsView::current()->taskView() &&
                                       bar->ListData().size() == 50; },
                          600));
    std::weak_ptr<TroopsTaskView> list = TroopsView::current()->taskView();
    ASSERT_TRUE(pumpUntil([&] { return list.lock()->ListData().size() == 50; }, 300));

    director().setAnimationInterval(0.5);
    int64_t actions = 0;
    for (int minute = 0; minute < 30; ++minute) {
        run(60);
        // Every minute the player speeds up, recalls or leaves one march the list holds.
        auto held = list.lock();
        ASSERT_NE(held, nullptr);
        for (const auto& [id, m] : held->ListData().all()) {
            const bool timed = MarchState::countsTime(m.type) && m.time > 2;
            const bool standing = m.type == MarchState::kStandingBy || m.type == MarchState::kStrongpoint;
            if ((minute % 2 == 0 && timed) || (minute % 2 == 1 && standing)) {
                if (auto send = MarchActions::getHandleFuncs(m)) send();
                ++actions;
                break;
            }
        }
    }
    run(5);
    EXPECT_GT(actions, 10);

    // What the server holds is what both views hold.
    const auto onServer = serverMarches();
    EXPECT_EQ(statesOf(list.lock()->ListData()), onServer);
    EXPECT_EQ(statesOf(bar->ListData()), onServer);
    EXPECT_LT(onServer.size(), 50u) << "marches came home in half an hour";
    EXPECT_GT(onServer.size(), 0u) << "and others are still out";
    for (const auto& [id, m] : list.lock()->ListData().all()) {
        if (!MarchState::countsTime(m.type)) continue;
        EXPECT_NEAR(m.time, bar->ListData().find(id)->time, 1.0) << id;
    }
    // The units and the gold the player state shows are the server's.
    const Json body = serverBody();
    for (const Json& e : body["troops"]) {
        int64_t home = -1;
        for (const auto& t : pd()->tanks) {
            if (t.baseId == e["baseId"].get<int64_t>()) home = t.num;
        }
        EXPECT_EQ(home, e["num"].get<int64_t>()) << e;
    }
    EXPECT_EQ(pd()->basicData["gold"], body["playerInfoVO"]["gold"]);

    // Closed, nothing counts any more.
    TroopsView::current()->close();
    run(1);
    EXPECT_TRUE(list.expired());
    auto node = bar->node();
    ASSERT_NE(node, nullptr);
    if (bar->isOpen()) {
        // The defence window's close stores its line-up under the wait layer.
        ASSERT_TRUE(pumpUntil([this] { return waitLayers() == 0; }, 300));
        tap(node->seekNodeByName("btn_up"));
        ASSERT_TRUE(pumpUntil([&] { return !bar->isOpen() && !bar->isSliding(); }, 60));
        EXPECT_TRUE(bar->ListData().empty());
    }
    run(1);
    for (const auto& [id, state] : onServer) EXPECT_FALSE(bar->isCounting(id)) << id;
}

}  // namespace
