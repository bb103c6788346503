// The world map with 1,000 and with 100,000 cells cached, on the headless
// backend with the repository's bundle. "Redraw" is one drawing of the 9 x 9
// window (freshResShow) over tiles already made; "DragFrame" one drag step
// (a touch move of a pixel, which scrolls and runs the window clean-up).
// "frame_%" is a pass's share of a 30 fps frame (33.3 ms), goal under 2 %;
// the 100,000-cell runs report "ratio_vs_1k", their time over the 1,000-cell
// run's, goal at most 1.2: the cost follows the window, not the cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "BenchSetup.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

using bench::SteadyClock;
using engine::Json;

constexpr int kCentreX = 200;
constexpr int kCentreY = 120;

// A mix of kinds by a hash of the position.
Json cell(int x, int y) {
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    Json c{{"id", int64_t(x) * 400 + y + 1}, {"x", x}, {"y", y}, {"playerId", 0}, {"resType", 0}, {"lv", 1 + h % 6},
           {"yieldUp", 1 + (h % 4) * 0.5}};
    switch (h % 5) {
        case 0:
            break;  // empty land
        case 1:
        case 2:
            c["resType"] = 1 + h % 11;
            break;
        default:
            c["playerId"] = 1000 + h % 977;
            c["playerlv"] = h % 70;
            c["playerName"] = "Commander " + std::to_string(h % 977);
            c["guildId"] = h % 3;
            c["fire"] = h % 7 == 0 ? 1 : 0;
            c["protectTime"] = h % 2;
            break;
    }
    return c;
}

// Cells in a block around the centre: 40 x 25 for 1,000, 400 x 250 for 100,000.
Json cells(int count) {
    const int w = count >= 100000 ? 400 : 40;
    const int h = count / w;
    const int x0 = std::max(0, std::min(kCentreX - w / 2, 400 - w));
    const int y0 = std::max(0, std::min(kCentreY - h / 2, 400 - h));
    Json list = Json::array();
    for (int x = x0; x < x0 + w; ++x)
        for (int y = y0; y < y0 + h; ++y) list.push_back(cell(x, y));
    return list;
}

struct World {
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<Field> field;
};

World makeWorld(int count) {
    static const std::string bundle = bench::findBundle("res/csd/world/ui_world_main.json");
    if (bundle.empty()) return {};
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    bench::readBundle(bundle, {"res/", "src/"});
    auto& d = engine::Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    preLoad::resetForTests();
    preLoad::init();
    PlayerData::Relese();
    PlayerData::getInstanse()->basicData = Json{{"playerId", 1}, {"x", kCentreX}, {"y", kCentreY}, {"guildId", 1}};
    World w;
    w.scene = engine::Scene::create();
    d.runWithScene(w.scene);
    w.field = Field::create();
    w.field->setRandom([](int lo, int) { return lo; });
    w.scene->addChild(w.field);
    d.mainLoop(1.0 / 30);
    w.field->setCurCenterCell(kCentreX + 1, kCentreY + 1);
    w.field->freshResData(cells(count));
    // The first drawing makes the tiles; the measured ones only update them.
    w.field->freshResShow();
    return w;
}

void tearDown(World& w) {
    w.field.reset();
    w.scene.reset();
    engine::Director::resetInstance();
    PlayerData::Relese();
    preLoad::resetForTests();
}

// Mean ns of the 1,000-cell run of each pass, for the ratio of the next.
std::map<std::string, double>& smallRuns() {
    static std::map<std::string, double> runs;
    return runs;
}

template <class Pass>
void measure(benchmark::State& state, const std::string& name, Pass pass) {
    bench::QuietLog quiet;
    const int count = int(state.range(0));
    World w = makeWorld(count);
    if (!w.field) {
        state.SkipWithError("no bundle");
        return;
    }
    double ns = 0;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        pass(*w.field, step++);
        ns += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
        benchmark::DoNotOptimize(w.field.get());
    }
    const double mean = ns / double(state.iterations());
    state.counters["frame_%"] = mean / (1e9 / 30) * 100;
    if (count < 100000) {
        smallRuns()[name] = mean;
    } else if (auto it = smallRuns().find(name); it != smallRuns().end() && it->second > 0) {
        state.counters["ratio_vs_1k"] = mean / it->second;
    }
    state.counters["cells"] = double(w.field->cacheSize());
    tearDown(w);
}

void BM_FieldRedraw(benchmark::State& state) {
    measure(state, "redraw", [](Field& f, int) { f.freshResShow(); });
}
BENCHMARK(BM_FieldRedraw)->Arg(1000)->Arg(100000);

void BM_FieldDragFrame(benchmark::State& state) {
    bool down = false;
    measure(state, "drag", [&](Field&, int step) {
        // The director's own: the world is made on a fresh one.
        auto& touches = engine::Director::getInstance().getTouchDispatcher();
        if (!down) {
            touches.touchBegan(1, {320, 500});
            down = true;
        }
        // Back and forth by a pixel: the window stays, every step scrolls.
        touches.touchMoved(1, {step % 2 == 0 ? 321.0f : 320.0f, 500});
    });
}
BENCHMARK(BM_FieldDragFrame)->Arg(1000)->Arg(100000);

}  // namespace
