#pragma once

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

// The system menu on the city: the player's id, binding a guest account,
// switching account, the server list, the game settings and the feature
// guide list.
class SystemSetView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/SystemSetLayer.csb";

    // A menu without its layout (the bind pop-up's refresh alone).
    static std::shared_ptr<SystemSetView> create();
    // Builds the menu, refreshes it and adds it to the parent (the city).
    static std::shared_ptr<SystemSetView> open(const engine::NodePtr& parent);
    // Removes the menu from the parent.
    static void close(const engine::NodePtr& parent);
    // Leaves the game for the login scene: the SDK logout (which forgets the
    // server id), then the login scene, which cleans every module up.
    static void callBack(const engine::Json& server = engine::Json());
    // A guest ("type" other than "1") of our own login may bind.
    static bool canBind();

    std::string typeName() const override { return "SystemSetView"; }
    // Whether the menu is still shown and can refresh.
    bool canUpdate() const;
    // The bind button (enabled only when binding is possible) and the player id.
    void update();
    int updateCount() const { return updates_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    SystemSetView() = default;
    void init();
    void changeAccount();

    engine::LayoutResult layout_;
    int updates_ = 0;
};
