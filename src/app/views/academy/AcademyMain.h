#pragma once

#include "engine/Node.h"

// The military academy: recruiting and training generals.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class AcademyMain {
public:
    // Asks for the recruit data and opens the window on the parent.
    static void show(const engine::NodePtr& parent);
};
