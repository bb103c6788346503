// The main city's 1 s redraw over a full base, on the headless backend with
// the repository's bundle: every base building built, all 28 unit kinds of
// the base map in stock, the 35 outskirts plots built, a few builds running.
// One pass is the redraw timer's work (top bar, page, ambient roll) and the
// progress-bar timer's, which run in the same second. "frame_%" is a pass's
// share of a 30 fps frame (33.3 ms); the goal is under 2 %. "BaseRedraw"
// draws the base page, "OutskirtsRedraw" the outskirts page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchSetup.h"
#include "app/data/GameTables.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "engine/Clock.h"
#include "engine/Director.h"

namespace {

using bench::SteadyClock;

// Far enough that no countdown ends while the benchmark runs.
constexpr double kFar = 1e9;

void fillFullBase() {
    PlayerData::Relese();
    auto pd = PlayerData::getInstanse();
    pd->applyPlayerInfo({{"playerId", 1},
                         {"name", "Bench"},
                         {"lv", 40},
                         {"exp", 10},
                         {"expMax", 100},
                         {"gold", 123456},
                         {"energy", 30},
                         {"vipLv", 5},
                         {"guildId", 7},
                         {"guildName", "Bench Corps"},
                         {"guildLv", 3},
                         {"crystal", 50000},
                         {"ferrum", 60000},
                         {"oil", 70000},
                         {"lead", 80000},
                         {"titanium", 9000},
                         {"crystalMax", 100000},
                         {"ferrumMax", 100000},
                         {"oilMax", 100000},
                         {"leadMax", 100000},
                         {"titaniumMax", 100000}});
    for (int id = 1; id <= 13; ++id) {
        BaseBuildVO b;
        b.templateId = id;
        b.dbId = 1000 + id;
        b.buildLv = 20;
        if (id % 4 == 0) b.time = kFar, b.allTime = 2 * kFar;
        pd->baseBuild.push_back(b);
    }
    BaseBuildVO basement;
    basement.templateId = 18;
    pd->baseBuild.push_back(basement);
    for (int id = 1; id <= WorldScene::NUM_OF_TANK_IN_BASE; ++id) {
        TankVO t;
        t.baseId = id;
        t.num = 100 + id;
        pd->tanks.push_back(t);
    }
    for (int block = 1; block <= 35; ++block) {
        OutsideBlockVO p;
        p.blockId = block;
        p.templateId = 14 + block % 4;
        p.buildLv = 10;
        p.canBuild = "14,15,16,17";
        if (block % 5 == 0) p.time = kFar, p.allTime = 2 * kFar;
        pd->outSideBuild.push_back(p);
    }
}

std::shared_ptr<WorldScene> fullCity() {
    static const std::string bundle = bench::findBundle("res/csd/LayerBaseBG.json");
    if (bundle.empty()) return nullptr;
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    bench::readBundle(bundle, {"res/", "src/"});
    if (!loadGameTables()) return nullptr;
    auto& d = engine::Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    fillFullBase();
    // No traffic: the roll is part of the pass, the animations it starts are not.
    WorldScene::setRandomSource([](int lo, int) { return lo; });
    auto city = std::dynamic_pointer_cast<WorldScene>(WorldScene::create({}));
    if (!city) return nullptr;
    d.runWithScene(city);
    d.mainLoop(1.0 / 30);
    return city;
}

void redrawPass(benchmark::State& state, int page) {
    bench::QuietLog quiet;
    auto city = fullCity();
    if (!city) {
        state.SkipWithError("no bundle or tables");
        return;
    }
    city->BgPage = page;
    // The first pass makes the badges, bars and animations; the others only update them.
    city->redraw();
    city->freshLoadingBars();
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        city->redraw();
        city->freshLoadingBars();
        ns += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
        benchmark::DoNotOptimize(city.get());
    }
    state.counters["frame_%"] = ns / double(state.iterations()) / (1e9 / 30) * 100;
    WorldScene::setRandomSource({});
    city.reset();
    engine::Director::resetInstance();
    PlayerData::Relese();
    clearGameTables();
}

void BM_CityBaseRedraw(benchmark::State& state) { redrawPass(state, WorldScene::kBasePage); }
BENCHMARK(BM_CityBaseRedraw);

void BM_CityOutskirtsRedraw(benchmark::State& state) { redrawPass(state, WorldScene::kOutsidePage); }
BENCHMARK(BM_CityOutskirtsRedraw);

}  // namespace
