#pragma once

#include "engine/Node.h"

// The tank basement: the units the base map has no place for.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class TankBasement {
public:
    // Opens the basement on the scene.
    static void show(const engine::NodePtr& scene);
};
