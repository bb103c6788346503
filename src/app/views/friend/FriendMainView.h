#pragma once

#include "engine/Node.h"

// The friends window.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class FriendMainView {
public:
    static void open(const engine::NodePtr& scene);
};
