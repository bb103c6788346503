/*
 * Brings the application up in two phases. run prepares the search paths, the notification node
 * and the SDK, whose callback enters the update scene; init later runs the module list. Modules
 * are therefore loaded only after the update phase.
 */
#include "app/MyApp.h"

#include "app/BattleCfg.h"
#include "app/IncludeList.h"
#include "app/NotificationNode.h"
#include "app/scenes/SceneList.h"
#include "app/views/ScreenRegistry.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

MyApp::MyApp() : sdkInit_(&SDKPlatform::init) {
    registerAppScenes(*this);
    registerScreenHooks();
}

MyApp::~MyApp() {
    // The id stays 0 until run has scheduled the purge.
    if (purgeId_) {
        engine::Director::getInstance().getScheduler().unschedule(purgeId_);
    }
}

void MyApp::addUpdateSearchPaths() {
    // Absolute folders under the writable folder, each put in front of the
    // others: a file a patch placed there is found before the packaged one.
    auto& files = engine::FileUtils::getInstance();
    const std::string base = files.getWritablePath() + kUpdateDir;
    files.addSearchPathFront(base);
    files.addSearchPathFront(base + "src/");
    // The last one added is searched first: res/, then src/, then the base folder.
    files.addSearchPathFront(base + "res/");
}

void MyApp::run() {
    addUpdateSearchPaths();
    auto& files = engine::FileUtils::getInstance();
    files.addSearchPath("res/");
    files.addSearchPath("src/");

    auto& director = engine::Director::getInstance();
    NotificationNode = notification::create();
    director.setAnimationInterval(1.0 / 30);
    director.setNotificationNode(NotificationNode);

    // Success or failure alike, the update scene comes next.
    auto enterUpdate = [](bool ok) {
        if (!ok) engine::log("MyApp: the channel SDK did not initialise");
        // Reads the global app instead of capturing this, so a callback that comes when there is
        // no application does nothing.
        if (app) app->enterScene("UpdateScene", Json::array({true}));
    };
    if (sdkInit_) {
        sdkInit_(enterUpdate);
    } else {
        enterUpdate(true);
    }

    purgeId_ = director.getScheduler().scheduleGlobal(
        [](float) {
            // A purge that falls in a battle is skipped, not postponed: the next chance is the
            // following interval.
            if (IS_BATTLING) return;
            engine::TextureCache::getInstance().removeUnusedTextures();
        },
        kTexturePurgeInterval);
}

void MyApp::init() {
    addUpdateSearchPaths();
    IncludeList::run();
}
