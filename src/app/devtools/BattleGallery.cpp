/*
 * Shows a stored battle report over and over on a scene of its own. `create` finds and parses the
 * report, then starts `replay`, which schedules a battle whose end callback calls `replay` again.
 * The loop holds the gallery scene only weakly and stops once that scene is gone.
 */
#include "app/devtools/BattleGallery.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/AppBase.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace BattleGallery {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFixtures = "tests/fixtures/battle";
constexpr const char* kReplayKey = "BattleGallery:replay";

// Without dots or slashes a name cannot lead out of the fixture folder. The characters are taken
// as unsigned because `std::isalnum` is undefined for negative values.
bool plainWord(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

void replay(const std::weak_ptr<engine::Scene>& weakScene, const engine::Json& report, float delay) {
    // Capturing the scene itself in its own scheduled callback would keep it alive through a
    // cycle, so it is locked anew each round.
    auto scene = weakScene.lock();
    if (!scene) return;
    scene->scheduleOnce(
        [weakScene, report](float) {
            // Each round creates a new battle from the captured report.
            auto battle = BattleScene::create(report);
            battle->pushScene([weakScene, report] { replay(weakScene, report, kReplayPause); });
            // The guide's battle waits for its caption's tap, which the gallery has not.
            if (battle->isGuide()) battle->playUnitsAction();
        },
        delay, kReplayKey);
}

}  // namespace

std::string reportPath(std::string_view name) {
    if (!plainWord(name)) return {};
    const std::string file = std::string(name) + ".json";
    std::error_code ec;
    // The bundle is a link into the source tree, whose tests hold the fixtures.
    const fs::path bundle = fs::canonical(engine::FileUtils::getInstance().getResourceRoot(), ec);
    // The folder beside the bundle is tried before the working folder. The list is evaluated from
    // left to right, so `ec` still tells whether `canonical` failed when it is tested, before
    // `current_path` overwrites it. A folder that could not be found is an empty path and is
    // skipped.
    for (const fs::path& base : {ec ? fs::path() : bundle.parent_path(), fs::current_path(ec)}) {
        if (base.empty()) continue;
        const fs::path candidate = base / kFixtures / file;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

std::shared_ptr<engine::Scene> create(const std::string& report) {
    // Entered straight after start-up, before the login has loaded the tables.
    if (!gameTablesLoaded()) loadGameTables();
    auto scene = engine::Scene::create();
    scene->setName(kSceneName);
    scene->addChild(engine::LayerColor::create({20, 24, 20, 255}), -1);
    auto title = engine::Text::create("Battle gallery: " + report, "", 28);
    title->setName("gallery_title");
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(320, 568);
    title->setTextColor({255, 236, 180, 255});
    scene->addChild(title);

    const std::string path = reportPath(report);
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    // Parsing without exceptions yields a discarded value for broken JSON, and a missing file
    // yields null. Neither is an object, so one test below covers both, along with JSON of another
    // kind.
    auto data = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    if (!data.is_object()) {
        engine::logf("BattleGallery: no battle report \"{}\" under {}", report, kFixtures);
        // The scene is still returned, with the failure as its title and no replay scheduled.
        title->setString("No battle report \"" + report + "\"");
        return scene;
    }
    // The first round starts after a tenth of a second, later ones after `kReplayPause`.
    replay(scene, data, 0.1f);
    return scene;
}

void registerScene(AppBase& app) {
    app.registerScene(kSceneName, [](const Json& args) {
        // Arguments that are not an array starting with a string fall back to the default report.
        const bool named = args.is_array() && !args.empty() && args[0].is_string();
        return create(named ? args[0].get<std::string>() : std::string(kDefaultReport));
    });
}

}  // namespace BattleGallery
