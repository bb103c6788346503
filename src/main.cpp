// tankclient: the client program. Sets the engine up (bundle, writable folder,
// backend), runs the application object on the real clock at its frame rate
// and, with --script, drives it from a script file.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Entry.h"
#include "app/IPConfig.h"
#include "app/MyApp.h"
#include "app/config.h"
#include "app/devtools/ScriptDriver.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/AesHelper.h"

#if defined(TANK_HAVE_SDL)
#include "engine/sdl/WindowBackend.h"
#endif

namespace fs = std::filesystem;

namespace {

std::string defaultBundle() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "bundle";
    return (exe.parent_path() / "bundle").string();
}

std::string defaultData() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "tankclient").string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "tankclient").string();
    }
    return "tankclient-data";
}

std::vector<std::string> splitComma(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(s.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The window backend when one can open, else the headless one with a notice.
std::shared_ptr<engine::Backend> makeBackend(bool headless) {
    if (headless) return std::make_shared<engine::HeadlessBackend>();
#if defined(TANK_HAVE_SDL)
    // It logs why when no display can be opened.
    if (auto window = engine::sdl::createWindowBackend()) return window;
    engine::log("tankclient: no window; running headless");
#else
    engine::log("tankclient: this build has no window backend; running headless");
#endif
    return std::make_shared<engine::HeadlessBackend>();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"tankclient: the client of the tank strategy game"};
    bool headless = false;
    std::string bundle = defaultBundle();
    std::string data = defaultData();
    std::string entrance;
    std::string script;
    std::string screenshot;
    double quitAfter = 0;
    std::string startScene;
    cli.add_flag("--headless", headless, "Draw nothing and open no window");
    cli.add_option("--bundle", bundle, "The application's read-only files")->capture_default_str();
    cli.add_option("--data", data, "The writable folder (settings, patches)")->capture_default_str();
    cli.add_option("--entrance", entrance, "URL[,URL]: the entrance endpoint, and the one tried second")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.add_option("--script", script,
                   "Drive the client from a script file (headless, the program ends with the script)");
    cli.add_option("--screenshot", screenshot, "Save the last frame as PNG to this file when the program ends");
    cli.add_option("--quit-after", quitAfter, "End the program after this many seconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", startScene, "Enter this scene by name after start-up (development)");
    CLI11_PARSE(cli, argc, argv);

    // The entry: the error handler first. (Our file utilities raise no pop-up
    // notice for a missing file, so there is none to switch off.)
    Entry::installErrorHandler();

    std::vector<std::string> entranceUrls;
    if (!entrance.empty()) {
        entranceUrls = splitComma(entrance);
        if (entranceUrls.size() > 2 || entranceUrls.front().empty() || entranceUrls.back().empty()) {
            engine::log("tankclient: --entrance takes one URL or two separated by a comma");
            return 2;
        }
    }

    auto& files = engine::FileUtils::getInstance();
    if (!fs::is_directory(bundle)) engine::logf("tankclient: the bundle folder {} does not exist", bundle);
    files.setResourceRoot(bundle);
    files.setWritablePath(data);
    engine::logf("tankclient: bundle {}, data {}", files.getResourceRoot(), files.getWritablePath());

    // The entrance URLs: the bundle's setting, then the option over it.
    IPConfig::load();
    if (!entranceUrls.empty()) {
        g_EntranceIp = entranceUrls.front();
        g_EntranceHttp = entranceUrls.back();
    }

    auto& clock = engine::Clock::instance();
    clock.useRealTime();
    auto& director = engine::Director::getInstance();
    auto backend = makeBackend(headless);
    director.setBackend(backend);
    config::apply();

    // The pay-order cipher's key and IV come from the bundle's setting (or the environment).
    platform::AesHelper::getInstance().loadSettings(files.getResourceRoot() + "config/crypto.json");

    auto myApp = std::make_unique<MyApp>();
    myApp->run();
    // Without an SDK the update scene was entered inside run, so this one replaces it.
    if (!startScene.empty()) myApp->enterScene(startScene);

    std::unique_ptr<ScriptDriver> driver;
    if (!script.empty()) {
        driver = ScriptDriver::fromFile(script);
        // Drawing nothing, nobody could go on from where the script stops.
        if (std::string_view(backend->name()) == "headless") {
            driver->setOnEnd([] { engine::Director::getInstance().end(); });
        }
        driver->start();
    }

    // The real-time loop: one frame per animation interval, each given the
    // time that really passed since the last.
    const double started = clock.now();
    double last = started;
    while (!director.isEnding() && !backend->quitRequested()) {
        if (quitAfter > 0 && clock.now() - started >= quitAfter) break;
        double frameStart = clock.now();
        director.mainLoop(frameStart - last);
        last = frameStart;
        double wait = frameStart + director.getAnimationInterval() - clock.now();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }

    if (!screenshot.empty()) {
        if (backend->saveScreenshot(screenshot)) {
            engine::logf("tankclient: screenshot written to {}", screenshot);
        } else {
            engine::logf("tankclient: the {} backend cannot save a screenshot", backend->name());
        }
    }
    int status = driver ? driver->exitStatus() : 0;
    driver.reset();
    myApp.reset();
    engine::Director::resetInstance();
    engine::logf("tankclient: exit {}", status);
    return status;
}
