#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

// What plays sound. Audio keeps the state (ids, volumes, what plays) and calls
// the backend only for changes that mean something; names come as the game
// gave them, with the file FileUtils found for them (empty when none).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    virtual void preloadEffect(const std::string& name, const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& name, const std::string& fullPath) = 0;
    virtual void playEffect(int id, const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void resumeEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    virtual void playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False once music that was not looping has ended by itself.
    virtual bool musicStillPlaying() const { return true; }

    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Plays nothing; records every call as a line, e.g. "playEffect sound/btn.mp3 loop=0".
class HeadlessAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "headless"; }
    void preloadEffect(const std::string& name, const std::string& fullPath) override;
    void unloadEffect(const std::string& name, const std::string& fullPath) override;
    void playEffect(int id, const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(int id) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    std::vector<std::string> calls() const;
    void clear();

private:
    void record(std::string line);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The game's sound: effects by id and one music track.
class Audio {
public:
    static constexpr int kInvalidId = -1;
    static constexpr size_t kMaxTrackedEffects = 256;

    static Audio& getInstance();
    // Back to a fresh state: the headless backend with an empty record,
    // full volumes, nothing playing.
    static void resetInstance();

    // Null puts the headless backend back. The new backend gets the volumes.
    // Whatever played on the old one is stopped and forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName() const;

    // Returns the effect's id (from 1 up), or kInvalidId for an empty name.
    int playEffect(const std::string& name, bool loop = false);
    // Unknown ids are ignored (false).
    bool stopEffect(int id);
    bool pauseEffect(int id);
    bool resumeEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);
    // Effects started and not stopped (nor reported finished).
    size_t activeEffectCount() const;
    bool isEffectActive(int id) const;
    // Backends call this when an effect that does not loop has ended.
    void onEffectFinished(int id);

    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    // The music playing or paused; empty when stopped.
    std::string currentMusic() const;

    // Clamped to 0..1; a value that is not a number is ignored.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    float getEffectsVolume() const { return effectsVolume_; }

    // The headless backend's record; empty with another backend.
    std::vector<std::string> recordedCalls() const;
    void clearRecord();

private:
    Audio();
    enum class MusicState { Stopped, Playing, Paused };
    void resetState();
    static std::string fullPathFor(const std::string& name);

    mutable std::recursive_mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    // Active effect ids and whether they loop. Effects that do not loop and
    // whose end no backend reports are forgotten oldest first past a bound.
    std::map<int, bool> effects_;
    std::set<int> pausedEffects_;
    int nextId_ = 1;
    std::string music_;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
