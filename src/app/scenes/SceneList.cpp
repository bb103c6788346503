/*
 * Binds scene names to factories on the application object: each lambda hands the JSON arguments
 * it receives to one scene's create, and the two galleries then register through the same object.
 */
#include "app/scenes/SceneList.h"

#include "app/AppBase.h"
#include "app/devtools/BattleGallery.h"
#include "app/devtools/DialogGallery.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/UpdateScene.h"
#include "app/scenes/WorldScene.h"

void registerAppScenes(AppBase& a) {
    a.registerScene("UpdateScene",
                    [](const Json& args) -> std::shared_ptr<engine::Scene> { return UpdateScene::create(args); });
    a.registerScene("LoginScene",
                    [](const Json& args) -> std::shared_ptr<engine::Scene> { return LoginScene::create(args); });
    a.registerScene("WorldScene", [](const Json& args) { return WorldScene::create(args); });
    DialogGallery::registerScene(a);
    BattleGallery::registerScene(a);
}
