/*
 * Director owns the running scene, the notification node and the per-frame services, and drives
 * them from one main loop. Scene replacement is deferred: a request is parked and applied near the
 * start of the next frame. Nodes released during a frame wait in a pool that is emptied after
 * rendering, so they outlive the code still using them.
 */
#include "engine/Director.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
std::unique_ptr<Director>& instanceSlot() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

Director& Director::getInstance() {
    auto& d = instanceSlot();
    if (!d) d.reset(new Director());
    return *d;
}

// Tears down in order: touches are cancelled while the nodes exist, scenes exit while the services
// do, and the slot is emptied last. Until then, getInstance() called from an exit handler finds
// this director instead of building a new one.
void Director::resetInstance() {
    auto& d = instanceSlot();
    if (!d) return;
    d->touches_->cancelAll();
    if (d->running_) {
        if (d->running_->isRunning()) d->running_->onExit();
        d->running_->cleanup();
    }
    if (d->notification_) {
        if (d->notification_->isRunning()) d->notification_->onExit();
        d->notification_->cleanup();
    }
    d->running_.reset();
    d->next_.reset();
    d->notification_.reset();
    d->scheduler_->unscheduleAll();
    d->actions_->removeAllActions();
    d->events_->removeAllEventListeners();
    d->releasePool_.clear();
    d.reset();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()),
      events_(std::make_unique<Events>()),
      backend_(std::make_shared<HeadlessBackend>()) {}

Director::~Director() = default;

void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    if (running_) running_->onEnter();
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene) {
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // A later request in the same frame overwrites an earlier one, so the last scene wins; null
    // withdraws a pending request.
    next_ = scene;
}

void Director::applyPendingScene() {
    if (!next_) return;
    auto old = running_;
    // running_ already holds the new scene when the old one gets onExit, and the old one finishes
    // its exit before the new one enters.
    running_ = std::move(next_);
    next_.reset();
    touches_->cancelAll();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        releasePool_.push_back(old);
    }
    running_->onEnter();
}

void Director::setNotificationNode(const NodePtr& node) {
    if (notification_) {
        if (notification_->isRunning()) notification_->onExit();
        notification_->cleanup();
    }
    notification_ = node;
    if (notification_ && !notification_->isRunning()) notification_->onEnter();
}

// Outside a frame the node is not pooled, so this reference to it goes away when the call returns.
void Director::releaseAtFrameEnd(NodePtr node) {
    if (inFrame_) releasePool_.push_back(std::move(node));
}

void Director::mainLoop(double dt) {
    inFrame_ = true;
    scheduler_->beginFrame();
    actions_->beginFrame();
    // Time moves before input, scheduled callbacks and actions, so they all see this frame's time.
    Clock::instance().advance(dt);
    TextureCache::getInstance().runAsyncLoads();
    applyPendingScene();
    backend_->pollInput(*this);
    scheduler_->update(dt);
    actions_->update(static_cast<float>(dt));
    runGuarded("render", [&] { backend_->render(*this); });
    // A node dying here may remove others from its destructor, which adds
    // them to the pool: never clear the vector being added to.
    while (!releasePool_.empty()) {
        std::vector<NodePtr> dying = std::move(releasePool_);
        releasePool_.clear();
        dying.clear();
    }
    ++frames_;
    inFrame_ = false;
}

int Director::advance(double seconds) {
    if (seconds <= 0) return 0;
    // Rounds up to whole frames, so more time than asked may pass: with an interval of 0.02, 0.05
    // seconds gives 2.5 and runs 3 frames. The small subtraction keeps a quotient a hair above 3
    // from becoming 4.
    int frames = static_cast<int>(std::ceil(seconds / interval_ - 1e-6));
    for (int i = 0; i < frames; ++i) mainLoop(interval_);
    return frames;
}

void Director::setBackend(std::shared_ptr<Backend> backend) {
    // Null falls back to a headless backend, because the main loop uses backend_ without a check.
    backend_ = backend ? std::move(backend) : std::make_shared<HeadlessBackend>();
}

void Director::dispatchBackKey() { events_->dispatchEvent(kEventKeyBack); }

void Director::dispatchForeground(bool foreground) {
    events_->dispatchEvent(foreground ? kEventEnterForeground : kEventEnterBackground);
}

bool Director::dispatchMouseWheel(const Vec2& location, float steps) { return touches_->wheel(location, steps); }

}  // namespace engine
