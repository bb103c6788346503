#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/unit/WorldTroopInfo.h"
#include "engine/Types.h"

// The pushes that change the player's state, owned by the core: the city's
// (the record, level, power, units, generals, garrisons, hostile marches,
// hints, notices, item counts, the payment credit) and the ten march pushes.
// Each is folded into the player state here, then the screens are told what
// changed through the city hook (ScreenHooks::City::changed) and redraw. The
// request layer keeps the names as this module's: a window cannot replace
// or unregister them.
namespace PlayerPushes {

using Json = engine::Json;

inline constexpr const char* kOwner = "PlayerPushes";

// Registers every push with the request layer as their owner; the session
// start runs it each time a session begins (a resumed one reattaches them).
void registerAll();
// Every name owned, the city's then the marches'.
const std::vector<std::string>& names();
// The ten march pushes.
const std::vector<std::string>& marchPushes();
// Runs the fold of that push on a body, as the link would; false for a name
// the module does not own.
bool handle(const std::string& name, const Json& body);

// A march change, from a push or from a march request's reply: the player
// record takes the fields it carries, then the screens hear of the march.
void marchChanged(const MarchChange& change);

}  // namespace PlayerPushes
