#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Widget.h"

// The detail panel that the buff and warehouse windows open below a row: one
// item row for each item that grants the buff or gives the resource, with its
// icon, name, description, gold price and the count owned, and either its use
// button (some owned) or its buy-and-use button (none). Using sends
// BagAction useBagItems; buying asks DialogUtil::buy, sends ShopAction
// buyShopItems, stores the gold left and uses the bought item. Both requests
// show the wait layer. A reply whose state is not 1 changes nothing.
class BuffItemPanel {
public:
    // What the player holds of an item: the count and its bag entry.
    struct Owned {
        long long count = 0;
        int64_t entryId = 0;
    };
    using OwnedFn = std::function<Owned(int itemId)>;
    // Runs after a use of state 1, once the item row shows the count left;
    // given the item's name text.
    using UsedFn = std::function<void(const std::string& itemName)>;

    // Takes the templates "content_dtl" and "item_detail" out of the layout.
    explicit BuffItemPanel(const engine::LayoutResult& layout);

    bool ready() const { return panel_ && row_; }
    // The height of the panel of these items (those make shows).
    float height(const std::vector<int>& items) const;
    // A panel with one row for each id that names a gItem row (others are
    // left out with a log line), stacked downwards from the panel's top.
    std::shared_ptr<engine::Widget> make(const std::vector<int>& items, const OwnedFn& owned, UsedFn used) const;

private:
    engine::NodePtr panel_;
    engine::NodePtr row_;
    std::string layoutPath_;
};
