#pragma once

#include <optional>

#include "engine/Node.h"

// Dialogs of the world map.
class ManyDialogInfo {
public:
    static constexpr const char* kMoreQueuesLayout = "res/csd/common/layer_more_produce_queues.csb";
    static constexpr int kDialogZOrder = 900;
    // VIP levels from this one on are not offered.
    static constexpr int kMaxOfferedVip = 20;

    // The dialog offering more march queues, on the main city scene (the
    // running scene when the city is not up). With a VIP level that brings
    // more queues it shows what the upgrade needs and a recharge button;
    // otherwise a plain notice. Go opens the troops window at its task tab;
    // close only closes. Returns the dialog; null when it cannot be shown.
    static engine::NodePtr create_more_produce_queues();

    // The first VIP level (in table order) whose march queues exceed those of
    // the level given; absent when none does.
    static std::optional<int> nextQueueVipLevel(int vipLv);
};
