/*
 * Checks scrolling, inertia, clipping and zooming of a view that moves an inner container behind a
 * fixed window. Two fixtures each put one view in the scene and collect its events: a vertical one
 * without zoom, and one that scrolls both ways and zooms up to 1.5. Touches and wheel turns go in
 * through the director, frames advance a virtual clock, and results are read from the container's
 * position and scale. Positions are those of the container's bottom left corner, so they run from
 * view size minus scaled content size up to 0; the top of the content shows at the lowest y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutLoader.h"
#include "engine/ScrollView.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 200 x 300 vertical view at the origin of the scene with a 200 x 1000 container.
class ScrollViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view = ScrollView::create();
        view->setContentSize({200, 300});
        view->setInnerContainerSize({200, 1000});
        view->addEventListener([this](ScrollView*, ScrollView::EventType e) { events.push_back(e); });
        scene()->addChild(view);
    }
    TouchDispatcher& touches() { return director().getTouchDispatcher(); }
    // A drag upwards in steps of `step` points, one frame apart, then a release.
    void flingUp(int steps, float step, float x = 100) {
        float y = 50;
        touches().touchBegan(1, {x, y});
        for (int i = 0; i < steps; ++i) {
            // A frame passes before each move, so the release speed follows from `step`: 20 points
            // a frame is 600 a second.
            frame();
            y += step;
            touches().touchMoved(1, {x, y});
        }
        touches().touchEnded(1, {x, y});
    }
    int count(ScrollView::EventType e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::shared_ptr<ScrollView> view;
    std::vector<ScrollView::EventType> events;
};

}  // namespace

TEST_F(ScrollViewTest, ContainerStartsAtTheTopAndKeepsItsTopOnResize) {
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 1000));
    // The top is at 300 - 1000 = -700, so y can range from -700 to 0, and percentages count down
    // from the top.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -700);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -350);
    // Growing by 100 keeps the content at the top where it was.
    view->setInnerContainerSize({200, 1100});
    // The top edge stays at 650 in the view: -350 + 1000 before, -450 + 1100 after.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -450);
    // Smaller than the view: raised to the view's size.
    view->setInnerContainerSize({10, 10});
    // The content is now exactly as large as the view, which leaves 0 as the one possible
    // position.
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollViewTest, JumpsStayInRange) {
    struct Case {
        const char* what;
        std::function<void()> jump;
        float y;
    } cases[] = {
        {"bottom", [&] { view->jumpToBottom(); }, 0},
        {"top", [&] { view->jumpToTop(); }, -700},
        {"percent 100", [&] { view->jumpToPercentVertical(100); }, 0},
        {"percent 150 clamps", [&] { view->jumpToPercentVertical(150); }, 0},
        {"percent -20 clamps", [&] { view->jumpToPercentVertical(-20); }, -700},
        {"position past the end",
         [&] {
             // A time of 0 moves the container at once; y 500 is beyond the bottom limit and is
             // cut to 0.
             view->scrollToPosition({0, 500}, 0, false);
         },
         0},
    };
    for (auto& c : cases) {
        c.jump();
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y) << c.what;
    }
    // Jumps report reaching an edge too, not just drags. The number of events is left open, since
    // several cases end at the same edge.
    EXPECT_GE(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
    EXPECT_GE(count(ScrollView::EventType::SCROLL_TO_TOP), 1);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    auto child = Node::create();
    child->setName("row");
    view->addChild(child);
    // The view hands its children on to the container, and looking them up or listing them through
    // the view reaches the container's children, so callers need not know about it.
    EXPECT_EQ(child->getParent(), view->getInnerContainer().get());
    EXPECT_EQ(view->getChildByName("row"), child);
    EXPECT_EQ(view->getChildren().size(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, DragMovesTheContainerAlongItsDirectionOnly) {
    float y0 = view->getInnerContainerPosition().y;
    // The distance that starts a drag is measured along the scrolling direction: 30 points across
    // and 4 up do not start one here, while 20 points up do in the button test further down.
    touches().touchBegan(1, {100, 100});
    touches().touchMoved(1, {130, 104});  // within the cancel offset: no drag yet
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0);
    touches().touchMoved(1, {160, 160});
    EXPECT_TRUE(view->isScrolling());
    // The finger also went 60 points sideways, which a vertical view ignores.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0 + 60);  // follows the finger from where it began
    touches().touchEnded(1, {160, 160});
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_BEGAN), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_ENDED), 1);
}

TEST_F(ScrollViewTest, InertiaDecaysOnTheVirtualClockAndStops) {
    flingUp(3, 20);  // 60 points over 3 frames of 1/30 s: 600 points a second
    EXPECT_NEAR(view->getReleaseVelocity().y, 600, 1);
    float released = view->getInnerContainerPosition().y;
    ASSERT_TRUE(view->isAutoScrolling());

    // Each frame moves less than the one before.
    float last = released;
    // Starts far above any real step, so the first frame passes the "smaller than before" check.
    float lastStep = 1e9f;
    for (int i = 0; i < 10; ++i) {
        frame();
        float y = view->getInnerContainerPosition().y;
        float stepMoved = y - last;
        EXPECT_GT(stepMoved, 0) << "frame " << i;
        EXPECT_LT(stepMoved, lastStep) << "frame " << i;
        lastStep = stepMoved;
        last = y;
    }
    advance(5);
    EXPECT_FALSE(view->isAutoScrolling());
    float travelled = view->getInnerContainerPosition().y - released;
    // About speed / decay rate (600 / 4) for exponential decay.
    EXPECT_NEAR(travelled, 600 / view->getInertiaDecayRate(), 25);
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    float rest = view->getInnerContainerPosition().y;
    // Once stopped, the container must not creep on in later frames.
    advance(1);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, rest);
}

TEST_F(ScrollViewTest, InertiaStopsAtTheEdge) {
    // 95 percent of 700 leaves the container at -35, so the 90-point drag alone is enough to reach
    // the bottom.
    view->jumpToPercentVertical(95);
    flingUp(3, 30);
    advance(3);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    // The edge is reported once, although the release comes when the container is already there
    // and time goes on after it.
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollViewTest, HeldFingerGivesNoInertiaAndDisabledInertiaNone) {
    touches().touchBegan(1, {100, 50});
    frame();
    touches().touchMoved(1, {100, 100});
    // The last move was 50 points in one frame, which would be a fast fling if the rest before the
    // release did not count.
    advance(0.5);  // the finger rests before the release
    touches().touchEnded(1, {100, 100});
    EXPECT_FALSE(view->isAutoScrolling());

    // The same fling gave inertia in the test above, so the setting is what stops it here.
    view->setInertiaScrollEnabled(false);
    flingUp(3, 20);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, AnimatedScrollEndsOnTime) {
    view->scrollToBottom(0.5f, true);
    advance(0.25);
    float mid = view->getInnerContainerPosition().y;
    EXPECT_GT(mid, -700);
    EXPECT_LT(mid, 0);
    // Half of the way from -700 to 0 is -350; a scroll that starts fast and slows down is past it
    // by half time.
    EXPECT_GT(mid, -350) << "attenuated: more than half the way at half the time";
    advance(0.25);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
}

TEST_F(ScrollViewTest, DragOverAButtonCancelsItsClick) {
    auto button = Button::create();
    button->setContentSize({200, 100});
    button->setPosition(100, 750);  // visible: container at -700, view space y 50
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    view->addChild(button);

    // A tap clicks.
    touches().touchBegan(1, {100, 50});
    touches().touchEnded(1, {100, 50});
    EXPECT_EQ(clicks, 1);

    // A drag scrolls and takes the highlight away: no click.
    float y0 = view->getInnerContainerPosition().y;
    touches().touchBegan(1, {100, 40});
    EXPECT_TRUE(button->isHighlighted());
    // A move of 20 points turns the press into a drag, which takes the touch over from the button,
    // so the release over the same button no longer counts as a click.
    touches().touchMoved(1, {100, 60});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0 + 20);
    touches().touchEnded(1, {100, 60});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ClipsItsContentForTouches) {
    EXPECT_TRUE(view->isClippingEnabled());
    auto button = Button::create();
    button->setContentSize({200, 100});
    button->setPosition(100, 100);  // below the view: view space y -600
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    view->addChild(button);
    // The point does lie on the button, at 100 - 700 = -600, but outside the view's own 0 to 300,
    // so the press must not reach it.
    touches().touchBegan(1, {100, -600});
    touches().touchEnded(1, {100, -600});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, HorizontalAndBothDirections) {
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize({800, 300});
    // Horizontally the start is at 0 and the far end at 200 - 800 = -600, so 25 percent is -150.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
    view->jumpToRight();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -600);
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), 100);
    view->jumpToPercentHorizontal(25);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -150);

    view->setDirection(ScrollView::Direction::BOTH);
    view->setInnerContainerSize({800, 1000});
    view->jumpToBottomRight();
    // With both axes free, the bottom right is the lowest x with the highest y, and the top left
    // is the reverse: y -700 is the top.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-600, 0));
    view->jumpToTopLeft();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
}

TEST_F(ScrollViewTest, CopyKeepsOneContainerWithTheChildren) {
    auto child = Node::create();
    child->setName("row");
    view->addChild(child);
    view->setBounceEnabled(true);
    auto copy = nodeCast<ScrollView>(view->clone());
    ASSERT_TRUE(copy);
    // The call names Node to get past the view's own getChildren(), which lists the container's
    // children. One child here means the copy did not keep a fresh container next to the copied
    // one.
    EXPECT_EQ(copy->Node::getChildren().size(), 1u);
    EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 1000));
    ASSERT_TRUE(copy->getChildByName("row"));
    EXPECT_TRUE(copy->isBounceEnabled());
}

// --- zoom ---

namespace {

// A zoomable view of a 1186 x 1174 map through a 640 x 1010 window at the
// scene's origin (view space = world space), scrolling both ways, largest
// zoom 1.5.
class ScrollZoomTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view = makeView(1.5f);
        view->addEventListener([this](ScrollView*, ScrollView::EventType e) { events.push_back(e); });
        scene()->addChild(view);
    }
    // Builds a view without adding it to the scene. For a `maxZoom` of 1 the setter is not called,
    // so that case tests a view nobody has set up for zooming.
    static std::shared_ptr<ScrollView> makeView(float maxZoom) {
        auto v = ScrollView::create();
        v->setAnchorPoint({0, 0});
        v->setPosition(0, 0);
        v->setDirection(ScrollView::Direction::BOTH);
        v->setContentSize({640, 1010});
        v->setInnerContainerSize({1186, 1174});
        if (maxZoom != 1) v->setMaxZoomScale(maxZoom);
        return v;
    }
    TouchDispatcher& touches() { return director().getTouchDispatcher(); }
    Vec2 pos() const { return view->getInnerContainerPosition(); }
    // Where a point of the map is seen in the view.
    Vec2 seen(const Vec2& mapPoint) const { return view->getInnerContainer()->convertToWorldSpace(mapPoint); }
    // The map covers the whole view (nothing behind it shows).
    void expectCovers(const char* what) const {
        // The container's left and bottom edges must be at or below 0 and its right and top edges
        // at or beyond the window's. The small margin is for float rounding.
        Vec2 p = pos();
        Size s = view->getScaledInnerContainerSize();
        EXPECT_LE(p.x, 0.001f) << what;
        EXPECT_LE(p.y, 0.001f) << what;
        EXPECT_GE(p.x + s.width, 640 - 0.001f) << what;
        EXPECT_GE(p.y + s.height, 1010 - 0.001f) << what;
    }
    int count(ScrollView::EventType e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::shared_ptr<ScrollView> view;
    std::vector<ScrollView::EventType> events;
};

void expectNear(const Vec2& got, const Vec2& want, const std::string& what, float tolerance = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

}  // namespace

TEST_F(ScrollZoomTest, ZoomStaysWithinItsLimits) {
    // The map just covers the view at max(640 / 1186, 1010 / 1174).
    const float cover = 1010.0f / 1174.0f;
    struct Case {
        const char* what;
        float maxZoom;
        std::function<void(ScrollView&)> act;
        float zoom;
    } cases[] = {
        {"no largest zoom set: no zoom", 1, [](ScrollView& v) { v.setZoomScale(1.4f); }, 1},
        {"above the largest", 1.5f, [](ScrollView& v) { v.setZoomScale(2); }, 1.5f},
        {"below the smallest (1 unless set)", 1.5f, [](ScrollView& v) { v.setZoomScale(0.5f); }, 1},
        {"within", 1.5f, [](ScrollView& v) { v.setZoomScale(1.25f); }, 1.25f},
        {"smallest 0: as far as the map covers the view", 1.5f,
         [](ScrollView& v) {
             // A smallest zoom of 0 stands for the zoom at which the map still fills the window.
             // That is the larger of 640 / 1186 = 0.54 and 1010 / 1174 = 0.86, since the smaller
             // one would leave a gap above or below.
             v.setMinZoomScale(0);
             v.setZoomScale(0.3f);
         },
         cover},
        {"a smaller largest zoom brings it down", 1.5f,
         [](ScrollView& v) {
             // Zoomed to the old limit first, so the new limit has to act on the present zoom and
             // not just on later calls.
             v.setZoomScale(1.5f);
             v.setMaxZoomScale(1.2f);
         },
         1.2f},
        {"a larger smallest zoom brings it up", 1.5f, [](ScrollView& v) { v.setMinZoomScale(1.3f); }, 1.3f},
        {"not a number: ignored", 1.5f,
         [](ScrollView& v) {
             // Set to 1.25 first, to tell an ignored value from one that resets the zoom to 1.
             v.setZoomScale(1.25f);
             v.setZoomScale(std::nanf(""));
         },
         1.25f},
        {"limits that are not numbers or not above 0: ignored", 1.5f,
         [](ScrollView& v) {
             v.setMaxZoomScale(-1);
             v.setMaxZoomScale(std::numeric_limits<float>::infinity());
             v.setMinZoomScale(-0.5f);
             // Reaching 1.5 shows that the two bad largest values left the earlier limit in place.
             v.setZoomScale(1.5f);
         },
         1.5f},
    };
    for (auto& c : cases) {
        // A fresh view for each case, because the actions change limits that would carry over into
        // the next one.
        auto v = makeView(c.maxZoom);
        scene()->addChild(v);
        c.act(*v);
        EXPECT_NEAR(v->getZoomScale(), c.zoom, 1e-4f) << c.what;
        // The zoom is carried by the container's own scale, so the two must agree.
        EXPECT_NEAR(v->getInnerContainer()->getScale(), c.zoom, 1e-4f) << c.what;
        EXPECT_EQ(v->isZoomEnabled(), c.maxZoom > 1) << c.what;
        Size s = v->getScaledInnerContainerSize();
        EXPECT_GE(s.width, 640 - 0.01f) << c.what;
        EXPECT_GE(s.height, 1010 - 0.01f) << c.what;
        v->removeFromParent();
    }
    EXPECT_TRUE(logContains("not above 0"));
    EXPECT_TRUE(logContains("not a number"));
}

TEST_F(ScrollZoomTest, ZoomAboutAPointKeepsItThereAndTheRangeFollows) {
    view->jumpToPercentBothDirection({50, 50});
    // At zoom 1 the range is 640 - 1186 = -546 and 1010 - 1174 = -164; half of each gives (-273,
    // -82).
    expectNear(pos(), {-273, -82}, "middle at zoom 1");
    const Vec2 finger{200, 300};
    const Vec2 under{473, 382};  // the map point seen there
    expectNear(seen(under), finger, "before");

    view->setZoomScale(1.5f, finger);
    expectNear(seen(under), finger, "after zooming in");
    // The container moves so that finger = position + map point x zoom, which gives (-509.5,
    // -273).
    expectNear(pos(), {200 - 473 * 1.5f, 300 - 382 * 1.5f}, "container");
    // The range is that of the map at 1.5: (640 - 1779, 1010 - 1761).
    expectNear(view->minContainerPosition(), {-1139, -751}, "range");
    EXPECT_EQ(count(ScrollView::EventType::ZOOMED), 1);
    view->jumpToBottomRight();
    expectNear(pos(), {-1139, 0}, "bottom right at 1.5");

    // Zooming out about a point near the top right corner would pull the map
    // off the view: it stops at the edges instead.
    view->jumpToTopLeft();
    // From the top left at 1.5, the point (600, 900) shows the map at (400, 1100.67). Keeping it
    // there at zoom 1 would need the container at (200, -200.67), which is out of range on both
    // axes and is cut to (0, -164).
    view->setZoomScale(1, {600, 900});
    expectNear(pos(), {0, -164}, "top left at zoom 1");
    expectCovers("zoomed out near a corner");

    // Without a point: about the view's centre.
    view->jumpToPercentBothDirection({50, 50});
    // Subtracting the position gives the map point directly because the zoom is 1 here; at another
    // zoom the result would have to be divided by it.
    Vec2 centreMap = (Vec2{320, 505} - pos());
    view->setZoomScale(1.2f);
    expectNear(seen(centreMap), {320, 505}, "about the centre");
}

TEST_F(ScrollZoomTest, PercentagesFollowTheZoomedMap) {
    view->setZoomScale(1.5f);
    // The range at 1.5 is 1139 by 751 points. 25 percent across is -284.75, while 75 percent down
    // leaves a quarter of the height, -187.75, because the vertical percentage starts at the top.
    struct Case {
        Vec2 percent;
        Vec2 position;
    } cases[] = {
        {{50, 50}, {-569.5f, -375.5f}},
        {{0, 0}, {0, -751}},        // top left
        {{100, 0}, {-1139, -751}},  // top right
        {{0, 100}, {0, 0}},         // bottom left
        {{25, 75}, {-284.75f, -187.75f}},
    };
    for (const auto& c : cases) {
        std::string what = fmt::format("percent ({}, {})", c.percent.x, c.percent.y);
        view->jumpToPercentBothDirection(c.percent);
        expectNear(pos(), c.position, what);
        // Reading the percentage back must give the one asked for, so the two conversions have to
        // use the same zoomed range.
        EXPECT_NEAR(view->getScrolledPercentHorizontal(), c.percent.x, 0.01f) << what;
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.percent.y, 0.01f) << what;
    }
    // The map's centre (593, 587) shown at the view's centre is the middle percentage.
    expectNear(view->getPercentToShow({593, 587}), {50, 50}, "percent to show the centre");
}

TEST_F(ScrollZoomTest, PercentagesOutsideTheRangeStopAtTheEdges) {
    // At zoom 1 the map scrolls 546 points across and 164 up and down.
    struct Case {
        // One axis can be out of range while the other is not: in the first case x stops at the
        // left edge and y still goes a fifth of the way down, to -131.2.
        const char* what;
        Vec2 percent;
        Vec2 position;
    } cases[] = {
        {"far left, a fifth down", {-420, 20}, {0, -164 + 164 * 0.2f}},
        {"past the right, above the top", {150, -30}, {-546, -164}},
        {"middle across, past the bottom", {50, 250}, {-273, 0}},
        {"not a number: the start", {std::nanf(""), std::nanf("")}, {0, -164}},
    };
    for (const auto& c : cases) {
        // Back to the middle before each move, so that a call which does nothing cannot pass by
        // standing where the last one ended.
        view->jumpToPercentBothDirection({50, 50});
        view->jumpToPercentBothDirection(c.percent);
        expectNear(pos(), c.position, std::string("jump: ") + c.what);
        expectCovers(c.what);
        view->jumpToPercentBothDirection({50, 50});
        // The timed scroll has to end at the same limited position as the jump, not run past the
        // edge or stop short.
        view->scrollToPercentBothDirection(c.percent, 0.5f, true);
        advance(0.5);
        expectNear(pos(), c.position, std::string("scroll: ") + c.what);
    }
}

TEST_F(ScrollZoomTest, PercentToShowBringsAnyPointOfTheMapIntoView) {
    // Several points lie too near an edge to be centred. To centre (60, 40) at zoom 1 the
    // container would need to be at (260, 465); it stops at (0, 0), and the point is seen at (60,
    // 40), still inside the window.
    const Vec2 points[] = {{593, 587}, {60, 40}, {1150, 1150}, {1100, 80}, {100, 1120}, {900, 600}, {320, 505}};
    for (float zoom : {1.0f, 1.5f}) {
        view->setZoomScale(zoom);
        for (const Vec2& p : points) {
            std::string what = fmt::format("point ({}, {}) at zoom {}", p.x, p.y, zoom);
            // Each point starts from the same place, so the result does not hang on the point
            // before it.
            view->jumpToTopLeft();
            view->jumpToPercentBothDirection(view->getPercentToShow(p));
            Vec2 s = seen(p);
            EXPECT_GE(s.x, 0) << what;
            EXPECT_LE(s.x, 640) << what;
            EXPECT_GE(s.y, 0) << what;
            EXPECT_LE(s.y, 1010) << what;
            expectCovers(what.c_str());
        }
    }
    // A point far enough from the edges comes to the view's centre, or to the point asked for.
    view->setZoomScale(1);
    view->jumpToPercentBothDirection(view->getPercentToShow({593, 587}));
    expectNear(seen({593, 587}), {320, 505}, "centred");
    // The container needs to be at (500 - 593, 450 - 587) = (-93, -137), which is within range on
    // both axes, so the point lands exactly.
    view->jumpToPercentBothDirection(view->getPercentToShow({593, 587}, {500, 450}));
    expectNear(seen({593, 587}), {500, 450}, "at the point asked for");
}

TEST_F(ScrollZoomTest, TimedScrollArrivesOnTimeAndSlowsDownWhenAttenuated) {
    for (bool attenuated : {true, false}) {
        SCOPED_TRACE(attenuated ? "attenuated" : "linear");
        // Cleared for each pass, so the single end event expected below belongs to this scroll
        // alone.
        events.clear();
        view->jumpToTopLeft();
        // 0.7 s: 21 frames at 30 a second.
        view->scrollToPercentBothDirection({100, 100}, 0.7f, attenuated);
        // Holds the start as well, so xs[i] is the position after i frames and xs[21] is the
        // arrival.
        std::vector<float> xs{pos().x};
        for (int i = 0; i < 21; ++i) {
            frame();
            xs.push_back(pos().x);
        }
        // After 20 of the 21 frames the container must still be short of -546.
        EXPECT_GT(xs[20], -546 + 0.01f) << "arrived a frame early";
        expectNear(pos(), {-546, 0}, "at the end");
        EXPECT_FALSE(view->isAutoScrolling());
        EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
        // Frame steps (positive: towards the right).
        std::vector<float> steps;
        // Moving right lowers x, so the earlier position minus the later one is positive.
        for (size_t i = 1; i < xs.size(); ++i) steps.push_back(xs[i - 1] - xs[i]);
        float halfWay = 0 - xs[10];  // about half the time
        if (attenuated) {
            EXPECT_GT(halfWay, 546 * 0.6f) << "an attenuated scroll covers most of the way early";
            for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]) << "frame " << i;
        } else {
            // At constant speed, 10 of 21 frames cover 260 of the 546 points, 26 in each frame.
            // The attenuated scroll must have passed 327.6 by then, with every step shorter than
            // the one before.
            EXPECT_NEAR(halfWay, 546 * 10 / 21.0f, 0.5f);
            for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 546 / 21.0f, 0.05f) << "frame " << i;
        }
        advance(1);
        expectNear(pos(), {-546, 0}, "stays");
    }
}

TEST_F(ScrollZoomTest, PinchZoomsAboutTheFingersAndPans) {
    view->jumpToPercentBothDirection({50, 50});  // container at (-273, -82)
    const Vec2 anchor{320 + 273, 505 + 82};      // the map point between the fingers
    touches().touchBegan(1, {220, 505});
    touches().touchBegan(2, {420, 505});  // 200 apart
    EXPECT_TRUE(view->isPinching());

    // Each step moves one finger and keeps the other where it was. The zoom is the present
    // distance over the 200 points at the start, not a change from the last step: after 400 apart
    // is held at 1.5, closing to 250 gives 1.25 straight away.
    struct Step {
        const char* what;
        int id;
        Vec2 to;
        float zoom;
        Vec2 midpoint;
    } steps[] = {
        {"apart to 300: zoom 1.5, the midpoint moved right", 2, {520, 505}, 1.5f, {370, 505}},
        {"apart to 400: held at the largest zoom", 1, {120, 505}, 1.5f, {320, 505}},
        {"together to 250: zoom 250 / 200 of the start", 1, {270, 505}, 1.25f, {395, 505}},
        {"together to 200: zoom 1", 2, {470, 505}, 1, {370, 505}},
        {"together to 100: held at the smallest", 2, {370, 505}, 1, {320, 505}},
        {"apart to 250 again", 2, {520, 505}, 1.25f, {395, 505}},
    };
    for (const auto& s : steps) {
        touches().touchMoved(s.id, s.to);
        EXPECT_NEAR(view->getZoomScale(), s.zoom, 1e-4f) << s.what;
        // The map point first between the fingers has to follow their midpoint. In the first step
        // that puts the container at 370 - 593 x 1.5 = -519.5 and 505 - 587 x 1.5 = -375.5. The
        // limits are applied afterwards, as the view never shows anything beyond the map.
        Vec2 want = s.midpoint - anchor * s.zoom;
        Vec2 mn = view->minContainerPosition();
        want = {std::clamp(want.x, mn.x, 0.0f), std::clamp(want.y, mn.y, 0.0f)};
        expectNear(pos(), want, s.what);
        expectCovers(s.what);
    }
    // Within range the map point between the fingers stays between them.
    expectNear(seen(anchor), {395, 505}, "anchor under the midpoint");

    // One finger lifts: the other drags on from where it is, at once.
    touches().touchEnded(2, {520, 505});
    EXPECT_FALSE(view->isPinching());
    Vec2 before = pos();
    touches().touchMoved(1, {250, 500});
    // The remaining finger moved from (270, 505) to (250, 500). The container follows by exactly
    // that much, without jumping to the finger and without a new minimum distance to start the
    // drag.
    expectNear(pos(), before + Vec2{-20, -5}, "drag after the pinch");
    touches().touchEnded(1, {250, 500});
    EXPECT_NEAR(view->getZoomScale(), 1.25f, 1e-4f);
    EXPECT_GE(count(ScrollView::EventType::ZOOMED), 3);
}

TEST_F(ScrollZoomTest, PinchOverAButtonGivesNoClick) {
    auto button = Button::create();
    button->setContentSize({200, 100});
    button->setPosition(593, 587);  // seen at the view's centre after the jump
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    view->addChild(button);
    view->jumpToPercentBothDirection({50, 50});

    // This tap proves that the button can be hit at this point, so the unchanged count below means
    // the pinch cancelled the click.
    touches().touchBegan(1, {320, 505});
    touches().touchEnded(1, {320, 505});
    EXPECT_EQ(clicks, 1) << "a tap clicks";

    struct Case {
        const char* what;
        bool buttonFingerMoves;
        bool buttonFingerFirst;
    } cases[] = {
        {"the button's finger stays, the other pinches", false, true},
        {"the button's finger pinches too", true, true},
        {"the second finger lands on the button", false, false},
    };
    for (const auto& c : cases) {
        // The previous pinch left the map zoomed in, which would have moved the button away from
        // the view's centre.
        view->setZoomScale(1);
        view->jumpToPercentBothDirection({50, 50});
        // The ids are 1 and 2, so 3 minus one of them is the other. Finger 1 always lands first;
        // the flag decides which of them is on the button.
        int onButton = c.buttonFingerFirst ? 1 : 2, other = 3 - onButton;
        touches().touchBegan(1, c.buttonFingerFirst ? Vec2{320, 505} : Vec2{100, 200});
        touches().touchBegan(2, c.buttonFingerFirst ? Vec2{100, 200} : Vec2{320, 505});
        // The highlight is already gone, or never came, once both fingers are down and before
        // either has moved.
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        // The distance to the button's finger grows from about 376 to 432 points, a zoom of about
        // 1.15.
        touches().touchMoved(other, {60, 160});
        if (c.buttonFingerMoves) touches().touchMoved(onButton, {325, 507});
        EXPECT_GT(view->getZoomScale(), 1) << c.what;
        touches().touchEnded(other, {60, 160});
        touches().touchEnded(onButton, c.buttonFingerMoves ? Vec2{325, 507} : Vec2{320, 505});
        EXPECT_EQ(clicks, 1) << c.what;
    }
}

// A finger whose end the view never hears (it went to a button that left the
// scene meanwhile) does not make the next touch a pinch.
TEST_F(ScrollZoomTest, AFingerLostWithItsButtonIsForgotten) {
    auto button = Button::create();
    button->setContentSize({200, 100});
    button->setPosition(593, 587);
    view->addChild(button);
    view->jumpToPercentBothDirection({50, 50});
    touches().touchBegan(1, {320, 505});  // on the button
    // The button leaves between the press and the release, so the view is not told that finger 1
    // has been lifted.
    button->removeFromParent();
    touches().touchEnded(1, {320, 505});  // heard by nobody
    frame();

    Vec2 before = pos();
    // A different id on purpose: if finger 1 were still counted, this would be the second finger
    // of a pinch.
    touches().touchBegan(2, {100, 200});
    EXPECT_FALSE(view->isPinching());
    touches().touchMoved(2, {100, 260});
    EXPECT_NEAR(view->getZoomScale(), 1, 1e-4f);
    // The full 60 points on one axis, with the zoom unchanged, is what a plain drag gives.
    expectNear(pos(), before + Vec2{0, 60}, "a one-finger drag");
    touches().touchEnded(2, {100, 260});
}

TEST_F(ScrollViewTest, AViewThatDoesNotZoomFollowsItsFirstFingerOnly) {
    EXPECT_FALSE(view->isZoomEnabled());
    float y0 = view->getInnerContainerPosition().y;
    touches().touchBegan(1, {100, 50});
    touches().touchMoved(1, {100, 100});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0 + 50);
    touches().touchBegan(2, {150, 200});
    // Without zoom a second finger is neither half of a pinch nor a new drag, so its 60 points
    // must not be added to the first finger's 50.
    touches().touchMoved(2, {150, 260});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0 + 50) << "the second finger moves nothing";
    touches().touchMoved(1, {100, 110});
    // 110 - 50 = 60: the first finger's movement is still measured from where it went down.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0 + 60);
    touches().touchEnded(2, {150, 260});
    EXPECT_TRUE(view->isScrolling()) << "the first finger still drags";
    touches().touchEnded(1, {100, 110});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1);
}

TEST_F(ScrollZoomTest, MouseWheelZoomsAboutThePointer) {
    view->jumpToPercentBothDirection({50, 50});
    const Vec2 pointer{200, 300};
    // At zoom 1 this is the map point under the pointer, (473, 382); it has to stay there through
    // every turn of the wheel.
    const Vec2 under = pointer - pos();
    ASSERT_TRUE(director().dispatchMouseWheel(pointer, 1));
    EXPECT_NEAR(view->getZoomScale(), 1.1f, 1e-4f);
    expectNear(seen(under), pointer, "one notch in");
    ASSERT_TRUE(director().dispatchMouseWheel(pointer, 2.5f));
    // Each notch multiplies the zoom by 1.1, and part notches count as fractional powers: 1 and
    // then 2.5 notches give 1.1 to the power 3.5, about 1.4, still below the limit of 1.5.
    EXPECT_NEAR(view->getZoomScale(), 1.1f * std::pow(1.1f, 2.5f), 1e-4f);
    expectNear(seen(under), pointer, "two and a half notches in");
    ASSERT_TRUE(director().dispatchMouseWheel(pointer, -10));
    EXPECT_NEAR(view->getZoomScale(), 1, 1e-4f) << "back out to the smallest";

    // Over a button inside the map the wheel still zooms the map.
    auto button = Button::create();
    button->setContentSize({100, 100});
    button->setAnchorPoint({0.5f, 0.5f});
    // Zooming back about the same pointer has restored the position, so this puts the button's
    // centre right under it.
    button->setPosition(under);
    view->addChild(button);
    EXPECT_TRUE(director().dispatchMouseWheel(pointer, 1));
    EXPECT_NEAR(view->getZoomScale(), 1.1f, 1e-4f);

    // Outside the view nobody takes it; under a layer that takes the touches
    // above the view, the layer keeps it.
    EXPECT_FALSE(director().dispatchMouseWheel({700, 1100}, 1));
    auto cover = Layout::create();
    cover->setContentSize({640, 1136});
    cover->setTouchEnabled(true);
    // The order of 10 places the layer above the view, and since it takes touches the wheel stops
    // there and the zoom stays at 1.1.
    scene()->addChild(cover, 10);
    director().dispatchMouseWheel(pointer, 1);
    EXPECT_NEAR(view->getZoomScale(), 1.1f, 1e-4f);
    cover->removeFromParent();
    director().dispatchMouseWheel(pointer, 1);
    // 1.1 x 1.1 = 1.21: with the layer gone the wheel reaches the view again, and the blocked turn
    // was not saved up.
    EXPECT_NEAR(view->getZoomScale(), 1.21f, 1e-4f);

    // A view that does not zoom does not.
    view->setMaxZoomScale(1);
    // Lowering the limit to 1 brings the zoom of 1.21 back down at once and switches zooming off,
    // so the wheel has no effect after that.
    EXPECT_NEAR(view->getZoomScale(), 1, 1e-4f);
    director().dispatchMouseWheel(pointer, 1);
    EXPECT_NEAR(view->getZoomScale(), 1, 1e-4f);
}

TEST_F(ScrollZoomTest, LayoutsDeclareTheZoomLimits) {
    // `zoomKeys` is pasted straight after "innerSize", so it has to be empty or start with a
    // comma.
    auto load = [](const std::string& zoomKeys) {
        std::string text = R"({"format":"tank-layout","version":1,"root":{"type":"Layer","name":"root","children":[)"
                           R"({"type":"ScrollView","name":"map","direction":"both","size":[640,1010],)"
                           R"("innerSize":[1186,1174])" +
                           zoomKeys + "}]}}";
        auto r = LayoutLoader::loadFromString(text, "mem/Zoom.csb");
        return r.find<ScrollView>("map");
    };
    auto plain = load("");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isZoomEnabled());

    auto zoomable = load(R"(,"maxZoom":1.5,"minZoom":0)");
    ASSERT_TRUE(zoomable);
    EXPECT_FLOAT_EQ(zoomable->getMaxZoomScale(), 1.5f);
    // The 0 in the layout is read back as the zoom at which the map just covers the window, while
    // the zoom itself stays at 1.
    EXPECT_NEAR(zoomable->getMinZoomScale(), 1010.0f / 1174.0f, 1e-4f);
    EXPECT_NEAR(zoomable->getZoomScale(), 1, 1e-4f);

    // Emptied so that the messages looked for below can come only from the next load.
    clearLog();
    auto bad = load(R"(,"maxZoom":-2,"minZoom":"small")");
    // A negative number and a string are both reported by key and left out; the view is still
    // created, with zooming off.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->isZoomEnabled());
    EXPECT_TRUE(logContains("maxZoom"));
    EXPECT_TRUE(logContains("minZoom"));
}

TEST_F(ScrollZoomTest, CopyKeepsTheZoom) {
    view->setZoomScale(1.25f);
    auto copy = nodeCast<ScrollView>(view->clone());
    ASSERT_TRUE(copy);
    EXPECT_NEAR(copy->getZoomScale(), 1.25f, 1e-4f);
    EXPECT_FLOAT_EQ(copy->getMaxZoomScale(), 1.5f);
    EXPECT_NEAR(copy->getInnerContainer()->getScale(), 1.25f, 1e-4f);
    // Asking for 2 and getting 1.5 shows that the copy applies the limit itself and does not
    // merely report it.
    copy->setZoomScale(2);
    EXPECT_NEAR(copy->getZoomScale(), 1.5f, 1e-4f);
}
