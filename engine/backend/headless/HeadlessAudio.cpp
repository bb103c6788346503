/*
 * Plays no sound: each call it receives becomes a line of text, which a caller can read back with
 * calls() and wipe with clear(). The playback methods all go through record(), and mutex_ guards
 * calls_ there and in both of those, so recording and reading may happen on different threads.
 */
#include <fmt/format.h>

#include "engine/Audio.h"

namespace engine {

void HeadlessAudioBackend::record(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(line));
}

// Returns a copy made under the lock, so the caller's list stays as it was while further calls are
// recorded.
std::vector<std::string> HeadlessAudioBackend::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void HeadlessAudioBackend::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void HeadlessAudioBackend::preloadEffect(const std::string& name, const std::string&) {
    record("preloadEffect " + name);
}
void HeadlessAudioBackend::unloadEffect(const std::string& name, const std::string&) { record("unloadEffect " + name); }
// The first and third arguments are left out of the line: a looping effect named hit gives
// "playEffect hit loop=1".
void HeadlessAudioBackend::playEffect(int, const std::string& name, const std::string&, bool loop) {
    record(fmt::format("playEffect {} loop={}", name, loop ? 1 : 0));
}
void HeadlessAudioBackend::stopEffect(int id) { record(fmt::format("stopEffect {}", id)); }
void HeadlessAudioBackend::pauseEffect(int id) { record(fmt::format("pauseEffect {}", id)); }
void HeadlessAudioBackend::resumeEffect(int id) { record(fmt::format("resumeEffect {}", id)); }
void HeadlessAudioBackend::stopAllEffects() { record("stopAllEffects"); }
void HeadlessAudioBackend::pauseAllEffects() { record("pauseAllEffects"); }
void HeadlessAudioBackend::resumeAllEffects() { record("resumeAllEffects"); }
void HeadlessAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    record(fmt::format("playMusic {} loop={}", name, loop ? 1 : 0));
}
void HeadlessAudioBackend::stopMusic() { record("stopMusic"); }
void HeadlessAudioBackend::pauseMusic() { record("pauseMusic"); }
void HeadlessAudioBackend::resumeMusic() { record("resumeMusic"); }
void HeadlessAudioBackend::setMusicVolume(float v) { record(fmt::format("setMusicVolume {}", v)); }
void HeadlessAudioBackend::setEffectsVolume(float v) { record(fmt::format("setEffectsVolume {}", v)); }

}  // namespace engine
