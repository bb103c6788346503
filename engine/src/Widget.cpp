/*
 * Turns touches and wheel steps into highlight changes, touch events and clicks for a UI node, and
 * picks its size and press look. A touch runs from onTouchBegan through onTouchMoved to
 * onTouchEnded or onTouchCancelled, and touching_ gates the later steps. Events go to the widget
 * ancestors before the widget's own touch callback. highlighted_ follows whether the finger is
 * over the widget and helps decide between click and cancel; together with enabled_ and bright_ it
 * also selects the look in updatePressState.
 */
#include "engine/Widget.h"

#include "engine/ClippingNode.h"
#include "engine/Layout.h"

namespace engine {

Widget::Widget() = default;

std::shared_ptr<Widget> Widget::create() { return std::shared_ptr<Widget>(new Widget()); }

// --- state ---

void Widget::installListener() {
    if (!listener_) {
        listener_ = std::make_shared<TouchListener>();
        // The listener belongs to this widget; the dispatcher calls it only
        // while the widget is alive.
        listener_->onBegan = [this](Touch& t) { return onTouchBegan(t); };
        listener_->onMoved = [this](Touch& t) { onTouchMoved(t); };
        listener_->onEnded = [this](Touch& t) { onTouchEnded(t); };
        listener_->onCancelled = [this](Touch& t) { onTouchCancelled(t); };
        listener_->onWheel = [this](const Vec2& p, float steps) {
            if (!acceptsTouchAt(p)) return false;
            // Keeps the widget alive through the handler, since swallow_ is read after it returns.
            NodePtr self = shared_from_this();
            return onMouseWheel(p, steps) || swallow_;
        };
    }
    // A setSwallowTouches call made before the listener existed was stored only in swallow_, so it
    // is applied here.
    listener_->swallow = swallow_;
    listener_->enabled = true;
    setTouchListener(listener_);
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled) {
        installListener();
    } else {
        setTouchListener(nullptr);
        // A touch under way gets no click.
        touching_ = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->swallow = swallow;
}

// Overwrites bright_ too, so an earlier setBright(false) is lost on setEnabled(true). highlighted_
// is cleared directly to run updatePressState only once.
void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    bright_ = enabled;
    if (!enabled) highlighted_ = false;
    updatePressState();
}

// Changes the look only: acceptsTouchAt reads enabled_, not bright_.
void Widget::setBright(bool bright) {
    bright_ = bright;
    updatePressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updatePressState();
}

void Widget::updatePressState() {
    if (!bright_ || !enabled_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// --- size ---

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    updateContentSize();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSize();
}

// With ignoreSize_ set, one positive side of the renderer size is enough to use it. If it is 0x0
// and customSize_ is 80x40, the node gets 80x40; the fallback serves only when customSize_ has no
// positive side either.
void Widget::updateContentSize() {
    Size r = getVirtualRendererSize();
    if (ignoreSize_ && (r.width > 0 || r.height > 0)) {
        Node::setContentSize(r);
    } else if (customSize_.width > 0 || customSize_.height > 0) {
        Node::setContentSize(customSize_);
    } else {
        Node::setContentSize(getFallbackContentSize());
    }
}

// --- hit testing ---

bool Widget::hitTestWorld(const Vec2& world) const { return hitTest(world); }

// The walk starts at the parent, so the widget's own clipping is not tested. A Layout with
// clipping off sets no limit, but the ancestors above it still can.
bool Widget::isClippingParentContainsPoint(const Vec2& world) const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* layout = dynamic_cast<Layout*>(p)) {
            if (layout->isClippingEnabled() && !layout->hitTest(world)) return false;
        } else if (auto* clip = dynamic_cast<ClippingNode*>(p)) {
            if (!clip->isPointVisible(world)) return false;
        }
    }
    return true;
}

bool Widget::acceptsTouchAt(const Vec2& world) const {
    return enabled_ && touchEnabled_ && isRunning() && isVisibleInTree() && hitTestWorld(world) &&
           isClippingParentContainsPoint(world);
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

// --- touch handling ---

bool Widget::onTouchBegan(Touch& touch) {
    // One touch at a time: a second finger is left to what lies below.
    if (touching_) return false;
    if (!acceptsTouchAt(touch.location)) return false;
    // A callback may drop the last outside reference to this widget, and members are still read
    // after propagation.
    NodePtr self = shared_from_this();
    touching_ = true;
    touchBeganPosition_ = touchMovePosition_ = touch.location;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch& touch) {
    if (!touching_) return;
    NodePtr self = shared_from_this();
    touchMovePosition_ = touch.location;
    // Sliding off clears the highlight and sliding back restores it, while the touch itself stays
    // under way.
    setHighlighted(enabled_ && isRunning() && hitTestWorld(touch.location) &&
                   isClippingParentContainsPoint(touch.location));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch& touch) {
    if (!touching_) return;
    NodePtr self = shared_from_this();
    touching_ = false;
    touchEndPosition_ = touch.location;
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Worked out after propagation, so state changed there counts, and before
    // setHighlighted(false), which would make it false every time. If the last move was outside
    // the widget, highlighted_ is already false and there is no click.
    bool click = highlighted_ && enabled_ && isRunning() && hitTestWorld(touch.location) &&
                 isClippingParentContainsPoint(touch.location);
    setHighlighted(false);
    if (click) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch& touch) {
    if (!touching_) return;
    NodePtr self = shared_from_this();
    touching_ = false;
    touchEndPosition_ = touch.location;
    setHighlighted(false);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    cancelUpEvent();
}

void Widget::releaseUpEvent() {
    fireTouchEvent(TouchEventType::ENDED);
    if (clickCallback_) {
        // A copy: the callback may replace itself or remove this widget.
        auto cb = clickCallback_;
        cb(this);
    }
}

void Widget::cancelUpEvent() { fireTouchEvent(TouchEventType::CANCELED); }

void Widget::fireTouchEvent(TouchEventType event) {
    if (!touchCallback_) return;
    auto cb = touchCallback_;
    cb(this, event);
}

void Widget::propagateTouchEvent(TouchEventType event, Touch& touch) {
    if (!propagate_) return;
    if (Widget* parent = getWidgetParent()) {
        NodePtr hold = parent->shared_from_this();
        parent->interceptTouchEvent(event, this, touch);
    }
}

// Climbs one widget ancestor at a time with sender unchanged. A level whose propagate_ is false
// stops the climb.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) {
    if (!propagate_) return;
    if (Widget* parent = getWidgetParent()) {
        NodePtr hold = parent->shared_from_this();
        parent->interceptTouchEvent(event, sender, touch);
    }
}

bool Widget::onMouseWheel(const Vec2& world, float steps) {
    if (!propagate_) return false;
    if (Widget* parent = getWidgetParent()) {
        NodePtr hold = parent->shared_from_this();
        return parent->onMouseWheel(world, steps);
    }
    return false;
}

// Fires no touch event. With touching_ cleared, a later end or cancel of the same touch returns
// early.
void Widget::onExit() {
    touching_ = false;
    setHighlighted(false);
    Node::onExit();
}

// --- copies ---

NodePtr Widget::createCloneInstance() const { return create(); }

void Widget::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    auto& t = static_cast<Widget&>(target);
    t.customSize_ = customSize_;
    t.ignoreSize_ = ignoreSize_;
    // Calls the Node version because Widget::setContentSize would overwrite the customSize_ just
    // copied with the size in effect.
    t.Node::setContentSize(getContentSize());
    t.swallow_ = swallow_;
    // Must follow the copy of swallow_, which installListener reads. The target builds its own
    // listener, whose handlers capture the target and not this widget.
    t.setTouchEnabled(touchEnabled_);
    t.enabled_ = enabled_;
    t.bright_ = bright_;
    t.propagate_ = propagate_;
    t.callbackName_ = callbackName_;
    t.callbackType_ = callbackType_;
    t.userString_ = userString_;
    t.layoutParameter_ = layoutParameter_;
    // Comes after enabled_ and bright_ are copied, as the look is chosen from them.
    t.updatePressState();
}

}  // namespace engine
