/*
 * Keeps the record of running effects and music and passes requests on to a backend that can be
 * exchanged. The ids given out by playEffect are the keys of both effects_ and pausedEffects_, and
 * an id leaves both together when its effect is stopped, reported as finished or pushed out by the
 * bound. State and backend are guarded by one recursive mutex that stays held during backend
 * calls, so a backend may call back on the same thread.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/FileUtils.h"

namespace engine {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Audio::Audio() : backend_(std::make_unique<HeadlessAudioBackend>()) {}

Audio& Audio::getInstance() {
    static Audio instance;
    return instance;
}

void Audio::resetInstance() {
    auto& a = getInstance();
    std::lock_guard<std::recursive_mutex> lock(a.mutex_);
    a.backend_ = std::make_unique<HeadlessAudioBackend>();
    a.resetState();
}

// Takes no lock itself; the caller must hold mutex_. Ids start at 1 again, so one kept from before
// may match a new effect.
void Audio::resetState() {
    effects_.clear();
    pausedEffects_.clear();
    nextId_ = 1;
    music_.clear();
    musicState_ = MusicState::Stopped;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

// The old backend is silenced before it is replaced, and what it played is not carried over.
// Volumes are kept and handed to the new one, while nextId_ runs on, so old ids do not match new
// effects right away. Null selects the headless backend, which keeps backend_ from being null.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!effects_.empty()) backend_->stopAllEffects();
    if (musicState_ != MusicState::Stopped) backend_->stopMusic();
    effects_.clear();
    pausedEffects_.clear();
    music_.clear();
    musicState_ = MusicState::Stopped;
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

const char* Audio::backendName() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return backend_->name();
}

// A file that is not found gives an empty path; the backend is still called, with the bare name
// beside it.
std::string Audio::fullPathFor(const std::string& name) {
    return FileUtils::getInstance().fullPathForFilename(name).value_or(std::string());
}

int Audio::playEffect(const std::string& name, bool loop) {
    if (name.empty()) return kInvalidId;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    int id = nextId_;
    // Wraps to 1 after the largest int, which avoids signed overflow and keeps ids positive.
    nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1 : nextId_ + 1;
    // Past the bound, forget the oldest effect that does not loop: it has ended
    // long ago on any backend that does not report ends.
    if (effects_.size() >= kMaxTrackedEffects) {
        auto it = std::find_if(effects_.begin(), effects_.end(), [](const auto& e) { return !e.second; });
        // If all tracked effects loop, none is dropped and the table grows past the bound. A
        // dropped effect is not stopped in the backend; its id merely stops working.
        if (it != effects_.end()) {
            pausedEffects_.erase(it->first);
            effects_.erase(it);
        }
    }
    // Entered before the backend is called, so an end reported from within that call finds the id
    // and removes it.
    effects_[id] = loop;
    backend_->playEffect(id, name, fullPathFor(name), loop);
    return id;
}

bool Audio::stopEffect(int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The erase doubles as the test: an unknown or finished id returns false and never reaches the
    // backend.
    if (effects_.erase(id) == 0) return false;
    pausedEffects_.erase(id);
    backend_->stopEffect(id);
    return true;
}

bool Audio::pauseEffect(int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The insert runs only for an active id and fails if it is already paused, so the backend gets
    // one pause for each change.
    if (!effects_.count(id) || !pausedEffects_.insert(id).second) return false;
    backend_->pauseEffect(id);
    return true;
}

bool Audio::resumeEffect(int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (pausedEffects_.erase(id) == 0) return false;
    backend_->resumeEffect(id);
    return true;
}

void Audio::stopAllEffects() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    effects_.clear();
    pausedEffects_.clear();
    backend_->stopAllEffects();
}

void Audio::pauseAllEffects() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Marks each effect singly, so resumeEffect can later wake just one of them.
    for (const auto& e : effects_) pausedEffects_.insert(e.first);
    backend_->pauseAllEffects();
}

void Audio::resumeAllEffects() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Also forgets pauses made one at a time through pauseEffect.
    pausedEffects_.clear();
    backend_->resumeAllEffects();
}

void Audio::preloadEffect(const std::string& name) {
    if (name.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    backend_->preloadEffect(name, fullPathFor(name));
}

void Audio::unloadEffect(const std::string& name) {
    if (name.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    backend_->unloadEffect(name, fullPathFor(name));
}

size_t Audio::activeEffectCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return effects_.size();
}

bool Audio::isEffectActive(int id) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return effects_.count(id) > 0;
}

// Only tidies the tables; an id already gone is no error, as erasing it does nothing.
void Audio::onEffectFinished(int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    effects_.erase(id);
    pausedEffects_.erase(id);
}

void Audio::playMusic(const std::string& name, bool loop) {
    if (name.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Replaces the current track directly, without sending the backend a stopMusic first.
    music_ = name;
    musicState_ = MusicState::Playing;
    backend_->playMusic(name, fullPathFor(name), loop);
}

void Audio::stopMusic() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (musicState_ == MusicState::Stopped) return;
    musicState_ = MusicState::Stopped;
    music_.clear();
    backend_->stopMusic();
}

void Audio::pauseMusic() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (musicState_ != MusicState::Playing) return;
    musicState_ = MusicState::Paused;
    backend_->pauseMusic();
}

void Audio::resumeMusic() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (musicState_ != MusicState::Paused) return;
    musicState_ = MusicState::Playing;
    backend_->resumeMusic();
}

std::string Audio::currentMusic() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return music_;
}

bool Audio::isMusicPlaying() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The backend is asked too, because musicState_ stays Playing when a track ends by itself.
    return musicState_ == MusicState::Playing && backend_->musicStillPlaying();
}

void Audio::setMusicVolume(float volume) {
    // Clamping would let NaN through, since its comparisons are all false.
    if (std::isnan(volume)) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

std::vector<std::string> Audio::recordedCalls() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Only the headless backend keeps a record; with another one the list is empty.
    if (auto* h = dynamic_cast<HeadlessAudioBackend*>(backend_.get())) return h->calls();
    return {};
}

void Audio::clearRecord() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto* h = dynamic_cast<HeadlessAudioBackend*>(backend_.get())) h->clear();
}

}  // namespace engine
