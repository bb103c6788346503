#pragma once

#include <memory>

#include "engine/Node.h"

// The army-group notice icon of the city's middle layer: it invites the
// player to join an army group and take the join gift.
// Not built yet: nothing is offered, so the icon keeps its node hidden
// (through TopbarUtils::setVisible, which packs the row).
class ArmyGroupNoticeIcon {
public:
    // Takes over the button node and runs its first check at once, before the
    // caller registers the node with TopbarUtils. Null (logged) without a node.
    static std::shared_ptr<ArmyGroupNoticeIcon> create(const engine::NodePtr& node);

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }

private:
    ArmyGroupNoticeIcon() = default;
    void check();

    std::weak_ptr<engine::Node> node_;
};
