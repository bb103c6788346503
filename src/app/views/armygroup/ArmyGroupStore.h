#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/data/gGuildstore.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Widget;
}

// The army-group store: props rows that unlock with the army group's level
// and gem rows, each priced in the member's contribution. Built on the
// store's reply; an exchange changes the one row's count, the contribution
// of both headers and the colour of every price.
class ArmyGroupStore : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_store.csb";
    static constexpr const char* kPool = "ArmyGroupStoreItem";

    // Asks for the store and builds the window on the parent in the reply.
    static void show(const engine::NodePtr& parent);
    // Builds the window from a store reply and adds it to the parent.
    static std::shared_ptr<ArmyGroupStore> create(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return "ArmyGroupStore"; }

    struct Row {
        int tab = 0;
        int templateId = 0;
        engine::Json vo;  // the reply's element
        const gGuildstore::Row* cfg = nullptr;
        std::string nameLine;
        std::shared_ptr<engine::Widget> widget;
    };
    // The rows of a tab (0 props, 1 gems) in display order.
    const std::vector<Row>& rows(int tab) const { return tab == gGuildstore::kPropsTab ? props_ : gems_; }
    int64_t contr() const { return contr_; }
    // A row's exchange button.
    void exchange(int tab, size_t index);
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupStore() = default;
    friend class PanelTabLayer;

    void build(const engine::Json& reply);
    void showTab(int tab);
    void fill(int tab, const engine::Json& list);
    void fillRow(Row& row);
    void setContr(int64_t contr, bool first);
    void recolourPrices();

    engine::LayoutResult layout_;
    std::vector<Row> props_, gems_;
    int64_t contr_ = 0;
};
