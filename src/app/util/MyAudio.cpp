/*
 * Passes sound requests to the engine's audio object, reading the stored switches anew at each
 * call, so a changed switch counts from the next request on. Effects are dropped while their
 * switch is off, but music is started and then paused.
 */
#include "app/util/MyAudio.h"

#include <string>

#include "app/cfg/MusicAndEffect.h"
#include "engine/Audio.h"
#include "engine/UserDefault.h"

namespace MyAudio {

bool musicOn() { return engine::UserDefault::getInstance().getBoolForKey(kMusicSwitch, false); }

bool effectsOn() { return engine::UserDefault::getInstance().getBoolForKey(kEffectSwitch, false); }

void PlayBgMusic(std::string_view path) {
    auto& audio = engine::Audio::getInstance();
    audio.playMusic(std::string(path), true);
    // The order matters: pausing after the start leaves this track, not an earlier one, for
    // ResumeBgMusic.
    if (!musicOn()) audio.pauseMusic();
}

void StopBgMusic() { engine::Audio::getInstance().pauseMusic(); }

void ResumeBgMusic() { engine::Audio::getInstance().resumeMusic(); }

void PlayEffect(std::string_view path) {
    if (effectsOn()) engine::Audio::getInstance().playEffect(std::string(path));
}

void preloadEffects() {
    if (!effectsOn()) return;
    auto& audio = engine::Audio::getInstance();
    for (auto name : MusicAndEffect::preloadedEffects) audio.preloadEffect(std::string(name));
}

void playButtonEffect() { PlayEffect(MusicAndEffect::btnEffect); }

}  // namespace MyAudio
