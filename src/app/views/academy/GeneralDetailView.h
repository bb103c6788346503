#pragma once

#include "engine/Node.h"

// The card of an owned general: quality frame, stars, level, attributes and
// skills. Not built yet: its entry point shows the not-open-yet toast
// (NotOpenYet).
class GeneralDetailView {
public:
    // Opens the card of the general of that template id over the parent.
    static void open(const engine::NodePtr& parent, long long templateId);
};
