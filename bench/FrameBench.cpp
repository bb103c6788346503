// One frame of a busy screen, at 10,000 to 100,000 nodes, with a running
// action on every tenth node and a node timer on every fiftieth. A frame is
// the director's loop step (timers, actions) and the engine's visit of the
// whole tree (DrawOrder): each node's world transform and displayed opacity,
// then the nodes in view in draw order, as a renderer walks them before it
// draws. "budget_%" is the share of a 30 fps frame (33.3 ms) the work takes;
// the goal is under 1 % at 10,000 nodes, which the program checks (Goals.h).
//
// "x_flat" compares the frame with a flat loop doing the same work over
// arrays: the same nodes in draw order with their properties, each world
// transform and opacity computed from the parent's, the same number of
// actions moving, turning, fading, scaling or tinting their node, and of
// timers counting time. What the engine adds (a tree of shared nodes, the
// scheduler's and action manager's bookkeeping, the guards around every
// callback) is the ratio; the goal, checked too, is at most 4 at 100,000 nodes. The two
// take turns in the same loop, four frames each, timed on the thread's CPU
// clock, so a loaded machine slows both alike. "x_per_node_vs_10k" is the cost per node
// against the 10,000-node run: 1 when the cost grows linearly.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Goals.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/DrawOrder.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

constexpr double kFrameSeconds = 1.0 / 30;
constexpr float kPi = 3.14159265358979323846f;

struct VisitResult {
    size_t drawn = 0;
    float checksum = 0;
};

std::shared_ptr<Action> makeAction(int kind, int* ticks) {
    switch (kind % 5) {
        case 0:
            return RepeatForever::create(Sequence::create(MoveBy::create(1, {20, 0}), MoveBy::create(1, {-20, 0})));
        case 1:
            return RepeatForever::create(RotateBy::create(2, 360));
        case 2:
            return RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255)));
        case 3:
            return RepeatForever::create(
                EaseSineInOut::create(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1))));
        default:
            return RepeatForever::create(Sequence::create(TintTo::create(0.4f, 200, 100, 50), DelayTime::create(0.2f),
                                                          TintTo::create(0.4f, 255, 255, 255),
                                                          CallFunc::create([ticks] { ++*ticks; })));
    }
}

// A scene of 10 layers, 10 panels each, and leaves under the panels up to
// `nodes` nodes in all (the scene itself not counted); leaves get mixed z.
class BusyScreen {
public:
    explicit BusyScreen(int nodes) : nodes_(nodes), actions_(nodes / 10), timers_(nodes / 50) {
        Director::resetInstance();
        Clock::instance().useVirtualTime();
        auto& d = Director::getInstance();
        d.setAnimationInterval(kFrameSeconds);
        scene_ = Scene::create();
        d.runWithScene(scene_);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(0, 600);
        std::uniform_int_distribution<int> z(-2, 2);
        std::vector<NodePtr> panels;
        int made = 0;
        for (int l = 0; l < 10; ++l) {
            auto layer = Node::create();
            layer->setPosition(pos(rng) / 10, pos(rng) / 10);
            scene_->addChild(layer);
            ++made;
            for (int p = 0; p < 10; ++p) {
                auto panel = Node::create();
                panel->setPosition(pos(rng), pos(rng));
                panel->setContentSize({200, 120});
                panel->setAnchorPoint({0.5f, 0.5f});
                layer->addChild(panel);
                panels.push_back(panel);
                ++made;
            }
        }
        for (size_t i = 0; made < nodes_; ++i, ++made) {
            auto leaf = Node::create();
            leaf->setPosition(pos(rng) / 3, pos(rng) / 5);
            leaf->setContentSize({32, 32});
            leaf->setAnchorPoint({0.5f, 0.5f});
            panels[i % panels.size()]->addChild(leaf, z(rng));
            leaves_.push_back(leaf);
        }
        for (int a = 0; a < actions_; ++a) {
            leaves_[static_cast<size_t>(a) * leaves_.size() / static_cast<size_t>(actions_)]->runAction(
                makeAction(a, &ticks_));
        }
        for (int t = 0; t < timers_; ++t) {
            leaves_[leaves_.size() - 1 - static_cast<size_t>(t)]->scheduleUpdate(
                [this](float dt) { timerTime_ += dt; });
        }
        d.mainLoop(kFrameSeconds);  // starts everything; sorts the children once
    }
    ~BusyScreen() {
        leaves_.clear();
        scene_.reset();
        Director::resetInstance();
    }

    void loopStep() { Director::getInstance().mainLoop(kFrameSeconds); }
    VisitResult visitTree() {
        const Size design = Director::getInstance().getVisibleSize();
        const Rect view(0, 0, design.width, design.height);
        order_.update(*scene_, Affine{}, &view);
        VisitResult r;
        order_.forEachDrawn([&](size_t i) {
            ++r.drawn;  // the node's own draw would go here
            const Affine& w = order_.world(i);
            r.checksum += w.tx + w.ty + order_.opacity(i);
        });
        return r;
    }
    // Still the director's running screen (another benchmark may have reset it).
    bool current() const { return Director::getInstance().getRunningScene() == scene_; }
    int nodes() const { return nodes_; }
    uint64_t flattenings() const { return order_.rebuilds(); }
    size_t runningActions() { return Director::getInstance().getActionManager().actionCount(); }
    const std::shared_ptr<Scene>& scene() const { return scene_; }
    int actions() const { return actions_; }
    int timers() const { return timers_; }

private:
    int nodes_;
    int actions_;
    int timers_;
    std::shared_ptr<Scene> scene_;
    std::vector<NodePtr> leaves_;
    DrawOrder order_;
    int ticks_ = 0;
    double timerTime_ = 0;
};

// A screen is costly to build at 100,000 nodes, and the library runs a
// benchmark several times: the last one built is kept while it is current.
// (Never destroyed: it would reset a director gone by then.)
BusyScreen& busyScreen(int nodes) {
    static auto* kept = new std::unique_ptr<BusyScreen>;
    if (!*kept || (*kept)->nodes() != nodes || !(*kept)->current()) {
        kept->reset();
        *kept = std::make_unique<BusyScreen>(nodes);
    }
    return **kept;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same screen as arrays: nodes in draw order with their parent's index,
// actions as (node, kind, time), timers as counters.
class FlatScreen {
public:
    explicit FlatScreen(const BusyScreen& screen) {
        add(*screen.scene(), -1);
        for (int a = 0; a < screen.actions(); ++a) {
            actions_.push_back({static_cast<int>(1 + static_cast<size_t>(a) * (nodes_.size() - 1) /
                                                         static_cast<size_t>(screen.actions())),
                                a % 5, 0});
        }
        timers_.assign(static_cast<size_t>(screen.timers()), 0);
        world_.resize(nodes_.size());
        opacity_.resize(nodes_.size());
    }

    // The loop step's work and the visit's, as a flat loop would do them.
    float frame(float dt) {
        for (auto& a : actions_) {
            // An interpolation of a node property, as a running action does.
            a.time += dt;
            float t = std::fmod(a.time, 1.0f);
            Flat& n = nodes_[static_cast<size_t>(a.node)];
            switch (a.kind) {
                case 0:
                    n.x = n.x0 + 20 * (t < 0.5f ? t * 2 : 2 - t * 2);
                    break;
                case 1:
                    n.rotation = 360 * t;
                    break;
                case 2:
                    n.opacity = static_cast<uint8_t>(255 - 155 * t);
                    break;
                case 3:
                    n.scaleX = n.scaleY = 1 + 0.2f * (0.5f - 0.5f * std::cos(kPi * t));
                    break;
                default:
                    n.r = static_cast<uint8_t>(255 - 55 * t);
                    break;
            }
        }
        for (auto& t : timers_) t += dt;
        float checksum = 0;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Flat& n = nodes_[i];
            float cs = 1.0f, sn = 0.0f;
            if (n.rotation != 0) {
                float rad = -n.rotation * kPi / 180.0f;
                cs = std::cos(rad);
                sn = std::sin(rad);
            }
            float ax = n.ax * n.w, ay = n.ay * n.h;
            Affine local;
            local.a = cs * n.scaleX;
            local.b = sn * n.scaleX;
            local.c = -sn * n.scaleY;
            local.d = cs * n.scaleY;
            local.tx = n.x - (local.a * ax + local.c * ay);
            local.ty = n.y - (local.b * ax + local.d * ay);
            const bool root = n.parent < 0;
            world_[i] = root ? local : world_[static_cast<size_t>(n.parent)] * local;
            opacity_[i] = (root ? 1.0f : opacity_[static_cast<size_t>(n.parent)]) * (n.opacity / 255.0f);
            checksum += world_[i].tx + world_[i].ty + opacity_[i];
        }
        return checksum;
    }
    size_t nodes() const { return nodes_.size(); }

private:
    struct Flat {
        int parent;
        float x, y, x0, ax, ay, w, h, scaleX, scaleY, rotation;
        uint8_t opacity, r;
    };
    struct FlatAction {
        int node, kind;
        float time;
    };
    void add(const Node& n, int parent) {
        const int self = static_cast<int>(nodes_.size());
        nodes_.push_back({parent, n.getPositionX(), n.getPositionY(), n.getPositionX(), n.getAnchorPoint().x,
                          n.getAnchorPoint().y, n.getContentSize().width, n.getContentSize().height, n.getScaleX(),
                          n.getScaleY(), n.getRotation(), n.getOpacity(), n.getColor().r});
        for (const auto& c : n.getChildren()) add(*c, self);
    }
    std::vector<Flat> nodes_;
    std::vector<FlatAction> actions_;
    std::vector<float> timers_;
    std::vector<Affine> world_;
    std::vector<float> opacity_;
};

// Wall time of the timed loop, for the share of the frame budget.
class LoopTimer {
public:
    LoopTimer() : start_(std::chrono::steady_clock::now()) {}
    double perFrame(benchmark::State& state) const {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    }
    void report(benchmark::State& state) const { state.counters["budget_%"] = perFrame(state) / kFrameSeconds * 100.0; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Frames each side runs in a row.
constexpr int kBlock = 4;

// Seconds a node of the 10,000-node frame took, for the linearity check.
std::map<int, double>& perNodeRuns() {
    static std::map<int, double> runs;
    return runs;
}

void BM_Frame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    BusyScreen& screen = busyScreen(nodes);
    if (screen.runningActions() != static_cast<size_t>(screen.actions())) {
        state.SkipWithError("the actions did not all start");
        return;
    }
    FlatScreen flat(screen);
    VisitResult last;
    double engine = 0, matched = 0, flatTime = 0;
    int frame = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        screen.loopStep();
        last = screen.visitTree();
        benchmark::DoNotOptimize(last.checksum);
        engine += threadSeconds() - t0;
        // As many flat frames, a few at a time: each side runs some frames
        // in a row, as a game's frames follow one another.
        if (++frame % kBlock == 0) {
            const double t1 = threadSeconds();
            for (int i = 0; i < kBlock; ++i) benchmark::DoNotOptimize(flat.frame(static_cast<float>(kFrameSeconds)));
            flatTime += threadSeconds() - t1;
            matched = engine;  // the engine's time over the frames both ran
        }
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double perFrame = engine / frames;
    state.counters["budget_%"] = perFrame / kFrameSeconds * 100.0;
    state.counters["x_flat"] = flatTime > 0 ? matched / flatTime : 0;
    const double perNode = perFrame / nodes;
    if (nodes == 10000) perNodeRuns()[nodes] = perNode;
    if (auto it = perNodeRuns().find(10000); it != perNodeRuns().end() && it->second > 0) {
        state.counters["x_per_node_vs_10k"] = perNode / it->second;
    }
    if (nodes == 10000) bench::goalAtMost("frame at 10,000 nodes, % of a frame", perFrame / kFrameSeconds * 100.0, 1);
    if (nodes == 100000) bench::goalAtMost("frame at 100,000 nodes, times the flat loop", state.counters["x_flat"], 4);
    state.counters["drawn"] = static_cast<double>(last.drawn);
    state.counters["actions"] = static_cast<double>(screen.runningActions());
}
BENCHMARK(BM_Frame)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The parts of the frame on their own.
void BM_FrameLoopStep(benchmark::State& state) {
    BusyScreen& screen = busyScreen(static_cast<int>(state.range(0)));
    LoopTimer timer;
    for (auto _ : state) screen.loopStep();
    timer.report(state);
}
BENCHMARK(BM_FrameLoopStep)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameVisit(benchmark::State& state) {
    BusyScreen& screen = busyScreen(static_cast<int>(state.range(0)));
    LoopTimer timer;
    const uint64_t flattened = screen.flattenings();
    for (auto _ : state) benchmark::DoNotOptimize(screen.visitTree().checksum);
    timer.report(state);
    // The tree keeps its shape: it is flattened once, not every frame.
    state.counters["flattened"] = static_cast<double>(screen.flattenings() - flattened);
}
BENCHMARK(BM_FrameVisit)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The flat loop alone, for reference.
void BM_FrameFlat(benchmark::State& state) {
    BusyScreen& screen = busyScreen(static_cast<int>(state.range(0)));
    FlatScreen flat(screen);
    LoopTimer timer;
    for (auto _ : state) benchmark::DoNotOptimize(flat.frame(static_cast<float>(kFrameSeconds)));
    timer.report(state);
    state.counters["nodes"] = static_cast<double>(flat.nodes());
}
BENCHMARK(BM_FrameFlat)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
