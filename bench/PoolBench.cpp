// The widget template pool on the headless backend, from the repository's
// bundle. "PoolFill": from start to a full pool (fourteen layouts, 200 copies,
// the warm-up lists); the copying is spread over 0.1 s ticks of at most a
// little over 30 ms each, so "fill_ms" above that only means more ticks.
// "PoolPass": the recycling pass of every frame over 200 copies in use, which
// only reads a parent per copy ("frame_%": its share of a 30 fps frame).
// "PoolReturnAll": 200 copies dropped by their list and taken back by one pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/util/preLoad.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/mission/Mission.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The bundle of the source tree: the first folder above the program (or the
// working folder) that holds it.
std::string findBundle() {
    std::error_code ec;
    for (auto start :
         {std::filesystem::read_symlink("/proc/self/exe", ec).parent_path(), std::filesystem::current_path(ec)}) {
        for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "bundle" / "res" / "csd" / "public" / "TaskModel.json"))
                return (dir / "bundle").string() + "/";
            if (dir == dir.parent_path()) break;
        }
    }
    return {};
}

bool setUp() {
    static const std::string bundle = findBundle();
    if (bundle.empty()) return false;
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    engine::FileUtils::resetInstance();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(bundle);
    files.addSearchPath("res/");
    files.addSearchPath("src/");
    StringRes::reset();
    auto& d = engine::Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    d.runWithScene(engine::Scene::create());
    return loadGameTables();
}

void resetPool() {
    preLoad::resetForTests();
    TankFactory::resetForTests();
    Mission::resetForTests();
    ArmyGroupMain::resetForTests();
}

bool fillPool() {
    preLoad::start({}, {});
    for (int i = 0; i < 1000 && !preLoad::isFilled(); ++i) engine::Director::getInstance().advance(0.1);
    return preLoad::isFilled();
}

// Every pooled copy of every template onto the parent.
void takeAll(const engine::NodePtr& parent) {
    for (const auto& t : preLoad::registry()) {
        for (int i = 0; i < t.maxNum; ++i) {
            if (auto c = preLoad::getPanel(t.name)) parent->addChild(c);
        }
    }
}

void BM_PoolFill(benchmark::State& state) {
    auto sink = engine::setLogSink([](std::string_view) {});
    if (!setUp()) {
        engine::setLogSink(sink);
        state.SkipWithError("bundle not found");
        return;
    }
    bool ok = true;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPool();
        state.ResumeTiming();
        auto t0 = SteadyClock::now();
        ok &= fillPool();
        ms += std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
    }
    resetPool();
    engine::setLogSink(sink);
    if (!ok) state.SkipWithError("the fill did not complete");
    state.counters["fill_ms"] = ms / double(state.iterations());
}
BENCHMARK(BM_PoolFill)->Unit(benchmark::kMillisecond);

void BM_PoolPass(benchmark::State& state) {
    auto sink = engine::setLogSink([](std::string_view) {});
    if (!setUp() || (resetPool(), !fillPool())) {
        engine::setLogSink(sink);
        state.SkipWithError("no pool");
        return;
    }
    auto parent = engine::Node::create();
    takeAll(parent);
    double ns = 0;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        preLoad::updateRelese();
        ns += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
    }
    parent.reset();
    resetPool();
    engine::setLogSink(sink);
    state.counters["frame_%"] = ns / double(state.iterations()) / (1e9 / 30) * 100;
}
BENCHMARK(BM_PoolPass);

void BM_PoolReturnAll(benchmark::State& state) {
    auto sink = engine::setLogSink([](std::string_view) {});
    if (!setUp() || (resetPool(), !fillPool())) {
        engine::setLogSink(sink);
        state.SkipWithError("no pool");
        return;
    }
    auto parent = engine::Node::create();
    for (auto _ : state) {
        state.PauseTiming();
        takeAll(parent);
        state.ResumeTiming();
        parent->removeAllChildren();
        preLoad::updateRelese();
        state.PauseTiming();
        // Lets the engine drop what it holds of the removed rows until the frame ends.
        engine::Director::getInstance().mainLoop(1.0 / 30);
        state.ResumeTiming();
    }
    parent.reset();
    resetPool();
    engine::setLogSink(sink);
}
BENCHMARK(BM_PoolReturnAll);

}  // namespace
