#pragma once

#include "engine/Layer.h"

// The system menu, as far as the bind pop-up needs it: after a bind (or its
// pop-up closing) the menu refreshes its bind button and account line.
class SystemSetView : public engine::Layer {
public:
    static std::shared_ptr<SystemSetView> create();
    // The settings window on the scene. Not built yet: the not-open-yet toast (NotOpenYet).
    static void open(const engine::NodePtr& scene);
    std::string typeName() const override { return "SystemSetView"; }
    // Whether the menu is still shown and can refresh.
    bool canUpdate() const;
    // Redraws the bind button and the account line from the store.
    void update();
    int updateCount() const { return updates_; }

private:
    SystemSetView() = default;
    int updates_ = 0;
};
