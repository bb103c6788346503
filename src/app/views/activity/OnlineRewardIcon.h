#pragma once

#include <memory>

#include "engine/Node.h"

// The online-gift button of the city's top bar. Every 0.1 s it counts the
// current gift's time down in the player's timeGiftVO (the one record the
// pop-up reads too); when the time is up it asks the server once
// (GiftAction checkTimeOverTimeGift, without the wait layer, again after
// 30 s without an answer) and glows while the gift can be claimed. Hidden
// while there is no gift (id 0 or no record), through TopbarUtils so the row
// stays packed. A tap opens the pop-up OnlineReward.
class OnlineRewardIcon : public std::enable_shared_from_this<OnlineRewardIcon> {
public:
    static constexpr const char* kTimer = "OnlineRewardIcon";
    static constexpr const char* kPush = "notifyUpdateTimeGift";
    static constexpr const char* kEffect = "res/art/UI/effect/activity_circle;activity_circle;loop_play";
    static constexpr float kTick = 0.1f;
    static constexpr float kCheckRetry = 30.0f;

    // Takes over the button node, registers the push, draws once and starts
    // the tick (which stops when the node leaves the scene). Null (logged)
    // without a node.
    static std::shared_ptr<OnlineRewardIcon> create(const engine::NodePtr& node);
    ~OnlineRewardIcon();

    // The button node; null once it has gone.
    engine::NodePtr node() const { return node_.lock(); }
    // One step with the time elapsed since the last.
    void tick(float elapsed);
    bool checkPending() const { return pending_; }

private:
    OnlineRewardIcon() = default;
    void check(int64_t id);

    std::weak_ptr<engine::Node> node_;
    bool pending_ = false;
    float pendingFor_ = 0;
};
