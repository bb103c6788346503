#pragma once

#include "engine/Node.h"

// The parts factory's entry list.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class AccessoriesView {
public:
    // Opens the list on the scene.
    static void open(const engine::NodePtr& scene);
};
