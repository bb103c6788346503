#pragma once

#include "engine/Node.h"

// The combat-power guide: how far each source of combat power has come, with
// a way to the screen that raises it.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class ForceUpgrade {
public:
    // The guide layer, for the caller to add. Null while the window does not exist.
    static engine::NodePtr create();
};
