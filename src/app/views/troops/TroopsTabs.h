#pragma once

#include <memory>
#include <string>

#include "app/views/troops/TroopsRepairView.h"  // tab 3, built beside the march list
#include "engine/Node.h"
#include "engine/Types.h"

class PanelTabLayer;

// The troops window's march list (tab 2). This client does not list marches
// yet: the tab shows the not-open-yet notice and takes the march changes the
// window passes on without a row to change.
class TroopsTaskView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/public/TroopsPendingTab.csb";
    static std::shared_ptr<TroopsTaskView> create(const std::shared_ptr<PanelTabLayer>& window);
    std::string typeName() const override { return "TroopsTaskView"; }
    // A march change (partial record keyed by troopId, or its removal).
    void serverSetInfo(const engine::Json& data, bool remove);
    void destroy();

private:
    TroopsTaskView() = default;
};
