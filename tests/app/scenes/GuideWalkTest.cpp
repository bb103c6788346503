// Walks the novice guide over the city against the devserver, tapping only
// at the centre of each step's frame, as a player led by the overlay would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/data/GameTables.h"
#include "app/data/NoviceGuideCfg.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/WorldScene.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/preLoad.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/guide/NoviceGuideView.h"
#include "app/views/public/ViewManager.h"

namespace {

using engine::Json;

class GuideWalkTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        // The kept production lists are made from these tables by the start-up preload.
        TankFactory::resetForTests();
        ASSERT_TRUE(runPreload());
        std::ifstream in(TANK_DEVSERVER_FIXTURES "/new_player.json");
        Json role = Json::parse(in);
        role["playerInfoVO"]["playerId"] = 10001;
        server().world().setInterface(10001, role);
        server().world().patchPlayerInfo(10001, role["playerInfoVO"]);
        pd()->applyPlayerInfo(role["playerInfoVO"]);
        NoviceGuide::reset();
    }
    void TearDown() override {
        NoviceGuide::reset();
        city.reset();
        TankFactory::resetForTests();
        preLoad::resetForTests();
        clearGameTables();
        CityFixture::TearDown();
    }
    // The city of a new player whose guide resumes at `step`.
    void startAt(int step) {
        server().world().patchPlayerInfo(10001, {{"guide", step}});
        pd()->setBasicField("guide", step);
        city = enter();
        pumpUntil([] { return false; }, 30);
        NoviceGuide::start(city);
    }
    bool laid(int step) {
        auto v = NoviceGuideView::current();
        return NoviceGuide::curId() == step && v && v->content().root && v->content().root->isVisible() &&
               engine::Director::getInstance().getRunningScene() &&
               NodeTranslator::interceptViewCount(engine::Director::getInstance().getRunningScene()) == 0;
    }
    // Waits for the step's overlay, then taps the middle of its frame.
    void tapFrame(int step) {
        ASSERT_TRUE(pumpUntil([&] { return laid(step); }, 600)) << "step " << step << " was not laid";
        pumpUntil([] { return false; }, 40);  // windows slide in meanwhile
        const auto* row = NoviceGuideCfg::get(step);
        ASSERT_NE(row, nullptr);
        const auto& pos = row->ui["frame"]["pos"];
        const engine::Vec2 centre{pos["x"].get<float>(), pos["y"].get<float>()};
        // The frame stands on the control the row names.
        auto running = engine::Director::getInstance().getRunningScene();
        const std::string path = row->target.substr(row->target.find('|') + 1);
        auto target = running ? running->findByPath(path) : nullptr;
        ASSERT_NE(target, nullptr) << "step " << step << " names " << row->target;
        const auto size = target->getContentSize();
        const auto lo = target->convertToWorldSpace({0, 0});
        const auto hi = target->convertToWorldSpace({size.width, size.height});
        EXPECT_TRUE(centre.x >= lo.x && centre.x <= hi.x && centre.y >= lo.y && centre.y <= hi.y)
            << "step " << step << ": frame centre (" << centre.x << ", " << centre.y << ") outside " << row->target
            << " (" << lo.x << ", " << lo.y << ")-(" << hi.x << ", " << hi.y << ")";
        tapAt(centre);
    }
    // Where the controls are, to set a frame by when a tap missed.
    static void printControls() {
        std::function<void(const engine::NodePtr&, const std::string&)> walk = [&](const engine::NodePtr& n,
                                                                                  const std::string& path) {
            for (const auto& c : n->getChildren()) {
                const std::string p = path + "/" + c->getName();
                if ((c->typeName() == "Button" || c->getTouchListener()) && c->isVisibleInTree()) {
                    const auto size = c->getContentSize();
                    const auto lo = c->convertToWorldSpace({0, 0});
                    const auto hi = c->convertToWorldSpace({size.width, size.height});
                    std::printf("control %s (%.0f,%.0f)-(%.0f,%.0f)\n", p.c_str(), lo.x, lo.y, hi.x, hi.y);
                }
                walk(c, p);
            }
        };
        if (auto running = engine::Director::getInstance().getRunningScene()) walk(running, "");
    }
    // Taps the step's frame and waits until the guide leaves the step.
    void walk(int step) {
        tapFrame(step);
        const bool done = pumpUntil([&] { return left(step); }, 600);
        if (!done) printControls();
        ASSERT_TRUE(done) << "the tap did not end step " << step;
    }
    // The guide left the step (its next is current, or the guide ended).
    bool left(int step) { return NoviceGuide::curId() != step || !NoviceGuide::getState().value_or(false); }
    int recordedGuide() {
        return static_cast<int>(server().world().playerInfo(10001).value_or(Json::object()).value("guide", -1));
    }
    std::shared_ptr<WorldScene> city;
};

TEST_F(GuideWalkTest, TheFactoryStepsAreWalkedByTappingTheirFrames) {
    startAt(1);
    // Step 1 resumes with the film; the guide goes on past the battle.
    city->removeChildByName("FilmAnimationView");
    NoviceGuide::handle();
    const std::pair<int, int> steps[] = {{1, 1}, {2, 3}, {3, 3}, {4, 6}, {5, 6}};
    for (auto [step, saved] : steps) {
        SCOPED_TRACE(step);
        walk(step);
        EXPECT_TRUE(pumpUntil([&] { return recordedGuide() == saved; })) << recordedGuide();
        // The factory's first level takes a few seconds; production waits for it.
        if (step == 2) {
            EXPECT_TRUE(pumpUntil([&] { return building(2).buildLv >= 1; }, 3000));
        }
    }
    EXPECT_EQ(NoviceGuide::curId(), std::optional<int>(6));
    // The new player's stocks pay for many units, but the guide's first batch is one.
    const auto orders = requestsOf("TankFactoryAction", "produce");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].data.value("num", int64_t{-1}), 1);
}

TEST_F(GuideWalkTest, TheCampaignStepsLeadToTheFirstStageItsFightAndItsResult) {
    startAt(6);
    // The campaign, chapter 1, stage 1 (the troops window), the fill and the attack.
    for (int step = 6; step <= 8; ++step) {
        SCOPED_TRACE(step);
        walk(step);
    }
    walk(9);
    walk(10);
    // Step 11 waits under the replay; its frame is the result panel's close.
    auto result = [] {
        auto running = engine::Director::getInstance().getRunningScene();
        return running ? running->seekNodeByName("BattleResult") : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] { return result() != nullptr; }, 6000)) << "no result panel";
    walk(11);
    EXPECT_TRUE(pumpUntil([&] { return recordedGuide() == 12; })) << recordedGuide();
    EXPECT_TRUE(pumpUntil([&] { return laid(12); }, 600));
}

TEST_F(GuideWalkTest, TheOutskirtsStepsAreWalkedByTappingTheirFrames) {
    startAt(12);
    for (int step = 12; step <= 19; ++step) {
        SCOPED_TRACE(step);
        walk(step);
    }
    EXPECT_TRUE(pumpUntil([&] { return recordedGuide() == 20; })) << recordedGuide();
}

TEST_F(GuideWalkTest, TheTaskAndCommanderStepsClaimTwoTasksRaiseTheCommandAndASkill) {
    startAt(20);
    const int64_t medals = pd()->basic().medal;
    for (int step = 20; step <= 28; ++step) {
        SCOPED_TRACE(step);
        walk(step);
    }
    EXPECT_TRUE(pumpUntil([&] { return recordedGuide() == 29; })) << recordedGuide();
    const Json info = server().world().playerInfo(10001).value_or(Json::object());
    // Both guide tasks were paid (the gift's 5 medals), one of them spent on the first skill level.
    EXPECT_EQ(info.value("medal", int64_t{-1}), medals + 5 - 1);
    EXPECT_EQ(info.value("commandLv", int64_t{-1}), 1);
    const Json tasks = server().world().interfaceOf(10001).value_or(Json::object()).value("tasks", Json::object());
    for (const Json& vo : tasks.value("playerTasks", Json::array())) EXPECT_NE(vo.value("taskId", 0), 78);
    for (const Json& vo : tasks.value("buildingTasks", Json::array())) EXPECT_NE(vo.value("taskId", 0), 79);
    EXPECT_TRUE(pumpUntil([&] { return laid(29); }, 600));
}

TEST_F(GuideWalkTest, TheWarehouseStepsEndTheGuide) {
    startAt(29);
    for (int step = 29; step <= 32; ++step) {
        SCOPED_TRACE(step);
        walk(step);
    }
    EXPECT_EQ(NoviceGuide::getState(), std::optional<bool>(false));
    EXPECT_TRUE(pumpUntil([&] { return recordedGuide() == 99; })) << recordedGuide();
}

}  // namespace
