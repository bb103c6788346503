#pragma once

#include "engine/Node.h"

// The leaderboards.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class Ranks {
public:
    // The leaderboards, for the caller to add to the scene; null while not built.
    static engine::NodePtr create(const engine::NodePtr& scene);
};
