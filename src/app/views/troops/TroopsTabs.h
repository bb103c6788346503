#pragma once

#include <memory>
#include <string>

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

// The troops window's repair list (tab 3): it keeps the damaged stacks of the
// window's replies and their count on the tab's badge. Repairing comes with
// a later version of the client; the tab shows the not-open-yet notice.
class TroopsRepairView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/public/TroopsPendingTab.csb";
    static constexpr int kTab = 3;
    // Sets the badge of tab 3 to the number of stacks at once.
    static std::shared_ptr<TroopsRepairView> create(const std::shared_ptr<PanelTabLayer>& window,
                                                    const engine::Json& repairs);
    std::string typeName() const override { return "TroopsRepairView"; }
    void updateRepairTank();
    // Replaces the list (a fresh getTroopInfo reply) and redraws.
    void resetRepairData(const engine::Json& repairs);
    void destroy();
    const engine::Json& repairs() const { return repairs_; }

private:
    TroopsRepairView() = default;
    engine::Json repairs_ = engine::Json::array();
};
