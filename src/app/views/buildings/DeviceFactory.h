#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The device workshop's window.
// Not built yet: create shows the not-open-yet toast (NotOpenYet).
class DeviceFactory {
public:
    // The window of the building record on the parent, on its first tab, for
    // the caller to add and slide in (Buildings::showWindow). Null while the
    // window does not exist.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& parent, const BaseBuildVO& record);
};
