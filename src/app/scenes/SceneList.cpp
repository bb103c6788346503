#include "app/scenes/SceneList.h"

#include "app/AppBase.h"
#include "app/devtools/DialogGallery.h"
#include "app/scenes/UpdateScene.h"

void registerAppScenes(AppBase& a) {
    a.registerScene("UpdateScene",
                    [](const Json& args) -> std::shared_ptr<engine::Scene> { return UpdateScene::create(args); });
    DialogGallery::registerScene(a);
}
