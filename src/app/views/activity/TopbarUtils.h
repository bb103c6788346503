#pragma once

#include "engine/Node.h"

// The row of optional icons of the city's middle layer, kept packed. Each
// icon registered takes its position at that moment as its slot; the visible
// icons stand on the slots in registration order, so when one hides, those
// registered after it move up. The icons are held weakly: one whose node has
// gone counts as hidden. One row for the whole program.
class TopbarUtils {
public:
    // Appends the node with its current position as its slot. A null node, or
    // one registered already, is logged and changes nothing.
    static void addIcon(const engine::NodePtr& node);
    // Puts the k-th visible icon, in registration order, on slot k; hidden
    // icons are not moved.
    static void update();
    // Shows or hides the node (registered or not), then packs the row.
    static void setVisible(const engine::NodePtr& node, bool visible);
    // Forgets every icon and slot.
    static void clear();
    // The icons registered (gone ones included).
    static size_t iconCount();
};
