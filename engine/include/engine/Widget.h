#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// Where widget image names are looked up: image files, or frames of a loaded
// sprite sheet.
enum class TextureResType { LOCAL, PLIST };

// Spacing a layout keeps around a widget (vertical and horizontal layouts).
struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// How a vertical or horizontal layout places a widget across its axis.
enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

struct LayoutParameter {
    Margin margin;
    LinearGravity gravity = LinearGravity::NONE;
};

// The base of interactive nodes. With touch enabled it installs a touch
// listener on itself. A touch is accepted when the widget is enabled, visible
// in the tree, running, the point lies inside its content box and inside every
// clipping ancestor (a Layout with clipping on, a ClippingNode's stencil area).
// While the touch lasts the widget is highlighted when the touch is over it; a
// click is a touch that began on it and ends inside it while still highlighted.
// It follows one touch at a time.
// A parent widget sees its children's touch events through interceptTouchEvent
// (scroll views use this to take over a drag and un-highlight the child).
class Widget : public Node {
public:
    using ClickCallback = std::function<void(Widget*)>;
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;

    static std::shared_ptr<Widget> create();
    std::string typeName() const override { return "Widget"; }

    // --- state ---
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Swallowing (the default) keeps the touch from nodes below.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: drawn in the disabled look though it may take touches.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed look: on while a touch that began on it is over it.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Whether touch events are shown to the parent widgets (default true).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // --- listeners (one of each; a new one replaces the old) ---
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // --- names from layout files and scripts ---
    void setCallbackName(std::string name) { callbackName_ = std::move(name); }
    const std::string& getCallbackName() const { return callbackName_; }
    void setCallbackType(std::string type) { callbackType_ = std::move(type); }
    const std::string& getCallbackType() const { return callbackType_; }
    void setUserString(std::string s) { userString_ = std::move(s); }
    const std::string& getUserString() const { return userString_; }

    // --- size ---
    // Content size: with the size ignored (the default for image and text
    // widgets) the size of what it shows when known, otherwise the custom size
    // given with setContentSize (by code or a layout file), otherwise the
    // fallback size.
    void setContentSize(const Size& size) override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    const Size& getCustomSize() const { return customSize_; }
    // Size of what the widget shows (image, text); zero when unknown.
    virtual Size getVirtualRendererSize() const { return {}; }
    // Used when there is neither a renderer size to adapt to nor a custom
    // size (a button without a known image sizes to its title).
    virtual Size getFallbackContentSize() const { return {}; }

    void setLayoutParameter(const LayoutParameter& p) { layoutParameter_ = p; }
    const LayoutParameter& getLayoutParameter() const { return layoutParameter_; }

    // --- hit testing ---
    // The world point is inside the content box (the touch area).
    virtual bool hitTestWorld(const Vec2& world) const;
    // The world point is inside every clipping ancestor.
    bool isClippingParentContainsPoint(const Vec2& world) const;
    // Accepted as the start of a touch: enabled, touch enabled, running,
    // visible in tree, hit and inside the clipping ancestors.
    bool acceptsTouchAt(const Vec2& world) const;
    // The nearest ancestor that is a Widget.
    Widget* getWidgetParent() const;

    // --- touch handling (the installed listener calls these) ---
    virtual bool onTouchBegan(Touch& touch);
    virtual void onTouchMoved(Touch& touch);
    virtual void onTouchEnded(Touch& touch);
    virtual void onTouchCancelled(Touch& touch);
    // A descendant's touch event; the default passes it on to the parent widget.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch);
    // A mouse wheel turned over the widget (world point, notches away from the
    // user). The listener calls it when the widget would accept a touch there;
    // true: used. The default passes it on to the parent widget (a zoomable
    // scroll view uses it). A swallowing widget that does not use it still
    // keeps it from what lies below.
    virtual bool onMouseWheel(const Vec2& world, float steps);

    void onExit() override;

protected:
    Widget();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

    // Looks for subclasses: called when bright/enabled/highlighted change.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // A click happened (after the click listener ran); the widget is held alive.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Recomputes the content size from the renderer size or the custom size.
    void updateContentSize();
    void propagateTouchEvent(TouchEventType event, Touch& touch);
    void fireTouchEvent(TouchEventType event);

private:
    void installListener();
    void updatePressState();
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool propagate_ = true;
    bool ignoreSize_ = false;
    bool touching_ = false;
    Size customSize_;
    ClickCallback clickCallback_;
    TouchCallback touchCallback_;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
    std::string callbackName_, callbackType_, userString_;
    LayoutParameter layoutParameter_;
    std::shared_ptr<TouchListener> listener_;
};

}  // namespace engine
