#include "app/views/battle/BattleResult.h"

#include "app/scenes/BattleScene.h"
#include "app/views/public/NotOpenYet.h"

namespace BattleResult {

void show(const std::shared_ptr<BattleScene>& layer, const engine::Json& totalData) {
    (void)totalData;
    NotOpenYet::show("BattleResult");
    if (layer) layer->popScene();
}

}  // namespace BattleResult
