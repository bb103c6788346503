// Without a display the window backend gives no window and one reason, and
// SDL's offscreen driver is used only when asked for. A program of its own:
// the window test program holds its display connection from start to end.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../WindowFixture.h"
#include "engine/Layer.h"
#include "engine/sdl/WindowBackend.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Sets environment variables (null: unset) for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto [name, value] : vars) {
            const char* before = std::getenv(name);
            saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class NoDisplayTest : public EngineFixture {
protected:
    static engine::sdl::WindowOptions quiet() {
        engine::sdl::WindowOptions o;
        o.sound = false;
        return o;
    }
};

TEST_F(NoDisplayTest, NoDisplayGivesNoWindowAndOneReason) {
    // A display number nothing listens on: x11 and wayland cannot start, and
    // SDL would fall back to its offscreen driver.
    const char* nowhere = ":4093";
    struct Case {
        const char* what;
        const char* display;
        const char* wayland;
        const char* driver;
        const char* reason;
    } cases[] = {
        {"nothing to connect to", nullptr, nullptr, nullptr, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"a driver asked for that does not start", nullptr, nullptr, "no-such-driver", "no display ("},
        {"only the offscreen driver starts", nowhere, nullptr, nullptr, "only its offscreen driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env{{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}, {"SDL_VIDEODRIVER", c.driver}};
        clearLog();
        std::string why;
        auto backend = engine::sdl::createWindowBackend(quiet(), &why);
        if (backend && c.display == nowhere) {
            // A machine whose console SDL can draw on (kmsdrm) has a display after all.
            std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            backend.reset();
            if (driver != "offscreen" && driver != "dummy") continue;
        }
        EXPECT_EQ(backend, nullptr);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // The reason is the caller's to tell: the backend logs nothing.
        EXPECT_FALSE(logContains("window:"));
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL's video is let go";
    }
}

TEST_F(NoDisplayTest, WithoutACallerToTellTheFactoryLogsWhy) {
    ScopedEnv env{{"SDL_VIDEODRIVER", "no-such-driver"}};
    EXPECT_EQ(engine::sdl::createWindowBackend(quiet()), nullptr);
    EXPECT_TRUE(logContains("window: no display"));
}

TEST_F(NoDisplayTest, TheOffscreenDriverAskedForIsUsed) {
    ScopedEnv env{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "offscreen"}};
    std::string why;
    auto backend = engine::sdl::createWindowBackend(quiet(), &why);
    ASSERT_NE(backend, nullptr) << why;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    director().setBackend(backend);
    auto layer = LayerColor::create({255, 0, 0, 255}, 640, 1136);
    scene()->addChild(layer);
    frame();
    const auto path = (tempDir() / "offscreen.png").string();
    ASSERT_TRUE(backend->saveScreenshot(path));
    Picture pic = Picture::load(path);
    ASSERT_EQ(pic.width, 360);
    EXPECT_EQ(pic.at(180, 320), 0xFF0000u);
    director().setBackend(nullptr);
}

}  // namespace
