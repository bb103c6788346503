/*
 * Logs the wave count and type for a non-null layer and leaves the layer untouched.
 */
#include "app/scenes/battle/AirSupport.h"

#include "engine/Log.h"

namespace AirSupport {

void fly(const std::shared_ptr<BattleScene>& layer, const Battle::AirSupport& support) {
    if (!layer) return;
    engine::logf("AirSupport: {} waves of type {} are not flown yet", support.eff.size(), support.type);
}

}  // namespace AirSupport
