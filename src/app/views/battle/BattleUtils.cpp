/*
 * Sends a fight reply either to the replay scene or straight to the result panel, depending on
 * whether it carries a report.
 */
#include "app/views/battle/BattleUtils.h"

#include "app/cfg/StringRes.h"
#include "app/scenes/BattleScene.h"
#include "app/util/JsonRecord.h"
#include "app/views/battle/BattleResult.h"
#include "app/views/prompt/FlyWordPrompt.h"

namespace BattleUtils {

void showResult(const engine::NodePtr& parent, const engine::Json& data, std::function<void()> callback) {
    if (JsonRecord::field(data, "res").is_object()) {
        // The callback is handed over here, so the return is what keeps it from also running
        // below.
        BattleScene::create(data)->pushScene(std::move(callback));
        return;
    }
    BattleResult::show(parent, data);
    FlyWordPrompt::prompt(StringRes::text("battle_success"));
    if (callback) callback();
}

}  // namespace BattleUtils
