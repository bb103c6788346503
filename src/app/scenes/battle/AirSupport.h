#pragma once

#include <memory>

#include "app/unit/BattleReport.h"

class BattleScene;

// The air support a report may carry (`gfbSkill`): waves of jets striking the
// defender's slots before the first round. The replay hands it the layer at
// its intro and starts its round loop 1.4 s later, whether jets fly or not.
namespace AirSupport {

// Not flown yet: logs one line and draws nothing.
void fly(const std::shared_ptr<BattleScene>& layer, const Battle::AirSupport& support);

}  // namespace AirSupport
