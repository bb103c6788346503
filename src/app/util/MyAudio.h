#pragma once

#include <string_view>

// All music and sound effects go through here, under the player's two sound
// switches, booleans in the key-value store written by the settings: a key
// never written reads as off.
namespace MyAudio {

inline constexpr const char* kMusicSwitch = "musiccontrol";
inline constexpr const char* kEffectSwitch = "effectcontrol";

bool musicOn();
bool effectsOn();

// Starts the music, looping; pauses it at once while the music switch is off,
// so that turning music on later resumes it.
void PlayBgMusic(std::string_view path);
// Pauses (does not stop) the music.
void StopBgMusic();
// Resumes the music whatever the switch says; only its callers check it.
void ResumeBgMusic();
// Plays the effect once while effects are on.
void PlayEffect(std::string_view path);
// Preloads the battle effects while effects are on.
void preloadEffects();
// The button sound, played when a touch on any button is released.
void playButtonEffect();

}  // namespace MyAudio
