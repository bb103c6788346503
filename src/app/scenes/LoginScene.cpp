#include "app/scenes/LoginScene.h"

#include "app/cfg/MusicAndEffect.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/login/LogoView.h"
#include "app/views/system/GameSetView.h"
#include "engine/Director.h"

std::shared_ptr<LoginScene> LoginScene::create(const Json& args) {
    const bool autoLogin = args.is_array() && !args.empty() && JsonRecord::toBool(args[0]);
    auto scene = std::shared_ptr<LoginScene>(new LoginScene());
    scene->ctor(autoLogin);
    return scene;
}

void LoginScene::ctor(bool autoLogin) {
    setName("LoginScene");
    setContentSize(engine::Director::getInstance().getVisibleSize());
    // The back key asks whether to quit (the SDK's exit view or our dialog).
    Common::initBackKey(shared_from_this());
    autoLogin_ = autoLogin;
    GameSetView::defaultSet();
}

void LoginScene::onEnter() {
    engine::Scene::onEnter();
    auto self = std::static_pointer_cast<LoginScene>(shared_from_this());
    logo_ = LogoView::open(self, autoLogin_);
    // Socket, push handlers, player state, chat link and module state of the
    // previous session all go here, before anything of a new one starts.
    RegisterCleanUp::handle();
    MyAudio::PlayBgMusic(MusicAndEffect::loginMusic);
}

void LoginScene::onExit() { engine::Scene::onExit(); }
