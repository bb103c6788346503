#pragma once

#include "engine/Node.h"

// The VIP screen: the levels, what each gives and their packages.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class VipInfo {
public:
    // Asks for the VIP packages and opens the screen on the parent.
    static void showWithTab(const engine::NodePtr& parent);
};
