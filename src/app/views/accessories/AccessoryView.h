#pragma once

#include <memory>
#include <optional>

#include "app/views/public/PanelTabLayer.h"

class AccessoryPage;
class WareHourseView;

// The parts panel: asks for the parts state, fills the part store and shows
// the class pages (tab 1) and the warehouse (tab 2). Closing empties the store.
class AccessoryView : public PanelTabLayer {
public:
    using Json = engine::Json;
    static constexpr int kPagesTab = 1;
    static constexpr int kWarehouseTab = 2;

    // Sends openPartsState; the reply makes the panel on the parent with the tab (1 when none).
    static void open(const engine::NodePtr& parent, std::optional<int> tab = std::nullopt);
    // The panel made from a state reply, added to the parent; nothing is selected.
    static std::shared_ptr<AccessoryView> create(const engine::NodePtr& parent, const Json& state);

    std::string typeName() const override { return "AccessoryView"; }
    const std::shared_ptr<AccessoryPage>& pages() const { return pages_; }
    const std::shared_ptr<WareHourseView>& warehouse() const { return warehouse_; }

private:
    AccessoryView() = default;
    friend class PanelTabLayer;
    void build(const Json& state);
    void show(int tab);

    std::shared_ptr<AccessoryPage> pages_;
    std::shared_ptr<WareHourseView> warehouse_;
};
