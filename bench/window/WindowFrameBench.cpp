// The window's own frame under a display (Xvfb in practice): the full city base
// page (base map, top bar, middle layer, bottom menu, as the city loads them),
// drawn in a real SDL window at the program's default size: every frame whole,
// with one small effect moving, and unchanged. "cpu_%" is the process's CPU
// time a frame (the renderer's threads included) as a share of a 30 fps frame
// (33.3 ms); "wall_%" the same for the wall time. The goal is a cpu_% under
// 25 for a frame drawn whole, with either renderer, which the program checks
// after the runs and names in its last lines, failing when one is missed;
// "whole_%" and "in_part_%" say how the frames were drawn.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/window_bench
// Each renderer's window is opened once and kept for all the runs that draw
// with it. When a window cannot be opened the program says why and fails.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>

#include <chrono>
#include <string>

#include <filesystem>
#include <system_error>

#include "../FindBundle.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "engine/sdl/WindowBackend.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TANK_WINDOW_BENCH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TANK_WINDOW_BENCH_ASAN)
// As in the window tests: libraries the display stack opens stay mapped, so
// the leak checker can name what they keep; libdbus's read buffer is its own.
extern "C" int dlclose(void*) { return 0; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

// Every allocation through operator new is counted: "allocs" is their number
// a frame (the goal for a frame that changes nothing: none). Not under the
// address sanitizer, which has allocators of its own.
namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(TANK_WINDOW_BENCH_ASAN)
#define TANK_WINDOW_BENCH_COUNTS_ALLOCATIONS 1
// (GCC takes the malloc and free below for a mismatch once it inlines them.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace {

using namespace engine;

constexpr double kFrameSeconds = 1.0 / 30;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// The city base page in a window; empty why() when it is up.
class CityWindow {
public:
    explicit CityWindow(bool software) : software_(software) {
        const std::string bundle = bench::findBundle("res/csd/LayerBaseBG.json");
        if (bundle.empty()) {
            why_ = "no bundle with res/csd/LayerBaseBG.json above the program";
            return;
        }
        Director::resetInstance();
        TextureCache::resetInstance();
        Clock::instance().useVirtualTime();
        // The program's search paths below the bundle.
        FileUtils::resetInstance();
        auto& files = FileUtils::getInstance();
        files.setResourceRoot(bundle);
        files.addSearchPath("res/");
        files.addSearchPath("src/");
        sdl::WindowOptions o;
        o.title = "window_bench";
        o.sound = false;
        o.softwareRenderer = software;
        backend_ = sdl::createWindowBackend(o, &why_);
        if (!backend_) return;
        auto& d = Director::getInstance();
        d.setBackend(backend_);
        d.setAnimationInterval(kFrameSeconds);
        auto scene = Scene::create();
        d.runWithScene(scene);
        for (const char* path : {"res/csd/LayerBaseBG.csb", "res/csd/PlayerTopUi.csb", "res/csd/PlayerMiddleUi.csb",
                                 "res/csd/PlayerBottomUi.csb"}) {
            auto layout = LayoutLoader::load(path);
            if (!layout) {
                why_ = std::string("cannot load ") + path;
                return;
            }
            scene->addChild(layout.root);
            if (!base_) base_ = layout.root;
        }
        // The first frames decode the pictures and rasterise the texts.
        for (int i = 0; i < 10; ++i) d.mainLoop(kFrameSeconds);
    }
    ~CityWindow() {
        Director::resetInstance();
        backend_.reset();
        TextureCache::resetInstance();
    }
    const std::string& why() const { return why_; }
    // The base map, which the frames drawn move.
    const NodePtr& base() const { return base_; }
    const sdl::WindowBackend::FrameCounts& counts() const {
        return static_cast<const sdl::WindowBackend&>(*backend_).frameCounts();
    }
    bool up() const { return backend_ && why_.empty(); }
    bool software() const { return software_; }

private:
    struct Quiet {
        Quiet() : earlier(setLogSink([](std::string_view) {})) {}
        ~Quiet() { setLogSink(std::move(earlier)); }
        LogSink earlier;
    } quiet_;
    std::shared_ptr<Backend> backend_;
    NodePtr base_;
    std::string why_;
    bool software_ = false;
};

// The window the runs draw in: one a renderer, opened by the first run that
// draws with it and kept for the next runs (the library runs a benchmark
// several times to find how many frames to time). One at a time: they share
// the director.
std::unique_ptr<CityWindow>& keptWindow() {
    static std::unique_ptr<CityWindow> window;
    return window;
}

// Why a window could not be opened, by renderer; the program fails then.
std::map<std::string, std::string>& windowFailures() {
    static std::map<std::string, std::string> failures;
    return failures;
}

const char* rendererName(bool software) { return software ? "software" : "accelerated"; }

CityWindow& cityWindow(bool software) {
    auto& window = keptWindow();
    if (!window || window->software() != software) {
        window.reset();
        window = std::make_unique<CityWindow>(software);
        if (!window->up()) windowFailures()[rendererName(software)] = window->why();
    }
    return *window;
}

// The share of a frame the whole-frame redraw took, by renderer (the last run's).
std::map<std::string, double>& wholeFrameShares() {
    static std::map<std::string, double> shares;
    return shares;
}

// What changes from frame to frame.
enum class Change {
    None,     // nothing: the frame is the tree's walk, and nothing reaches the driver
    Small,    // a 64-unit effect over the map turns, as an ambient effect does
    AllOfIt,  // the base map shifts by a unit back and forth, as while it is dragged
};

void runFrames(benchmark::State& state, bool software, Change change) {
    CityWindow& city = cityWindow(software);
    if (!city.up()) {
        state.SkipWithError(("no window: " + city.why()).c_str());
        return;
    }
    auto& d = Director::getInstance();
    const Vec2 at = city.base()->getPosition();
    auto effect = LayerColor::create({255, 220, 120, 160}, 64, 64);
    effect->setAnchorPoint({0.5f, 0.5f});
    effect->setPosition(420, 600);
    if (change == Change::Small) d.getRunningScene()->addChild(effect);
    d.mainLoop(kFrameSeconds);
    int frame = 0;
    const auto before = city.counts();
    const uint64_t allocs0 = allocations.load();
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++frame;
        if (change == Change::AllOfIt) city.base()->setPosition(at + Vec2{static_cast<float>(frame % 2), 0});
        if (change == Change::Small) effect->setRotation(static_cast<float>(frame % 360));
        d.mainLoop(kFrameSeconds);
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double cpu = (cpuSeconds() - cpu0) / frames;
#if defined(TANK_WINDOW_BENCH_COUNTS_ALLOCATIONS)
    state.counters["allocs"] = static_cast<double>(allocations.load() - allocs0) / frames;
#else
    (void)allocs0;
#endif
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count() / frames;
    state.counters["cpu_%"] = cpu / kFrameSeconds * 100;
    state.counters["wall_%"] = wall / kFrameSeconds * 100;
    // How the frames reached the window, as shares of the frames.
    const auto& after = city.counts();
    state.counters["whole_%"] = static_cast<double>(after.drawnWhole - before.drawnWhole) / frames * 100;
    state.counters["in_part_%"] = static_cast<double>(after.drawnInPart - before.drawnInPart) / frames * 100;
    // How many times over a frame drawn whole covers the window.
    if (after.drawnWhole > before.drawnWhole) {
        const Size px = static_cast<const sdl::WindowBackend&>(d.getBackend()).drawableSize();
        state.counters["overdraw"] = static_cast<double>(after.pixelsDrawnWhole - before.pixelsDrawnWhole) /
                                     static_cast<double>(after.drawnWhole - before.drawnWhole) /
                                     std::max(1.0, static_cast<double>(px.width * px.height));
        state.counters["runs"] = static_cast<double>(after.runsDrawnWhole - before.runsDrawnWhole) /
                                 static_cast<double>(after.drawnWhole - before.drawnWhole);
    }
    if (change == Change::AllOfIt) wholeFrameShares()[rendererName(software)] = cpu / kFrameSeconds * 100;
    // The next run finds the page as it was.
    city.base()->setPosition(at);
    if (change == Change::Small) effect->removeFromParent();
    d.mainLoop(kFrameSeconds);
}

// The whole page drawn every frame.
void BM_WindowCityFrame(benchmark::State& state) { runFrames(state, false, Change::AllOfIt); }
BENCHMARK(BM_WindowCityFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// One small effect moving: only its part of the window is drawn again.
void BM_WindowCityEffectFrame(benchmark::State& state) { runFrames(state, false, Change::Small); }
BENCHMARK(BM_WindowCityEffectFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Nothing changes.
void BM_WindowCityIdleFrame(benchmark::State& state) { runFrames(state, false, Change::None); }
BENCHMARK(BM_WindowCityIdleFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// The whole page on SDL's own software renderer (TANK_SOFTWARE_RENDER=1),
// last: its window replaces the accelerated one.
void BM_WindowCityFrameSoftware(benchmark::State& state) { runFrames(state, true, Change::AllOfIt); }
BENCHMARK(BM_WindowCityFrameSoftware)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);

constexpr double kWholeFrameGoal = 25;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // One connection to the display for the whole program: SDL's video is
    // started here, so a window closing does not take it down and the next
    // window opens on the same connection.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keptWindow().reset();
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    bool met = true;
    for (const auto& [renderer, share] : wholeFrameShares()) {
        std::printf(
            "window_bench: the whole frame took %.1f %% of a frame with the %s renderer (goal: at most %.0f %%): %s\n",
            share, renderer.c_str(), kWholeFrameGoal, share <= kWholeFrameGoal ? "met" : "MISSED");
        met = met && share <= kWholeFrameGoal;
    }
    for (const auto& [renderer, why] : windowFailures()) {
        std::fprintf(stderr, "window_bench: FAILED: no %s window: %s\n", renderer.c_str(), why.c_str());
    }
    return windowFailures().empty() && met ? 0 : 1;
}
