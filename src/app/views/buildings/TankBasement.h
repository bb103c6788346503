#pragma once

#include "engine/Node.h"

// The tank basement (building 18): the units of ids above the base map's 28,
// one picture a unit id with the number owned. It shows the stock as it is
// when it opens, sends nothing and follows no later change.
class TankBasement {
public:
    static constexpr const char* kLayout = "res/csd/basement/ui_basement_main.csb";
    // The window's name on its parent.
    static constexpr const char* kName = "TankBasement";
    // The badge copied onto each shown picture, from the small template sheet.
    static constexpr const char* kBadge = "Image_4";
    // The badge is this much wider than its number and sits this far above the picture.
    static constexpr float kBadgePadding = 16;
    static constexpr float kBadgeRise = 20;

    // Makes the window and adds it to the parent at once (no slide), as an
    // open view. Spent records (0 or fewer units) leave the player's stock.
    // Null, with a log line, without a parent or a layout.
    static engine::NodePtr show(const engine::NodePtr& parent);
};
