#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ListView.h"

// What the callback of an expandable list is told.
inline constexpr int ExpandListView_Type_Open = 1;
inline constexpr int ExpandListView_Type_Close = 2;

// Turns a vertical list view into an accordion: a tap on a row opens a detail
// row right below it, a second tap closes it. Opening slides the row to the top
// of the visible area while the rows below make room; closing slides the rows
// back together. The list builds no detail rows: it calls the screen back once
// a row has opened (the screen inserts the detail row with insertExpandContent
// at the row's index + 1) and once it has closed (the list then removes the
// detail row). While a row opens or closes (0.2 s) taps on the list are ignored.
class ExpandListView : public std::enable_shared_from_this<ExpandListView> {
public:
    using WidgetPtr = std::shared_ptr<engine::Widget>;
    // (list, row, index, ExpandListView_Type_Open or ExpandListView_Type_Close)
    using Callback = std::function<void(ExpandListView& list, const WidgetPtr& row, long index, int type)>;
    // The room to open below a row (the screen may build the detail row here).
    using HeightFunc = std::function<float(const WidgetPtr& row, long index)>;

    // Row states (el_canExpand); rows put in the list otherwise have none.
    static constexpr int kStateNone = 0;
    static constexpr int kCanOpen = 1;
    static constexpr int kOpen = 2;
    static constexpr int kDetail = 3;
    // Seconds of every open and close (el_acTime).
    static constexpr float el_acTime = 0.2f;

    // Makes the list view expandable; it keeps its place, size and rows. The
    // list view then holds the result (its selection listener is the toggle).
    static std::shared_ptr<ExpandListView> create(const std::shared_ptr<engine::ListView>& listView, Callback callback,
                                                  HeightFunc getExHeight = {});

    // Appends a row that opens and closes (state 1).
    void pushExpandItem(const WidgetPtr& row);
    // Inserts a detail row (state 3) at the index.
    void insertExpandContent(const WidgetPtr& row, long index);
    // What a tap on the row at the index does: opens a closed row, closes an
    // open one, nothing for other rows or while a row opens or closes.
    void selectItem(long index);

    void open(long index, Callback callback);
    void close(long index, Callback callback);

    int stateOf(const engine::Widget* row) const;
    bool isExpanding() const { return el_expanding; }
    std::shared_ptr<engine::ListView> getListView() const { return list_.lock(); }

private:
    ExpandListView() = default;
    void setState(const WidgetPtr& row, int state);
    void moveRows(const std::shared_ptr<engine::ListView>& list, long first, long last, float dy,
                  const WidgetPtr& notified, std::function<void()> onEnd);
    void stopMoves(const std::shared_ptr<engine::ListView>& list);

    std::weak_ptr<engine::ListView> list_;
    Callback callback_;
    HeightFunc getExHeight_;
    bool el_expanding = false;
    std::vector<std::pair<std::weak_ptr<engine::Widget>, int>> states_;
};
