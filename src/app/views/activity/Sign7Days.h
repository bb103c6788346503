#pragma once

#include "engine/Node.h"

// The seven-day sign-in.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class Sign7Days {
public:
    // Asks for the sign-in state and, with the reply, adds the window to the
    // parent and slides it in.
    static void show(const engine::NodePtr& parent);
};
