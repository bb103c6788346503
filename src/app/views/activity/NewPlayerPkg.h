#pragma once

#include "engine/Node.h"

// The new-player gift pop-up, offered on the city once the novice guide has
// ended.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class NewPlayerPkg {
public:
    // Adds the pop-up to the parent and pops it in.
    static void show(const engine::NodePtr& parent);
};
