#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// Zoom: the inner container is drawn at a zoom scale (1 unless set), which
// stays within [getMinZoomScale(), getMaxZoomScale()]. Both limits are 1
// unless set, so a view does not zoom until its largest zoom is raised. The
// smallest zoom is the one set, raised to the scale at which the content just
// covers the view on both axes, so zooming out never shows the view's
// background. The range, the percentages and the edges follow the zoomed
// content: at zoom s the container's range is (view - s * inner) to 0. A zoom
// is about a point of the view: the content under it stays under it, unless
// that would uncover the view, in which case the container stops at the edge.
// Two fingers on a zoomable view pinch: the zoom follows the change of their
// distance and the content under their midpoint follows the midpoint (a
// two-finger pan); a widget under either finger loses its highlight, so no
// click follows. When one finger lifts, the other drags on. A view that does
// not zoom follows its first finger only. A mouse wheel over a zoomable view
// (Director::dispatchMouseWheel) zooms about the pointer, 1.1 times a notch.
//
// Percentages: 0 is the left (horizontal) and the top (vertical), 100 the
// right and the bottom; a percentage maps linearly onto the container's
// range, and the result is kept within the range. So a percentage below 0 or
// above 100 asks for a spot past an edge and the view comes to rest at that
// edge: the content never leaves the view (there is no bounce back). To bring
// a given spot of the content into view, getPercentToShow gives the
// percentage that puts it at a point of the view; near an edge that lies
// outside 0..100 and the jump stops at the edge, with the spot still in view.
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
        ZOOMED,  // the zoom scale changed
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
    // The inner container's size as shown: its size times the zoom scale.
    Size getScaledInnerContainerSize() const;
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
    // x horizontal, y vertical, in one move.
    void jumpToPercentBothDirection(const Vec2& percent);
    // Where the container is, as a percentage of its range (0 when it cannot scroll).
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    // The container position a both-direction percentage maps onto, before it
    // is kept within range.
    Vec2 positionForPercent(const Vec2& percent) const;
    // The both-direction percentage that puts a point of the inner container
    // (its own, unzoomed coordinates) at a point of the view (the view's own
    // coordinates; the view's centre when not given), at the current zoom.
    // Outside 0..100 when the point cannot get there (it lies too near an
    // edge); a jump to it then stops at that edge, and the point is in view.
    Vec2 getPercentToShow(const Vec2& innerPoint) const;
    Vec2 getPercentToShow(const Vec2& innerPoint, const Vec2& viewPoint) const;

    // --- animated scrolls on the scheduler ---
    // Attenuated: eases out (fast start, slow end); else linear. The container
    // leaves where it is and reaches the destination (kept within range) when
    // `seconds` have passed; 0 seconds jumps.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
    // Moves the container to a position (kept within range).
    void scrollToPosition(const Vec2& position, float seconds, bool attenuated);
    // An animated scroll or inertia is under way.
    bool isAutoScrolling() const { return autoScrolling_ || inertia_; }
    void stopAutoScroll();

    // --- zoom ---
    // Limits: not finite or not above 0 (below 0 for the minimum) is ignored
    // with a log line. A change of the limits (or of the sizes) brings the
    // zoom back into range about the view's centre.
    void setMaxZoomScale(float scale);
    void setMinZoomScale(float scale);
    // The limits in force: the minimum set, raised so the content covers the
    // view; the maximum set, never below that minimum.
    float getMinZoomScale() const;
    float getMaxZoomScale() const;
    // The limits leave room to zoom.
    bool isZoomEnabled() const;
    // Zooms about the view's centre, or about a point of the view (the view's
    // own coordinates), within the limits. Not finite: ignored with a log line.
    // A change stops an animated scroll or inertia under way.
    void setZoomScale(float scale);
    void setZoomScale(float scale, const Vec2& viewPoint);
    float getZoomScale() const { return zoom_; }
    // Two fingers are pinching.
    bool isPinching() const { return pinching_; }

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
    // Zooms about the pointer when the view zooms; else passes it on.
    bool onMouseWheel(const Vec2& world, float steps) override;
    void onExit() override;

    // The container's range on each axis: min (view - zoomed inner, at most 0) to 0.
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
    // Fingers: a touch on the view or on a widget inside it (sender).
    struct Finger {
        int id = 0;
        Vec2 view;  // where it is, view space
        std::weak_ptr<Node> sender;
    };
    Finger* findFinger(int id);
    // Forgets fingers the touch dispatcher no longer follows (their end went
    // to a widget that had left the scene).
    void forgetLostFingers(int keepId);
    bool canTakeSecondFinger(int id);
    void fingerDown(Touch& touch, Widget* sender);
    void fingerMoved(Touch& touch);
    void fingerUp(Touch& touch);
    void dragOnWithOneFinger();
    void startPinch();
    void updatePinch();
    void unhighlightFingers();
    float clampZoom(float scale) const;
    // Keeps the content covering the view on both axes.
    Vec2 clampToCover(const Vec2& p) const;
    // Sets the zoom and puts the container at (about) `position`.
    void applyZoom(float scale, const Vec2& position);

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
    std::vector<Finger> fingers_;     // at most two, in the order they came down
    std::optional<int> widgetTouch_;  // the touch the widget base follows
    bool pinching_ = false;
    bool gestureZoomed_ = false;  // the touches now down have pinched
    float pinchDistance_ = 1, pinchScale_ = 1;
    Vec2 pinchAnchor_;  // inner-container point under the fingers' midpoint

    // zoom
    float zoom_ = 1;
    float minZoom_ = 1, maxZoom_ = 1;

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
