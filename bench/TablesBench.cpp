// Loading every shared game table as the include list does, on the headless
// backend, from the repository's bundle. The goal is under 50 ms a load.
// Counters: "load_ms" (one whole load, texts copied through StringRes),
// "parse_ms" (reading and parsing the same files as JSON, nothing else) and
// "parse_share" (parse_ms / load_ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSetup.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Types.h"

namespace {

using bench::SteadyClock;

bool setUpFiles() {
    static const std::string bundle = bench::findBundle("src/app/data/Tank.json");
    if (bundle.empty()) return false;
    bench::readBundle(bundle, {"src/"});
    StringRes::reload();
    return true;
}

double parseAllFiles() {
    auto t0 = SteadyClock::now();
    for (auto file : GameTables::files()) {
        auto text = engine::FileUtils::getInstance().getStringFromFile("src/app/data/" + std::string(file));
        auto doc = engine::Json::parse(text.value_or("{}"), nullptr, false);
        benchmark::DoNotOptimize(doc);
    }
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

void BM_LoadGameTables(benchmark::State& state) {
    if (!setUpFiles()) {
        state.SkipWithError("bundle not found");
        return;
    }
    auto sink = engine::setLogSink([](std::string_view) {});
    double loadMs = 0, parseMs = 0;
    bool ok = true;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        ok &= loadGameTables();
        loadMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
        state.PauseTiming();
        parseMs += parseAllFiles();
        state.ResumeTiming();
    }
    engine::setLogSink(sink);
    if (!ok) state.SkipWithError("a table did not load");
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["parse_ms"] = parseMs / n;
    state.counters["parse_share"] = loadMs > 0 ? parseMs / loadMs : 0;
    clearGameTables();
    StringRes::reset();
}
BENCHMARK(BM_LoadGameTables)->Unit(benchmark::kMillisecond);

}  // namespace
