#include "app/views/system/GameSetView.h"

#include <algorithm>
#include <string>

#include "app/util/MyAudio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace GameSetView {

namespace {
// Owns the foreground listener: dropping it drops the listener, whichever
// director's events it was added to.
std::shared_ptr<engine::Node> foregroundOwner;
}  // namespace

void setSwitch(std::string_view key, bool on) {
    if (std::find(kDeviceSwitches.begin(), kDeviceSwitches.end(), key) == kDeviceSwitches.end()) {
        engine::logf("GameSetView: no device switch named \"{}\"", key);
        return;
    }
    engine::UserDefault::getInstance().setBoolForKey(std::string(key), on);
    if (key == MyAudio::kMusicSwitch) {
        if (on) {
            MyAudio::ResumeBgMusic();
        } else {
            MyAudio::StopBgMusic();
        }
    } else if (key == MyAudio::kEffectSwitch && on) {
        MyAudio::preloadEffects();
    }
}

void defaultSet() {
    auto& store = engine::UserDefault::getInstance();
    const bool noAccount = store.getStringForKey("account").empty();
    for (auto key : kDeviceSwitches) {
        setSwitch(key, noAccount ? true : store.getBoolForKey(std::string(key), false));
    }
}

void load() {
    foregroundOwner = engine::Node::create();
    engine::Director::getInstance().getEvents().addEventListener(
        engine::kEventEnterForeground,
        [](const engine::Event&) {
            if (!MyAudio::musicOn()) MyAudio::StopBgMusic();
        },
        foregroundOwner);
}

}  // namespace GameSetView
