#pragma once

#include "engine/Node.h"

// The player information window: profile, commander, skills and builders.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class PlayerInfo {
public:
    // The window for the scene, for the caller to add (the city keeps the
    // last one). Null while the window does not exist.
    static engine::NodePtr create(const engine::NodePtr& scene);
};
