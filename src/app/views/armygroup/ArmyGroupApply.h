#pragma once

#include "engine/Node.h"

// The window to find, apply to or create an army group.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class ArmyGroupApply {
public:
    // Opens the window on the parent on the tab: 1 the list, 2 create.
    static void show(const engine::NodePtr& parent, int tab = 1);
};
