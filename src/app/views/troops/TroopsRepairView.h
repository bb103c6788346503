#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

class PanelTabLayer;

// The troops window's repair list (tab 3): the damaged stacks of the
// window's replies, each repaired for gold or crystal at the server's price,
// or all of them at once. The tab's badge shows the number of stacks from
// the start; the list is drawn when the tab is selected.
class TroopsRepairView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/public/TroopsRepairLayer.csb";
    static constexpr int kTab = 3;
    // The request's `type`.
    static constexpr int kGold = 1;
    static constexpr int kCrystal = 2;

    // Sets the badge of tab 3 to the number of stacks at once.
    static std::shared_ptr<TroopsRepairView> create(const std::shared_ptr<PanelTabLayer>& window,
                                                    const engine::Json& repairs);
    std::string typeName() const override { return "TroopsRepairView"; }
    // Redraws the rows and the two totals.
    void updateRepairTank();
    // Replaces the list (a fresh getTroopInfo or repair reply) and redraws.
    void resetRepairData(const engine::Json& repairs);
    // Releases the row template.
    void destroy();
    // The stacks: objects with a unit id above 0 (`baseId`, `num`, `gold`, `crystal`).
    const engine::Json& repairs() const { return repairs_; }
    const engine::LayoutResult& layout() const { return layout_; }

    // TroopAction repair {type, baseId} for one stack; repairAll {type} for
    // every stack (nothing is sent while the list is empty).
    void repair(int type, int64_t baseId);
    void repairAll(int type);

private:
    TroopsRepairView() = default;
    void send(const char* method, const engine::Json& data, std::optional<std::string> unitName);
    void applyReply(const engine::Json& reply);

    std::weak_ptr<PanelTabLayer> window_;
    engine::LayoutResult layout_;
    engine::NodePtr rowTemplate_;
    engine::Json repairs_ = engine::Json::array();
};
