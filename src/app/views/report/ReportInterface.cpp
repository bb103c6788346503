#include "app/views/report/ReportInterface.h"

#include "app/BattleCfg.h"
#include "app/scenes/BattleScene.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace ReportInterface {

void play(const engine::Json& record, std::optional<int64_t>, bool) {
    // One replay at a time.
    if (IS_BATTLING) return;
    const int64_t type = JsonRecord::getInt(record, "type");
    if (type <= 7) {
        engine::logf("ReportInterface: no replay of report type {} yet", type);
        return;
    }
    const engine::Json data{
        {"id", JsonRecord::getInt(record, "id")}, {"pid", PlayerData::getInstanse()->basic().playerId}, {"type", 0}};
    Connect::sendMsg("ArenaAction", "replayRecord", data, [](const engine::Json& reply) {
        if (!JsonRecord::field(reply, "res").is_object()) {
            engine::log("ReportInterface: a replay without its report; nothing to play");
            return;
        }
        BattleScene::create(reply)->pushScene();
    });
}

}  // namespace ReportInterface
