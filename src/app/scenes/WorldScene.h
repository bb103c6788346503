#pragma once

#include <memory>

#include "engine/Scene.h"

// The running main city scene: empty before the first entry into the game
// world and once the scene has gone. The parent of most windows.
extern std::weak_ptr<engine::Scene> gWorldScene;
