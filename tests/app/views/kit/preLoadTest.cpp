/*
 * Exercises the pool of ready-made layout copies from its timed fill to the return of used copies.
 * start() hands the work to ticks that clone templates within a time budget and report a
 * percentage; after the last one come the completion callback and the screens' warm-up, which
 * takes rows out of the pool. getPanel() hands out copies, and a pass of updateRelese(), run
 * directly or by a tick, takes back those that no longer have a parent and runs their hooks. Pool
 * and screens keep their state outside the fixture, so it is reset before and after each test.
 */
#include "app/views/kit/preLoad.h"
#include "app/data/BuildingId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/util/ScreenHooks.h"
#include "app/views/ScreenRegistry.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/mission/Mission.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::NodePtr;

// The warmed screens hold rows taken from the pool, so they are reset along with it. The empty
// clock replaces one a test has set; the budget test's clock refers to a local variable that is
// gone once the test body ends.
void resetPool() {
    preLoad::resetForTests();
    preLoad::setClock({});
    TankFactory::resetForTests();
    Mission::resetForTests();
    ArmyGroupMain::resetForTests();
}

// Copies the pool holds, free or in use.
size_t copiesMade() {
    size_t n = 0;
    for (const auto& t : preLoad::registry()) n += preLoad::freeCount(t.name) + preLoad::usedCount(t.name);
    return n;
}

class PoolTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath("res/");
        // The screens' warm-ups run once the pool is full.
        registerScreenHooks();
        resetPool();
    }
    // Undoes SetUp in reverse: the pool and the screens' hooks go while the base fixture still
    // stands.
    void TearDown() override {
        resetPool();
        ScreenHooks::reset();
        TablesFixture::TearDown();
    }

    // Starts the pool and lets the ticks run until the fill is complete.
    void fill() {
        preLoad::start([this](int p) { progress.push_back(p); }, [this] { ++completions; });
        // The bound turns a fill that never ends into a failed assertion instead of a hung run.
        for (int i = 0; i < 5000 && !preLoad::isFilled(); ++i) advance(0.1);
        ASSERT_TRUE(preLoad::isFilled());
    }

    // Takes copies of a template onto the parent, as a screen does.
    std::vector<NodePtr> take(const std::string& name, int count, const NodePtr& parent) {
        // The parent is what marks a copy as in use: one left without a parent would go back to
        // the pool at the next pass. A null copy is reported and ends the loop, so the result can
        // be shorter than count.
        std::vector<NodePtr> out;
        for (int i = 0; i < count; ++i) {
            auto c = preLoad::getPanel(name);
            EXPECT_NE(c, nullptr);
            if (!c) break;
            parent->addChild(c);
            out.push_back(c);
        }
        return out;
    }

    // Percentages in the order they were reported, repeats included.
    std::vector<int> progress;
    int completions = 0;
};

TEST_F(PoolTest, RegistryMakesTwoHundredCopiesOfFourteenTemplates) {
    const auto& r = preLoad::registry();
    ASSERT_EQ(r.size(), 14u);
    // Expected percentages are worked out against kTotal, so it has to equal the sum of the
    // registry's maxNum values.
    int total = 0;
    for (const auto& t : r) total += t.maxNum;
    EXPECT_EQ(total, preLoad::kTotal);

    fill();
    // rfind with position 0 can match just at the start of the line, so this is a "starts with"
    // test: the fill may log no line beginning with "layout ".
    for (const auto& line : logLines()) EXPECT_EQ(line.rfind("layout ", 0), std::string::npos) << line;
    for (const auto& t : r) {
        // buildtank copies are all taken by the factories' lists.
        if (std::string(t.name) == "buildtank") continue;
        EXPECT_EQ(preLoad::freeCount(t.name), static_cast<size_t>(t.maxNum)) << t.name;
        EXPECT_EQ(preLoad::usedCount(t.name), 0u) << t.name;
    }
}

TEST_F(PoolTest, EveryTemplatePathIsInItsLayout) {
    for (const auto& t : preLoad::registry()) {
        // The registry separates the steps of a nested path with commas, while missingNames takes
        // slashes. An empty result means the child to be cloned exists in that layout.
        std::string path = t.cloneObjectsName;
        std::replace(path.begin(), path.end(), ',', '/');
        EXPECT_TRUE(engine::LayoutLoader::missingNames(t.csbName, {path}).empty()) << t.name << " " << t.csbName;
    }
}

TEST_F(PoolTest, ProgressEndsWithOneHundredThenCompletionThenWarmUp) {
    // Starts as true so that a completion callback that is not called fails the check below as
    // well.
    bool warmedAtCompletion = true;
    preLoad::start([this](int p) { progress.push_back(p); },
                   [&] {
                       ++completions;
                       warmedAtCompletion =
                           Mission::layout() || ArmyGroupMain::layout() || preLoad::usedCount("buildtank") > 0;
                   });
    for (int i = 0; i < 100 && !preLoad::isFilled(); ++i) advance(0.1);
    // Gives the warm-up time to run after the fill, and lets a stray second report or completion
    // show itself.
    advance(1);

    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(warmedAtCompletion) << "the warm-up ran before onComplete";
    ASSERT_NE(Mission::layout(), nullptr);
    ASSERT_NE(ArmyGroupMain::layout(), nullptr);

    // Both production lists: one pooled row per unit, tagged and filled.
    const auto* factories = TankFactory::getPrePro(2);
    const auto* refit = TankFactory::getPrePro(BuildingId::RefitWorkshop);
    ASSERT_NE(factories, nullptr);
    ASSERT_NE(refit, nullptr);
    const auto factoryUnits = Tank::factoryList();
    const auto refitUnits = Tank::refitList();
    ASSERT_FALSE(factoryUnits.empty());
    ASSERT_FALSE(refitUnits.empty());
    ASSERT_EQ(factories->list->getItemCount(), factoryUnits.size());
    ASSERT_EQ(refit->list->getItemCount(), refitUnits.size());
    // The pool's own stock is smaller than the two lists together. Rows made beyond it count as
    // used too, so the sum is the number of units and not the template's maxNum.
    EXPECT_EQ(preLoad::usedCount("buildtank"), factoryUnits.size() + refitUnits.size());
    EXPECT_EQ(preLoad::freeCount("buildtank"), 0u);
    for (size_t i = 0; i < refitUnits.size(); ++i) {
        const auto row = refit->list->getItem(static_cast<long>(i));
        EXPECT_EQ(row->getTag(), refitUnits[i]->id);
    }
    const auto first = factories->list->getItem(0);
    EXPECT_EQ(first->getTag(), factoryUnits[0]->id);
    auto title = engine::nodeCast<engine::Text>(first->seekNodeByName("text_title"));
    auto info = engine::nodeCast<engine::Text>(first->seekNodeByName("text_info"));
    auto icon = engine::nodeCast<engine::ImageView>(first->seekNodeByName("icon_tank"));
    ASSERT_TRUE(title && info && icon);
    EXPECT_EQ(title->getString(), StringRes::text(factoryUnits[0]->name));
    EXPECT_EQ(info->getString(), StringRes::format("cur_num", 0));
    EXPECT_EQ(icon->getTextureName(), factoryUnits[0]->icon);

    // The rows stay in use: their lists are kept.
    preLoad::updateRelese();
    EXPECT_EQ(preLoad::usedCount("buildtank"), factoryUnits.size() + refitUnits.size());
}

// The factories' lists take one row per unit from a pool that holds one: the
// warm-up says so in one line, not in a line a row.
TEST_F(PoolTest, TheWarmUpTellsItsFreshCopiesInOneLine) {
    fill();
    // The pool holds one buildtank copy, so all rows but one are fresh: with 30 units in both
    // lists the summary line would say 29.
    const size_t rows = Tank::factoryList().size() + Tank::refitList().size();
    ASSERT_GT(rows, 1u);
    size_t perRow = 0, summaries = 0;
    for (const auto& line : logLines()) {
        perRow += line.find("buildtank taken without a free copy") != std::string::npos;
        summaries += line == "preLoad: buildtank: the warm-up made " + std::to_string(rows - 1) +
                                 " copies past the pool's 1";
    }
    EXPECT_EQ(perRow, 0u);
    EXPECT_EQ(summaries, 1u);

    // After the warm-up a take past the pool is a shortage again, told as it happens.
    clearLog();
    auto parent = engine::Node::create();
    scene()->addChild(parent);
    take("buildtank", 1, parent);
    EXPECT_TRUE(logContains("buildtank taken without a free copy"));
}

// The tick's budget on a clock that moves by `step` at every read.
struct BudgetCase {
    // Seconds added at every read. 1/256 has an exact binary form, so repeated adding brings no
    // rounding: the read at 7/256 = 0.0273 is still within 30 ms, the one at 8/256 = 0.03125 is
    // past it.
    double step;
    size_t copiesFirstTick;
};

class PoolBudgetTest : public PoolTest, public ::testing::WithParamInterface<BudgetCase> {};

// Traced for the step of 1/256 with a total of 200: the first tick makes 8 copies and reports 8 *
// 100 / 200 = 4, and the fill takes 25 ticks. With a step of 1 the first report is 100 / 200 = 0
// in whole numbers and 200 ticks are needed. With a clock that stands still, one tick makes
// everything.
TEST_P(PoolBudgetTest, FillIsSpreadOverTicks) {
    const auto c = GetParam();
    double t = 0;
    // Returns the time before moving it on, so the first read gives 0 and the ninth gives 8 steps.
    preLoad::setClock([&t, step = c.step] {
        const double v = t;
        t += step;
        return v;
    });
    preLoad::start([this](int p) { progress.push_back(p); }, [this] { ++completions; });
    advance(0.05);
    EXPECT_EQ(copiesMade(), 0u) << "the first tick comes 0.1 s after the start";
    // 0.05 + 0.06 = 0.11 s, which passes the 0.1 s mark once and so runs a single tick.
    advance(0.06);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], static_cast<int>(c.copiesFirstTick * 100 / preLoad::kTotal));
    // (A complete fill has already handed fresh "buildtank" rows to the factories.)
    if (c.copiesFirstTick < preLoad::kTotal) {
        EXPECT_EQ(copiesMade(), c.copiesFirstTick);
    }

    for (int i = 0; i < 1000 && !preLoad::isFilled(); ++i) advance(0.1);
    ASSERT_TRUE(preLoad::isFilled());
    // Division rounded up, since a last, partly used tick still counts: (200 + 8 - 1) / 8 = 25.
    const size_t expectedTicks = (preLoad::kTotal + c.copiesFirstTick - 1) / c.copiesFirstTick;
    EXPECT_EQ(progress.size(), expectedTicks) << "one report every tick, changed or not";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 1);
    EXPECT_EQ(completions, 1);
}

// The generator names the cases firstTick200, firstTick8 and firstTick1. GoogleTest requires these
// suffixes to be unique and free of spaces and punctuation, so a new case needs its own
// copiesFirstTick.
INSTANTIATE_TEST_SUITE_P(Clocks, PoolBudgetTest,
                         ::testing::Values(BudgetCase{0.0, 200},
                                           // 8 x 1/256 s is the first read past 30 ms: that copy still completes.
                                           BudgetCase{1.0 / 256, 8},
                                           // Every read past the budget: still one copy a tick.
                                           BudgetCase{1.0, 1}),
                         [](const auto& info) { return "firstTick" + std::to_string(info.param.copiesFirstTick); });

TEST_F(PoolTest, ElevenCopiesGiveTenPooledAndOneFresh) {
    fill();
    const auto pooled = preLoad::freeCopies("TaskModel");
    ASSERT_EQ(pooled.size(), 10u);
    auto list = engine::Node::create();
    scene()->addChild(list);
    clearLog();
    const auto rows = take("TaskModel", 11, list);
    ASSERT_EQ(rows.size(), 11u);
    // Copies are handed out from the front of the free list, in the order freeCopies shows.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i], pooled[i]) << i;
    EXPECT_EQ(std::find(pooled.begin(), pooled.end(), rows[10]), pooled.end());
    EXPECT_TRUE(logContains("TaskModel taken without a free copy"));
    EXPECT_EQ(preLoad::freeCount("TaskModel"), 0u);

    // One tick runs a release pass; the rows still hang on the list, so none is taken back.
    advance(0.1);
    EXPECT_EQ(preLoad::usedCount("TaskModel"), 11u) << "rows with a parent stay in use";

    // The rows vector still refers to all eleven copies, yet they come back: use is decided by the
    // parent, not by who holds a pointer. The fresh copy joins the others, so the pool grows from
    // 10 to 11.
    list->removeAllChildren();
    advance(0.1);
    EXPECT_EQ(preLoad::usedCount("TaskModel"), 0u);
    EXPECT_EQ(preLoad::freeCount("TaskModel"), 11u);
}

TEST_F(PoolTest, ReleaseHookRunsOnceAndOnlyForItsUse) {
    fill();
    auto parent = engine::Node::create();
    int runs = 0;
    auto row = take("PlayerInfoSkill", 1, parent).at(0);
    preLoad::setOnRelease(row, [&runs] { ++runs; });
    preLoad::updateRelese();
    EXPECT_EQ(runs, 0);

    row->removeFromParent();
    preLoad::updateRelese();
    EXPECT_EQ(runs, 1);
    // The hook is used up by the first release; a second pass over the same free copy must not run
    // it again.
    preLoad::updateRelese();
    EXPECT_EQ(runs, 1);

    auto again = take("PlayerInfoSkill", 1, parent).at(0);
    EXPECT_EQ(again, row) << "the copy returned last is handed out first";
    again->removeFromParent();
    preLoad::updateRelese();
    EXPECT_EQ(runs, 1) << "a reuse without a new hook runs nothing";

    // A free copy or a node of no pool takes no hook.
    preLoad::setOnRelease(row, [&runs] { ++runs; });
    preLoad::setOnRelease(engine::Node::create(), [&runs] { ++runs; });
    // This is the same copy as row, since the last returned goes out first. Had the hook been
    // accepted while the copy was free, it would run here and make the count 2.
    auto third = take("PlayerInfoSkill", 1, parent).at(0);
    third->removeFromParent();
    preLoad::updateRelese();
    EXPECT_EQ(runs, 1);
}

TEST_F(PoolTest, HookThatThrowsOrTakesCopiesKeepsTheListsWhole) {
    fill();
    auto parent = engine::Node::create();
    auto rows = take("vipPkg", 3, parent);
    NodePtr takenByHook;
    preLoad::setOnRelease(rows[0], [] { throw std::runtime_error("boom"); });
    // Takes from the same template while the pass is still returning its copies, so the pool's
    // lists change under the pass.
    preLoad::setOnRelease(rows[1], [&] {
        takenByHook = preLoad::getPanel("vipPkg");
        parent->addChild(takenByHook);
    });
    parent->removeAllChildren();
    preLoad::updateRelese();
    ASSERT_NE(takenByHook, nullptr);
    // The pool's ten copies are all accounted for: the one the hook took is in use, and the other
    // nine are free, among them the row whose hook threw.
    EXPECT_EQ(preLoad::usedCount("vipPkg"), 1u);
    EXPECT_EQ(preLoad::freeCount("vipPkg"), 9u);
    EXPECT_TRUE(logContains("boom"));
}

TEST_F(PoolTest, EmptiedAndRefilledListGetsItsRowsBack) {
    fill();
    auto list = engine::ListView::create();
    scene()->addChild(list);
    auto push = [&](int count) {
        std::vector<NodePtr> out;
        for (int i = 0; i < count; ++i) {
            auto row = engine::nodeCast<engine::Widget>(preLoad::getPanel("daytask"));
            list->pushBackCustomItem(row);
            out.push_back(row);
        }
        return out;
    };
    const auto before = push(3);
    // Several ticks go by with the rows in the list, which must not free them; the free count read
    // next is the figure to compare with after the refill.
    advance(0.5);
    const size_t freeBefore = preLoad::freeCount("daytask");

    // One handler: empty, a direct pass, refill.
    list->removeAllItems();
    preLoad::updateRelese();
    const auto front = preLoad::freeCopies("daytask");
    ASSERT_GE(front.size(), 3u);
    // The last returned is the first handed out.
    EXPECT_EQ(front[0], before[0]);
    EXPECT_EQ(front[1], before[1]);
    EXPECT_EQ(front[2], before[2]);
    const auto after = push(3);
    EXPECT_EQ(after, before);
    // An unchanged count shows that the refill was served from the returned rows and made no fresh
    // copies.
    EXPECT_EQ(preLoad::freeCount("daytask"), freeBefore);
    EXPECT_EQ(list->getItemCount(), 3u);
}

TEST_F(PoolTest, CopyOfADestroyedWindowComesBackUsable) {
    fill();
    auto window = engine::Node::create();
    auto row = take("mapTile", 1, window).at(0);
    // The tag marks this copy so that it can be recognised when it is handed out again.
    row->setTag(77);
    // Drops the test's own reference, so that the copy's survival past the window rests on the
    // pool and not on this variable.
    row.reset();
    // The window goes without emptying itself first.
    window.reset();
    preLoad::updateRelese();
    EXPECT_EQ(preLoad::usedCount("mapTile"), 0u);
    EXPECT_EQ(preLoad::freeCount("mapTile"), 20u);

    auto reused = preLoad::getPanel("mapTile");
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->getTag(), 77) << "returned copies keep what their last user did";
    auto other = engine::Node::create();
    // The copy must have lost its link to the destroyed window, or it could not take a new parent.
    other->addChild(reused);
    EXPECT_EQ(reused->getParentPtr(), other);
}

TEST_F(PoolTest, UnknownNameGivesNothingAndChangesNothing) {
    fill();
    std::vector<std::pair<size_t, size_t>> counts;
    for (const auto& t : preLoad::registry())
        counts.emplace_back(preLoad::freeCount(t.name), preLoad::usedCount(t.name));
    // Names are matched exactly: "taskmodel" differs from the real template TaskModel in case
    // alone and still gives null.
    for (const char* name : {"NoSuchTemplate", "", "taskmodel"}) EXPECT_EQ(preLoad::getPanel(name), nullptr) << name;
    size_t i = 0;
    for (const auto& t : preLoad::registry()) {
        EXPECT_EQ(counts[i].first, preLoad::freeCount(t.name)) << t.name;
        EXPECT_EQ(counts[i].second, preLoad::usedCount(t.name)) << t.name;
        ++i;
    }
}

TEST_F(PoolTest, SecondStartDoesNothing) {
    int secondCalls = 0;
    preLoad::start([this](int p) { progress.push_back(p); }, [this] { ++completions; });
    // The first call's callbacks stay in force; neither this start during the fill nor the later
    // one after it may call its own.
    preLoad::start([&](int) { ++secondCalls; }, [&] { ++secondCalls; });
    for (int i = 0; i < 100 && !preLoad::isFilled(); ++i) advance(0.1);
    ASSERT_TRUE(preLoad::isFilled());
    const auto copies = preLoad::freeCopies("TaskModel");

    preLoad::start([&](int) { ++secondCalls; }, [&] { ++secondCalls; });
    advance(2);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(preLoad::freeCopies("TaskModel"), copies) << "the first fill's copies are still handed out";
}

TEST_F(PoolTest, TemplateMissingFromItsLayoutDoesNotStopTheFill) {
    // A patched layout without the template's child, found before the bundle's.
    auto dir = tempDir() / "patch" / "res" / "csd" / "public";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "TaskModel.json")
        << R"({"format": "tank-layout", "version": 1, "root": {"type": "Node", "name": "TaskModel"}})";
    // Put in front of the other search paths, so this TaskModel.json is found first. Its root has
    // no child to clone.
    engine::FileUtils::getInstance().addSearchPathFront((tempDir() / "patch").string() + "/");

    fill();
    // Templates that cannot be cloned still count towards the progress, otherwise the fill would
    // stop short of 100.
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(logContains("no template for TaskModel"));
    EXPECT_EQ(preLoad::getPanel("TaskModel"), nullptr);
    EXPECT_NE(preLoad::getPanel("CharInfo"), nullptr);
}

}  // namespace
