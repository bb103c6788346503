/*
 * Checks how ExpandListView opens and closes detail rows in a ListView, by tapping rows and
 * stepping the animation frame by frame. A tap changes the row's state at once and starts the
 * slide; the callback comes when the slide ends, and on open it inserts the detail row. On close
 * the list removes that row itself. The fixture records the callbacks in calls, so tests can tell
 * the time of the tap from the end of the animation.
 */
#include "app/views/public/ExpandListView.h"

#include <gtest/gtest.h>

#include "engine/Layout.h"
#include "support/EngineFixture.h"

namespace {

using engine::Widget;
using WidgetPtr = std::shared_ptr<Widget>;

// A list 400 high showing rows 100 high; the screen's callback inserts a
// detail row 150 high on open, as the screens do.
class ExpandListViewTest : public EngineFixture {
protected:
    // One callback as received: the row's index and whether it was an open or a close.
    struct Call {
        long index;
        int type;
    };

    // Replaces list and expand but neither takes the old list off the scene nor clears calls, so
    // tests that build several lists do both first. Without a height function the rows below make
    // room for the whole view.
    void make(int rows, ExpandListView::HeightFunc height = {}) {
        list = engine::ListView::create();
        list->setContentSize({300, kView});
        list->setPosition(100, 200);
        scene()->addChild(list);
        expand = ExpandListView::create(
            list,
            [this](ExpandListView& l, const WidgetPtr& row, long index, int type) {
                calls.push_back({index, type});
                // The index must be the row's place at the moment of the call, checked before the
                // insertion shifts the rows after it.
                EXPECT_EQ(l.getListView()->getIndex(row), index);
                if (type == ExpandListView_Type_Open) l.insertExpandContent(makeRow("detail", kDetail), index + 1);
            },
            std::move(height));
        // Rows have to go in through pushExpandItem to react to taps; those added to the list
        // directly do not.
        for (int i = 0; i < rows; ++i) expand->pushExpandItem(makeRow("row" + std::to_string(i), kRow));
    }
    static WidgetPtr makeRow(const std::string& name, float height) {
        auto row = engine::Layout::create();
        row->setName(name);
        row->setContentSize({300, height});
        return row;
    }
    WidgetPtr item(long i) { return list->getItem(i); }
    // Top and bottom of a row on the screen, relative to the list's bottom.
    float top(const WidgetPtr& row) { return row->getBoundingBox().maxY() + list->getInnerContainerPosition().y; }
    // Adding the container's position turns a place inside the scrolled content into a place in
    // the view, so 0 is its bottom and 400 its top.
    float bottom(const WidgetPtr& row) { return row->getBoundingBox().minY() + list->getInnerContainerPosition().y; }
    // Presses and releases at the row's present middle, which therefore has to lie inside the
    // view.
    void tapRow(const WidgetPtr& row) {
        auto size = row->getContentSize();
        auto at = row->convertToWorldSpace({size.width / 2, size.height / 2});
        director().getTouchDispatcher().touchBegan(1, at);
        director().getTouchDispatcher().touchEnded(1, at);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    static constexpr float kView = 400;
    static constexpr float kRow = 100;
    static constexpr float kDetail = 150;
    // 0.2 s at 30 frames a second.
    static constexpr int kAnimFrames = 6;
    std::shared_ptr<engine::ListView> list;
    std::shared_ptr<ExpandListView> expand;
    std::vector<Call> calls;
};

TEST_F(ExpandListViewTest, OpeningARowSlidesItToTheTopWithItsDetailBelow) {
    make(8);
    auto row = item(1);
    // Row 0 fills 400 to 300, so row 1 starts at 300 and has 100 to travel.
    ASSERT_FLOAT_EQ(top(row), 300);  // in the middle of the view
    tapRow(row);
    EXPECT_TRUE(expand->isExpanding());
    EXPECT_EQ(expand->stateOf(row.get()), ExpandListView::kOpen);  // at the tap
    tapRow(item(0));                                               // ignored while the row moves
    // One frame short of the end: the row is still moving and no callback may have come.
    frames(kAnimFrames - 1);
    EXPECT_TRUE(calls.empty());
    frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[0].type, ExpandListView_Type_Open);
    EXPECT_FALSE(expand->isExpanding());
    // Eight rows plus the detail inserted at index 2.
    ASSERT_EQ(list->getItemCount(), 9u);
    EXPECT_FLOAT_EQ(top(row), kView);
    EXPECT_EQ(item(2)->getName(), "detail");
    EXPECT_FLOAT_EQ(top(item(2)), bottom(row));
    EXPECT_EQ(expand->stateOf(item(2).get()), ExpandListView::kDetail);
}

TEST_F(ExpandListViewTest, RowsBelowMakeTheRoomOfTheHeightFunctionOrOfTheView) {
    struct Case {
        bool withHeight;
        float room;
    };
    for (const auto& c : {Case{false, kView}, Case{true, 170}}) {
        SCOPED_TRACE(c.withHeight ? "getExHeight" : "no getExHeight");
        calls.clear();
        // The old list has the same place on the scene and must not stay in the way of the taps.
        if (list) list->removeFromParent();
        ExpandListView::HeightFunc height;
        // Gives 170 for index 1 and 0 otherwise, so being asked about a wrong row would show up as
        // missing room.
        if (c.withHeight) height = [](const WidgetPtr&, long index) { return index == 1 ? 170.0f : 0.0f; };
        make(8, height);
        auto row = item(1), below = item(2), above = item(0);
        const float y0 = row->getPositionY(), b0 = below->getPositionY(), a0 = above->getPositionY();
        tapRow(row);
        frames(kAnimFrames / 2);  // half way
        const float moved = row->getPositionY() - y0;
        EXPECT_NEAR(moved, 50, 0.5);  // half of the 100 that bring its top to the top
        EXPECT_NEAR(above->getPositionY() - a0, moved, 0.01);
        // Rows below share the upward move and give way by the room: half way that is 50 - 200 =
        // -150 without the function and 50 - 85 = -35 with it.
        EXPECT_NEAR(below->getPositionY() - b0, moved - c.room / 2, 0.5);
        frames(kAnimFrames);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(ExpandListViewTest, TappingTheOpenRowAgainClosesItAndLeavesTheRowsAsBefore) {
    make(8);
    // Holds the row pointers, so the later comparison proves the same objects in the same order,
    // not just equal counts.
    std::vector<WidgetPtr> before(list->getItems().begin(), list->getItems().end());
    tapRow(item(1));
    frames(kAnimFrames);
    tapRow(item(1));
    // Hiding and removal are separate steps: the detail row stays in the list, unseen, until the
    // closing animation ends.
    EXPECT_FALSE(item(2)->isVisible());  // the detail row hides at once
    EXPECT_EQ(expand->stateOf(item(1).get()), ExpandListView::kCanOpen);
    frames(kAnimFrames);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].index, 1);
    EXPECT_EQ(calls[1].type, ExpandListView_Type_Close);
    std::vector<WidgetPtr> after(list->getItems().begin(), list->getItems().end());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(expand->isExpanding());
}

TEST_F(ExpandListViewTest, ClosingAtTheBottomEndBringsTheRowsAboveDownAndEndsAtTheBottom) {
    struct Case {
        int rows;
        float down;  // how far the rows above come down
    };
    // Eight rows: by the detail row's height. Three rows (shorter than the
    // view): only until the first row's top reaches the top of the view.
    for (const auto& c : {Case{8, kDetail}, Case{3, 50}}) {
        SCOPED_TRACE(c.rows);
        calls.clear();
        if (list) list->removeFromParent();
        make(c.rows);
        const long last = c.rows - 1;
        // The last row must be in view before it can be tapped.
        list->jumpToBottom();
        tapRow(item(last));
        frames(kAnimFrames);
        ASSERT_EQ(list->getItemCount(), static_cast<size_t>(c.rows + 1));
        // Opening has moved the row to the top, so the list is scrolled to its end again. With
        // three rows the content is then 300 + 150 = 450 high, 50 more than the view, which is
        // where the 50 comes from.
        list->jumpToBottom();
        ASSERT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
        auto row = item(last);
        const float y0 = row->getPositionY();
        tapRow(row);
        frames(kAnimFrames - 1);
        // Five of six frames give five sixths of the way: -125 for eight rows and about -41.7 for
        // three.
        EXPECT_NEAR(row->getPositionY() - y0, -c.down * (kAnimFrames - 1) / kAnimFrames, 0.5);
        frame();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].type, ExpandListView_Type_Close);
        EXPECT_EQ(list->getItemCount(), static_cast<size_t>(c.rows));
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
        // Eight rows fill the view, so the last one ends at 0. Three rows stay at the top and
        // leave 400 - 300 = 100 free below.
        EXPECT_FLOAT_EQ(bottom(row), c.rows == 8 ? 0 : kView - c.rows * kRow);
    }
}

TEST_F(ExpandListViewTest, DetailRowsAndRowsAddedOtherwiseIgnoreTaps) {
    make(2);
    // Added behind ExpandListView's back, so it is an ordinary row without an open state.
    list->pushBackCustomItem(makeRow("plain", kRow));
    tapRow(item(2));
    frames(kAnimFrames);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(expand->isExpanding());

    tapRow(item(0));
    frames(kAnimFrames);
    ASSERT_EQ(calls.size(), 1u);
    tapRow(item(1));  // the detail row
    frames(kAnimFrames);
    EXPECT_EQ(calls.size(), 1u);
    // Two expandable rows, the plain one and the detail row: the tap on the detail neither closed
    // nor added anything.
    EXPECT_EQ(list->getItemCount(), 4u);
}

TEST_F(ExpandListViewTest, ClosingARowWithoutADetailRowRemovesNothing) {
    // A screen whose callback inserts nothing on open.
    list = engine::ListView::create();
    list->setContentSize({300, kView});
    scene()->addChild(list);
    // This callback only records, so after opening there is no detail row for the close to remove.
    expand = ExpandListView::create(list, [this](ExpandListView&, const WidgetPtr&, long index, int type) {
        calls.push_back({index, type});
    });
    for (int i = 0; i < 3; ++i) expand->pushExpandItem(makeRow("row" + std::to_string(i), kRow));
    tapRow(item(0));
    frames(kAnimFrames);
    tapRow(item(0));
    frames(kAnimFrames);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].type, ExpandListView_Type_Close);
    // The row after it is an ordinary row: it is neither hidden nor removed.
    EXPECT_EQ(list->getItemCount(), 3u);
    for (const auto& it : list->getItems()) EXPECT_TRUE(it->isVisible()) << it->getName();
    // The neighbour must also keep its state, so that it can still be opened.
    EXPECT_EQ(expand->stateOf(item(1).get()), ExpandListView::kCanOpen);
}

}  // namespace
