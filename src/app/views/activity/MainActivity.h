#pragma once

#include "engine/Node.h"

// The activity centre: the running events and the announcements.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class MainActivity {
public:
    // The window, for the caller to add and to prepare its deferred slide-in
    // (NodeTranslator::transUpBefore); the window completes the slide when its
    // list arrives. Null while the window does not exist.
    static engine::NodePtr create();
};
