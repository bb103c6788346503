#pragma once

#include "engine/Node.h"

// The read-only card of an item (kind 1, from the item table) or a campaign
// buff (kind 2, from the campaign buff table): icon, name, description and a
// count. Any touch that ends on its backdrop closes it once it has popped in.
class ItemInfo {
public:
    static constexpr const char* kLayout = "res/csd/public/Item_Info.csb";
    static constexpr int kItem = 1;
    static constexpr int kPveBuff = 2;

    // Adds the card to the parent; a kind other than 1 and 2, or an id the
    // table lacks (logged), leaves the card as its layout is. A buff card
    // opened before the buff table has loaded shows only the count.
    static engine::NodePtr show(const engine::NodePtr& parent, int kind, int id, long long count);
};
