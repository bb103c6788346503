#include "support/EngineFixture.h"

#include <random>

#include "engine/Clock.h"
#include "engine/Guard.h"
#include "engine/Log.h"

void EngineFixture::SetUp() {
    engine::Director::resetInstance();
    engine::Clock::instance().useVirtualTime();
    engine::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    engine::setErrorHandler({});
    std::random_device rd;
    tmp_ = std::filesystem::temp_directory_path() / ("tank-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(tmp_);
    auto& d = director();
    d.setAnimationInterval(1.0 / 30);
    scene_ = engine::Scene::create();
    d.runWithScene(scene_);
}

void EngineFixture::TearDown() {
    scene_.reset();
    engine::Director::resetInstance();
    engine::setLogSink({});
    std::error_code ec;
    std::filesystem::remove_all(tmp_, ec);
}

bool EngineFixture::logContains(const std::string& needle) const {
    for (const auto& l : log_) {
        if (l.find(needle) != std::string::npos) return true;
    }
    return false;
}
