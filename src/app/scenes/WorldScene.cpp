#include "app/scenes/WorldScene.h"

std::weak_ptr<engine::Scene> gWorldScene;
