// A long battle replayed headless on the virtual clock with the repository's
// bundle: twelve stacks of all four unit kinds, twenty rounds of twelve shots
// (tests/fixtures/battle/twenty_rounds.json), from building the layer to its
// end, frame by frame at 30 fps. "replay_%" is the process's CPU time as a
// share of the replay's length on the virtual clock, in per cent; the goal
// is under 1. "replay_s" is that length.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSetup.h"
#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 30;
// Far longer than the replay: a replay that never ends stops here.
constexpr double kMaxSeconds = 2000;

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_BattleReplay(benchmark::State& state) {
    bench::QuietLog quiet;
    static const std::string bundle = bench::findBundle("res/csd/public/BattleLayer.json");
    if (bundle.empty()) {
        state.SkipWithError("no bundle");
        return;
    }
    const auto fixture =
        std::filesystem::path(bundle).parent_path().parent_path() / "tests/fixtures/battle/twenty_rounds.json";
    const auto text = engine::FileUtils::readFile(fixture.string());
    if (!text) {
        state.SkipWithError("no twenty_rounds.json");
        return;
    }
    const auto report = engine::Json::parse(*text);
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    bench::readBundle(bundle, {"res/", "src/"});
    if (!loadGameTables()) {
        state.SkipWithError("no tables");
        return;
    }
    auto& d = engine::Director::getInstance();
    d.setAnimationInterval(kFrame);

    double cpu = 0;
    double length = 0;
    for (auto _ : state) {
        auto scene = engine::Scene::create();
        d.runWithScene(scene);
        d.mainLoop(kFrame);
        bool ended = false;
        const double start = engine::Clock::instance().now();
        const double cpu0 = cpuSeconds();
        auto battle = BattleScene::create(report);
        battle->pushScene([&] { ended = true; });
        while (!ended && engine::Clock::instance().now() - start < kMaxSeconds) d.advance(kFrame);
        cpu += cpuSeconds() - cpu0;
        length += engine::Clock::instance().now() - start;
        if (!ended) state.SkipWithError("the replay did not end");
        benchmark::DoNotOptimize(battle.get());
    }
    state.counters["replay_%"] = length > 0 ? cpu / length * 100 : 0;
    state.counters["replay_s"] = length / static_cast<double>(state.iterations());
    IS_BATTLING = false;
    engine::Director::resetInstance();
    clearGameTables();
}
BENCHMARK(BM_BattleReplay)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
