// One frame of a busy screen: 5,000 nodes, 500 running actions, 100 node
// timers. A frame is the director's loop step (timers, actions) and a visit
// of the whole tree computing each node's world transform and displayed
// opacity, as a renderer does before it draws. "budget_%" is the share of a
// 30 fps frame (33.3 ms) the work takes; the goal is under 1 %.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

using namespace engine;

constexpr int kNodes = 5000;
constexpr int kActions = 500;
constexpr int kTimers = 100;
constexpr double kFrameSeconds = 1.0 / 30;

struct VisitResult {
    size_t drawn = 0;
    float checksum = 0;
};

// Draw order: children below zero, the node, the rest; hidden subtrees skipped.
void visit(const Node& node, const Affine& parentWorld, float parentOpacity, VisitResult& out) {
    if (!node.isVisible()) return;
    const Affine world = parentWorld * node.nodeToParentTransform();
    const float opacity = parentOpacity * (node.getOpacity() / 255.0f);
    const auto& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(*children[i], world, opacity, out);
    ++out.drawn;  // the node's own draw would go here
    out.checksum += world.tx + world.ty + opacity;
    for (; i < children.size(); ++i) visit(*children[i], world, opacity, out);
}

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
// kNodes nodes in all (the scene itself not counted); leaves get mixed z.
class BusyScreen {
public:
    BusyScreen() {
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
        std::vector<NodePtr> leaves;
        for (size_t i = 0; made < kNodes; ++i, ++made) {
            auto leaf = Node::create();
            leaf->setPosition(pos(rng) / 3, pos(rng) / 5);
            leaf->setContentSize({32, 32});
            leaf->setAnchorPoint({0.5f, 0.5f});
            panels[i % panels.size()]->addChild(leaf, z(rng));
            leaves.push_back(leaf);
        }
        for (int a = 0; a < kActions; ++a) {
            leaves[static_cast<size_t>(a) * leaves.size() / kActions]->runAction(makeAction(a, &ticks_));
        }
        for (int t = 0; t < kTimers; ++t) {
            leaves[leaves.size() - 1 - static_cast<size_t>(t)]->scheduleUpdate([this](float dt) { timerTime_ += dt; });
        }
        d.mainLoop(kFrameSeconds);  // starts everything; sorts the children once
    }
    ~BusyScreen() {
        scene_.reset();
        Director::resetInstance();
    }

    void loopStep() { Director::getInstance().mainLoop(kFrameSeconds); }
    VisitResult visitTree() const {
        VisitResult r;
        visit(*scene_, Affine{}, 1.0f, r);
        return r;
    }
    size_t runningActions() { return Director::getInstance().getActionManager().actionCount(); }

private:
    std::shared_ptr<Scene> scene_;
    int ticks_ = 0;
    double timerTime_ = 0;
};

// Wall time of the timed loop, for the share of the frame budget.
class LoopTimer {
public:
    LoopTimer() : start_(std::chrono::steady_clock::now()) {}
    void report(benchmark::State& state) const {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        double perFrame = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
        state.counters["budget_%"] = perFrame / kFrameSeconds * 100.0;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

void BM_Frame(benchmark::State& state) {
    BusyScreen screen;
    if (screen.runningActions() != kActions) state.SkipWithError("the actions did not all start");
    VisitResult last;
    LoopTimer timer;
    for (auto _ : state) {
        screen.loopStep();
        last = screen.visitTree();
        benchmark::DoNotOptimize(last.checksum);
    }
    timer.report(state);
    state.counters["nodes"] = static_cast<double>(last.drawn);
    state.counters["actions"] = static_cast<double>(screen.runningActions());
}
BENCHMARK(BM_Frame)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The parts of the frame on their own.
void BM_FrameLoopStep(benchmark::State& state) {
    BusyScreen screen;
    LoopTimer timer;
    for (auto _ : state) screen.loopStep();
    timer.report(state);
}
BENCHMARK(BM_FrameLoopStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameVisit(benchmark::State& state) {
    BusyScreen screen;
    LoopTimer timer;
    for (auto _ : state) benchmark::DoNotOptimize(screen.visitTree().checksum);
    timer.report(state);
}
BENCHMARK(BM_FrameVisit)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
