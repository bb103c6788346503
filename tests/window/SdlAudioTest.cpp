// Sound through SDL_mixer, on SDL's dummy audio driver (no sound card needed).

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/sdl/WindowBackend.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Ten seconds of silence (longer than any test runs): 22050 Hz, mono, 16-bit.
void writeWav(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Raw bytes in the machine's own order: the header comes out right only on a little-endian
    // machine, as RIFF numbers are little-endian.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes a sample for ten seconds: 22050 * 2 * 10 = 441000.
    const uint32_t rate = 22050, bytes = rate * 2 * 10;
    out.write("RIFF", 4);
    // The RIFF size leaves out the file's first 8 bytes: 44 of header less 8 is 36, so 441036
    // here.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, PCM, one channel, the rate, 44100 bytes a second, 2 bytes a
    // frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::string silence(bytes, '\0');
    out.write(silence.data(), silence.size());
}

class SdlAudioTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* was = std::getenv("SDL_AUDIODRIVER");
        // Unset and set-but-empty differ, so a flag is kept beside the text; the text is copied
        // because setenv may invalidate getenv's pointer.
        hadDriver_ = was != nullptr;
        if (was) savedDriver_ = was;
        // Has to be in place before the backend is created below. driver() is virtual, so a
        // derived fixture changes the driver without a SetUp of its own.
        setenv("SDL_AUDIODRIVER", driver(), 1);
        FileUtils::getInstance().addSearchPath(tempDir().string());
        writeWav(tempDir() / "sound" / "btn.wav");
        std::ofstream(tempDir() / "sound" / "broken.wav") << "RIFF, but nothing after";
        Audio::getInstance().setBackend(sdl::createAudioBackend());
    }
    void TearDown() override {
        // The audio goes before the driver variable is restored and the base fixture is torn down,
        // the reverse of SetUp.
        Audio::resetInstance();
        if (hadDriver_) {
            setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        EngineFixture::TearDown();
    }
    virtual const char* driver() const { return "dummy"; }
    Audio& audio() { return Audio::getInstance(); }
    int linesMentioning(const std::string& needle) const {
        int n = 0;
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }

private:
    bool hadDriver_ = false;
    std::string savedDriver_;
};

TEST_F(SdlAudioTest, EffectsAndMusicPlayFromTheirFiles) {
    EXPECT_STREQ(audio().backendName(), "sdl");
    int looped = audio().playEffect("sound/btn.wav", true);
    int once = audio().playEffect("sound/btn.wav", false);
    // -1 asks about all channels, and a paused channel still counts as playing.
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio().pauseEffect(looped);
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio().resumeEffect(looped);
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio().stopEffect(looped);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio().stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Stopped on purpose: no end is reported for them later.
    sdl::pumpAudioEvents();
    EXPECT_FALSE(audio().isEffectActive(once));

    audio().playMusic("sound/btn.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().setMusicVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio().stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesAreSilentAndLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        audio().playEffect("sound/none.mp3");
        audio().playEffect("sound/broken.wav");
    }
    audio().playMusic("sound/none.mp3", false);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Three effects and one piece of music asked for this file, yet it is logged once.
    EXPECT_EQ(linesMentioning("sound/none.mp3"), 1);
    EXPECT_EQ(linesMentioning("broken.wav"), 1);
    // Effects that could not start end at once instead of piling up.
    EXPECT_EQ(audio().activeEffectCount(), 6u);
    // Three rounds of two files left six effects active; their ends are only delivered by this
    // call.
    sdl::pumpAudioEvents();
    EXPECT_EQ(audio().activeEffectCount(), 0u);
    EXPECT_FALSE(audio().isMusicPlaying()) << "music that does not loop and cannot play is over";
}

TEST_F(SdlAudioTest, UnloadingAPlayingEffectReportsItsEnd) {
    // Ten seconds long, so it does not end by itself before the unload.
    int id = audio().playEffect("sound/btn.wav");
    ASSERT_TRUE(audio().isEffectActive(id));
    audio().unloadEffect("sound/btn.wav");
    sdl::pumpAudioEvents();
    EXPECT_FALSE(audio().isEffectActive(id));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

class NoAudioDeviceTest : public SdlAudioTest {
protected:
    // A name SDL has no driver for, so opening the device fails while the rest of SetUp runs as
    // before.
    const char* driver() const override { return "no-such-audio-driver"; }
};

TEST_F(NoAudioDeviceTest, TheGameGoesOnSilently) {
    EXPECT_TRUE(logContains("sound: no audio device"));
    int id = audio().playEffect("sound/btn.wav", true);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().playMusic("sound/btn.wav", true);
    audio().setEffectsVolume(0.2f);
    audio().stopEffect(id);
    audio().stopMusic();
    sdl::pumpAudioEvents();
    EXPECT_EQ(audio().activeEffectCount(), 0u);
}

}  // namespace
