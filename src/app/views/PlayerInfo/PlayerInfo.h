#pragma once

#include "engine/Node.h"

// The player information window: profile, commander, skills and builders.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class PlayerInfo {
public:
    // The tab of the builder list.
    static constexpr int kBuildersTab = 3;

    // The window for the scene, for the caller to add (the city keeps the
    // last one), shown on the tab given (0: its first). Null while the window
    // does not exist.
    static engine::NodePtr create(const engine::NodePtr& scene, int tab = 0);
};
