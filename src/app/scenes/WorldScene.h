#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Types.h"

// The running main city scene: empty before the first entry into the game
// world and once the scene has gone. The parent of most windows.
extern std::weak_ptr<engine::Scene> gWorldScene;

// The main city's refreshes that other modules ask for.
class WorldScene {
public:
    // The scene entered as "WorldScene".
    static std::shared_ptr<engine::Scene> create(const engine::Json& args);
    // Reloads the base: InterfaceAction loadInterface (with the wait layer
    // unless told otherwise); a code-1 reply refills the player state. Does
    // nothing without a running main city.
    static void BaseQuest(bool isShowUI = true);
};
