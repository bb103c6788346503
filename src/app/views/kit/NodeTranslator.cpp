/*
 * Animates nodes by handing them sequences of engine actions that end in the caller's callback,
 * except for the endless ones, which take none. The entry points that must hold off input first
 * put a touch blocker on the running scene, and a delay action on the blocker itself takes it away
 * again. The flash is computed frame by frame in a global scheduler job instead. A slide that
 * waits for data is split in two: transUpBefore must come first and leaves a record in the shared
 * slides() list, which transUpBegin looks up by node to raise the window and clean up.
 */
#include "app/views/kit/NodeTranslator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace NodeTranslator {

namespace {

using engine::NodePtr;

// Frame times are sums of rounded fractions of a second.
constexpr double kTimeEpsilon = 1e-5;
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kFlashColor{50, 50, 50};
// Seconds for one flash, split into equal halves: 0.2 s from white to the dark colour and 0.2 s
// back.
constexpr double kFlashCycle = 0.4;
// These come on top of the first cycle, so 5 repeats make six flashes.
constexpr int kLongFlashRepeats = 5;

float visibleHeight() { return engine::Director::getInstance().getVisibleSize().height; }

std::shared_ptr<engine::Scene> runningScene() { return engine::Director::getInstance().getRunningScene(); }

// Invoking an empty std::function throws, so a callback left at its default is skipped here.
void call(const Callback& cb) {
    if (cb) cb();
}

std::shared_ptr<engine::Layout> makeBlocker() {
    auto b = engine::Layout::create();
    b->setName(kInterceptViewName);
    b->setAnchorPoint({0, 0});
    b->setPosition(0, 0);
    b->setContentSize(
        {static_cast<float>(config::CONFIG_SCREEN_WIDTH), static_cast<float>(config::CONFIG_SCREEN_HEIGHT)});
    b->setTouchEnabled(true);
    // Swallowing is what keeps a touch from passing on to the nodes underneath.
    b->setSwallowTouches(true);
    return b;
}

// A blocker on the scene that removes itself after the time, then runs the callback.
std::shared_ptr<engine::Layout> timedBlocker(const NodePtr& scene, float seconds, Callback callback) {
    // Without a scene the callback is dropped as well, not run at once.
    if (!scene) {
        engine::log("NodeTranslator: no running scene for a touch blocker");
        return nullptr;
    }
    auto b = makeBlocker();
    scene->addChild(b, ZORDER_InterceptView);
    // Weak, so that the pending action does not itself keep the blocker alive.
    std::weak_ptr<engine::Layout> weak = b;
    b->runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([weak, callback] {
                                     // The blocker goes before the callback runs, so whatever the
                                     // callback opens is not covered by it.
                                     if (auto self = weak.lock()) self->removeFromParent();
                                     call(callback);
                                 })));
    return b;
}

void block(float seconds) { timedBlocker(runningScene(), seconds, {}); }

// An empty callback still gives a valid action, so the sequences need no special case for it.
engine::FiniteTimeActionPtr endCall(Callback callback) {
    return engine::CallFunc::create([callback] { call(callback); });
}

// State of a deferred slide, kept for its node while the node lives.
struct DeferredSlide {
    // Weak, so the record does not keep a closed window alive; findSlide drops the record once
    // this has expired.
    std::weak_ptr<engine::Node> node;
    // Only compared, never dereferenced. A freed address can be reused, which is why findSlide
    // also checks the weak pointer.
    const engine::Node* raw = nullptr;
    // Set by transUpBegin so that a second call cannot raise the node twice; transUpBefore clears
    // it.
    bool started = false;
    std::weak_ptr<engine::Node> blocker;
    // 0 means that no listener is registered.
    uint64_t exitListener = 0;
};

std::vector<DeferredSlide>& slides() {
    static std::vector<DeferredSlide> s;
    return s;
}

// Each search first purges the records of dead nodes, so the list does not grow with every window
// ever opened. The result points into the vector and holds only until the next push_back or purge,
// so it must not be captured in a callback; look the record up again instead.
DeferredSlide* findSlide(const NodePtr& node) {
    auto& all = slides();
    std::erase_if(all, [](const DeferredSlide& d) { return d.node.expired(); });
    for (auto& d : all) {
        if (d.raw == node.get() && d.node.lock() == node) return &d;
    }
    return nullptr;
}

void removeNode(const std::weak_ptr<engine::Node>& weak) {
    if (auto n = weak.lock()) n->removeFromParent();
}

void flash(const NodePtr& node, Callback callback, int repeats, bool blocking) {
    if (!node) return;
    if (blocking) block(static_cast<float>(kFlashCycle));
    struct Flash {
        std::weak_ptr<engine::Node> node;
        Callback callback;
        int repeats = 0;
        double t = 0;
        engine::Scheduler::Id id = 0;
    };
    // Shared because the job needs its own id to stop itself, and scheduleGlobal returns that id
    // only after the lambda has been built.
    auto f = std::make_shared<Flash>();
    f->node = node;
    f->callback = std::move(callback);
    f->repeats = repeats;
    auto& scheduler = engine::Director::getInstance().getScheduler();
    f->id = scheduler.scheduleGlobal(
        [f](float dt) {
            auto& sched = engine::Director::getInstance().getScheduler();
            auto n = f->node.lock();
            if (!n) {
                sched.unschedule(f->id);
                return;
            }
            f->t += dt;
            const double half = kFlashCycle / 2;
            // Without the tolerance a sum such as 0.399999 would miss the end of the cycle and
            // cost one more frame.
            if (f->t + kTimeEpsilon >= kFlashCycle) {
                if (f->repeats > 0) {
                    --f->repeats;
                    // Restarting at zero drops any overshoot, so each cycle lasts a whole number
                    // of frames and the total can run slightly over repeats + 1 times 0.4 s.
                    f->t = 0;
                    return;
                }
                // The last computed colour is somewhere short of white, so white is set outright.
                n->setColor(kWhite);
                sched.unschedule(f->id);
                call(f->callback);
                return;
            }
            // Linear from base to flash in the first half and back in the second. For 255 and 50,
            // t = 0.1 gives 255 - 205 * 0.1 / 0.2 = 152.5, cut to 152; t = 0.2 gives 50; t = 0.3
            // is back at about 152. The differences are computed as int, so flash - base may be
            // negative.
            auto channel = [&](uint8_t base, uint8_t flash) {
                double v =
                    f->t >= half ? flash + (base - flash) * (f->t - half) / half : base + (flash - base) * f->t / half;
                return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            };
            n->setColor(
                {channel(kWhite.r, kFlashColor.r), channel(kWhite.g, kFlashColor.g), channel(kWhite.b, kFlashColor.b)});
        },
        0);
}

}  // namespace

void transZoomOut(const NodePtr& node, Callback callback) {
    if (!node) return;
    // The sum of the two steps, 0.15 + 0.1. The blocker is timed separately from the node's
    // actions, so a change to one must be made to the other.
    block(0.25f);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f),
                                             endCall(std::move(callback))));
}

void transZoomIn(const NodePtr& node, Callback callback) {
    if (!node) return;
    block(0.2f);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 0.8f),
                                             endCall(std::move(callback))));
}

void transUp(const NodePtr& node, Callback callback) {
    if (!node) return;
    // Read once, so the drop and the rise cover the same distance and the node ends where its
    // caller had placed it.
    const float h = visibleHeight();
    node->setPositionY(node->getPositionY() - h);
    block(0.3f);
    node->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, {0, h}), endCall(std::move(callback))));
}

void transDown(const NodePtr& node, Callback callback) {
    if (!node) return;
    block(0.3f);
    node->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.3f, {0, -visibleHeight()}), endCall(std::move(callback))));
}

void transUpBefore(const NodePtr& node) {
    if (!node) return;
    node->setPositionY(node->getPositionY() - visibleHeight());
    DeferredSlide* slide = findSlide(node);
    if (!slide) {
        slides().push_back({node, node.get(), false, {}, 0});
        // Taken after the push_back, which may move the whole vector.
        slide = &slides().back();
    } else {
        // Prepared again: the earlier blocker must not be left behind.
        removeNode(slide->blocker);
        if (slide->exitListener) node->removeNodeEventListener(slide->exitListener);
    }
    // Holds for new and reused records alike, so a window that has slid in before can be prepared
    // and raised again.
    slide->started = false;
    auto scene = runningScene();
    if (!scene) {
        engine::log("NodeTranslator: no running scene for a touch blocker");
        // The record stays, so transUpBegin can still raise the node. Both fields are cleared
        // because a reused record would otherwise keep the id of the listener just removed.
        slide->blocker.reset();
        slide->exitListener = 0;
        return;
    }
    auto blocker = makeBlocker();
    scene->addChild(blocker, ZORDER_InterceptView);
    std::weak_ptr<engine::Node> weakBlocker = blocker;
    // The window may never get the reply that starts its slide: the blocker
    // goes when the window leaves the scene, and after a bounded wait.
    slide->blocker = weakBlocker;
    slide->exitListener = node->addNodeEventListener([weakBlocker](engine::NodeEvent ev) {
        if (ev == engine::NodeEvent::Exit || ev == engine::NodeEvent::Cleanup) removeNode(weakBlocker);
    });
    // The wait is an action of the blocker itself, so a blocker removed earlier takes the timeout
    // with it and the message is not logged.
    blocker->runAction(engine::Sequence::create(
        engine::DelayTime::create(kDeferredSlideMaxWait), engine::CallFunc::create([weakBlocker] {
            engine::logf("NodeTranslator: a window waited {} s for its data; touches are free again",
                         kDeferredSlideMaxWait);
            removeNode(weakBlocker);
        })));
}

void transUpBegin(const NodePtr& node, Callback callback) {
    if (!node) return;
    DeferredSlide* slide = findSlide(node);
    if (!slide || slide->started) return;
    slide->started = true;
    // Copied out now, because the record may have moved or gone by the time the sequence ends.
    std::weak_ptr<engine::Node> weakBlocker = slide->blocker;
    std::weak_ptr<engine::Node> weakNode = node;
    // Covers the slide itself even when the prepared blocker has already gone after its longest
    // wait.
    block(0.3f);
    node->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, {0, visibleHeight()}),
                                             engine::CallFunc::create([weakBlocker, weakNode, callback] {
                                                 removeNode(weakBlocker);
                                                 if (auto n = weakNode.lock()) {
                                                     // Other windows may have changed the list during the
                                                     // slide, so the record is searched for again.
                                                     // Zeroing the id keeps a later transUpBefore from
                                                     // removing the same listener twice.
                                                     if (DeferredSlide* s = findSlide(n); s && s->exitListener) {
                                                         n->removeNodeEventListener(s->exitListener);
                                                         s->exitListener = 0;
                                                     }
                                                 }
                                                 call(callback);
                                             })));
}

void btnEffect(const NodePtr& node, Callback callback) {
    if (!node) return;
    block(0.22f);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.12f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f),
                                             endCall(std::move(callback))));
}

void transMove(const NodePtr& node, const engine::Vec2& from, const engine::Vec2& to, Callback callback) {
    if (!node) return;
    node->setPosition(from);
    // Shrinks in place first; the growth and the move then run side by side, so the whole takes
    // 0.2 + 0.2 = 0.4 s.
    node->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 0.8f),
        engine::Spawn::create(engine::ScaleTo::create(0.2f, 1.0f), engine::MoveTo::create(0.2f, to)),
        endCall(std::move(callback))));
}

void transMoveBy(const NodePtr& node, float seconds, const engine::Vec2& offset, Callback callback) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::MoveBy::create(seconds, offset), endCall(std::move(callback))));
}

void transAlphaOnce(const NodePtr& node, bool opening, Callback callback) {
    if (!node) return;
    node->runAction(
        engine::Sequence::create(engine::FadeTo::create(0.5f, opening ? 255 : 0), endCall(std::move(callback))));
}

void transAlpha(const NodePtr& node) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(0.6f, 155, 155, 155), engine::TintTo::create(0.6f, 255, 255, 255))));
}

engine::Action* transColorLoop(const NodePtr& node) {
    if (!node) return nullptr;
    return node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(0.5f, 247, 102, 12), engine::TintTo::create(0.5f, 255, 255, 255))));
}

void transUpAndDown(const NodePtr& node, float angle) {
    if (!node) return;
    // The angle is measured from the vertical, so the sine gives x and the cosine y: pi/6 gives
    // about (15, 26). The way back is the same offset negated, which keeps the bob from drifting.
    const engine::Vec2 offset{30 * std::sin(angle), 30 * std::cos(angle)};
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.4f, offset), engine::MoveBy::create(0.4f, offset * -1.0f))));
}

void changeColor(const NodePtr& node, Callback callback) { flash(node, std::move(callback), 0, true); }

void bigchangeColor(const NodePtr& node, Callback callback) {
    flash(node, std::move(callback), kLongFlashRepeats, false);
}

std::shared_ptr<engine::Widget> showInterceptView(float seconds, Callback callback,
                                                  const std::shared_ptr<engine::Scene>& scene) {
    auto target = scene ? scene : runningScene();
    return timedBlocker(target, seconds, std::move(callback));
}

engine::Scheduler::Id deltaDo(float seconds, Callback callback) {
    return engine::Director::getInstance().getScheduler().scheduleGlobalOnce([callback](float) { call(callback); },
                                                                             seconds);
}

engine::Scheduler::Id deltaDo(float seconds, Callback callback, std::weak_ptr<engine::Node> owner) {
    return deltaDo(seconds, [callback = std::move(callback), owner = std::move(owner)] {
        // Checked when the delay has passed, not when the call is made, so an owner that left and
        // came back in time still gets it. The locked pointer also keeps the owner alive while the
        // callback runs.
        auto n = owner.lock();
        if (n && n->isRunning()) call(callback);
    });
}

size_t interceptViewCount(const NodePtr& scene) {
    if (!scene) return 0;
    size_t count = 0;
    for (const auto& c : scene->getChildren()) {
        // Name and z-order must both match, and only direct children of the scene are looked at.
        if (c->getName() == kInterceptViewName && c->getLocalZOrder() == ZORDER_InterceptView) ++count;
    }
    return count;
}

}  // namespace NodeTranslator
