/*
 * Checks how a paged view lays out its pages, turns them by drag, scroll or jump, and keeps its
 * index valid as pages go. The fixture puts three pages in the scene and records in `turns` the
 * index seen at each event; drag() plays one finger's press, moves and release. A turn sets the
 * index at once while the container catches up over time, so the drag and scroll tests advance the
 * clock before they read the final position.
 */
#include <gtest/gtest.h>

#include "engine/PageView.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Three 300 x 200 pages in the scene.
class PageViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pages = PageView::create();
        pages->setContentSize({300, 200});
        for (int i = 0; i < 3; ++i) {
            auto p = Layout::create();
            p->setName("page" + std::to_string(i));
            pages->addPage(p);
        }
        // Added after the pages, so an event sent while they are put in would not land in `turns`.
        pages->addEventListener(
            [this](PageView* v, PageView::EventType) { turns.push_back(v->getCurrentPageIndex()); });
        scene()->addChild(pages);
    }
    // A drag of dx points in `steps` moves a frame apart; `rest` seconds held before the release.
    void drag(float dx, int steps = 4, double rest = 0) {
        auto& t = director().getTouchDispatcher();
        float x = 150;
        t.touchBegan(1, {x, 100});
        for (int i = 0; i < steps; ++i) {
            // The frame comes before the move, so the moves are spread over time and give the drag
            // a speed: -80 in 4 steps is 20 points a frame.
            frame();
            x += dx / steps;
            t.touchMoved(1, {x, 100});
        }
        // Holding the finger still lets the speed die away, so distance alone decides the turn.
        if (rest > 0) advance(rest);
        t.touchEnded(1, {x, 100});
    }
    std::shared_ptr<PageView> pages;
    std::vector<long> turns;
};

}  // namespace

TEST_F(PageViewTest, PagesAreSizedAndInARow) {
    ASSERT_EQ(pages->getPageCount(), 3u);
    for (long i = 0; i < 3; ++i) {
        auto p = pages->getPage(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getContentSize(), Size(300, 200));
        EXPECT_FLOAT_EQ(p->getPositionX(), 300.0f * static_cast<float>(i));
    }
    EXPECT_EQ(pages->getPage(3), nullptr);
    EXPECT_EQ(pages->getPage(-1), nullptr);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getInnerContainerSize(), Size(900, 200));
}

TEST_F(PageViewTest, DragsTurnPastTheThresholdOnly) {
    struct Case {
        // Pages are 300 wide: 100 points held before release stays, 200 turns, and 80 released
        // while moving turns by speed alone.
        const char* what;
        float dx;
        double rest;
        long page;  // after the drag, from page 1
        bool turned;
    } cases[] = {
        {"short slow drag left stays", -100, 0.5, 1, false},
        {"long drag left turns to the next", -200, 0.5, 2, true},
        {"long drag right turns to the previous", 200, 0.5, 0, true},
        {"short quick flick left turns", -80, 0, 2, true},
        {"short quick flick right turns", 80, 0, 0, true},
    };
    for (auto& c : cases) {
        // Every case starts from page 1; `turns` is cleared after this jump so that only the
        // drag's events count.
        pages->setCurrentPageIndex(1);
        turns.clear();
        drag(c.dx, 4, c.rest);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.what;
        EXPECT_EQ(turns.size(), c.turned ? 1u : 0u) << c.what;
        // A failed EXPECT does not stop the test, so the emptiness check keeps turns[0] from
        // reading past an empty vector.
        if (c.turned && !turns.empty()) {
            EXPECT_EQ(turns[0], c.page) << c.what;
        }
        advance(1);
        EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.0f * static_cast<float>(c.page)) << c.what;
    }
}

TEST_F(PageViewTest, NoTurnPastTheEnds) {
    pages->setCurrentPageIndex(0);
    drag(250, 4, 0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_TRUE(turns.empty());
    pages->setCurrentPageIndex(2);
    drag(-250, 4, 0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, ScrollToPageMovesOverTime) {
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // No frame has run yet: the index is already 2 but the container has not moved.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);
    advance(pages->getAutoScrollTime());
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -600);
    pages->setCurrentPageIndex(7);  // clamped
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexInRange) {
    pages->setCurrentPageIndex(2);
    // The current page is the last one, so the index falls back to 1 and the container is at -300
    // without any time passing.
    pages->removePageAtIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300);
    pages->removePage(pages->getPage(0));
    EXPECT_EQ(pages->getPageCount(), 1u);
    EXPECT_EQ(pages->getPage(0)->getName(), "page1");
    pages->removeAllPages();
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    pages->removePageAtIndex(0);  // logged, no crash
    EXPECT_TRUE(logContains("out of range"));
}
