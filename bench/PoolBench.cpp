// The widget template pool on the headless backend, from the repository's
// bundle. "PoolFill": from start to a full pool (fourteen layouts, 200 copies,
// the warm-up lists); the copying is spread over 0.1 s ticks of at most a
// little over 30 ms each, so "fill_ms" above that only means more ticks.
// "PoolPass": the recycling pass of every frame over 200 copies in use, which
// only reads a parent per copy ("frame_%": its share of a 30 fps frame).
// "PoolReturnAll": 200 copies dropped by their list and taken back by one pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "app/data/GameTables.h"
#include "app/views/kit/preLoad.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/mission/Mission.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

using bench::SteadyClock;

bool setUp() {
    static const std::string bundle = bench::findBundle("res/csd/public/TaskModel.json");
    if (bundle.empty()) return false;
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    bench::readBundle(bundle, {"res/", "src/"});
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

// A full pool from a fresh start and a parent to take copies onto; null,
// with the run marked skipped, when there is no pool.
engine::NodePtr filledPool(benchmark::State& state) {
    if (!setUp() || (resetPool(), !fillPool())) {
        state.SkipWithError("no pool");
        return nullptr;
    }
    return engine::Node::create();
}

void BM_PoolFill(benchmark::State& state) {
    bench::QuietLog quiet;
    if (!setUp()) {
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
    if (!ok) state.SkipWithError("the fill did not complete");
    state.counters["fill_ms"] = ms / double(state.iterations());
}
BENCHMARK(BM_PoolFill)->Unit(benchmark::kMillisecond);

void BM_PoolPass(benchmark::State& state) {
    bench::QuietLog quiet;
    auto parent = filledPool(state);
    if (!parent) return;
    takeAll(parent);
    double ns = 0;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        preLoad::updateRelese();
        ns += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
    }
    parent.reset();
    resetPool();
    state.counters["frame_%"] = ns / double(state.iterations()) / (1e9 / 30) * 100;
}
BENCHMARK(BM_PoolPass);

void BM_PoolReturnAll(benchmark::State& state) {
    bench::QuietLog quiet;
    auto parent = filledPool(state);
    if (!parent) return;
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
}
BENCHMARK(BM_PoolReturnAll);

}  // namespace
