#pragma once

#include <memory>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

class ArmyGroupInfo;
class ArmyGroupFunction;
class ArmyGroupList;

// The army-group main window of a member: the info, functions and list tabs.
// Its layout is loaded once and kept for the whole run; every opening
// attaches that same node and closing detaches it, so at most one main window
// exists at a time.
class ArmyGroupMain : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_main.csb";
    static constexpr int kInfoTab = 1;
    static constexpr int kFunctionTab = 2;
    static constexpr int kListTab = 3;

    // Loads the layout once; later calls do nothing.
    static void preload();
    // The kept layout; null before preload, or when the layout did not load.
    static const engine::LayoutResult* layout();
    // The kept layout, loaded first when needed.
    static const engine::LayoutResult* getCsb();
    // Test only: forgets the kept layout.
    static void resetForTests();

    // Builds the window on the parent, selects the info tab and slides it in.
    static void show(const engine::NodePtr& parent);
    // The open window; null when none.
    static std::shared_ptr<ArmyGroupMain> current();

    std::string typeName() const override { return "ArmyGroupMain"; }
    void onExit() override;

    // Shows the tab of that index and hides the other two.
    void showMainTab(int index);
    // The node that the windows opened from this one are added to: the window
    // itself, not the kept layout, so that none of them outlives the window.
    engine::NodePtr content();

    const std::shared_ptr<ArmyGroupInfo>& info() const { return info_; }
    const std::shared_ptr<ArmyGroupFunction>& function() const { return function_; }
    const std::shared_ptr<ArmyGroupList>& list() const { return list_; }

private:
    ArmyGroupMain() = default;
    friend class PanelTabLayer;

    void build();
    void closed();

    std::shared_ptr<ArmyGroupInfo> info_;
    std::shared_ptr<ArmyGroupFunction> function_;
    std::shared_ptr<ArmyGroupList> list_;
};
