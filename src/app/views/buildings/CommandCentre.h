#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The command centre's window: its build tab and a page of explanation.
class CommandCentre {
public:
    static constexpr const char* kExplainLayout = "csd/public/CommandExplain.csb";

    // The window of the building record, on its build tab, for the caller to
    // add and slide in (Buildings::showWindow). Registered as an open view.
    static std::shared_ptr<PanelTabLayer> create(const engine::NodePtr& scene, const BaseBuildVO& record);
};
