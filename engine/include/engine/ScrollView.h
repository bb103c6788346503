#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Layout.h"

namespace engine {

// A Layout showing a part of a larger inner container. The inner container
// (anchor 0, 0) is at least the view's size; its position is its bottom-left
// corner in the view, from (view - inner) to 0 on each scrolling axis, so the
// top of the content shows at y = view height - inner height and the left at
// x = 0. A drag on the view (or on a widget inside it, past a small distance,
// which then loses its highlight so no click follows) moves the container;
// when the drag ends with speed, it keeps moving with a speed that decays on
// the scheduler's clock (inertia). The container never leaves its range: the
// bounce flag is kept for layouts and callers but the content stops at the
// edges. Clipping and touch are on by default.
//
// Children: ScrollView's own addChild / removeChild / getChildByName /
// getChildren work on the inner container (as they do in the layouts this
// engine reads); through a plain Node pointer they see the view's own
// children (the inner container).
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(ScrollView* sender, EventType event)>;

    static std::shared_ptr<ScrollView> create();
    std::string typeName() const override { return "ScrollView"; }

    // --- direction and container ---
    virtual void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    const std::shared_ptr<Layout>& getInnerContainer() const;
    // Sizes below the view's size are raised to it. The content at the top
    // (vertical) and at the left (horizontal) stays where it was, within range.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Sets the container's position as it is (no range check).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;
    // Lays out the inner container's children (its own layout type).
    void doLayout() override;

    // --- children (on the inner container) ---
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    void removeChild(const NodePtr& child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    NodePtr getChildByName(std::string_view name) const;
    NodePtr getChildByTag(int tag) const;
    const std::vector<NodePtr>& getChildren() const;

    // --- jumps (now) ---
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToBottomRight();
    // 0: top, 100: bottom.
    void jumpToPercentVertical(float percent);
    // 0: left, 100: right.
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    // Where the container is, as a percentage of its range (0 when it cannot scroll).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    // --- animated scrolls on the scheduler ---
    // Attenuated: eases out (fast start, slow end); else linear.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    // Moves the container to a position (kept within range).
    void scrollToPosition(const Vec2& position, float seconds, bool attenuated);
    // An animated scroll or inertia is under way.
    bool isAutoScrolling() const { return autoScrolling_ || inertia_; }
    void stopAutoScroll();

    // --- behaviour ---
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    // How fast inertia dies: the speed is multiplied by exp(-rate * seconds).
    void setInertiaDecayRate(float perSecond) { decay_ = perSecond > 0 ? perSecond : decay_; }
    float getInertiaDecayRate() const { return decay_; }
    // Inertia ends below this speed (points a second).
    void setInertiaStopSpeed(float speed) { stopSpeed_ = speed > 0 ? speed : stopSpeed_; }
    // A touch on a child becomes a drag of the view past this distance.
    void setChildFocusCancelOffset(float distance) { cancelOffset_ = distance; }
    float getChildFocusCancelOffset() const { return cancelOffset_; }
    // The speed inertia started with at the last release (points a second).
    Vec2 getReleaseVelocity() const { return releaseVelocity_; }
    // A drag is under way (the touch moved past the cancel offset).
    bool isScrolling() const { return dragging_; }

    // One listener; a new one replaces the old. Lists and pages have their
    // own addEventListener; addScrollEventListener reaches this one from them.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    void addScrollEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // --- touch ---
    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) override;
    void onExit() override;

    // The container's range on each axis: min (view - inner, at most 0) to 0.
    Vec2 minContainerPosition() const;

protected:
    ScrollView();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

    // Hooks for lists and pages.
    virtual void handlePressLogic(Touch& touch);
    virtual void handleMoveLogic(Touch& touch);
    virtual void handleReleaseLogic(Touch& touch);
    virtual void onAutoScrollEnded() {}
    // Moves the container by a delta within range and sends the events.
    void moveInnerContainer(const Vec2& delta);
    void dispatchEvent(EventType e);
    Vec2 clampPosition(const Vec2& p) const;
    Vec2 axisMask() const;
    void startAutoScroll(const Vec2& destination, float seconds, bool attenuated);
    void startInertia(const Vec2& velocity);
    // Drag distance (view space) since the touch began.
    Vec2 dragDelta() const { return dragTotal_; }
    // The view's own touch position in its space.
    Vec2 toViewSpace(const Vec2& world) const;
    // False only while a copy is being made (the container comes with the children).
    bool hasInnerContainer() const { return inner_ != nullptr; }
    // A touch is being followed (pressed, not yet released).
    bool isTracking() const { return tracking_; }

private:
    void ensureInner() const;
    void update(float dt);
    void ensureTimer();
    void dispatchEdgeEvents(const Vec2& before, const Vec2& after);

    mutable std::shared_ptr<Layout> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertiaEnabled_ = true;
    float decay_ = 4.0f;
    float stopSpeed_ = 10.0f;
    float cancelOffset_ = 8.0f;
    EventCallback eventCallback_;

    // touch state
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 lastTouch_;  // view space
    Vec2 dragTotal_;  // view space
    struct Sample {
        double time;
        Vec2 delta;
    };
    std::deque<Sample> samples_;
    Vec2 releaseVelocity_;

    // motion
    bool timerOn_ = false;
    bool inertia_ = false;
    Vec2 velocity_;
    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;
};

// The inner container of a scroll view (a Layout, marked for copies).
class ScrollInnerContainer : public Layout {
public:
    static std::shared_ptr<ScrollInnerContainer> create();

protected:
    ScrollInnerContainer() = default;
    NodePtr createCloneInstance() const override;
};

}  // namespace engine
