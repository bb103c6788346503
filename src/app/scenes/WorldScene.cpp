#include "app/scenes/WorldScene.h"

#include "app/unit/PlayerData.h"
#include "app/util/Connect.h"

std::weak_ptr<engine::Scene> gWorldScene;

void WorldScene::BaseQuest(bool isShowUI) {
    if (gWorldScene.expired()) return;
    Connect::sendMsg(
        "InterfaceAction", "loadInterface", engine::Json(),
        [](const engine::Json& data) {
            if (PlayerData::hasInstance()) PlayerData::getInstanse()->applyLoadInterface(data);
        },
        isShowUI);
}

std::shared_ptr<engine::Scene> WorldScene::create(const engine::Json&) {
    auto scene = engine::Scene::create();
    gWorldScene = scene;
    return scene;
}
