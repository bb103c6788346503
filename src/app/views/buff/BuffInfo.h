#pragma once

#include "engine/Node.h"

// The buff window of the main city: the buffs the player can have, the ones
// running with their time left, and the items that start them.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class BuffInfo {
public:
    // Opens the window on the parent.
    static void show(const engine::NodePtr& parent);
};
