#pragma once

#include <memory>

#include "engine/Node.h"

// The first-recharge icon of the city's middle layer: shown until the first
// recharge reward has been taken; a tap opens the first-recharge window.
// Not built yet: nothing is offered, so the icon keeps its node hidden
// (through TopbarUtils::setVisible, which packs the row).
class FirstRechargeIcon {
public:
    // Takes over the button node and runs its first check at once, before the
    // caller registers the node with TopbarUtils. Null (logged) without a node.
    static std::shared_ptr<FirstRechargeIcon> create(const engine::NodePtr& node);

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }
    // Puts the circling effect on the icon again (the city, when the novice
    // guide ends).
    void playAnimation();

private:
    FirstRechargeIcon() = default;
    void check();

    std::weak_ptr<engine::Node> node_;
};
