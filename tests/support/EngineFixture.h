#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"

// A fresh director on the virtual clock at 30 frames a second, with a running
// scene, a temporary writable folder, and the log captured.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director& director() { return engine::Director::getInstance(); }
    std::shared_ptr<engine::Scene> scene() { return scene_; }
    // Steps whole frames covering the seconds given.
    void advance(double seconds) { director().advance(seconds); }
    void frame() { director().mainLoop(director().getAnimationInterval()); }
    const std::vector<std::string>& logLines() const { return log_; }
    bool logContains(const std::string& needle) const;
    void clearLog() { log_.clear(); }
    const std::filesystem::path& tempDir() const { return tmp_; }

private:
    std::shared_ptr<engine::Scene> scene_;
    std::vector<std::string> log_;
    std::filesystem::path tmp_;
};
