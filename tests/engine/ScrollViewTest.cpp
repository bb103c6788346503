#include <gtest/gtest.h>

#include <cmath>

#include "engine/Button.h"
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
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -700);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -350);
    // Growing by 100 keeps the content at the top where it was.
    view->setInnerContainerSize({200, 1100});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -450);
    // Smaller than the view: raised to the view's size.
    view->setInnerContainerSize({10, 10});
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
             view->scrollToPosition({0, 500}, 0, false);
         },
         0},
    };
    for (auto& c : cases) {
        c.jump();
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y) << c.what;
    }
    EXPECT_GE(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
    EXPECT_GE(count(ScrollView::EventType::SCROLL_TO_TOP), 1);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    auto child = Node::create();
    child->setName("row");
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getInnerContainer().get());
    EXPECT_EQ(view->getChildByName("row"), child);
    EXPECT_EQ(view->getChildren().size(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, DragMovesTheContainerAlongItsDirectionOnly) {
    float y0 = view->getInnerContainerPosition().y;
    touches().touchBegan(1, {100, 100});
    touches().touchMoved(1, {130, 104});  // within the cancel offset: no drag yet
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, y0);
    touches().touchMoved(1, {160, 160});
    EXPECT_TRUE(view->isScrolling());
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
    advance(1);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, rest);
}

TEST_F(ScrollViewTest, InertiaStopsAtTheEdge) {
    view->jumpToPercentVertical(95);
    flingUp(3, 30);
    advance(3);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollViewTest, HeldFingerGivesNoInertiaAndDisabledInertiaNone) {
    touches().touchBegan(1, {100, 50});
    frame();
    touches().touchMoved(1, {100, 100});
    advance(0.5);  // the finger rests before the release
    touches().touchEnded(1, {100, 100});
    EXPECT_FALSE(view->isAutoScrolling());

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
    touches().touchBegan(1, {100, -600});
    touches().touchEnded(1, {100, -600});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, HorizontalAndBothDirections) {
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize({800, 300});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0);
    view->jumpToRight();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -600);
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), 100);
    view->jumpToPercentHorizontal(25);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -150);

    view->setDirection(ScrollView::Direction::BOTH);
    view->setInnerContainerSize({800, 1000});
    view->jumpToBottomRight();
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
    EXPECT_EQ(copy->Node::getChildren().size(), 1u);
    EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 1000));
    ASSERT_TRUE(copy->getChildByName("row"));
    EXPECT_TRUE(copy->isBounceEnabled());
}
