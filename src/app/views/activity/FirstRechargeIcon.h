#pragma once

#include <memory>

#include "engine/Node.h"

// The first-recharge button of the city's top bar: visible while the player
// record exists and its firstPay is not 2 (checked at once and every second,
// through TopbarUtils::setVisible, which packs the row); a tap opens the
// first-recharge window on the city.
class FirstRechargeIcon {
public:
    static constexpr float kCheckSeconds = 1.0f;
    static constexpr int kEffect = 34;
    static constexpr const char* kTimerKey = "firstRechargeCheck";

    // Takes over the button node and runs its first check at once, before the
    // caller registers the node with TopbarUtils. Null (logged) without a node.
    static std::shared_ptr<FirstRechargeIcon> create(const engine::NodePtr& node);

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }
    // Lays the looping effect over the button (not during the novice guide;
    // the city calls it again when the guide ends).
    void playAnimation();
    // Shows or hides the button by the player record's firstPay.
    void check();

private:
    FirstRechargeIcon() = default;

    std::weak_ptr<engine::Node> node_;
};
