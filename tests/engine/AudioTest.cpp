/*
 * Checks the Audio singleton, which sits between callers and a replaceable backend. Audio hands
 * out effect ids, keeps the volumes, the current music and the active effects, and drops requests
 * with empty names, unknown ids or nothing to pause or stop before they reach the backend. Most
 * tests read the text lines recorded by the headless backend; the last one plugs in a fake to see
 * the resolved paths and what happens when backends are swapped.
 */
#include "engine/Audio.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/FileUtils.h"
#include "support/EngineFixture.h"

using engine::Audio;

namespace {

class AudioTest : public EngineFixture {
protected:
    // Looks the singleton up on each call, so it stays right after resetInstance; a reference kept
    // across a reset might not.
    Audio& audio() { return Audio::getInstance(); }
    using Lines = std::vector<std::string>;
};

TEST_F(AudioTest, HeadlessBackendRecordsEachCall) {
    struct Case {
        const char* what;
        std::function<void(Audio&)> run;
        std::vector<std::string> record;
    } cases[] = {
        {"effect", [](Audio& a) { a.playEffect("sound/btn.mp3", false); }, {"playEffect sound/btn.mp3 loop=0"}},
        {"looping effect stopped",
         [](Audio& a) { a.stopEffect(a.playEffect("sound/engine.mp3", true)); },
         {"playEffect sound/engine.mp3 loop=1", "stopEffect 1"}},
        {"effect paused and resumed",
         [](Audio& a) {
             // The first effect after a reset gets id 1, which is the number in the expected
             // lines.
             int id = a.playEffect("s.wav");
             a.pauseEffect(id);
             a.pauseEffect(id);  // already paused
             a.resumeEffect(id);
             a.resumeEffect(id);  // not paused
         },
         {"playEffect s.wav loop=0", "pauseEffect 1", "resumeEffect 1"}},
        {"all effects",
         [](Audio& a) {
             a.playEffect("a.wav");
             a.pauseAllEffects();
             a.resumeAllEffects();
             a.stopAllEffects();
         },
         {"playEffect a.wav loop=0", "pauseAllEffects", "resumeAllEffects", "stopAllEffects"}},
        {"preload and unload",
         [](Audio& a) {
             a.preloadEffect("sound/hit.mp3");
             a.unloadEffect("sound/hit.mp3");
             // An empty name is dropped, so the record holds no third line.
             a.preloadEffect("");
         },
         {"preloadEffect sound/hit.mp3", "unloadEffect sound/hit.mp3"}},
        {"music",
         [](Audio& a) {
             a.playMusic("music/bg.mp3", true);
             a.pauseMusic();
             a.resumeMusic();
             a.stopMusic();
         },
         {"playMusic music/bg.mp3 loop=1", "pauseMusic", "resumeMusic", "stopMusic"}},
        {"music calls that change nothing",
         [](Audio& a) {
             // With no music started, these three calls leave no line, and neither does the empty
             // name after them.
             a.stopMusic();
             a.pauseMusic();
             a.resumeMusic();
             a.playMusic("");
             a.playMusic("m.ogg", false);
             a.resumeMusic();  // playing, not paused
         },
         {"playMusic m.ogg loop=0"}},
        {"volumes",
         [](Audio& a) {
             a.setMusicVolume(0.5f);
             a.setEffectsVolume(0.25f);
             a.setMusicVolume(3.0f);
             a.setEffectsVolume(-1.0f);
             // NaN is ignored, not clamped: no line follows, although the music volume was 1 by
             // then. The 3 and -1 above are clamped to 1 and 0 and do get lines.
             a.setMusicVolume(std::numeric_limits<float>::quiet_NaN());
         },
         {"setMusicVolume 0.5", "setEffectsVolume 0.25", "setMusicVolume 1", "setEffectsVolume 0"}},
        {"unknown ids and empty names",
         [](Audio& a) {
             // None of these ids was handed out, so nothing is passed on.
             a.stopEffect(12345);
             a.pauseEffect(-1);
             a.resumeEffect(0);
             a.playEffect("");
         },
         {}},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty record, full volumes and ids counting from 1 again;
        // otherwise the expected lines would depend on the cases before.
        Audio::resetInstance();
        c.run(audio());
        EXPECT_EQ(audio().recordedCalls(), c.record) << c.what;
    }
}

TEST_F(AudioTest, EffectIdsAndState) {
    int a = audio().playEffect("a.wav");
    int b = audio().playEffect("b.wav", true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // A refused effect takes no slot: the active count below is still 2.
    EXPECT_EQ(audio().playEffect(""), Audio::kInvalidId);
    EXPECT_EQ(audio().activeEffectCount(), 2u);
    EXPECT_TRUE(audio().stopEffect(a));
    EXPECT_FALSE(audio().stopEffect(a));  // once only
    EXPECT_FALSE(audio().isEffectActive(a));
    EXPECT_TRUE(audio().isEffectActive(b));
    // Reports that an effect ended by itself. The id is then forgotten just as after a stop, so
    // stopping it returns false.
    audio().onEffectFinished(b);
    EXPECT_FALSE(audio().stopEffect(b));
    audio().playEffect("c.wav");
    audio().stopAllEffects();
    EXPECT_EQ(audio().activeEffectCount(), 0u);
    audio().clearRecord();
    EXPECT_TRUE(audio().recordedCalls().empty());
}

TEST_F(AudioTest, EffectsThatNeverReportAnEndAreForgottenPastABound) {
    int looping = audio().playEffect("loop.wav", true);
    // Nothing here calls onEffectFinished, so without a bound 1001 ids would pile up.
    for (int i = 0; i < 1000; ++i) audio().playEffect("shot.wav");
    EXPECT_LE(audio().activeEffectCount(), Audio::kMaxTrackedEffects);
    // The loop is the oldest id, so it would go first if age alone decided. It has to stay known,
    // because a looping sound has no end of its own and the caller needs the id to stop it.
    EXPECT_TRUE(audio().isEffectActive(looping));
    EXPECT_TRUE(audio().stopEffect(looping));
}

TEST_F(AudioTest, MusicStateAndVolumes) {
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    audio().playMusic("music/bg.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "music/bg.mp3");
    EXPECT_EQ(audio().recordedCalls().back(), "playMusic music/bg.mp3 loop=1");  // music loops by default
    // Pausing keeps the name of the track so that it can be resumed; stopping clears it.
    audio().pauseMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "music/bg.mp3");
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "");

    struct {
        float in, out;
    } volumes[] = {{0.3f, 0.3f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.1f, 0.0f}};
    for (auto v : volumes) {
        audio().setMusicVolume(v.in);
        audio().setEffectsVolume(v.in);
        EXPECT_FLOAT_EQ(audio().getMusicVolume(), v.out) << v.in;
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), v.out) << v.in;
    }
    // The last pass of the loop clamped -0.1 to 0, and NaN leaves that value in place.
    audio().setMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.0f);
}

// A backend of the test's own: sees resolved files, and the volumes on attach.
class FakeBackend : public engine::AudioBackend {
public:
    // The log is borrowed from the test and must outlive this backend, which Audio owns and may
    // still call while it is being replaced.
    explicit FakeBackend(std::vector<std::string>* log) : log_(log) {}
    const char* name() const override { return "fake"; }
    void preloadEffect(const std::string& n, const std::string& p) override {
        log_->push_back("preload " + n + " " + p);
    }
    void unloadEffect(const std::string&, const std::string&) override {}
    // The brackets make an empty path visible in the log line.
    void playEffect(int id, const std::string& n, const std::string& p, bool) override {
        log_->push_back("play " + std::to_string(id) + " " + n + " [" + p + "]");
    }
    void stopEffect(int) override {}
    void pauseEffect(int) override {}
    void resumeEffect(int) override {}
    void stopAllEffects() override { log_->push_back("stopAll"); }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void playMusic(const std::string& n, const std::string&, bool) override { log_->push_back("music " + n); }
    void stopMusic() override { log_->push_back("stopMusic"); }
    void pauseMusic() override {}
    void resumeMusic() override {}
    // Audio asks this to notice a track that ran out by itself; the test sets musicEnded to play
    // that part.
    bool musicStillPlaying() const override { return !musicEnded; }
    void setMusicVolume(float v) override { log_->push_back("musicVolume " + std::to_string(v)); }
    void setEffectsVolume(float v) override { log_->push_back("effectsVolume " + std::to_string(v)); }
    bool musicEnded = false;

private:
    std::vector<std::string>* log_;
};

TEST_F(AudioTest, OtherBackendsSeeResolvedFilesAndTheVolumes) {
    auto& fu = engine::FileUtils::getInstance();
    // Resources are looked up in a temporary folder that holds just sound/btn.mp3, so one name
    // resolves and the other does not.
    auto root = tempDir() / "bundle";
    fu.setResourceRoot(root.string());
    ASSERT_TRUE(engine::FileUtils::writeFileAtomic((root / "sound/btn.mp3").string(), "mp3"));

    audio().setMusicVolume(0.5f);
    audio().playMusic("music/old.mp3");
    std::vector<std::string> log;
    auto fake = std::make_unique<FakeBackend>(&log);
    // Ownership moves to Audio on the next line, so this plain pointer is good only until the
    // backend is replaced at the end of the test.
    auto* fakePtr = fake.get();
    audio().setBackend(std::move(fake));
    EXPECT_STREQ(audio().backendName(), "fake");
    // The headless one stopped its music on the way out.
    EXPECT_FALSE(audio().isMusicPlaying());
    // A new backend is told the current volumes on attach. The old track is not started again on
    // it, so there is no "music" line.
    EXPECT_EQ(log, (std::vector<std::string>{"musicVolume 0.500000", "effectsVolume 1.000000"}));
    log.clear();

    audio().playEffect("sound/btn.mp3");
    // A file that is not found still gets an id and reaches the backend, with an empty path.
    audio().playEffect("sound/none.mp3");
    audio().preloadEffect("sound/btn.mp3");
    EXPECT_EQ(log, (std::vector<std::string>{"play 1 sound/btn.mp3 [" + (root / "sound/btn.mp3").string() + "]",
                                             "play 2 sound/none.mp3 []",
                                             "preload sound/btn.mp3 " + (root / "sound/btn.mp3").string()}));
    EXPECT_TRUE(audio().recordedCalls().empty());  // only the headless backend records

    audio().playMusic("music/bg.mp3", false);
    EXPECT_TRUE(audio().isMusicPlaying());
    // No callback tells Audio about the end; isMusicPlaying finds out by asking the backend.
    fakePtr->musicEnded = true;  // the track ran out
    EXPECT_FALSE(audio().isMusicPlaying());

    // Null brings the headless backend back with a new record. The volumes it receives, 0.5 and 1,
    // come from Audio, which keeps them across swaps.
    audio().setBackend(nullptr);
    EXPECT_STREQ(audio().backendName(), "headless");
    EXPECT_EQ(audio().recordedCalls(), (std::vector<std::string>{"setMusicVolume 0.5", "setEffectsVolume 1"}));
}

}  // namespace
