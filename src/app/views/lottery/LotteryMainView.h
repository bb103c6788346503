#pragma once

#include "engine/Node.h"

// The lucky draw.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class LotteryMainView {
public:
    // Opens the window on the parent on its first tab.
    static void open(const engine::NodePtr& parent);
};
