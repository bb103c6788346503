#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "engine/FileUtils.h"
#include "support/EngineFixture.h"

// The repository's tables loaded with the simplified-Chinese texts; a patch
// folder in front of the bundle lets a test put a table file of its own.
class TablesFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath("src/");
        StringRes::reset();
        ASSERT_TRUE(loadGameTables());
    }
    void TearDown() override {
        clearGameTables();
        StringRes::reset();
        EngineFixture::TearDown();
    }

    static std::optional<std::string> text(std::string_view key) { return StringRes::get(key); }
    static TableFile::TextLookup lookup() {
        return [](std::string_view key) { return StringRes::get(key); };
    }

    // Writes src/app/data/FILE into the patch folder, which is searched first.
    void patchTable(const std::string& file, const std::string& content) {
        auto dir = tempDir() / "patch" / "src" / "app" / "data";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / file) << content;
        if (!patched_) {
            engine::FileUtils::getInstance().addSearchPathFront((tempDir() / "patch").string() + "/");
            patched_ = true;
        }
    }

private:
    bool patched_ = false;
};
