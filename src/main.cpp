// tankclient: the client program. Sets the engine up (bundle, writable folder,
// backend), runs the application object on the real clock at its frame rate
// and, with --script, drives it from a script file.

#include <stdlib.h>  // mkdtemp
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Entry.h"
#include "app/IPConfig.h"
#include "app/MyApp.h"
#include "app/config.h"
#include "app/devtools/DevOpeners.h"
#include "app/devtools/ScriptDriver.h"
#include "app/net/DesktopSdkBridge.h"
#include "app/net/SDKPlatform.h"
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

// An error in what the program was given: said on standard error before
// anything is written or asked of a server.
int startError(std::string_view message, int status = 2) {
    fmt::print(stderr, "{}\n", message);
    return status;
}

// A fresh folder for a script's files when no --out names one; empty when
// none can be made.
std::string makeTemporaryOutput() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tankclient-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

#if defined(TANK_HAVE_SDL)
bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0";
}

// The window's settings: the defaults, changed by the environment
// (TANK_WINDOW_SIZE, TANK_FONT, TANK_SOFTWARE_RENDER, TANK_NO_SOUND; docs/window.md).
engine::sdl::WindowOptions windowOptions() {
    engine::sdl::WindowOptions o;
    o.title = "tankclient";
    // By default the window takes the display's height (docs/window.md).
    o.fitDisplay = true;
    if (const char* size = std::getenv("TANK_WINDOW_SIZE"); size && *size) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(size, "%dx%d%c", &w, &h, &extra) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192) {
            o.width = w;
            o.height = h;
            o.fitDisplay = false;
        } else {
            engine::logf(
                "tankclient: TANK_WINDOW_SIZE \"{}\" is not WIDTHxHEIGHT (64 to 8192); the window fits the display",
                size);
        }
    }
    if (const char* font = std::getenv("TANK_FONT"); font && *font) o.fontPath = font;
    o.softwareRenderer = envFlag("TANK_SOFTWARE_RENDER");
    o.sound = !envFlag("TANK_NO_SOUND");
    return o;
}
#endif

// The window backend when one can open, else the headless one with one line saying why.
std::shared_ptr<engine::Backend> makeBackend(bool headless) {
    if (headless) return std::make_shared<engine::HeadlessBackend>();
#if defined(TANK_HAVE_SDL)
    std::string whyNot;
    if (auto window = engine::sdl::createWindowBackend(windowOptions(), &whyNot)) return window;
    engine::logf("tankclient: {}; running headless", whyNot);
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
    std::string out;
    std::string screenshot;
    double quitAfter = 0;
    std::string startScene;
    std::string report;
    cli.add_flag("--headless", headless, "Draw nothing and open no window (as without a display)");
    cli.add_option("--bundle", bundle, "The application's read-only files")->capture_default_str();
    cli.add_option("--data", data, "The writable folder (settings, patches)")->capture_default_str();
    cli.add_option("--entrance", entrance, "URL[,URL]: the entrance endpoint, and the one tried second")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.add_option("--script", script,
                   "Drive the client from a script file, headless or in a window. Its quit line or a failing line "
                   "ends the program; after its last line a headless run ends, a window stays open");
    cli.add_option("--out", out,
                   "The folder the script's dump and shot files go to (default: a fresh temporary folder, logged)");
    cli.add_option("--screenshot", screenshot, "Save the last frame as PNG to this file when the program ends");
    cli.add_option("--quit-after", quitAfter, "End the program after this many seconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", startScene, "Enter this scene by name after start-up (development)");
    cli.add_option("--report", report, "The battle report the BattleGallery scene replays (development)");
    cli.footer(
        "Window settings from the environment: TANK_WINDOW_SIZE=WxH, TANK_FONT=FILE, TANK_SOFTWARE_RENDER=1, "
        "TANK_NO_SOUND=1 (docs/window.md).");
    CLI11_PARSE(cli, argc, argv);

    // What the options name is checked before anything is written (the
    // writable folder) or asked (the entrance).
    std::vector<std::string> entranceUrls;
    if (!entrance.empty()) {
        entranceUrls = splitComma(entrance);
        if (entranceUrls.size() > 2 || entranceUrls.front().empty() || entranceUrls.back().empty()) {
            return startError("tankclient: --entrance takes one URL or two separated by a comma");
        }
    }
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) {
        return startError(fmt::format("tankclient: the bundle folder {} does not exist (--bundle DIR)", bundle));
    }
    std::unique_ptr<ScriptDriver> driver;
    if (!script.empty()) {
        if (!fs::exists(script, ec)) return startError(fmt::format("tankclient: the script {} does not exist", script));
        if (!fs::is_regular_file(script, ec) || !std::ifstream(script)) {
            return startError(fmt::format("tankclient: the script {} is not a readable file", script));
        }
        driver = ScriptDriver::fromFile(script);
        registerDevOpeners();
        // A line that does not parse ends the program as a failing one does.
        if (!driver->parseError().empty()) return startError(driver->parseError(), 1);
        if (!out.empty()) {
            fs::path dir = fs::absolute(out, ec);
            if (!ec) fs::create_directories(dir, ec);
            if (ec || !fs::is_directory(dir)) {
                return startError(fmt::format("tankclient: cannot make the output folder {}", out));
            }
            driver->setOutputDir(dir.string());
        } else if (driver->writesFiles()) {
            std::string dir = makeTemporaryOutput();
            if (dir.empty())
                return startError("tankclient: cannot make a temporary output folder; give one with --out");
            driver->setOutputDir(dir);
        }
    }

    // The entry: the error handler first. (Our file utilities raise no pop-up
    // notice for a missing file, so there is none to switch off.)
    Entry::installErrorHandler();
    if (driver && !driver->outputDir().empty()) {
        engine::logf("tankclient: the script's files go to {}", driver->outputDir());
    }

    auto& files = engine::FileUtils::getInstance();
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

    // The pay-order cipher's key and IV: the user's setting outside the tree
    // (written by scripts/setup), or the environment. Without one, paying
    // through the pay-order service reports the failure.
    if (!platform::AesHelper::getInstance().loadSettings(platform::AesHelper::defaultSettingsPath())) {
        engine::log("tankclient: no pay-order cipher setting; scripts/setup writes one");
    }

    // Opt-in: the channel SDK played by the local devserver (login and payment end to end).
    if (DesktopSdkBridge::wanted()) {
        engine::log("tankclient: the desktop channel SDK is on (TANK_DESKTOP_SDK=1)");
        SDKPlatform::setBridgeFactory([] { return std::make_unique<DesktopSdkBridge>(); });
    }

    auto myApp = std::make_unique<MyApp>();
    myApp->run();
    // Without an SDK the update scene was entered inside run, so this one replaces it.
    if (!startScene.empty()) {
        myApp->enterScene(startScene, report.empty() ? Json::array() : Json::array({report}));
    }

    if (driver) {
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
        if (quitAfter > 0 && clock.now() - started >= quitAfter) {
            engine::logf("tankclient: --quit-after {} s reached", quitAfter);
            break;
        }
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
