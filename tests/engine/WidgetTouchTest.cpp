/*
 * Sends touches into the dispatcher at world positions and checks which widget reacts, what it
 * reports and whether a click follows. A gesture is a began, optional moves and an ended or
 * cancelled under one touch id; the dispatcher picks the widget at the start, and the click is
 * decided at the end. The cases cover what can stop a click: state, visibility, clipping, overlap,
 * removal in a callback and a parent that takes the touch over. Check box and slider are then
 * checked as widgets that turn the same gestures into events of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Layout.h"
#include "engine/Slider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class WidgetTouchTest : public EngineFixture {
protected:
    TouchDispatcher& touches() { return director().getTouchDispatcher(); }
    // A gesture without a move, begun and ended at the same point, so a button under it gets a
    // click if nothing stops it.
    void tap(const Vec2& p, int id = 1) {
        touches().touchBegan(id, p);
        touches().touchEnded(id, p);
    }
    // A 100 x 50 button centred at the point, in the parent given (the scene by default).
    std::shared_ptr<Button> button(const Vec2& centre, const NodePtr& parent = nullptr) {
        auto b = Button::create();
        b->setContentSize({100, 50});
        b->setPosition(centre);
        (parent ? parent : NodePtr(scene()))->addChild(b);
        // The parent holds a reference as well, so a test may drop its own and the button stays
        // until it is removed.
        return b;
    }
};

// Words make a failed comparison of event lists readable. The "?" is reached only by a value
// without a case above.
std::string name(TouchEventType t) {
    switch (t) {
        case TouchEventType::BEGAN:
            return "began";
        case TouchEventType::MOVED:
            return "moved";
        case TouchEventType::ENDED:
            return "ended";
        case TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

// A parent widget that takes over a child's touch once it moves, as a scroll view does.
class DragStealer : public Layout {
public:
    // The constructor is protected, so std::make_shared could not reach it; the object is made
    // with new inside the class.
    static std::shared_ptr<DragStealer> create() { return std::shared_ptr<DragStealer>(new DragStealer()); }
    // Called for a child's touch while that child propagates its events. Each event is recorded
    // first, whether or not the drag is then taken over.
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) override {
        seen.push_back(name(event));
        // The distance is measured from where the touch began, not from the last move, and exactly
        // 10 is not enough. Clearing the child's highlight is all it takes: a button that is not
        // highlighted when the touch ends gives no click.
        if (event == TouchEventType::MOVED && touch.location.distance(touch.start) > 10) sender->setHighlighted(false);
    }
    std::vector<std::string> seen;

protected:
    DragStealer() = default;
};

}  // namespace

TEST_F(WidgetTouchTest, TapInsideClicksAndReportsEventsAndPositions) {
    auto b = button({200, 300});
    int clicks = 0;
    std::vector<std::string> events;
    b->addClickEventListener([&](Widget* w) {
        EXPECT_EQ(w, b.get());
        ++clicks;
    });
    b->addTouchEventListener([&](Widget*, TouchEventType t) { events.push_back(name(t)); });
    // The button covers x 150..250 and y 275..325, so all three positions of this gesture lie
    // inside.
    touches().touchBegan(1, {190, 310});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getDisplayState(), Button::DisplayState::PRESSED);
    touches().touchMoved(1, {195, 305});
    touches().touchEnded(1, {200, 300});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
    // The start position is kept through the move and the end, so both can still be read after the
    // gesture.
    EXPECT_EQ(b->getTouchBeganPosition(), Vec2(190, 310));
    EXPECT_EQ(b->getTouchEndPosition(), Vec2(200, 300));
}

TEST_F(WidgetTouchTest, TouchEndingOutsideGivesNoClick) {
    auto b = button({200, 300});
    int clicks = 0;
    std::vector<std::string> events;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    b->addTouchEventListener([&](Widget*, TouchEventType t) { events.push_back(name(t)); });
    // Ends outside without a move in between.
    touches().touchBegan(1, {200, 300});
    touches().touchEnded(1, {400, 300});
    EXPECT_EQ(clicks, 0);
    // The position of the end itself is tested, so no move is needed to notice that the touch has
    // left, and none is reported.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "canceled"}));
    // Leaves and comes back: still a click.
    touches().touchBegan(1, {200, 300});
    touches().touchMoved(1, {400, 300});
    // The highlight follows the finger: off at x 400, on again at 210. The click then depends on
    // where the touch ends, not on the path it took.
    EXPECT_FALSE(b->isHighlighted());
    touches().touchMoved(1, {210, 300});
    EXPECT_TRUE(b->isHighlighted());
    touches().touchEnded(1, {210, 300});
    EXPECT_EQ(clicks, 1);
    // Cancelled by the system: no click.
    touches().touchBegan(1, {200, 300});
    touches().touchCancelled(1);
    EXPECT_EQ(clicks, 1);
    // The list still holds the two gestures before this one, so only its last entry is compared.
    EXPECT_EQ(events.back(), "canceled");
}

TEST_F(WidgetTouchTest, WidgetsThatMayNotTakeTheTouchGetNoClick) {
    // Each case spoils one condition after the listener is in place, so the missing click can only
    // come from that change.
    struct Case {
        const char* what;
        std::function<void(Button&, Node& parent)> spoil;
    } cases[] = {
        {"disabled", [](Button& b, Node&) { b.setEnabled(false); }},
        {"touch disabled", [](Button& b, Node&) { b.setTouchEnabled(false); }},
        {"hidden", [](Button& b, Node&) { b.setVisible(false); }},
        {"hidden parent", [](Button&, Node& p) { p.setVisible(false); }},
        {"out of the scene", [](Button& b, Node&) { b.removeFromParent(); }},
        {"parent out of the scene", [](Button&, Node& p) { p.removeFromParent(); }},
    };
    for (const auto& c : cases) {
        // A new parent for each case, because some cases hide or remove it and that must not carry
        // over to the next.
        auto parent = Node::create();
        scene()->addChild(parent);
        auto b = button({200, 300}, parent);
        int clicks = 0;
        b->addClickEventListener([&](Widget*) { ++clicks; });
        c.spoil(*b, *parent);
        tap({200, 300});
        EXPECT_EQ(clicks, 0) << c.what;
        // A refused touch must not stay behind in the dispatcher under its id.
        EXPECT_FALSE(touches().isTracking(1)) << c.what;
        // Takes the button out too, whose listener refers to this pass's counter. Where the case
        // has already removed the parent, the call finds nothing to leave.
        parent->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, OneTouchAtATime) {
    auto b = button({200, 300});
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    touches().touchBegan(1, {200, 300});
    // This point is on the button as well, yet the second finger is turned away while the first is
    // held.
    touches().touchBegan(2, {210, 300});
    EXPECT_FALSE(touches().isTracking(2));
    // Ending the refused touch must not disturb the first one, which still gives its click below.
    touches().touchEnded(2, {210, 300});
    touches().touchEnded(1, {200, 300});
    EXPECT_EQ(clicks, 1);
    // The id itself is not barred: once the first touch is over, id 2 clicks like any other.
    tap({200, 300}, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTouchTest, DisabledButtonShowsDisabledAndClicksAgainWhenEnabled) {
    auto b = button({200, 300});
    b->loadTextures("n.png", "p.png", "d.png");
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    b->setEnabled(false);
    // State and picture follow setEnabled at once, without a touch or a frame in between.
    EXPECT_EQ(b->getDisplayState(), Button::DisplayState::DISABLED);
    EXPECT_EQ(b->getDisplayedImage().name(), "d.png");
    tap({200, 300});
    EXPECT_EQ(clicks, 0);
    b->setEnabled(true);
    EXPECT_EQ(b->getDisplayedImage().name(), "n.png");
    tap({200, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, PressedZoomOnlyWhilePressedWithTheActionOn) {
    auto b = button({200, 300});
    // The scale is what gets added while pressed, 1 + 0.2 = 1.2, but it has no effect until the
    // pressed action is switched on.
    b->setZoomScale(0.2f);
    touches().touchBegan(1, {200, 300});
    EXPECT_FLOAT_EQ(b->getDisplayZoom(), 1);
    touches().touchEnded(1, {200, 300});
    b->setPressedActionEnabled(true);
    touches().touchBegan(1, {200, 300});
    EXPECT_FLOAT_EQ(b->getDisplayZoom(), 1.2f);
    touches().touchEnded(1, {200, 300});
    EXPECT_FLOAT_EQ(b->getDisplayZoom(), 1);
}

TEST_F(WidgetTouchTest, TopmostSwallowsUnlessTold) {
    auto below = button({200, 300});
    // Added later, so it lies on top. It covers x 170..270 against 150..250 for the lower one, and
    // they share 170..250.
    auto above = button({220, 300});
    int belowClicks = 0, aboveClicks = 0;
    below->addClickEventListener([&](Widget*) { ++belowClicks; });
    above->addClickEventListener([&](Widget*) { ++aboveClicks; });
    tap({210, 300});  // where both are
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    // Without swallowing, one tap reaches both buttons, and each counts its own click.
    above->setSwallowTouches(false);
    tap({210, 300});
    EXPECT_EQ(aboveClicks, 2);
    EXPECT_EQ(belowClicks, 1);
    tap({155, 300});  // only the lower one
    EXPECT_EQ(belowClicks, 2);
}

TEST_F(WidgetTouchTest, TouchEnabledPanelSwallowsTouchesOverIt) {
    auto b = button({200, 300});
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    auto panel = Layout::create();
    panel->setContentSize({640, 1136});
    // Added after the button, so the panel lies over it and is asked first.
    scene()->addChild(panel);
    tap({200, 300});
    EXPECT_EQ(clicks, 1);  // a panel without touch lets it through
    panel->setTouchEnabled(true);
    tap({200, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, ClippingAncestorsBlockTouchesOutsideThem) {
    // The button spans x 150..250, y 275..325; the clip keeps x <= 200.
    struct Case {
        const char* what;
        // Builds the node when the case runs, so each pass starts with an unused clip.
        std::function<NodePtr()> makeClip;
        bool clickInside;   // at (175, 300)
        bool clickOutside;  // at (225, 300)
    } cases[] = {
        {"layout with clipping",
         [] {
             auto l = Layout::create();
             l->setContentSize({200, 600});
             l->setClippingEnabled(true);
             return NodePtr(l);
         },
         true, false},
        {"layout without clipping",
         [] {
             auto l = Layout::create();
             l->setContentSize({200, 600});
             return NodePtr(l);
         },
         true, true},
        {"clipping node rectangle", [] { return NodePtr(ClippingNode::create(Rect(0, 0, 200, 600))); }, true, false},
        {"inverted clipping node",
         [] {
             // Inverting keeps what lies outside the rectangle, so the two expectations change
             // places.
             auto c = ClippingNode::create(Rect(0, 0, 200, 600));
             c->setInverted(true);
             return NodePtr(c);
         },
         false, true},
        {"clipping node with a drawn stencil",
         [] {
             auto stencil = DrawNode::create();
             // The drawn shape is the same 200 x 600 area as the plain rectangle, so the same
             // clicks are expected.
             stencil->drawSolidRect({0, 0}, {200, 600}, {255, 255, 255, 255});
             return NodePtr(ClippingNode::create(stencil));
         },
         true, false},
        {"clipping node without stencil", [] { return NodePtr(ClippingNode::create()); }, true, true},
    };
    for (const auto& c : cases) {
        auto clip = c.makeClip();
        // A plain node between them: every clipping ancestor counts.
        auto middle = Node::create();
        // The clip is then the button's grandparent, so looking at the direct parent alone would
        // not be enough.
        clip->addChild(middle);
        scene()->addChild(clip);
        auto b = button({200, 300}, middle);
        int clicks = 0;
        b->addClickEventListener([&](Widget*) { ++clicks; });
        tap({175, 300});
        EXPECT_EQ(clicks, c.clickInside ? 1 : 0) << c.what;
        tap({225, 300});
        // The counter runs on from the first tap, so the expected value is a sum: the inverted
        // clip gives 0 and then 1, a clip that blocks nothing gives 1 and then 2.
        EXPECT_EQ(clicks, (c.clickInside ? 1 : 0) + (c.clickOutside ? 1 : 0)) << c.what;
        // Otherwise a touch blocked by the next clip could fall through to this button, whose
        // listener refers to a counter that is gone by then.
        clip->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, TransformedWidgetsHitTheirContentBox) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    scene()->addChild(parent);
    auto b = button({50, 50}, parent);  // box 0..100 x 25..75 in the parent: world 100..300 x 150..250
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    // Taken back into the parent this is (290 - 100) / 2 = 95 by (240 - 100) / 2 = 70, inside the
    // button. Without the scale the box would end at x 200 and the tap would miss.
    tap({290, 240});
    EXPECT_EQ(clicks, 1);
    // Maps to x 105 in the parent, just past the button's edge at 100.
    tap({310, 240});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, RemovedInItsOwnClickCallbackIsSafe) {
    std::weak_ptr<Button> weak;
    int clicks = 0;
    {
        // The block ends the test's own reference, so the scene is then the button's owner and
        // removing it in the callback can destroy it.
        auto b = button({200, 300});
        weak = b;
        b->addClickEventListener([&](Widget* w) {
            ++clicks;
            w->removeFromParent();
            // Replacing its own listener while it runs is safe too.
            static_cast<Button*>(w)->addClickEventListener({});
            // After its replacement the listener uses only its parameter and nothing it has
            // captured.
            EXPECT_FALSE(w->isRunning());
        });
    }
    tap({200, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    frame();
    EXPECT_TRUE(weak.expired());
    // The same spot is now empty, so the counter must not move.
    tap({200, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, RemovedWhenTheTouchBeginsGetsNoClick) {
    auto b = button({200, 300});
    int clicks = 0;
    std::vector<std::string> events;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    b->addTouchEventListener([&](Widget* w, TouchEventType t) {
        events.push_back(name(t));
        if (t == TouchEventType::BEGAN) w->removeFromParent();
    });
    // Taken before the test's reference is dropped, to see later whether the button has gone.
    std::weak_ptr<Button> weak = b;
    b.reset();
    tap({200, 300});
    // The tap still sends its end, but the button left the scene during the began event, and that
    // costs it the click.
    EXPECT_EQ(clicks, 0);
    frame();
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetTouchTest, ParentWidgetCanTakeOverADrag) {
    auto parent = DragStealer::create();
    parent->setContentSize({640, 1136});
    scene()->addChild(parent);
    auto b = button({200, 300}, parent);
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    tap({200, 300});
    EXPECT_EQ(clicks, 1);
    // A tap has no move, so the parent sees both events but has no reason to step in.
    EXPECT_EQ(parent->seen, (std::vector<std::string>{"began", "ended"}));
    // A drag of more than 10 inside the button: the parent takes it over.
    touches().touchBegan(1, {170, 300});
    // 30 from the start and still within x 150..250, so only the parent's step can be what costs
    // the click.
    touches().touchMoved(1, {200, 300});
    touches().touchEnded(1, {200, 300});
    EXPECT_EQ(clicks, 1);
    // Without propagation the parent is not asked.
    parent->seen.clear();
    b->setPropagateTouchEvents(false);
    touches().touchBegan(1, {170, 300});
    touches().touchMoved(1, {200, 300});
    touches().touchEnded(1, {200, 300});
    // The same drag now clicks, which shows that moving inside the button does not spoil a click
    // by itself.
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(parent->seen.empty());
}

TEST_F(WidgetTouchTest, CheckBoxTogglesOnTapOnly) {
    auto box = CheckBox::create("bg.png", "cross.png");
    box->setContentSize({40, 40});
    box->setPosition(100, 100);
    scene()->addChild(box);
    std::vector<CheckBox::EventType> events;
    box->addEventListener([&](CheckBox*, CheckBox::EventType e) { events.push_back(e); });
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    // Still in the box, which covers 80..120 both ways, so the second tap turns the mark off
    // again.
    tap({105, 95});
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events,
              (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED, CheckBox::EventType::UNSELECTED}));
    // Setting the state from code changes it without an event; the listener hears of taps only.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events.size(), 2u);
    touches().touchBegan(1, {100, 100});
    // Ends outside the box, so the state set from code stays and nothing is reported.
    touches().touchEnded(1, {300, 100});
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTouchTest, SliderFollowsADrag) {
    auto s = Slider::create("bar.png", "ball.png");
    s->setContentSize({200, 20});
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    scene()->addChild(s);
    // Set before the listener is added, so it cannot show up in the list of changes.
    s->setPercent(10);
    std::vector<int> changes;
    int ups = 0;
    s->addEventListener([&](Slider* sl, Slider::EventType e) {
        if (e == Slider::EventType::ON_PERCENTAGE_CHANGED) changes.push_back(sl->getPercent());
        if (e == Slider::EventType::ON_SLIDEBALL_UP) ++ups;
    });
    // The bar covers x 100..300, so the percentage is (x - 100) / 200: 50 / 200 gives 25. Touching
    // the bar is enough to move the ball there.
    touches().touchBegan(1, {150, 110});  // 25%
    touches().touchMoved(1, {200, 110});  // 50%
    touches().touchMoved(1, {200, 140});  // same x, off the bar: no change
    // 400 / 200 would be 200%, so the value stops at 100. The slider keeps following the touch
    // although it has left the bar.
    touches().touchMoved(1, {500, 140});  // clamped to the end
    touches().touchEnded(1, {500, 140});
    EXPECT_EQ(changes, (std::vector<int>{25, 50, 100}));
    EXPECT_EQ(ups, 1);
    // In the slider's own space: the full width of 200, and half the height of 20.
    EXPECT_EQ(s->getBallPosition(), Vec2(200, 10));
    // Clamped like the drag. The value was 100 already, and the list of changes stays at three.
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    EXPECT_EQ(changes.size(), 3u);
}
