/*
 * Gives each test a clean engine: the singletons are reset both before and after it, time is
 * virtual, and files go to a temporary folder of its own. The log is captured through a sink that
 * writes into the fixture.
 */
#include "support/EngineFixture.h"

#include <random>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

void EngineFixture::SetUp() {
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    engine::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    engine::setErrorHandler({});
    std::random_device rd;
    // Two random numbers in the name keep test processes running side by side apart.
    tmp_ = std::filesystem::temp_directory_path() / ("tank-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(tmp_);
    // Files: the repository's bundle as the resource root, no search paths,
    // the temporary folder as the writable one. The key-value store opens
    // afresh there on first use; no textures; headless audio, empty record.
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    engine::FileUtils::getInstance().setWritablePath(tmp_.string());
    engine::UserDefault::resetInstance();
    engine::TextureCache::resetInstance();
    engine::Audio::resetInstance();
    auto& d = director();
    d.setAnimationInterval(1.0 / 30);
    scene_ = engine::Scene::create();
    d.runWithScene(scene_);
}

void EngineFixture::TearDown() {
    // The fixture's own hold on the scene goes first, before the director that runs it is reset.
    scene_.reset();
    engine::Director::resetInstance();
    engine::TextureCache::resetInstance();
    engine::Audio::resetInstance();
    engine::UserDefault::resetInstance();
    engine::FileUtils::resetInstance();
    // The sink captures this, so it must be removed before the fixture is destroyed.
    engine::setLogSink({});
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(tmp_, ec);
}

bool EngineFixture::logContains(const std::string& needle) const {
    for (const auto& l : log_) {
        if (l.find(needle) != std::string::npos) return true;
    }
    return false;
}
