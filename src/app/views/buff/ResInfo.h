#pragma once

#include "engine/Node.h"

// The warehouse window of the main city: the resources held, their caps and
// their output.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class ResInfo {
public:
    // The window, for the caller to add and slide in. Null while the window
    // does not exist.
    static engine::NodePtr create();
};
