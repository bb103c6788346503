/*
 * Shows a container larger than the view through a clipped window, and moves or zooms it by touch,
 * wheel, timer or direct call. Touches arrive by two routes and meet in fingerDown, fingerMoved
 * and fingerUp, which choose between a one-finger drag and a two-finger pinch. Drags, jumps,
 * inertia and animated scrolls end in moveInnerContainer, which clamps the position and sends the
 * events; zooming ends in applyZoom. One timer calls update while an animated scroll or inertia
 * runs. zoom_ mirrors the container's scale, so the two must change together.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Animated scrolls and inertia share this key, so a single timer serves both.
constexpr const char* kTimerKey = "scrollview";
// Moves within this many seconds before the release give the release speed.
constexpr double kVelocityWindow = 0.1;
// Serves both to tell that an edge has been reached and to tell that clamping cut an inertia step
// short.
constexpr float kEdgeEpsilon = 0.01f;
// A wheel notch zooms by this factor.
constexpr float kWheelZoomStep = 1.1f;
// An animated scroll within this of its time has arrived (the frame times
// add up in floats).
constexpr float kTimeEpsilon = 1e-4f;
// Two fingers this close (view points) count as this far apart.
constexpr float kMinPinchDistance = 1.0f;
// No zoom goes below this, whatever the sizes.
constexpr float kSmallestZoom = 0.01f;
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
    // Done here and not in the constructor, because createCloneInstance() uses the constructor too
    // and its container arrives with the copied children.
    s->ensureInner();
    return s;
}

// Const because the getters create the container on demand. The search must use
// Node::getChildren(): the view's own getChildren() asks for the container and would come straight
// back here.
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
    // With the anchor at the origin the position is the container's lower left corner, which the
    // clamping and zoom arithmetic relies on.
    in->setAnchorPoint({0, 0});
    in->setPosition(0, 0);
    in->setContentSize(getContentSize());
    auto* self = const_cast<ScrollView*>(this);
    // The qualified call puts the container under the view itself. ScrollView::addChild would ask
    // for the container, which is not set yet, and recurse.
    self->Node::addChild(in, 0);
    inner_ = in;
}

const std::shared_ptr<Layout>& ScrollView::getInnerContainer() const {
    ensureInner();
    return inner_;
}

const Size& ScrollView::getInnerContainerSize() const { return getInnerContainer()->getContentSize(); }

// The container's content size is unscaled; what it covers in the view is that size times zoom_.
Size ScrollView::getScaledInnerContainerSize() const {
    const Size& in = getInnerContainerSize();
    return {in.width * zoom_, in.height * zoom_};
}

const Vec2& ScrollView::getInnerContainerPosition() const { return getInnerContainer()->getPosition(); }

// Places the container exactly where asked, without clamping, and sends no SCROLLING event, unlike
// moveInnerContainer.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    auto& in = getInnerContainer();
    Vec2 before = in->getPosition();
    in->setPosition(position);
    if (!(before == position)) {
        dispatchEvent(EventType::CONTAINER_MOVED);
        dispatchEdgeEvents(before, position);
    }
}

// Resizes the content while keeping its top left corner where it is in the view, as far as the
// limits allow. With a view 100 high, content growing from 200 to 300 at y -100 has a top offset
// of 0 and moves to y = 100 + 0 - 300 = -200, so the top stays in sight.
void ScrollView::setInnerContainerSize(const Size& size) {
    auto& in = getInnerContainer();
    const Size& view = getContentSize();
    Size old = in->getContentSize();
    Vec2 pos = in->getPosition();
    // How far the content's top is above the view's top, and its left edge.
    float topOffset = pos.y + old.height * zoom_ - view.height;
    float leftOffset = pos.x;
    // Content is never made smaller than the view, so a small request still fills it.
    Size n(std::max(view.width, size.width), std::max(view.height, size.height));
    // The size must be set before clampZoom and minContainerPosition, which both read it.
    in->setContentSize(n);
    // The new size may need a larger zoom to cover the view.
    float z = clampZoom(zoom_);
    bool zoomed = z != zoom_;
    zoom_ = z;
    in->setScale(z);
    Vec2 np(leftOffset, view.height + topOffset - n.height * z);
    Vec2 mn = minContainerPosition();
    // Both axes are clamped whatever the direction, since a smaller size could uncover the view on
    // a locked axis too. The move itself sends no event.
    np.x = std::clamp(np.x, mn.x, 0.0f);
    np.y = std::clamp(np.y, mn.y, 0.0f);
    in->setPosition(np);
    if (zoomed) dispatchEvent(EventType::ZOOMED);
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
    // Handing the container its own size again enlarges it to the new view where needed and renews
    // the zoom and position limits.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::doLayout() {
    if (inner_) inner_->doLayout();
}

// Brings the container into range on the axes the new direction scrolls, without sending events.
void ScrollView::setDirection(Direction d) {
    direction_ = d;
    auto& in = getInnerContainer();
    in->setPosition(clampPosition(in->getPosition()));
}

// Lowest position at which the content still reaches the view's right and top edges; the highest
// is 0. A view 100 wide over content 150 wide at zoom 2 gives 100 - 300 = -200. Content that fits
// gives 0, so the result is never above 0, as the std::clamp calls require.
Vec2 ScrollView::minContainerPosition() const {
    const Size& view = getContentSize();
    Size in = getScaledInnerContainerSize();
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

// Holds 1 for an axis that scrolls and 0 for a locked one, so multiplying a movement by it drops
// the locked part.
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

// Limits the scrolling axes only. A locked axis passes through as given, so a caller that wants it
// to stay must pass its present value.
Vec2 ScrollView::clampPosition(const Vec2& p) const {
    Vec2 mn = minContainerPosition();
    Vec2 mask = axisMask();
    Vec2 out = p;
    if (mask.x != 0) out.x = std::clamp(p.x, mn.x, 0.0f);
    if (mask.y != 0) out.y = std::clamp(p.y, mn.y, 0.0f);
    return out;
}

// Used for zooming, which can shift the content on a locked axis as well; both axes must therefore
// be limited.
Vec2 ScrollView::clampToCover(const Vec2& p) const {
    Vec2 mn = minContainerPosition();
    return {std::clamp(p.x, mn.x, 0.0f), std::clamp(p.y, mn.y, 0.0f)};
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
// Lists the container's children, as the other child methods work on them. The view's own
// children, the container among them, come from Node::getChildren().
const std::vector<NodePtr>& ScrollView::getChildren() const { return getInnerContainer()->getChildren(); }

// --- events ---

void ScrollView::dispatchEvent(EventType e) {
    if (!eventCallback_) return;
    // The copy keeps the function alive if the callback replaces or clears eventCallback_ while it
    // runs.
    auto cb = eventCallback_;
    cb(this, e);
}

// Reports an edge on arrival only: the new position must be within the tolerance and the old one
// outside it. With a lowest y of -200, going from -150 to -200 reports the top, and a later move
// that stays at -200 reports nothing. An axis without room to scroll is skipped, since its two
// edges coincide.
void ScrollView::dispatchEdgeEvents(const Vec2& before, const Vec2& after) {
    Vec2 mn = minContainerPosition();
    Vec2 mask = axisMask();
    auto reached = [](float b, float a, float edge) {
        return std::fabs(a - edge) < kEdgeEpsilon && std::fabs(b - edge) >= kEdgeEpsilon;
    };
    if (mask.y != 0 && mn.y < 0) {
        // y grows upwards, so the container at its lowest shows the top of the content.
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
    // Pushing against an edge changes nothing after clamping and so sends no events.
    if (after == before) return;
    in->setPosition(after);
    dispatchEvent(EventType::SCROLLING);
    dispatchEvent(EventType::CONTAINER_MOVED);
    dispatchEdgeEvents(before, after);
}

// --- jumps ---

void ScrollView::jumpToTop() {
    // The jumps turn their target into a distance, so they share the clamping and events of
    // moveInnerContainer. A distance of 0 leaves the other axis alone.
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

// Maps 0 percent to the left and top, 100 to the right and bottom. The vertical term runs the
// other way because the top is the lowest y: with limits of -200 and -400, 25 percent on both axes
// gives x = -50 and y = -400 + 100 = -300.
Vec2 ScrollView::positionForPercent(const Vec2& percent) const {
    Vec2 mn = minContainerPosition();
    return {mn.x * percent.x / 100.0f, mn.y - mn.y * percent.y / 100.0f};
}

Vec2 ScrollView::getPercentToShow(const Vec2& innerPoint) const {
    const Size& view = getContentSize();
    return getPercentToShow(innerPoint, {view.width / 2, view.height / 2});
}

Vec2 ScrollView::getPercentToShow(const Vec2& innerPoint, const Vec2& viewPoint) const {
    // The inverse of positionForPercent for the container that puts the point there.
    Vec2 mn = minContainerPosition();
    // The container position that would put innerPoint at viewPoint. With a lowest y of -200, zoom
    // 1, a point at 150 and a view point at 50, it is -100, which is 50 percent. Points near the
    // ends can give less than 0 or more than 100.
    Vec2 want = viewPoint - innerPoint * zoom_;
    Vec2 out;
    // An axis without room to scroll is skipped, which also avoids dividing by 0.
    if (mn.x < 0) out.x = want.x / mn.x * 100.0f;
    if (mn.y < 0) out.y = (mn.y - want.y) / mn.y * 100.0f;
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) {
        logf("ScrollView {}: no percentage shows the point ({}, {}); the top left instead", getName(), innerPoint.x,
             innerPoint.y);
        return {};
    }
    return out;
}

namespace {
// Not a number asks for no particular spot: the start of the range.
float usablePercent(float p) { return std::isfinite(p) ? p : 0.0f; }
}  // namespace

// A percentage outside 0 to 100 ends at the nearer edge on a scrolling axis, because
// moveInnerContainer clamps it.
void ScrollView::jumpToPercentVertical(float percent) {
    float y = positionForPercent({0, usablePercent(percent)}).y;
    moveInnerContainer({0, y - getInnerContainerPosition().y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float x = positionForPercent({usablePercent(percent), 0}).x;
    moveInnerContainer({x - getInnerContainerPosition().x, 0});
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    Vec2 to = positionForPercent({usablePercent(percent.x), usablePercent(percent.y)});
    moveInnerContainer(to - getInnerContainerPosition());
}

// Measures from the top: with minY -200 and the container at -150 the result is 50 / 200, or 25
// percent. Content that fits returns 0 before the division.
float ScrollView::getScrolledPercentVertical() const {
    float minY = minContainerPosition().y;
    if (minY >= 0) return 0;
    return (getInnerContainerPosition().y - minY) / -minY * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minContainerPosition().x;
    if (minX >= 0) return 0;
    // Both values are 0 or below while the container is in range, so the quotient is positive: -50
    // / -200 gives 25 percent.
    return getInnerContainerPosition().x / minX * 100.0f;
}

// --- animated scrolls ---

void ScrollView::scrollToTop(float s, bool att) {
    // The other axis gets its present position as destination, so it does not move.
    scrollToPosition({getInnerContainerPosition().x, minContainerPosition().y}, s, att);
}
void ScrollView::scrollToBottom(float s, bool att) { scrollToPosition({getInnerContainerPosition().x, 0}, s, att); }
void ScrollView::scrollToLeft(float s, bool att) { scrollToPosition({0, getInnerContainerPosition().y}, s, att); }
void ScrollView::scrollToRight(float s, bool att) {
    scrollToPosition({minContainerPosition().x, getInnerContainerPosition().y}, s, att);
}
void ScrollView::scrollToPercentVertical(float percent, float s, bool att) {
    scrollToPosition({getInnerContainerPosition().x, positionForPercent({0, usablePercent(percent)}).y}, s, att);
}
void ScrollView::scrollToPercentHorizontal(float percent, float s, bool att) {
    scrollToPosition({positionForPercent({usablePercent(percent), 0}).x, getInnerContainerPosition().y}, s, att);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float s, bool att) {
    scrollToPosition(positionForPercent({usablePercent(percent.x), usablePercent(percent.y)}), s, att);
}

void ScrollView::scrollToPosition(const Vec2& position, float seconds, bool attenuated) {
    startAutoScroll(position, seconds, attenuated);
}

// Replaces inertia or an earlier animated scroll and starts from the present position. The
// destination is clamped once, here.
void ScrollView::startAutoScroll(const Vec2& destination, float seconds, bool attenuated) {
    inertia_ = false;
    Vec2 to = clampPosition(destination);
    // Written this way so that a time that is not a number also arrives at once. The flag is
    // cleared before the events, so a scroll started from a callback is kept. A timer left from an
    // earlier motion is removed by the next update if nothing needs it.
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

// Inertia and an animated scroll exclude each other, so starting one clears the other's flag.
void ScrollView::startInertia(const Vec2& velocity) {
    autoScrolling_ = false;
    velocity_ = velocity;
    inertia_ = true;
    ensureTimer();
}

// Stops both kinds of motion where they are, without AUTOSCROLL_ENDED.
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
    // timerOn_ alone is not enough, as the scheduler may have dropped the timer without
    // stopAutoScroll being called; it is asked as well.
    if (timerOn_ && Director::getInstance().getScheduler().isScheduled(kTimerKey, this)) return;
    schedule([this](float dt) { update(dt); }, 0, kTimerKey);
    timerOn_ = true;
}

void ScrollView::update(float dt) {
    // A callback may drop the last outside reference to the view, which must live until this
    // method returns.
    NodePtr hold = shared_from_this();
    bool ended = false;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        float t = autoElapsed_ >= autoTime_ - kTimeEpsilon ? 1.0f : autoElapsed_ / autoTime_;
        // The attenuated form starts fast and slows towards the end: halfway in time, 1 - 0.5 *
        // 0.5 * 0.5 = 0.875 of the way is done.
        float e = autoAttenuated_ ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
        Vec2 target = autoFrom_ + (autoTo_ - autoFrom_) * e;
        // The last step uses the destination itself, free of rounding.
        if (t >= 1.0f) target = autoTo_;
        // The distance is taken from where the container is now, so a move made in between does
        // not shift the path.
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
        // Exponential decay makes the loss of speed independent of the frame rate: two half steps
        // multiply to the same factor as one whole step.
        velocity_ = velocity_ * std::exp(-decay_ * dt);
        if (velocity_.length() < stopSpeed_) {
            inertia_ = false;
            velocity_ = {};
            ended = true;
        }
    }
    // The timer goes before the ending is reported. A callback that starts another scroll then
    // schedules a new timer, which nothing here removes.
    if (!autoScrolling_ && !inertia_ && timerOn_) {
        unschedule(kTimerKey);
        timerOn_ = false;
    }
    if (ended) {
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

// --- zoom ---

float ScrollView::getMinZoomScale() const {
    // The scale at which the content just covers the view on both axes.
    const Size& view = getContentSize();
    const Size& in = getInnerContainerSize();
    float cover = kSmallestZoom;
    // The larger ratio wins: a view of 100 by 200 over content of 400 by 400 gives 0.25 and 0.5,
    // so 0.5. A side of 0 is left out, as it cannot be divided by.
    if (in.width > 0) cover = std::max(cover, view.width / in.width);
    if (in.height > 0) cover = std::max(cover, view.height / in.height);
    return std::max(minZoom_, cover);
}

// Raised to the minimum if need be, so clampZoom has a valid range even when the content needs
// more than maxZoom_ to cover the view.
float ScrollView::getMaxZoomScale() const { return std::max(maxZoom_, getMinZoomScale()); }

// Zooming counts as enabled when the limits leave a real range; with equal limits neither wheel
// nor pinch zooms.
bool ScrollView::isZoomEnabled() const { return getMaxZoomScale() - getMinZoomScale() > 1e-4f; }

float ScrollView::clampZoom(float scale) const { return std::clamp(scale, getMinZoomScale(), getMaxZoomScale()); }

void ScrollView::setMaxZoomScale(float scale) {
    if (!std::isfinite(scale) || !(scale > 0)) {
        logf("ScrollView {}: largest zoom {} is not above 0; kept at {}", getName(), scale, maxZoom_);
        return;
    }
    maxZoom_ = scale;
    // setZoomScale clamps for itself, so passing the old zoom brings it to the nearest allowed
    // one, about the view's centre.
    if (clampZoom(zoom_) != zoom_) setZoomScale(zoom_);
}

// 0 is accepted and leaves the lower limit to the scale that covers the view.
void ScrollView::setMinZoomScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        logf("ScrollView {}: smallest zoom {} is below 0; kept at {}", getName(), scale, minZoom_);
        return;
    }
    minZoom_ = scale;
    if (clampZoom(zoom_) != zoom_) setZoomScale(zoom_);
}

void ScrollView::setZoomScale(float scale) {
    const Size& view = getContentSize();
    setZoomScale(scale, {view.width / 2, view.height / 2});
}

void ScrollView::setZoomScale(float scale, const Vec2& viewPoint) {
    if (!std::isfinite(scale) || !std::isfinite(viewPoint.x) || !std::isfinite(viewPoint.y)) {
        logf("ScrollView {}: zoom {} about ({}, {}) is not a number; ignored", getName(), scale, viewPoint.x,
             viewPoint.y);
        return;
    }
    float z = clampZoom(scale);
    // An unchanged zoom returns before stopAutoScroll, so a running scroll goes on.
    if (z == zoom_) return;
    stopAutoScroll();
    // The content point under viewPoint stays there.
    Vec2 point = (viewPoint - getInnerContainerPosition()) * (1.0f / zoom_);
    // With the container at -100, zoom 1 and a view point of 50, the content point is 150; at zoom
    // 2 the container goes to 50 - 300 = -250. Clamping in applyZoom can still shift the point
    // near an edge.
    applyZoom(z, viewPoint - point * z);
}

void ScrollView::applyZoom(float scale, const Vec2& position) {
    auto& in = getInnerContainer();
    Vec2 before = in->getPosition();
    // During a pinch the fingers may move together without changing the zoom; then only the scroll
    // events are sent.
    bool zoomed = scale != zoom_;
    // Must be stored before clampToCover, whose limits depend on zoom_.
    zoom_ = scale;
    in->setScale(scale);
    Vec2 after = clampToCover(position);
    in->setPosition(after);
    // Events wait until scale and position are both set, so a callback sees a matching pair.
    if (zoomed) dispatchEvent(EventType::ZOOMED);
    if (!(after == before)) {
        dispatchEvent(EventType::SCROLLING);
        dispatchEvent(EventType::CONTAINER_MOVED);
        dispatchEdgeEvents(before, after);
    }
}

bool ScrollView::onMouseWheel(const Vec2& world, float steps) {
    // Without a zoom range the wheel is left to the base class.
    if (!isZoomEnabled() || !isEnabled() || !isTouchEnabled()) return Layout::onMouseWheel(world, steps);
    NodePtr hold = shared_from_this();
    // Two notches give 1.1 * 1.1 = 1.21, and negative steps divide by the same factor, so going up
    // and back cancels out within the limits.
    setZoomScale(zoom_ * std::pow(kWheelZoomStep, steps), toViewSpace(world));
    return true;
}

// --- touch ---

Vec2 ScrollView::toViewSpace(const Vec2& world) const { return convertToNodeSpace(world); }

// A press catches moving content: it stops inertia and animated scrolls before tracking begins.
void ScrollView::handlePressLogic(Touch& touch) {
    stopAutoScroll();
    tracking_ = true;
    dragging_ = false;
    lastTouch_ = toViewSpace(touch.location);
    dragTotal_ = {};
    samples_.clear();
    // The press is a sample without distance; it gives the first move its starting time.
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
        // Only movement along the scrolling axes counts, so a sideways finger does not start a
        // drag in a vertical view. With cancelOffset_ at 5, two moves of 3 pass it together, and
        // the content then moves the whole 6.
        if (total.length() <= cancelOffset_) return;
        dragging_ = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
        masked = total;  // the content catches up with the finger
    }
    moveInnerContainer(masked);
    double now = Clock::instance().now();
    // The trimming below keeps one sample older than the window, because its time is where the
    // first counted move began.
    samples_.push_back({now, masked});
    while (samples_.size() > 2 && samples_[1].time < now - kVelocityWindow) samples_.pop_front();
}

void ScrollView::handleReleaseLogic(Touch& touch) {
    (void)touch;
    if (!tracking_) return;
    tracking_ = false;
    releaseVelocity_ = {};
    // A tap that never became a drag sent no SCROLLING_BEGAN, so it gets no SCROLLING_ENDED
    // either.
    if (!dragging_) return;
    dragging_ = false;
    // Speed over the moves of the last moments: their distance over the time
    // from the move before them to now (at least one frame).
    double now = Clock::instance().now();
    Vec2 dist;
    double since = now;
    // Starts at 1, since each move needs the time of the sample before it. Three moves of 10 at
    // 0.95, 0.97 and 0.99 after a sample at 0.93, released at 1.0, give 30 / 0.07, about 429 per
    // second. A finger that rested longer than the window gives 0.
    for (size_t i = 1; i < samples_.size(); ++i) {
        if (samples_[i].time < now - kVelocityWindow) continue;
        dist = dist + samples_[i].delta;
        since = std::min(since, samples_[i - 1].time);
    }
    // The lower bound of one frame keeps a release right after a move from giving a huge speed or
    // a division by 0.
    double span = std::max(now - since, Director::getInstance().getAnimationInterval());
    samples_.clear();
    releaseVelocity_ = dist * static_cast<float>(1.0 / span);
    dispatchEvent(EventType::SCROLLING_ENDED);
    if (inertiaEnabled_ && releaseVelocity_.length() > stopSpeed_) startInertia(releaseVelocity_);
}

// A touch reaches the view by two routes: its own listener (a touch on the
// view, or on a child that does not swallow) and its children's events
// (interceptTouchEvent). Fingers are kept by touch id, so a touch seen by both
// routes counts once.

ScrollView::Finger* ScrollView::findFinger(int id) {
    for (auto& f : fingers_) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

// Drops fingers the touch dispatcher no longer tracks, whose end did not reach the view. keepId is
// the touch being handled and stays in any case. No SCROLLING_ENDED is sent and no inertia starts.
void ScrollView::forgetLostFingers(int keepId) {
    auto& touches = Director::getInstance().getTouchDispatcher();
    size_t before = fingers_.size();
    std::erase_if(fingers_, [&](const Finger& f) { return f.id != keepId && !touches.isTracking(f.id); });
    if (fingers_.size() == before) return;
    if (fingers_.empty()) {
        pinching_ = false;
        tracking_ = false;
        dragging_ = false;
    } else if (pinching_) {
        dragOnWithOneFinger();
    }
}

void ScrollView::dragOnWithOneFinger() {
    // The finger left drags on from where it is, without a jump.
    pinching_ = false;
    tracking_ = true;
    // The gesture is already a drag, so the finger need not pass cancelOffset_ again and no second
    // SCROLLING_BEGAN is sent.
    dragging_ = true;
    lastTouch_ = fingers_.front().view;
    dragTotal_ = {};
    samples_.clear();
    samples_.push_back({Clock::instance().now(), {}});
}

// True only while exactly one other finger is held, so a touch the base class refused cannot start
// a gesture by itself.
bool ScrollView::canTakeSecondFinger(int id) {
    forgetLostFingers(id);
    return isZoomEnabled() && fingers_.size() == 1 && fingers_[0].id != id;
}

void ScrollView::fingerDown(Touch& touch, Widget* sender) {
    // Lost fingers must go first, or this touch would count as the second one and start a pinch.
    forgetLostFingers(touch.id);
    if (Finger* f = findFinger(touch.id)) {
        // The same touch by the other route.
        if (sender && f->sender.expired()) f->sender = sender->shared_from_this();
        return;
    }
    Finger f{touch.id, toViewSpace(touch.location), {}};
    if (sender) f.sender = sender->shared_from_this();
    if (fingers_.empty()) {
        fingers_.push_back(f);
        // Reset with the first finger only, so it stays set to the end of a gesture that included
        // a pinch.
        gestureZoomed_ = false;
        handlePressLogic(touch);
    } else if (fingers_.size() == 1 && isZoomEnabled()) {
        // Added before startPinch, which reads both fingers.
        fingers_.push_back(f);
        startPinch();
    }
    // Otherwise the view keeps following the fingers it has.
}

void ScrollView::fingerMoved(Touch& touch) {
    Finger* f = findFinger(touch.id);
    // Fingers that fingerDown did not take, such as a third one, are ignored here and in fingerUp.
    if (!f) return;
    Vec2 p = toViewSpace(touch.location);
    if (p == f->view) return;  // the same move by the other route
    f->view = p;
    if (pinching_) {
        updatePinch();
    } else {
        handleMoveLogic(touch);
    }
}

void ScrollView::fingerUp(Touch& touch) {
    Finger* f = findFinger(touch.id);
    if (!f) return;
    // Copied because f points into the list that the next statement changes.
    int id = f->id;
    std::erase_if(fingers_, [&](const Finger& x) { return x.id == id; });
    // A pinch holds two fingers, so one is left to drag on. SCROLLING_ENDED waits until that one
    // is lifted.
    if (pinching_) {
        dragOnWithOneFinger();
        return;
    }
    handleReleaseLogic(touch);
}

void ScrollView::startPinch() {
    stopAutoScroll();
    pinching_ = true;
    gestureZoomed_ = true;
    // A drag that turns into a pinch has already sent SCROLLING_BEGAN.
    if (!dragging_) {
        dragging_ = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    const Vec2 a = fingers_[0].view, b = fingers_[1].view;
    // The lower bound keeps updatePinch from dividing by 0.
    pinchDistance_ = std::max((a - b).length(), kMinPinchDistance);
    pinchScale_ = zoom_;
    Vec2 mid = (a + b) * 0.5f;
    // The content point midway between the fingers, in unscaled container coordinates, which
    // updatePinch keeps under the midpoint.
    pinchAnchor_ = (mid - getInnerContainerPosition()) * (1.0f / zoom_);
    unhighlightFingers();
}

// Works from the scale and distance at the start of the pinch, so rounding does not add up from
// move to move. Spreading from 100 to 150 at scale 1 gives 1.5; an anchor at 200 and a midpoint at
// 50 put the container at 50 - 300 = -250, before clamping.
void ScrollView::updatePinch() {
    const Vec2 a = fingers_[0].view, b = fingers_[1].view;
    float distance = std::max((a - b).length(), kMinPinchDistance);
    float z = clampZoom(pinchScale_ * distance / pinchDistance_);
    Vec2 mid = (a + b) * 0.5f;
    applyZoom(z, mid - pinchAnchor_ * z);
    unhighlightFingers();
}

void ScrollView::unhighlightFingers() {
    for (auto& f : fingers_) {
        // Senders are held weakly, so a child destroyed during the gesture is simply skipped.
        if (auto w = std::dynamic_pointer_cast<Widget>(f.sender.lock())) w->setHighlighted(false);
    }
}

bool ScrollView::onTouchBegan(Touch& touch) {
    if (Layout::onTouchBegan(touch)) {
        // Remembers the touch the base class follows, so that only its later events are passed on
        // to Layout.
        widgetTouch_ = touch.id;
        fingerDown(touch, nullptr);
        return true;
    }
    // The widget base follows one touch; a second finger on the view is taken for a pinch.
    if (acceptsTouchAt(touch.location) && canTakeSecondFinger(touch.id)) {
        fingerDown(touch, nullptr);
        return true;
    }
    return false;
}

void ScrollView::onTouchMoved(Touch& touch) {
    if (widgetTouch_ == touch.id) Layout::onTouchMoved(touch);
    fingerMoved(touch);
}

void ScrollView::onTouchEnded(Touch& touch) {
    NodePtr hold = shared_from_this();
    fingerUp(touch);
    if (widgetTouch_ == touch.id) {
        widgetTouch_.reset();
        Layout::onTouchEnded(touch);
    }
}

void ScrollView::onTouchCancelled(Touch& touch) {
    NodePtr hold = shared_from_this();
    fingerUp(touch);
    if (widgetTouch_ == touch.id) {
        widgetTouch_.reset();
        Layout::onTouchCancelled(touch);
    }
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) {
    // A view that takes no touches hands its children's events to the base class; otherwise it
    // handles them here and does not pass them on.
    if (!isTouchEnabled() || !isEnabled()) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    NodePtr hold = shared_from_this();
    switch (event) {
        case TouchEventType::BEGAN:
            fingerDown(touch, sender);
            break;
        case TouchEventType::MOVED:
            fingerMoved(touch);
            // The child highlights itself again on each move: a drag or a
            // pinch takes it away each time.
            if ((dragging_ || gestureZoomed_) && sender && findFinger(touch.id)) sender->setHighlighted(false);
            break;
        case TouchEventType::ENDED:
        // A cancelled touch ends like a lifted one, so a drag still sends SCROLLING_ENDED and may
        // run on by inertia.
        case TouchEventType::CANCELED:
            fingerUp(touch);
            break;
    }
}

// Drops the gesture without events. With fingers_ empty, later moves and releases of those touches
// are ignored.
void ScrollView::onExit() {
    tracking_ = false;
    dragging_ = false;
    pinching_ = false;
    gestureZoomed_ = false;
    fingers_.clear();
    widgetTouch_.reset();
    Layout::onExit();
}

// --- copies ---

NodePtr ScrollView::createCloneInstance() const { return std::shared_ptr<ScrollView>(new ScrollView()); }

void ScrollView::copyPropertiesTo(Node& target) const {
    Layout::copyPropertiesTo(target);
    // A target of another type gets the Layout properties only.
    if (auto* t = dynamic_cast<ScrollView*>(&target)) {
        t->direction_ = direction_;
        t->bounce_ = bounce_;
        t->inertiaEnabled_ = inertiaEnabled_;
        t->decay_ = decay_;
        t->stopSpeed_ = stopSpeed_;
        t->cancelOffset_ = cancelOffset_;
        t->minZoom_ = minZoom_;
        t->maxZoom_ = maxZoom_;
        // The copied container comes with its scale.
        t->zoom_ = zoom_;
    }
}

}  // namespace engine
