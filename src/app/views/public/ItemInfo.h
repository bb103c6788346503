#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Node.h"

// The read-only card of an item (kind 1) or a campaign buff (kind 2): icon,
// name, description and a count. Any touch that ends on its backdrop closes
// it once it has popped in.
class ItemInfo {
public:
    static constexpr const char* kLayout = "res/csd/public/Item_Info.csb";
    static constexpr int kItem = 1;
    static constexpr int kPveBuff = 2;

    // What the card shows of one row: an image path and two text keys.
    struct Entry {
        std::string icon;
        std::string name;
        std::string desc;
    };
    // The campaign buff table's rows by id; the campaign sets it when it loads.
    using PveBufLookup = std::function<std::optional<Entry>(int id)>;
    static void setPveBufLookup(PveBufLookup lookup);

    // Adds the card to the parent; a kind other than 1 and 2, or an id the
    // table lacks (logged), leaves the card as its layout is.
    static engine::NodePtr show(const engine::NodePtr& parent, int kind, int id, long long count);
};
