#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The window of a building that has nothing but its build and upgrade tab
// (the warehouses and the crystal factory).
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class BuildingOnlyBuild {
public:
    // The window of the building record on the parent, on its first tab, for
    // the caller to add and slide in (Buildings::showWindow). Null while the
    // window does not exist.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& parent, const BaseBuildVO& record);
};
