/*
 * Runs the accordion as a small state machine beside a list view. A selection reaches selectItem,
 * which flips the row's state and starts open or close; these compute distances, moveRows animates
 * them, and one row's final action calls back the screen and settles the layout. The flag
 * el_expanding blocks selectItem from the start of a move to its end. Row states live in a side
 * table keyed by weak pointers, so the table keeps no row alive.
 */
#include "app/views/public/ExpandListView.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Log.h"

namespace {

// Tag of the row moves, so a finished open or close can stop the rest.
constexpr int kMoveTag = 0x454C5654;

}  // namespace

std::shared_ptr<ExpandListView> ExpandListView::create(const std::shared_ptr<engine::ListView>& listView,
                                                       Callback callback, HeightFunc getExHeight) {
    std::shared_ptr<ExpandListView> self(new ExpandListView());
    self->list_ = listView;
    self->callback_ = std::move(callback);
    self->getExHeight_ = std::move(getExHeight);
    if (!listView) {
        engine::log("ExpandListView: no list view");
        return self;
    }
    // The listener's strong capture is what keeps this object alive, and list_ is weak so that the
    // two do not hold each other. Without a list view the object is still returned, but its
    // methods find no list and do nothing.
    listView->addEventListener([self](engine::ListView* list, engine::ListView::EventType event) {
        if (event != engine::ListView::EventType::ON_SELECTED_ITEM_END) return;
        self->selectItem(list->getCurSelectedIndex());
    });
    return self;
}

int ExpandListView::stateOf(const engine::Widget* row) const {
    if (!row) return kStateNone;
    for (const auto& [weak, state] : states_) {
        if (weak.lock().get() == row) return state;
    }
    return kStateNone;
}

void ExpandListView::setState(const WidgetPtr& row, int state) {
    // Entries of destroyed rows are dropped here, which keeps the table from growing as detail
    // rows come and go.
    std::erase_if(states_, [](const auto& e) { return e.first.expired(); });
    for (auto& e : states_) {
        if (e.first.lock() == row) {
            e.second = state;
            return;
        }
    }
    states_.emplace_back(row, state);
}

void ExpandListView::pushExpandItem(const WidgetPtr& row) {
    auto list = list_.lock();
    if (!list || !row) return;
    setState(row, kCanOpen);
    list->pushBackCustomItem(row);
}

void ExpandListView::insertExpandContent(const WidgetPtr& row, long index) {
    auto list = list_.lock();
    if (!list || !row) return;
    setState(row, kDetail);
    list->insertCustomItem(row, index);
}

void ExpandListView::selectItem(long index) {
    auto list = list_.lock();
    if (!list || el_expanding) return;
    auto row = list->getItem(index);
    if (!row) return;
    switch (stateOf(row.get())) {
        case kCanOpen:
            // The state changes before the move starts, so the next accepted selection of this row
            // takes the other branch.
            setState(row, kOpen);
            open(index, callback_);
            break;
        case kOpen:
            setState(row, kCanOpen);
            close(index, callback_);
            break;
        default:
            break;
    }
}

void ExpandListView::stopMoves(const std::shared_ptr<engine::ListView>& list) {
    for (const auto& item : list->getItems()) item->stopActionByTag(kMoveTag);
}

void ExpandListView::moveRows(const std::shared_ptr<engine::ListView>& list, long first, long last, float dy,
                              const WidgetPtr& notified, std::function<void()> onEnd) {
    const auto items = list->getItems();
    // The range is clipped to the existing rows, so callers may pass an empty one, such as index +
    // 1 to count - 1 for the last row.
    for (long i = std::max(0L, first); i <= last && i < static_cast<long>(items.size()); ++i) {
        std::shared_ptr<engine::Action> action;
        auto move = engine::MoveBy::create(el_acTime, {0, dy});
        // Only the notified row carries onEnd, so the end step runs once however many rows move.
        if (items[static_cast<size_t>(i)] == notified && onEnd) {
            action = engine::Sequence::create(move, engine::CallFunc::create(onEnd));
        } else {
            action = move;
        }
        // The tag sits on the outer action, so stopMoves also stops a sequence together with its
        // end call.
        action->setTag(kMoveTag);
        items[static_cast<size_t>(i)]->runAction(action);
    }
}

void ExpandListView::open(long index, Callback callback) {
    auto list = list_.lock();
    auto row = list ? list->getItem(index) : nullptr;
    if (!row) return;
    el_expanding = true;
    const float view = list->getContentSize().height;
    const float offset = list->getInnerContainerPosition().y;
    const engine::Rect box = row->getBoundingBox();
    const float y = box.minY() + offset;
    const float h = box.size.height;
    // Without a height function the room is a full view height, which pushes the rows below out of
    // sight.
    const float room = getExHeight_ ? getExHeight_(row, index) : view;
    // The distance that lifts the row's top to the view's top. With a view of 600, a row 80 high
    // and its bottom at 420, it is 600 - 80 - 420 = 100; with a room of 200 the rows below then
    // move 100 - 200 = -100.
    const float shift = view - h - y;

    std::weak_ptr<ExpandListView> weakSelf = weak_from_this();
    std::weak_ptr<engine::Widget> weakRow = row;
    auto onEnd = [weakSelf, weakRow, index, callback, view] {
        auto self = weakSelf.lock();
        auto row = weakRow.lock();
        if (!self) return;
        // Cleared before any early return and before the callback, so a list or row that has gone
        // cannot leave selections blocked.
        self->el_expanding = false;
        auto list = self->list_.lock();
        if (!list || !row) return;
        self->stopMoves(list);
        if (callback) callback(*self, row, index, ExpandListView_Type_Open);
        // The rows stand where the list lays them, the detail row in place;
        // scroll so that the opened row's top meets the top of the view.
        list->doLayout();
        // The callback may have taken the row out of the list.
        if (list->getIndex(row) < 0) return;
        list->setInnerContainerPosition({list->getInnerContainerPosition().x, view - row->getBoundingBox().maxY()});
    };
    const long count = static_cast<long>(list->getItemCount());
    moveRows(list, 0, index, shift, row, onEnd);
    moveRows(list, index + 1, count - 1, shift - room, nullptr, {});
}

void ExpandListView::close(long index, Callback callback) {
    auto list = list_.lock();
    auto row = list ? list->getItem(index) : nullptr;
    if (!row) return;
    auto detail = list->getItem(index + 1);
    if (!detail || stateOf(detail.get()) != kDetail) {
        // Nothing was inserted below the row: nothing to fold away.
        if (callback) callback(*this, row, index, ExpandListView_Type_Close);
        return;
    }
    el_expanding = true;
    // The detail row is hidden at once but stays in the list until the end step, so the rows below
    // it still start at index + 2.
    detail->setVisible(false);
    const float view = list->getContentSize().height;
    const float offset = list->getInnerContainerPosition().y;
    const float height = detail->getBoundingBox().size.height;
    // Content hidden under the view's bottom edge: a container at y -150 has 150 below.
    const float below = -offset;
    const auto& items = list->getItems();
    // Content hidden over the top edge: a first row ending at 900, with offset -150 and view 600,
    // leaves 150.
    const float above = items.front()->getBoundingBox().maxY() + offset - view;
    const long count = static_cast<long>(items.size());

    std::weak_ptr<ExpandListView> weakSelf = weak_from_this();
    std::weak_ptr<engine::Widget> weakRow = row;
    std::weak_ptr<engine::Widget> weakDetail = detail;
    auto finish = [weakSelf, weakRow, weakDetail, index, callback](bool toBottom) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->el_expanding = false;
        auto list = self->list_.lock();
        auto row = weakRow.lock();
        if (!list || !row) return;
        self->stopMoves(list);
        if (callback) callback(*self, row, index, ExpandListView_Type_Close);
        auto detail = weakDetail.lock();
        // The index is looked up again because the callback may have changed the rows, and the
        // state test spares a row that is no longer a detail.
        long at = detail ? list->getIndex(detail) : -1;
        if (at >= 0 && self->stateOf(detail.get()) == kDetail) list->removeItem(at);
        list->doLayout();
        if (toBottom) list->setInnerContainerPosition({list->getInnerContainerPosition().x, 0});
    };

    if (below > height) {
        // The detail is the last row, so no row is left to carry the end step and it runs
        // directly.
        if (index + 2 >= count) {
            finish(false);
            return;
        }
        moveRows(list, index + 2, count - 1, height, items[static_cast<size_t>(index + 2)],
                 [finish] { finish(false); });
        return;
    }
    // Too little content below to close the gap from there: the rows above
    // come down too, but the first row never below the top of the view.
    float down = std::min(height - below, above);
    // When the rows do not fill the view, above is negative and the clamp keeps the upper rows
    // still.
    down = std::clamp(down, 0.0f, std::max(0.0f, height));
    moveRows(list, 0, index, -down, row, [finish] { finish(true); });
    moveRows(list, index + 2, count - 1, height - down, nullptr, {});
}
