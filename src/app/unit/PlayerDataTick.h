#pragma once

#include <string>

#include "app/unit/PlayerState.h"

// The countdown of the player state between server updates, and the
// settlement requests it makes. Every 0.8 s the tick counts down, in this
// order: hostile marches (removed once below 0), garrisons (held at 0), the
// energy timer (held at 0; the heartbeat 0.8 s after it ran out), base and
// outskirts builds (falling on below 0 until the completion reply), the
// loaded production queues (held at 0), buffs and resource boosts (held at
// 0). A timer that crosses zero in a tick asks the server, 0.8 s later and
// without the wait layer, to settle it; the request keeps the values the
// record held when it was scheduled, since a reload may replace the lists
// meanwhile. Replies are folded into the live player state, when one exists.
namespace PlayerDataTick {

inline constexpr float kSettleDelay = 0.8f;

// One tick of `delta` seconds over the state.
void tick(PlayerState& s, float delta);

// PlayerAction heart; a reply whose code is 1 fetches the player record
// (getPlayerInfo), which then replaces basicData whole.
void heart();
// BuildAction buildlvUpTimeOver for a finished upgrade (base or plot).
void buildTimeOver(int64_t templateId, int64_t buildType, int64_t dbId);
// BuildAction buildingTimeOver for a finished new outskirts building.
void resBuildTimeOver(const OutsideBlockVO& plot);
// TankFactoryAction (ReformFactoryAction for "key11") refWarUnits for a
// finished production entry.
void refreshUnits(const ProducingTankVO& entry, const std::string& key);

}  // namespace PlayerDataTick
