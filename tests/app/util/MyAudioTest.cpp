/*
 * Background music and sound effects obey two stored switches, which the settings code writes and
 * applies to the running audio. The audio engine keeps a record of its calls, so the tests read
 * both its state and the exact calls made. A switch that was never stored counts as off until the
 * settings fill in their defaults. Music is paused rather than unloaded, so it can resume where it
 * stood.
 */
#include "app/util/MyAudio.h"

#include <gtest/gtest.h>

#include "app/cfg/MusicAndEffect.h"
#include "app/views/system/GameSetView.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "support/EngineFixture.h"

namespace {

class MyAudioTest : public EngineFixture {
protected:
    engine::Audio& audio() { return engine::Audio::getInstance(); }
    engine::UserDefault& store() { return engine::UserDefault::getInstance(); }
    // The calls recorded since the start or the last clearRecord, oldest first.
    std::vector<std::string> calls() { return audio().recordedCalls(); }
};

// With the switch off the track is still loaded, only paused. Turning the switch on later can
// therefore resume it without knowing which track was asked for.
TEST_F(MyAudioTest, MusicStartsPausedUntilThePlayerTurnsItOnAndThenResumesWhereItStood) {
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    EXPECT_EQ(audio().currentMusic(), "res/music/background_music.mp3");
    EXPECT_FALSE(audio().isMusicPlaying());
    GameSetView::setSwitch("musiccontrol", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(calls().back(), "resumeMusic");
    EXPECT_TRUE(store().getBoolForKey("musiccontrol"));
    GameSetView::setSwitch("musiccontrol", false);
    EXPECT_FALSE(audio().isMusicPlaying());
    // The default passed here is true, so a false result proves that the value was really stored.
    EXPECT_FALSE(store().getBoolForKey("musiccontrol", true));
}

TEST_F(MyAudioTest, WithMusicOnItPlaysAndStoppingOnlyPauses) {
    store().setBoolForKey("musiccontrol", true);
    MyAudio::PlayBgMusic(MusicAndEffect::loginMusic);
    EXPECT_TRUE(audio().isMusicPlaying());
    MyAudio::StopBgMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    // The track stays current after the stop, which is what lets a later resume work.
    EXPECT_EQ(audio().currentMusic(), "music/login.mp3");
}

// Resuming is unconditional, so a caller that must respect the player's choice has to check the
// switch first.
TEST_F(MyAudioTest, ResumeDoesNotLookAtTheSwitch) {
    store().setBoolForKey("musiccontrol", false);
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    MyAudio::ResumeBgMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(MyAudioTest, EffectsPlayAndPreloadOnlyWhileTheirSwitchIsOn) {
    MyAudio::PlayEffect(MusicAndEffect::btnEffect);
    MyAudio::playButtonEffect();
    MyAudio::preloadEffects();
    // With the switch off not even a preload reaches the engine, so no sound is loaded that could
    // not be played.
    EXPECT_TRUE(calls().empty());

    store().setBoolForKey("effectcontrol", true);
    MyAudio::playButtonEffect();
    EXPECT_EQ(calls(), std::vector<std::string>{"playEffect res/sound/Button.mp3 loop=0"});
    // Drops the button sound from the record, so that the lines counted below are the preloads
    // alone.
    audio().clearRecord();
    GameSetView::setSwitch("effectcontrol", true);  // turning effects on preloads them
    auto lines = calls();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "preloadEffect res/sound/bldg_PK.mp3");
    EXPECT_EQ(lines[4], "preloadEffect res/sound/Fire_Tank.mp3");
    EXPECT_EQ(lines.back(), "preloadEffect res/sound/Tank_Dead.mp3");
}

// A stored account is what separates the two cases: without it all switches are turned on, with it
// the stored values are kept and applied to the audio again.
TEST_F(MyAudioTest, TheSettingsTurnEverythingOnForANewInstallationAndReapplyStoredValuesOtherwise) {
    GameSetView::defaultSet();
    for (auto key : GameSetView::kDeviceSwitches) EXPECT_TRUE(store().getBoolForKey(std::string(key))) << key;

    store().setStringForKey("account", "player1");
    store().setBoolForKey("musiccontrol", false);
    store().setBoolForKey("buildingname", false);
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    // Forces the music on against its switch, so that the pause expected below must come from
    // defaultSet.
    audio().resumeMusic();
    GameSetView::defaultSet();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FALSE(store().getBoolForKey("buildingname", true));
    // Still true from the first call, as the second one leaves stored values alone.
    EXPECT_TRUE(store().getBoolForKey("effectcontrol"));
}

TEST_F(MyAudioTest, ComingBackToTheForegroundPausesTheMusicAgainWhileItsSwitchIsOff) {
    GameSetView::load();
    GameSetView::load();  // installing again replaces the handler
    MyAudio::PlayBgMusic(MusicAndEffect::bgMusic);
    audio().resumeMusic();  // some platforms resume by themselves
    audio().clearRecord();
    director().dispatchForeground(true);
    EXPECT_FALSE(audio().isMusicPlaying());
    // Exactly one call, although load ran twice.
    EXPECT_EQ(calls(), std::vector<std::string>{"pauseMusic"});

    // With the switch on, the same return to the foreground leaves the running music alone.
    store().setBoolForKey("musiccontrol", true);
    audio().resumeMusic();
    director().dispatchForeground(true);
    EXPECT_TRUE(audio().isMusicPlaying());
}

// Only known switch names are written; a misspelt one leaves a log line and no stray key in the
// store.
TEST_F(MyAudioTest, AnUnknownSwitchIsRefused) {
    GameSetView::setSwitch("nosuchswitch", true);
    EXPECT_FALSE(store().hasKey("nosuchswitch"));
    EXPECT_TRUE(logContains("no device switch named \"nosuchswitch\""));
}

}  // namespace
