#include "app/BattleCfg.h"

bool IS_BATTLING = false;

namespace BattleCfg {

void load() { IS_BATTLING = false; }

}  // namespace BattleCfg
