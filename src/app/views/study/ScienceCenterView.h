#pragma once

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

// The science centre's window: its build tab and research.
// Not built yet: open shows the not-open-yet toast (NotOpenYet).
class ScienceCenterView {
public:
    // Adds the window of the building record to the parent and shows it on the
    // tab (1 the build tab).
    static void open(const engine::NodePtr& parent, const BaseBuildVO& record, int tab = 1);
};
