#pragma once

#include <memory>
#include <string>

#include "app/unit/ArmyGroupData.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Button;
}

// The window of a player without an army group: the ranked list (paged, with
// the only-joinable switch and a search by name) whose rows open the army
// group's card, and the creation form.
class ArmyGroupApply : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_apply.csb";
    static constexpr int kListTab = 1;
    static constexpr int kCreateTab = 2;
    // The only-joinable switch as last left, for the rest of the run.
    static inline bool SELECT_CAN_JOIN = false;

    // Builds the window on the parent with that tab selected and asks the first page.
    static std::shared_ptr<ArmyGroupApply> show(const engine::NodePtr& parent, int tab = kListTab);

    // The window most recently opened while it is in a scene; null otherwise.
    static std::shared_ptr<ArmyGroupApply> current();

    std::string typeName() const override { return "ArmyGroupApply"; }

    // A search by name; an empty name changes nothing.
    void searchArmyGroupData(const std::string& name);
    // The only-joinable switch: kept, and the list restarts at page 1.
    void setCanJoin(bool on);
    // The more-row: the next page in the current mode.
    void more();
    // The list tab selected: a search in progress ends and the list restarts.
    void showListTab();
    void showCreateTab();
    void chooseJoinType(int type);
    void chooseCostType(int type);
    // The create button: the checks in order, then the request.
    void create();

    int page() const { return page_; }
    bool searching() const { return search_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupApply() = default;
    friend class PanelTabLayer;

    void build(int tab);
    void restart();
    void load();
    void drawRows(const engine::Json& reply);
    void slideIn();

    engine::LayoutResult layout_;
    int page_ = 1;
    bool search_ = false;
    std::string searchName_;
    int joinType_ = 1;
    int costType_ = 1;
    bool enoughRes_ = false;
    bool slid_ = false;
};

// The look of a row's check button: applying while the player's application is pending.
void drawCheckButton(const std::shared_ptr<engine::Button>& button, const ArmyGroupData::Record& row);

// The army group's card, opened from a row of the finder or of the main
// window's list; it shares the row's record and changes the row's button.
class ArmyGroupCheckInfo : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_checkinfo.csb";
    // `opener` is closed when the player joins at once.
    static std::shared_ptr<ArmyGroupCheckInfo> show(const engine::NodePtr& parent, const ArmyGroupData::Record& row,
                                                     const std::shared_ptr<engine::Button>& rowButton,
                                                     const std::shared_ptr<PanelTabLayer>& opener);
    std::string typeName() const override { return "ArmyGroupCheckInfo"; }
    ArmyGroupData::JoinButton joinButton() const { return join_; }
    // The join button's action (apply or withdraw).
    void tapJoin();
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupCheckInfo() = default;
    void build();
    void popOut();

    engine::LayoutResult layout_;
    ArmyGroupData::Record row_;
    std::weak_ptr<engine::Button> rowButton_;
    std::weak_ptr<PanelTabLayer> opener_;
    ArmyGroupData::JoinButton join_ = ArmyGroupData::JoinButton::Hidden;
    bool closing_ = false;
};

// The search pop-up: calls the opener's search with the typed text.
class ArmyGroupSearch : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_search_group.csb";
    using SearchFn = std::function<void(const std::string& name)>;
    static std::shared_ptr<ArmyGroupSearch> show(const engine::NodePtr& parent, SearchFn search);
    std::string typeName() const override { return "ArmyGroupSearch"; }
    void search();
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupSearch() = default;
    engine::LayoutResult layout_;
    SearchFn search_;
};
