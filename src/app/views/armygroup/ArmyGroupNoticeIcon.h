#pragma once

#include <memory>

#include "engine/Node.h"

// The army-group reminder icon of the city's top bar: shown from command
// centre level 5 until the join gift is taken, checked every second and
// re-packed with the other top-bar icons (TopbarUtils::setVisible); a tap opens
// the army-group notice dialog on the city.
class ArmyGroupNoticeIcon {
public:
    static constexpr int kCentreLevel = 5;
    static constexpr int kEffectRow = 34;

    // Takes over the button node, runs its first check at once (before the
    // caller registers the node with TopbarUtils) and then every second while
    // the node is in the running scene. Null (logged) without a node.
    static std::shared_ptr<ArmyGroupNoticeIcon> create(const engine::NodePtr& node);

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }
    // The check; the elapsed time is not used.
    void update(float elapsed = 0);

private:
    ArmyGroupNoticeIcon() = default;

    std::weak_ptr<engine::Node> node_;
};
