#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The window of a building that has nothing but its build and upgrade tab
// (the warehouses and the crystal factory).
class BuildingOnlyBuild {
public:
    // The window of the building record, on its build tab, for the caller to
    // add and slide in (Buildings::showWindow).
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& scene, const BaseBuildVO& record);
};
