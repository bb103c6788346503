#pragma once

#include <memory>

#include "engine/Types.h"

class BattleScene;

// The result panel a fight reply's replay ends with, shown on the replay
// layer; its buttons pop the layer.
namespace BattleResult {

// Not built yet: shows the not-open-yet notice and pops the layer at once,
// so the player is never left on a finished battle.
void show(const std::shared_ptr<BattleScene>& layer, const engine::Json& totalData);

}  // namespace BattleResult
