#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The window of a built resource building on an outskirts plot: its build
// tab, which also offers demolition.
class ResBuilding {
public:
    // The window of the plot record, on its build tab, for the caller to add
    // and slide in.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& scene, const OutsideBlockVO& record);
};
