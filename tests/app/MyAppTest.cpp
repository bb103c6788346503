/*
 * Tests the application's start: the file search order, the frame rate, the notification node, the
 * entry into the update scene and the periodic texture purge. The fixture gives each test a
 * temporary bundle folder and a writable data folder, then builds the application with an update
 * scene that records its arguments. Running the application sets the search paths, asks the SDK to
 * initialise and enters the update scene when the answer comes. The purge tests then move the
 * virtual clock past its ten-second runs, with the battle flag deciding whether a run does
 * anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/BattleCfg.h"
#include "app/IncludeList.h"
#include "app/MyApp.h"
#include "app/NotificationNode.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, since opening a file does not. Binary mode keeps the
// image bytes unchanged, and the temporary stream closes at the end of its statement, so the file
// is complete on return.
void writeFile(const fs::path& p, const std::string& contents) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

// A PNG signature and header chunk: enough for the texture cache to know the size.
std::string tinyPng() {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because a plain literal would end at its first zero byte. The
    // value 0x0d is 13, the size of the header data that follows the chunk name: 8 bytes of
    // dimensions and 5 of format.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    s += std::string("\0\0\0\x04\0\0\0\x04", 8);  // 4 x 4
    s += std::string("\x08\x06\0\0\0", 5);        // 8 bits, RGBA
    s += std::string("\0\0\0\0", 4);              // CRC (not checked)
    return s;
}

class MyAppTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Both singletons are replaced before any path is set, so that no search path or cached
        // texture of an earlier test remains.
        engine::FileUtils::resetInstance();
        engine::TextureCache::resetInstance();
        bundle = tempDir() / "bundle";
        data = tempDir() / "data";
        fs::create_directories(bundle);
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(bundle.string());
        files.setWritablePath(data.string());
        IS_BATTLING = false;
        // The application brings its own UpdateScene; the registration below replaces it, so these
        // tests see the arguments without building the real scene.
        myApp = std::make_unique<MyApp>();
        // Records how the update scene is entered.
        myApp->registerScene("UpdateScene", [this](const Json& args) {
            updateArgs.push_back(args);
            return engine::Scene::create();
        });
    }
    void TearDown() override {
        // The application goes first, while the node, the caches and the engine it works with
        // still exist.
        myApp.reset();
        NotificationNode.reset();
        IS_BATTLING = false;
        engine::TextureCache::resetInstance();
        engine::FileUtils::resetInstance();
        EngineFixture::TearDown();
    }

    fs::path bundle, data;
    std::unique_ptr<MyApp> myApp;
    std::vector<Json> updateArgs;
};

TEST_F(MyAppTest, RunPutsTheUpdateFolderFirstThenTheBundleFolders) {
    myApp->run();
    // Read back from the file utilities instead of taken from the fixture, because the expected
    // paths are built by plain joining and need the closing slash.
    const std::string w = engine::FileUtils::getInstance().getWritablePath();
    // Each update folder goes in front of the others, in turn.
    std::vector<std::string> want = {w + "tmpdir/res/", w + "tmpdir/src/", w + "tmpdir/", "res/", "src/"};
    // Putting tmpdir/, tmpdir/src/ and tmpdir/res/ in front one after another leaves the last one
    // first.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), want);
    EXPECT_TRUE(fs::path(w).is_absolute());
}

TEST_F(MyAppTest, AFileInTheUpdateFolderIsFoundBeforeThePackagedOne) {
    writeFile(bundle / "res" / "csd" / "a.json", "packaged");
    // This file has no counterpart in the update folder, so it shows the fallback to the bundle.
    writeFile(bundle / "res" / "csd" / "b.json", "packaged b");
    writeFile(data / "tmpdir" / "res" / "csd" / "a.json", "patched");
    writeFile(bundle / "src" / "app" / "data" / "t.json", "packaged t");
    writeFile(data / "tmpdir" / "src" / "app" / "data" / "t.json", "patched t");
    myApp->run();
    auto& files = engine::FileUtils::getInstance();
    EXPECT_EQ(files.getStringFromFile("csd/a.json"), "patched");
    EXPECT_EQ(files.getStringFromFile("csd/b.json"), "packaged b");
    EXPECT_EQ(files.getStringFromFile("app/data/t.json"), "patched t");
}

TEST_F(MyAppTest, InitPutsTheUpdateFoldersInFrontAgainAndRunsTheIncludeList) {
    myApp->run();
    auto& files = engine::FileUtils::getInstance();
    // Displaces the update folders, so that init has something to put right.
    files.addSearchPathFront("other/");
    IS_BATTLING = true;
    myApp->init();
    const std::string w = files.getWritablePath();
    std::vector<std::string> want = {w + "tmpdir/res/", w + "tmpdir/src/", w + "tmpdir/", "other/", "res/", "src/"};
    // Each update folder appears once: init moves the existing entries to the front and does not
    // add copies.
    EXPECT_EQ(files.getSearchPaths(), want);
    EXPECT_TRUE(IncludeList::hasRun());
    EXPECT_FALSE(IS_BATTLING);
}

TEST_F(MyAppTest, RunSetsThirtyFramesASecondAndTheNotificationNode) {
    // Starts from another interval, so the later check shows that run sets it.
    director().setAnimationInterval(1.0 / 60);
    myApp->run();
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
    ASSERT_NE(NotificationNode, nullptr);
    EXPECT_EQ(director().getNotificationNode(), NotificationNode);
    EXPECT_TRUE(NotificationNode->isRunning());
    // It stays across scene changes.
    advance(0.1);
    myApp->enterScene("UpdateScene");
    advance(0.1);
    EXPECT_EQ(director().getNotificationNode(), NotificationNode);
}

TEST_F(MyAppTest, TheUpdateSceneIsEnteredWithTrueWhateverTheSdkReports) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        updateArgs.clear();
        myApp = std::make_unique<MyApp>();
        myApp->registerScene("UpdateScene", [this](const Json& args) {
            updateArgs.push_back(args);
            return engine::Scene::create();
        });
        // Answers inside the call, so the update scene is already requested when run returns.
        myApp->setSdkInit([ok](SDKPlatform::InitCallback cb) { cb(ok); });
        myApp->run();
        ASSERT_EQ(updateArgs.size(), 1u);
        EXPECT_EQ(updateArgs[0], Json::array({true}));
        // The factory has run by now, but the scene becomes the running one only with the next
        // frame.
        frame();
        EXPECT_EQ(myApp->runningSceneName(), "UpdateScene");
    }
}

TEST_F(MyAppTest, TheUpdateSceneWaitsForALateSdkAnswer) {
    SDKPlatform::InitCallback answer;
    // Keeps the callback without calling it, which stands for an SDK that answers after run has
    // returned.
    myApp->setSdkInit([&](SDKPlatform::InitCallback cb) { answer = std::move(cb); });
    myApp->run();
    advance(1);
    EXPECT_TRUE(updateArgs.empty());
    ASSERT_TRUE(answer);
    // Even a negative answer enters the scene, and the factory is called within this very call.
    answer(false);
    EXPECT_EQ(updateArgs.size(), 1u);
}

TEST_F(MyAppTest, WithoutAnSdkBridgeTheRealUpdateSceneIsEnteredInsideRun) {
    MyApp plain;  // the packaged scenes, the facade without a bridge
    plain.run();
    frame();
    EXPECT_EQ(plain.runningSceneName(), "UpdateScene");
}

TEST_F(MyAppTest, TheTexturePurgeSkipsItsRunsWhileABattleIsShown) {
    writeFile(bundle / "res" / "a.png", tinyPng());
    writeFile(bundle / "res" / "b.png", tinyPng());
    myApp->run();
    auto& cache = engine::TextureCache::getInstance();
    ASSERT_NE(cache.addImage("a.png"), nullptr);  // unused at once
    auto held = cache.addImage("b.png");          // in use throughout
    ASSERT_NE(held, nullptr);
    // The battle lasts from 5 s to 25 s and so covers the purge runs at 10 s and 20 s; the run at
    // 30 s is the first one outside it.
    director().getScheduler().scheduleGlobalOnce([](float) { IS_BATTLING = true; }, 5);
    director().getScheduler().scheduleGlobalOnce([](float) { IS_BATTLING = false; }, 25);
    advance(9.5);
    EXPECT_TRUE(cache.isCached("a.png"));
    advance(1);  // 10.5 s: a battle is shown
    EXPECT_TRUE(IS_BATTLING);
    EXPECT_TRUE(cache.isCached("a.png"));
    advance(10);  // 20.5 s: still
    EXPECT_TRUE(cache.isCached("a.png"));
    advance(9);  // 29.5 s: the battle is over, no purge yet
    EXPECT_FALSE(IS_BATTLING);
    // A skipped run is not made up for when the battle ends; the texture waits for the next
    // regular run.
    EXPECT_TRUE(cache.isCached("a.png"));
    advance(1);  // 30.5 s
    EXPECT_FALSE(cache.isCached("a.png"));
    // The purge removes only textures nobody holds, and the local pointer still holds this one.
    EXPECT_TRUE(cache.isCached("b.png"));
}

TEST_F(MyAppTest, TheTexturePurgeRunsEveryTenSecondsOutsideBattles) {
    writeFile(bundle / "res" / "a.png", tinyPng());
    myApp->run();
    auto& cache = engine::TextureCache::getInstance();
    auto t = cache.addImage("a.png");
    advance(10.5);
    EXPECT_TRUE(cache.isCached("a.png"));  // in use
    // Dropping the last outside reference does not remove the texture from the cache. It stays
    // through 19.5 s and goes with the run at 20 s.
    t.reset();
    advance(9.0);  // 19.5 s
    EXPECT_TRUE(cache.isCached("a.png"));
    advance(1.0);  // 20.5 s
    EXPECT_FALSE(cache.isCached("a.png"));
    // The timer repeats, so it is still scheduled after two runs.
    EXPECT_TRUE(director().getScheduler().isScheduled(myApp->texturePurgeEntry()));
}

}  // namespace
