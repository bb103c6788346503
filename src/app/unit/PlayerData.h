#pragma once

#include <memory>
#include <string>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

// The client's one copy of the player's state between server updates. The
// server decides every value; the client stores what it is sent, counts times
// down and derives display values. Created by the first getInstanse and kept
// until Relese; it is never added to a scene. Its two timers run on the
// global scheduler: the countdown tick every 0.8 s and the heartbeat every 60 s.
class PlayerData : public engine::Node, public PlayerState {
public:
    using Json = engine::Json;

    // Seconds between two countdown ticks, and between two heartbeats.
    static constexpr float kTickInterval = 0.8f;
    static constexpr float kHeartInterval = 60.0f;

    // The one object; the first call creates it and starts its two timers.
    static std::shared_ptr<PlayerData> getInstanse();
    // Stops the timers and forgets the object (the next getInstanse makes a
    // fresh, empty one). Nothing without an object.
    static void Relese();
    // Whether the object exists now.
    static bool hasInstance();

    ~PlayerData() override;
    std::string typeName() const override { return "PlayerData"; }

    // The timers on the global scheduler (their keys).
    std::string tickScheduler;
    std::string hearScheduler;

protected:
    PlayerData() = default;

private:
    void startTimers();
    void stopTimers();
    void onTick(float dt);
    void onHeart(float dt);
};
