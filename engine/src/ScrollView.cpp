#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr const char* kTimerKey = "scrollview";
// Moves within this many seconds before the release give the release speed.
constexpr double kVelocityWindow = 0.1;
constexpr float kEdgeEpsilon = 0.01f;
}  // namespace

// --- inner container ---

std::shared_ptr<ScrollInnerContainer> ScrollInnerContainer::create() {
    return std::shared_ptr<ScrollInnerContainer>(new ScrollInnerContainer());
}

NodePtr ScrollInnerContainer::createCloneInstance() const { return create(); }

ScrollView::ScrollView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
}

std::shared_ptr<ScrollView> ScrollView::create() {
    auto s = std::shared_ptr<ScrollView>(new ScrollView());
    s->ensureInner();
    return s;
}

void ScrollView::ensureInner() const {
    if (inner_) return;
    // A copy of a scroll view gets the copied container among its children.
    for (const auto& c : Node::getChildren()) {
        if (auto in = std::dynamic_pointer_cast<ScrollInnerContainer>(c)) {
            inner_ = in;
            return;
        }
    }
    auto in = ScrollInnerContainer::create();
    in->setAnchorPoint({0, 0});
    in->setPosition(0, 0);
    in->setContentSize(getContentSize());
    auto* self = const_cast<ScrollView*>(this);
    self->Node::addChild(in, 0);
    inner_ = in;
}

const std::shared_ptr<Layout>& ScrollView::getInnerContainer() const {
    ensureInner();
    return inner_;
}

const Size& ScrollView::getInnerContainerSize() const { return getInnerContainer()->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return getInnerContainer()->getPosition(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    auto& in = getInnerContainer();
    Vec2 before = in->getPosition();
    in->setPosition(position);
    if (!(before == position)) {
        dispatchEvent(EventType::CONTAINER_MOVED);
        dispatchEdgeEvents(before, position);
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    auto& in = getInnerContainer();
    const Size& view = getContentSize();
    Size old = in->getContentSize();
    Vec2 pos = in->getPosition();
    // How far the content's top is above the view's top, and its left edge.
    float topOffset = pos.y + old.height - view.height;
    float leftOffset = pos.x;
    Size n(std::max(view.width, size.width), std::max(view.height, size.height));
    in->setContentSize(n);
    Vec2 np(leftOffset, view.height + topOffset - n.height);
    Vec2 mn = minContainerPosition();
    np.x = std::clamp(np.x, mn.x, 0.0f);
    np.y = std::clamp(np.y, mn.y, 0.0f);
    in->setPosition(np);
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // While a copy is being made the container comes later, with the children.
    if (!inner_) {
        for (const auto& c : Node::getChildren()) {
            if (std::dynamic_pointer_cast<ScrollInnerContainer>(c)) {
                ensureInner();
                break;
            }
        }
    }
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::doLayout() {
    if (inner_) inner_->doLayout();
}

void ScrollView::setDirection(Direction d) {
    direction_ = d;
    auto& in = getInnerContainer();
    in->setPosition(clampPosition(in->getPosition()));
}

Vec2 ScrollView::minContainerPosition() const {
    const Size& view = getContentSize();
    const Size& in = getInnerContainer()->getContentSize();
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollView::axisMask() const {
    switch (direction_) {
        case Direction::VERTICAL:
            return {0, 1};
        case Direction::HORIZONTAL:
            return {1, 0};
        case Direction::BOTH:
            return {1, 1};
        case Direction::NONE:
            break;
    }
    return {0, 0};
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    Vec2 mn = minContainerPosition();
    Vec2 mask = axisMask();
    Vec2 out = p;
    if (mask.x != 0) out.x = std::clamp(p.x, mn.x, 0.0f);
    if (mask.y != 0) out.y = std::clamp(p.y, mn.y, 0.0f);
    return out;
}

// --- children ---

void ScrollView::addChild(const NodePtr& child) { getInnerContainer()->addChild(child); }
void ScrollView::addChild(const NodePtr& child, int z) { getInnerContainer()->addChild(child, z); }
void ScrollView::addChild(const NodePtr& child, int z, int tag) { getInnerContainer()->addChild(child, z, tag); }
void ScrollView::addChild(const NodePtr& child, int z, const std::string& name) {
    getInnerContainer()->addChild(child, z, name);
}
void ScrollView::removeChild(const NodePtr& child, bool cleanup) { getInnerContainer()->removeChild(child, cleanup); }
void ScrollView::removeAllChildren(bool cleanup) { getInnerContainer()->removeAllChildren(cleanup); }
NodePtr ScrollView::getChildByName(std::string_view name) const { return getInnerContainer()->getChildByName(name); }
NodePtr ScrollView::getChildByTag(int tag) const { return getInnerContainer()->getChildByTag(tag); }
const std::vector<NodePtr>& ScrollView::getChildren() const { return getInnerContainer()->getChildren(); }

// --- events ---

void ScrollView::dispatchEvent(EventType e) {
    if (!eventCallback_) return;
    auto cb = eventCallback_;
    cb(this, e);
}

void ScrollView::dispatchEdgeEvents(const Vec2& before, const Vec2& after) {
    Vec2 mn = minContainerPosition();
    Vec2 mask = axisMask();
    auto reached = [](float b, float a, float edge) {
        return std::fabs(a - edge) < kEdgeEpsilon && std::fabs(b - edge) >= kEdgeEpsilon;
    };
    if (mask.y != 0 && mn.y < 0) {
        if (reached(before.y, after.y, mn.y)) dispatchEvent(EventType::SCROLL_TO_TOP);
        if (reached(before.y, after.y, 0)) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (mask.x != 0 && mn.x < 0) {
        if (reached(before.x, after.x, 0)) dispatchEvent(EventType::SCROLL_TO_LEFT);
        if (reached(before.x, after.x, mn.x)) dispatchEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::moveInnerContainer(const Vec2& delta) {
    auto& in = getInnerContainer();
    Vec2 before = in->getPosition();
    Vec2 after = clampPosition(before + delta);
    if (after == before) return;
    in->setPosition(after);
    dispatchEvent(EventType::SCROLLING);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEdgeEvents(before, after);
}

// --- jumps ---

void ScrollView::jumpToTop() {
    Vec2 p = getInnerContainerPosition();
    moveInnerContainer({0, minContainerPosition().y - p.y});
}

void ScrollView::jumpToBottom() { moveInnerContainer({0, -getInnerContainerPosition().y}); }

void ScrollView::jumpToLeft() { moveInnerContainer({-getInnerContainerPosition().x, 0}); }

void ScrollView::jumpToRight() {
    Vec2 p = getInnerContainerPosition();
    moveInnerContainer({minContainerPosition().x - p.x, 0});
}

void ScrollView::jumpToTopLeft() {
    Vec2 p = getInnerContainerPosition();
    moveInnerContainer({-p.x, minContainerPosition().y - p.y});
}

void ScrollView::jumpToBottomRight() {
    Vec2 p = getInnerContainerPosition();
    moveInnerContainer({minContainerPosition().x - p.x, -p.y});
}

void ScrollView::jumpToPercentVertical(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    float minY = minContainerPosition().y;
    float y = minY - minY * percent / 100.0f;
    moveInnerContainer({0, y - getInnerContainerPosition().y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    float x = minContainerPosition().x * percent / 100.0f;
    moveInnerContainer({x - getInnerContainerPosition().x, 0});
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    jumpToPercentHorizontal(percent.x);
    jumpToPercentVertical(percent.y);
}

float ScrollView::getScrolledPercentVertical() const {
    float minY = minContainerPosition().y;
    if (minY >= 0) return 0;
    return (getInnerContainerPosition().y - minY) / -minY * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minContainerPosition().x;
    if (minX >= 0) return 0;
    return getInnerContainerPosition().x / minX * 100.0f;
}

// --- animated scrolls ---

void ScrollView::scrollToTop(float s, bool att) {
    scrollToPosition({getInnerContainerPosition().x, minContainerPosition().y}, s, att);
}
void ScrollView::scrollToBottom(float s, bool att) { scrollToPosition({getInnerContainerPosition().x, 0}, s, att); }
void ScrollView::scrollToLeft(float s, bool att) { scrollToPosition({0, getInnerContainerPosition().y}, s, att); }
void ScrollView::scrollToRight(float s, bool att) {
    scrollToPosition({minContainerPosition().x, getInnerContainerPosition().y}, s, att);
}
void ScrollView::scrollToPercentVertical(float percent, float s, bool att) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    float minY = minContainerPosition().y;
    scrollToPosition({getInnerContainerPosition().x, minY - minY * percent / 100.0f}, s, att);
}
void ScrollView::scrollToPercentHorizontal(float percent, float s, bool att) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    scrollToPosition({minContainerPosition().x * percent / 100.0f, getInnerContainerPosition().y}, s, att);
}

void ScrollView::scrollToPosition(const Vec2& position, float seconds, bool attenuated) {
    startAutoScroll(position, seconds, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& destination, float seconds, bool attenuated) {
    inertia_ = false;
    Vec2 to = clampPosition(destination);
    if (!(seconds > 0)) {
        autoScrolling_ = false;
        moveInnerContainer(to - getInnerContainerPosition());
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = getInnerContainerPosition();
    autoTo_ = to;
    autoTime_ = seconds;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    ensureTimer();
}

void ScrollView::startInertia(const Vec2& velocity) {
    autoScrolling_ = false;
    velocity_ = velocity;
    inertia_ = true;
    ensureTimer();
}

void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    inertia_ = false;
    velocity_ = {};
    if (timerOn_) {
        unschedule(kTimerKey);
        timerOn_ = false;
    }
}

void ScrollView::ensureTimer() {
    if (timerOn_ && Director::getInstance().getScheduler().isScheduled(kTimerKey, this)) return;
    schedule([this](float dt) { update(dt); }, 0, kTimerKey);
    timerOn_ = true;
}

void ScrollView::update(float dt) {
    NodePtr hold = shared_from_this();
    bool ended = false;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        float t = std::min(1.0f, autoElapsed_ / autoTime_);
        float e = autoAttenuated_ ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
        Vec2 target = autoFrom_ + (autoTo_ - autoFrom_) * e;
        if (t >= 1.0f) target = autoTo_;
        moveInnerContainer(target - getInnerContainerPosition());
        if (t >= 1.0f) {
            autoScrolling_ = false;
            ended = true;
        }
    } else if (inertia_) {
        Vec2 mask = axisMask();
        Vec2 before = getInnerContainerPosition();
        Vec2 want = before + Vec2(velocity_.x * mask.x, velocity_.y * mask.y) * dt;
        Vec2 got = clampPosition(want);
        moveInnerContainer(got - before);
        // An edge stops the motion on its axis.
        if (std::fabs(got.x - want.x) > kEdgeEpsilon) velocity_.x = 0;
        if (std::fabs(got.y - want.y) > kEdgeEpsilon) velocity_.y = 0;
        velocity_ = velocity_ * std::exp(-decay_ * dt);
        if (velocity_.length() < stopSpeed_) {
            inertia_ = false;
            velocity_ = {};
            ended = true;
        }
    }
    if (!autoScrolling_ && !inertia_ && timerOn_) {
        unschedule(kTimerKey);
        timerOn_ = false;
    }
    if (ended) {
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

// --- touch ---

Vec2 ScrollView::toViewSpace(const Vec2& world) const { return convertToNodeSpace(world); }

void ScrollView::handlePressLogic(Touch& touch) {
    stopAutoScroll();
    tracking_ = true;
    dragging_ = false;
    lastTouch_ = toViewSpace(touch.location);
    dragTotal_ = {};
    samples_.clear();
    samples_.push_back({Clock::instance().now(), {}});
}

void ScrollView::handleMoveLogic(Touch& touch) {
    if (!tracking_) return;
    Vec2 p = toViewSpace(touch.location);
    Vec2 delta = p - lastTouch_;
    if (delta == Vec2()) return;  // the same move seen twice (own listener and a child's)
    lastTouch_ = p;
    dragTotal_ = dragTotal_ + delta;
    Vec2 mask = axisMask();
    Vec2 masked(delta.x * mask.x, delta.y * mask.y);
    if (!dragging_) {
        Vec2 total(dragTotal_.x * mask.x, dragTotal_.y * mask.y);
        if (total.length() <= cancelOffset_) return;
        dragging_ = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
        masked = total;  // the content catches up with the finger
    }
    moveInnerContainer(masked);
    double now = Clock::instance().now();
    samples_.push_back({now, masked});
    while (samples_.size() > 2 && samples_[1].time < now - kVelocityWindow) samples_.pop_front();
}

void ScrollView::handleReleaseLogic(Touch& touch) {
    (void)touch;
    if (!tracking_) return;
    tracking_ = false;
    releaseVelocity_ = {};
    if (!dragging_) return;
    dragging_ = false;
    // Speed over the moves of the last moments: their distance over the time
    // from the move before them to now (at least one frame).
    double now = Clock::instance().now();
    Vec2 dist;
    double since = now;
    for (size_t i = 1; i < samples_.size(); ++i) {
        if (samples_[i].time < now - kVelocityWindow) continue;
        dist = dist + samples_[i].delta;
        since = std::min(since, samples_[i - 1].time);
    }
    double span = std::max(now - since, Director::getInstance().getAnimationInterval());
    samples_.clear();
    releaseVelocity_ = dist * static_cast<float>(1.0 / span);
    dispatchEvent(EventType::SCROLLING_ENDED);
    if (inertiaEnabled_ && releaseVelocity_.length() > stopSpeed_) startInertia(releaseVelocity_);
}

bool ScrollView::onTouchBegan(Touch& touch) {
    if (!Layout::onTouchBegan(touch)) return false;
    handlePressLogic(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch& touch) {
    Layout::onTouchMoved(touch);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch& touch) {
    NodePtr hold = shared_from_this();
    handleReleaseLogic(touch);
    Layout::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(Touch& touch) {
    NodePtr hold = shared_from_this();
    handleReleaseLogic(touch);
    Layout::onTouchCancelled(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) {
    if (!isTouchEnabled() || !isEnabled()) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    NodePtr hold = shared_from_this();
    switch (event) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            handleMoveLogic(touch);
            if (dragging_ && sender) sender->setHighlighted(false);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

void ScrollView::onExit() {
    tracking_ = false;
    dragging_ = false;
    Layout::onExit();
}

// --- copies ---

NodePtr ScrollView::createCloneInstance() const { return std::shared_ptr<ScrollView>(new ScrollView()); }

void ScrollView::copyPropertiesTo(Node& target) const {
    Layout::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<ScrollView*>(&target)) {
        t->direction_ = direction_;
        t->bounce_ = bounce_;
        t->inertiaEnabled_ = inertiaEnabled_;
        t->decay_ = decay_;
        t->stopSpeed_ = stopSpeed_;
        t->cancelOffset_ = cancelOffset_;
    }
}

}  // namespace engine
