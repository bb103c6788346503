#pragma once

#include "engine/Node.h"

// The help window.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class Help {
public:
    static void show(const engine::NodePtr& scene);
};
