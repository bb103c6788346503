#pragma once

#include "engine/Node.h"

// The combat centre's entry list.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class CombatCenterView {
public:
    // Opens the list on the scene.
    static void open(const engine::NodePtr& scene);
};
