#pragma once

#include "engine/Node.h"

// The bag and the store.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class BagAndStore {
public:
    // The bag (page 1) or the store (page 2), for the caller to add to the scene; null while not built.
    static engine::NodePtr create(const engine::NodePtr& scene, int page);
};
