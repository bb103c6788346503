// The base map between redraws, on the virtual clock: the progress bars, the
// helicopter, the ambient traffic and the airport lights.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>

#include "app/data/GameTables.h"
#include "app/data/gBlock.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/MapArt.h"
#include "engine/ArmatureFile.h"
#include "engine/LoadingBar.h"

namespace {

using engine::NodePtr;

// The same text serves as the name of the effect's art and as the name of its node on the map,
// which is how the tests find what was spawned.
std::string effect(int id) { return std::string(gUIeffect::effect(id)); }

// Each test builds a city, moves the clock or calls the scene directly, and then looks at the
// nodes on the map. The dice, the turn of the traffic and the helicopter timer do not belong to
// one city, so they are reset both before and after a test.
class WorldSceneAmbientTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        WorldScene::resetAmbientForTests();
        // No traffic unless a test throws the dice itself.
        WorldScene::setRandomSource([](int lo, int) { return lo; });
        // The effects used here need their art in place before a city is built.
        provideArt(tempDir() / "art", {effect(11), effect(12), effect(16), effect(23), effect(24), effect(26)});
    }
    void TearDown() override {
        WorldScene::setRandomSource({});
        WorldScene::resetAmbientForTests();
        engine::ArmatureFactory::getInstance().clear();
        clearGameTables();
        CityFixture::TearDown();
    }
    void settle() {
        // The condition is never true, so this simply runs 30 frames. That gives wait layers time
        // to appear before the second call waits for them to go.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    std::shared_ptr<PlayerData> pd() { return PlayerData::getInstanse(); }
    // A missing bar or fill gives -1, which no case expects, so it cannot be mistaken for an empty
    // bar at 0.
    static float percentOf(const NodePtr& bar) {
        auto fill = bar ? engine::nodeCast<engine::LoadingBar>(bar->getChildByName("LoadingBar_1")) : nullptr;
        return fill ? fill->getPercent() : -1;
    }
    static bool shown(const NodePtr& bar) { return bar && bar->isVisible(); }
    // Dice that give these numbers in turn, then 0.
    void scriptDice(std::deque<int> numbers) {
        // The queue is shared because the function object may be copied, and each copy has to draw
        // from the same numbers.
        auto queue = std::make_shared<std::deque<int>>(std::move(numbers));
        WorldScene::setRandomSource([queue](int lo, int hi) {
            if (queue->empty()) return lo;
            const int n = queue->front();
            queue->pop_front();
            // Catches a script that has fallen out of step with the code, for example when a
            // height is drawn where a roll was meant.
            EXPECT_TRUE(n >= lo && n <= hi) << n << " outside " << lo << ".." << hi;
            return n;
        });
    }
    // The traffic on the base map: the animations of the effects 11, 16, 23 and 24.
    std::vector<NodePtr> traffic(const std::shared_ptr<WorldScene>& city) {
        std::vector<NodePtr> out;
        // Effects 23 and 24 are children of the road node, effects 11 and 16 of the map itself, so
        // both parents are searched.
        auto road = city->BaseBgButton()->getChildByName("Node_2");
        for (const auto& parent : {city->BaseBgButton(), road}) {
            for (const auto& c : parent->getChildren()) {
                for (int id : {11, 16, 23, 24}) {
                    if (c->getName() == effect(id)) out.push_back(c);
                }
            }
        }
        return out;
    }
};

TEST_F(WorldSceneAmbientTest, ABarShowsTheShareDoneAndHidesWhenNothingRunsOrTheTimesMakeNoShare) {
    auto city = enter();
    settle();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double time, allTime;
        bool shown;
        float percent;
    };
    // The percentage is the share already done: with 80 of 100 left it is 20. Nothing left, a
    // total that is not positive, NaN or an infinite time hides the bar. More time left than the
    // total, 250 of 100, would give -150, so it is held at 0 and the bar stays visible.
    const Case cases[] = {
        {80, 100, true, 20}, {20, 100, true, 80},  {100, 100, true, 0}, {0, 100, false, 0},
        {-3, 100, false, 0}, {50, 0, false, 0},    {50, -5, false, 0},  {nan, 100, false, 0},
        {50, nan, false, 0}, {inf, 100, false, 0}, {250, 100, true, 0},
    };
    auto factory = city->BaseBgButton()->getChildByName("Button_16");  // building 2
    const auto* plotRow = gBlock::get(2);
    auto plot = city->OutSideGbButton()->getChildByName(plotRow->position);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " of " << c.allTime);
        // The same times go to a base building and to an outside plot, so both kinds of bar are
        // checked against the same rule.
        for (auto& b : pd()->baseBuild) {
            if (b.templateId == 2) b.time = c.time, b.allTime = c.allTime;
        }
        for (auto& p : pd()->outSideBuild) {
            if (p.blockId == 2) p.time = c.time, p.allTime = c.allTime;
        }
        city->freshLoadingBars();
        for (const auto& [button, name] : {std::pair{factory, "Image_3"}, std::pair{plot, "Image_5"}}) {
            auto bar = button->getChildByName(name);
            ASSERT_NE(bar, nullptr) << name;
            EXPECT_EQ(shown(bar), c.shown) << name;
            // Checked for hidden bars too, so that a NaN cannot wait in one and show up later.
            EXPECT_FALSE(std::isnan(percentOf(bar))) << name;
            if (c.shown) {
                EXPECT_FLOAT_EQ(percentOf(bar), c.percent) << name;
            }
        }
    }
    // Where the catalogue puts them, over their buttons.
    auto bar = factory->getChildByName("Image_3");
    EXPECT_EQ(bar->getLocalZOrder(), 15);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(107, 10));
    EXPECT_EQ(plot->getChildByName("Image_5")->getLocalZOrder(), 100);
}

TEST_F(WorldSceneAmbientTest, OnlyBaseBuildingsWithAButtonGetABarOnTheBaseMap) {
    auto city = enter();
    settle();
    // These records are running, 30 of 60, so a missing bar can only come from the missing button.
    for (long long id : {14, 15, 18}) {
        BaseBuildVO b;
        b.templateId = id;
        b.time = 30;
        b.allTime = 60;
        pd()->baseBuild.push_back(b);
    }
    city->freshLoadingBars();
    size_t bars = 0;
    for (const auto& button : city->BaseBgButton()->getChildren()) bars += childrenNamed(button, "Image_3");
    // One a base record that has a button: buildings 1 to 13.
    EXPECT_EQ(bars, 13u);
    EXPECT_EQ(city->BaseBgButton()->getChildByName("icon_basement")->getChildByName("Image_3"), nullptr);
}

TEST_F(WorldSceneAmbientTest, TheBarsGoOnEverySecondUnderAReplayWhileTheTrafficStandsStill) {
    auto city = enter();
    settle();
    // Every roll passes; the heights are the lowest.
    WorldScene::setRandomSource([](int lo, int hi) { return lo == 0 && hi == 2 ? 1 : lo; });
    city->setChildVisible(false);
    for (auto& b : pd()->baseBuild) {
        if (b.templateId == 2) b.time = 80, b.allTime = 100;
    }
    auto factory = city->BaseBgButton()->getChildByName("Button_16");
    // The bar is removed so that the tick has to create it again and not merely update it.
    factory->removeChildByName("Image_3");
    // Just over one second, enough for one tick of the bars.
    advance(1.05);
    auto bar = factory->getChildByName("Image_3");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The player-state tick counts the time down meanwhile.
    EXPECT_NEAR(percentOf(bar), 20, 2);
    advance(3);
    EXPECT_TRUE(traffic(city).empty());

    city->setChildVisible(true);
    // One second after the map is shown again there is exactly one animation, so the chances
    // missed meanwhile are not made up for.
    advance(1.05);
    EXPECT_EQ(traffic(city).size(), 1u);
}

TEST_F(WorldSceneAmbientTest, AHelicopterComesAfterAMinuteAndIsReplacedEveryMinute) {
    const std::string helicopter = effect(12);
    auto city = build();
    // The map is held on its own, so it can still be inspected after its city has been destroyed.
    auto map = city->BaseBgButton();
    advance(59.5);
    EXPECT_EQ(childrenNamed(map, helicopter), 0u);
    advance(1);
    ASSERT_EQ(childrenNamed(map, helicopter), 1u);
    auto first = map->getChildByName(helicopter);
    EXPECT_EQ(first, city->feijidonghua);
    EXPECT_EQ(first->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(first->getScaleX(), 4.52f);
    EXPECT_EQ(first->getPosition(), engine::Vec2(0, 0));
    advance(60);
    ASSERT_EQ(childrenNamed(map, helicopter), 1u);
    // The first helicopter is still held by the test, so a different pointer really means a new
    // node.
    EXPECT_NE(map->getChildByName(helicopter), first);
    EXPECT_EQ(first->getParent(), nullptr);

    // Once the city is gone the timer finds none and stops.
    director().replaceScene(engine::Scene::create());
    frame();
    ASSERT_TRUE(gWorldScene.expired());
    const size_t before = map->getChildrenCount();
    clearLog();
    // Covers two more minute marks. Only one stop message may appear, which shows that the timer
    // did not set itself again after the first.
    advance(121);
    EXPECT_EQ(map->getChildrenCount(), before);
    size_t stops = 0;
    for (const auto& line : logLines()) stops += line.find("no city for the helicopter") != std::string::npos;
    EXPECT_EQ(stops, 1u);

    // A city built later starts a chain of its own.
    auto later = build();
    advance(60.5);
    EXPECT_EQ(childrenNamed(later->BaseBgButton(), helicopter), 1u);
}

TEST_F(WorldSceneAmbientTest, ARestartedSessionsCitySharesTheOneHelicopterTimer) {
    const std::string helicopter = effect(12);
    auto first = build();
    advance(30);
    auto second = build();  // a session restart replaces the city
    // The clock now stands at 61 s. The timer started by the first city fired at 60 s and put the
    // helicopter on the city that is current at that moment.
    advance(31);            // a minute after the first city
    EXPECT_EQ(childrenNamed(first->BaseBgButton(), helicopter), 0u);
    ASSERT_EQ(childrenNamed(second->BaseBgButton(), helicopter), 1u);
    auto flying = second->BaseBgButton()->getChildByName(helicopter);
    // A second timer would have replaced it a minute after the second city.
    advance(40);
    EXPECT_EQ(second->BaseBgButton()->getChildByName(helicopter), flying);
    advance(20);
    EXPECT_EQ(childrenNamed(second->BaseBgButton(), helicopter), 1u);
    EXPECT_NE(second->BaseBgButton()->getChildByName(helicopter), flying);
}

TEST_F(WorldSceneAmbientTest, TheTrafficTakesItsFourKindsInTurnOneRollInThreeAndTheTurnOutlivesTheCity) {
    auto city = enter();
    settle();
    auto map = city->BaseBgButton();
    auto road = map->getChildByName("Node_2");
    ASSERT_NE(road, nullptr);

    // A seeded die: whichever rolls pass, the kinds come as jet, trucks, bird, jet.
    auto engine = std::make_shared<std::mt19937>(20240611);
    auto rolls = std::make_shared<int>(0);
    // Rolls are counted by their range, which leaves out the draws for heights. The order of kinds
    // does not depend on which rolls happen to pass, so the exact numbers from the generator do
    // not matter.
    WorldScene::setRandomSource([engine, rolls](int lo, int hi) {
        const int n = std::uniform_int_distribution<int>(lo, hi)(*engine);
        if (lo == 0 && hi == 2) ++*rolls;
        return n;
    });
    std::vector<int> kinds;
    // Sixty tries bound the loop in case too few rolls pass. The clock stands still in it, so no
    // earlier animation finishes and disappears between the two looks at the map.
    for (int i = 0; i < 60 && kinds.size() < 5; ++i) {
        const auto before = traffic(city);
        city->doAnimation();
        for (const auto& n : traffic(city)) {
            if (std::find(before.begin(), before.end(), n) != before.end()) continue;
            for (int id : {11, 16, 23, 24}) {
                if (n->getName() == effect(id)) kinds.push_back(id);
            }
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{16, 23, 24, 11, 16}));
    EXPECT_GT(*rolls, static_cast<int>(kinds.size()));  // not every roll passes

    // Only a 1 passes.
    for (auto& n : traffic(city)) n->removeFromParent();
    // Four failed rolls in a row. A failed roll leaves the turn where it is, as the unbroken order
    // above shows, so the next kind is still effect 23.
    scriptDice({0, 2, 0, 2});
    for (int i = 0; i < 4; ++i) city->doAnimation();
    EXPECT_TRUE(traffic(city).empty());

    // A new city goes on with the turn: the trucks come next.
    auto next = build();
    frame();
    // Nothing has reset the turn since the first city, so two passing rolls must give the two
    // trucks and not the jet.
    scriptDice({1, 1});
    next->doAnimation();
    next->doAnimation();
    auto nextRoad = next->BaseBgButton()->getChildByName("Node_2");
    EXPECT_EQ(childrenNamed(nextRoad, effect(23)), 1u);
    EXPECT_EQ(childrenNamed(nextRoad, effect(24)), 1u);
}

TEST_F(WorldSceneAmbientTest, EachKindStartsWhereItShouldAndGoesWhenItsMoveEnds) {
    auto city = enter();
    settle();
    auto map = city->BaseBgButton();
    auto road = map->getChildByName("Node_2");
    // The turn starts at the jet; its height and the bird's come from the die.
    scriptDice({1, 777, 1, 1, 1, 345});
    for (int i = 0; i < 4; ++i) city->doAnimation();
    auto jet = map->getChildByName(effect(16));
    auto west = road->getChildByName(effect(23));
    auto east = road->getChildByName(effect(24));
    auto bird = map->getChildByName(effect(11));
    // Stops here if one is missing, since all four are used without further checks.
    ASSERT_TRUE(jet && west && east && bird);
    EXPECT_EQ(jet->getPosition(), engine::Vec2(0, 777));
    EXPECT_EQ(bird->getPosition(), engine::Vec2(0, 345));
    EXPECT_EQ(west->getPosition(), engine::Vec2(1298, 364));
    EXPECT_EQ(east->getPosition(), engine::Vec2(0, 1000));
    EXPECT_EQ(jet->getLocalZOrder(), 100);
    EXPECT_EQ(bird->getLocalZOrder(), 100);
    EXPECT_EQ(west->getLocalZOrder(), 0);
    EXPECT_EQ(east->getLocalZOrder(), 2);

    advance(5.1);
    EXPECT_EQ(jet->getParent(), nullptr);  // crossed in 5 s
    ASSERT_NE(bird->getParent(), nullptr);
    // The bird covers 1200 in 20 s, so it should be near 306 after 5.1 s. The westbound truck goes
    // from 1298 towards 0 in the same time and should be near 967. The margin of 15 allows for the
    // stepping of frames.
    EXPECT_NEAR(bird->getPositionX(), 1200 * 5.1 / 20, 15);
    EXPECT_NEAR(west->getPositionX(), 1298 - 1298 * 5.1 / 20, 15);
    // The total is now 20.1 s, just past the end of the three slower moves, each of which has to
    // take its node off the map.
    advance(15);
    EXPECT_EQ(bird->getParent(), nullptr);
    EXPECT_EQ(west->getParent(), nullptr);
    EXPECT_EQ(east->getParent(), nullptr);
    EXPECT_TRUE(traffic(city).empty());
}

TEST_F(WorldSceneAmbientTest, TheAirportLightsAreOnBothBridgesOnce) {
    auto city = enter();
    settle();
    // The page is refreshed several times because each refresh could add the lights again; each
    // bridge must still hold just one.
    for (int i = 0; i < 3; ++i) city->FreshBGPage();
    for (const char* bridge : {"Bridge1", "Bridge3"}) {
        EXPECT_EQ(childrenNamed(city->BaseBgButton()->getChildByName(bridge), effect(26)), 1u) << bridge;
    }
}

}  // namespace
