#pragma once

#include <memory>

#include "engine/Node.h"

// The online-gift icon of the city's middle layer: shown while a gift of
// time online is on offer, with its countdown.
// Not built yet: nothing is offered, so the icon keeps its node hidden
// (through TopbarUtils::setVisible, which packs the row).
class OnlineRewardIcon {
public:
    // Takes over the button node and runs its first check at once, before the
    // caller registers the node with TopbarUtils. Null (logged) without a node.
    static std::shared_ptr<OnlineRewardIcon> create(const engine::NodePtr& node);

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }

private:
    OnlineRewardIcon() = default;
    void check();

    std::weak_ptr<engine::Node> node_;
};
