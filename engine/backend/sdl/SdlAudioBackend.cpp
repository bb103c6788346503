/*
 * Plays sound effects and music through SDL_mixer and tells the engine when an effect has ended.
 * playEffect enters the effect's id in a table shared with the mixer's thread; when a channel
 * ends, channelDone moves that id to a finished list, and pumpAudioEvents later hands the list to
 * Audio on the thread that calls it. A deliberate stop removes the table entry before halting the
 * channel, so it reports no end. When no audio device opens, a dummy driver takes over, and if
 * that fails too the calls still work without sound.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/sdl/WindowBackend.h"

namespace engine::sdl {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 128;

// Which effect plays on which mixer channel, and the effects whose end
// SDL_mixer reported. The end is reported on the mixer's own thread with its
// lock held, so this lock is never held while calling into SDL_mixer.
struct ChannelTable {
    std::mutex mutex;
    std::map<int, int> effectOnChannel;
    // Ids waiting for pumpAudioEvents. Besides effects that played out, playEffect puts one-shot
    // effects here that could not start.
    std::vector<int> finished;
};

// Never destroyed: the Audio singleton may destroy its backend during static
// destruction, after a table with a destructor would already be gone.
ChannelTable& table() {
    static auto* t = new ChannelTable;
    return *t;
}

// SDL_mixer calls this for halted channels as well as for those that played out; the table entry
// tells them apart. With effect 7 on channel 3, a natural end finds the entry and queues 7, while
// after stopEffect(7) the entry is already gone.
void channelDone(int channel) {
    auto& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.effectOnChannel.find(channel);
    if (it == t.effectOnChannel.end()) return;  // stopped on purpose
    t.finished.push_back(it->second);
    t.effectOnChannel.erase(it);
}

// Clamps before scaling to the mixer's range of 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() {
        std::string why;
        if (start(&why)) return;
        // No device (a machine without sound, a container): SDL's dummy
        // driver plays to nowhere, so effects still start, end and report
        // their end in time.
        logf("sound: no audio device ({}); playing silently", why);
        // Override priority lets the hint win over a driver chosen in the environment. It is reset
        // after the attempt so that the forced choice does not outlast it.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool ok = start(&why);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) logf("sound: not even the dummy audio driver starts ({}); the game is silent", why);
    }

    ~SdlAudioBackend() override {
        if (open_) {
            // The callback goes first, so the halts below report no ends. Music and chunks are
            // freed while the mixer is still open.
            Mix_ChannelFinished(nullptr);
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            for (auto& [path, chunk] : chunks_) {
                if (chunk) Mix_FreeChunk(chunk);
            }
            Mix_CloseAudio();
            std::lock_guard<std::mutex> lock(table().mutex);
            // The table outlives this object; entries left in it would make freeChannel treat
            // their channels as taken in a backend created later.
            table().effectOnChannel.clear();
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        quitSdlWhenIdle();
    }

    const char* name() const override { return "sdl"; }

    void preloadEffect(const std::string& name, const std::string& fullPath) override { chunk(name, fullPath); }

    void unloadEffect(const std::string& name, const std::string& fullPath) override {
        (void)name;
        auto it = chunks_.find(fullPath);
        if (it == chunks_.end()) return;
        // Channels playing it stop (and report their end).
        if (it->second) Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    void playEffect(int id, const std::string& name, const std::string& fullPath, bool loop) override {
        Mix_Chunk* c = open_ ? chunk(name, fullPath) : nullptr;
        int channel = c ? freeChannel() : -1;
        if (channel >= 0) {
            {
                std::lock_guard<std::mutex> lock(table().mutex);
                // Entered before playback starts: a very short effect can end on the mixer's
                // thread before Mix_PlayChannel returns, and channelDone would then find no entry
                // and lose the end.
                table().effectOnChannel[channel] = id;
            }
            // Set for each play because channels added by freeChannel start at full volume, not at
            // the volume set earlier for all channels.
            Mix_Volume(channel, effectsVolume_);
            if (Mix_PlayChannel(channel, c, loop ? -1 : 0) >= 0) return;
            std::lock_guard<std::mutex> lock(table().mutex);
            table().effectOnChannel.erase(channel);
        }
        // Nothing plays: an effect that would end by itself ends now.
        if (!loop) {
            std::lock_guard<std::mutex> lock(table().mutex);
            table().finished.push_back(id);
        }
    }

    void stopEffect(int id) override {
        int channel = takeChannel(id);
        // The check matters here and in pause and resume: SDL_mixer takes channel -1 to mean all
        // channels, so an unknown id would otherwise act on every effect.
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    void pauseEffect(int id) override {
        int channel = channelOf(id);
        if (channel >= 0) Mix_Pause(channel);
    }
    void resumeEffect(int id) override {
        int channel = channelOf(id);
        if (channel >= 0) Mix_Resume(channel);
    }
    void stopAllEffects() override {
        {
            std::lock_guard<std::mutex> lock(table().mutex);
            // Cleared before the halt, so the callbacks it triggers find nothing to report. Ends
            // already queued are still delivered.
            table().effectOnChannel.clear();
        }
        if (open_) Mix_HaltChannel(-1);
    }
    void pauseAllEffects() override {
        if (open_) Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        if (open_) Mix_Resume(-1);
    }

    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override {
        stopMusic();
        // Stored before the early returns, because musicStillPlaying answers from it when no music
        // could be loaded.
        musicLoop_ = loop;
        if (!open_) return;
        if (fullPath.empty()) {
            if (missing_.insert(name).second) logf("sound: no file for \"{}\"", name);
            return;
        }
        music_ = Mix_LoadMUS(fullPath.c_str());
        if (!music_) {
            if (failed_.insert(fullPath).second) logf("sound: cannot read music {}: {}", fullPath, Mix_GetError());
            return;
        }
        Mix_VolumeMusic(musicVolume_);
        // Music counts plays, so 1 means once; for effects the argument counts repeats, so once is
        // 0 there.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            logf("sound: cannot play music {}: {}", fullPath, Mix_GetError());
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }
    void stopMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    void pauseMusic() override {
        if (music_) Mix_PauseMusic();
    }
    void resumeMusic() override {
        if (music_) Mix_ResumeMusic();
    }
    // Silent music (no device, no file) "plays" on when it loops and is over
    // at once when it does not.
    bool musicStillPlaying() const override { return music_ ? Mix_PlayingMusic() != 0 : musicLoop_; }

    void setMusicVolume(float volume) override {
        musicVolume_ = toMixVolume(volume);
        if (open_) Mix_VolumeMusic(musicVolume_);
    }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = toMixVolume(volume);
        if (open_) Mix_Volume(-1, effectsVolume_);
    }

private:
    // Leaves nothing half open: if the device fails to open, the subsystem started just before is
    // shut down again, so the constructor can retry with another driver.
    bool start(std::string* why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *why = SDL_GetError();
            return false;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            *why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        subsystem_ = true;
        open_ = true;
        Mix_AllocateChannels(kChannels);
        Mix_ChannelFinished(channelDone);
        return true;
    }

    // The cache owns the chunk until unloadEffect or the destructor frees it. The key is the path,
    // so two names for one file share a chunk.
    Mix_Chunk* chunk(const std::string& name, const std::string& fullPath) {
        if (!open_) return nullptr;
        if (fullPath.empty()) {
            if (missing_.insert(name).second) logf("sound: no file for \"{}\"", name);
            return nullptr;
        }
        auto it = chunks_.find(fullPath);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
        if (!c) logf("sound: cannot read {}: {}", fullPath, Mix_GetError());
        // A file that cannot be read stays silent without being read again.
        chunks_[fullPath] = c;
        return c;
    }

    // Needs an open mixer. A channel is free only if it has no table entry and is not playing: the
    // entry covers an effect about to start, and Mix_Playing covers sound that has no entry. The
    // table is copied first so that the lock is released before the mixer is asked.
    int freeChannel() {
        std::set<int> taken;
        {
            std::lock_guard<std::mutex> lock(table().mutex);
            for (const auto& [channel, id] : table().effectOnChannel) taken.insert(channel);
        }
        int count = Mix_AllocateChannels(-1);
        for (int ch = 0; ch < count; ++ch) {
            if (!taken.count(ch) && !Mix_Playing(ch)) return ch;
        }
        if (count < kMaxChannels) {
            // Doubles from 32 to 64 to 128 channels. The first new channel has the old count as
            // its index, so growing from 32 returns channel 32.
            Mix_AllocateChannels(std::min(kMaxChannels, count * 2));
            return count;
        }
        if (!busyLogged_) {
            busyLogged_ = true;
            logf("sound: all {} channels busy; effects are dropped until one is free", count);
        }
        return -1;
    }

    int channelOf(int id) {
        std::lock_guard<std::mutex> lock(table().mutex);
        for (const auto& [channel, effect] : table().effectOnChannel) {
            if (effect == id) return channel;
        }
        return -1;
    }

    // Finds and erases under one lock, so channelDone cannot queue the same effect in between. The
    // caller halts the channel after the lock is released.
    int takeChannel(int id) {
        std::lock_guard<std::mutex> lock(table().mutex);
        for (auto it = table().effectOnChannel.begin(); it != table().effectOnChannel.end(); ++it) {
            if (it->second == id) {
                int channel = it->first;
                table().effectOnChannel.erase(it);
                return channel;
            }
        }
        return -1;
    }

    bool subsystem_ = false;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path; null: unreadable
    std::set<std::string> missing_;             // names without a file, logged
    std::set<std::string> failed_;              // music files that could not be read, logged
    Mix_Music* music_ = nullptr;
    bool musicLoop_ = false;
    // Kept in mixer units, even with no device open, and applied again when music or an effect
    // starts.
    int musicVolume_ = MIX_MAX_VOLUME;
    int effectsVolume_ = MIX_MAX_VOLUME;
    bool busyLogged_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> createAudioBackend() { return std::make_unique<SdlAudioBackend>(); }

void pumpAudioEvents() {
    std::vector<int> ended;
    {
        std::lock_guard<std::mutex> lock(table().mutex);
        // Takes the list and lets go of the lock before calling out: a handler may start another
        // effect, which locks the same mutex. Ids queued by handlers wait for the next call.
        ended.swap(table().finished);
    }
    for (int id : ended) runGuarded("sound", [&] { Audio::getInstance().onEffectFinished(id); });
}

}  // namespace engine::sdl
