#include "WindowDisplay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// SDL counts what starts its video: while this program holds it, every
// window backend the tests make and drop reuses the one connection to the
// display, so a busy X server refusing a new client can fail the start-up
// only, once, instead of any test.
class DisplayEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) {
            why() = "neither DISPLAY nor WAYLAND_DISPLAY is set: run the window tests under xvfb-run -a";
            return;
        }
        // A refused connection is not retried here: the next attempt would meet the same busy server.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            why() = std::string("SDL could not connect to the display ") + (display ? display : "") + " " +
                    (wayland ? wayland : "") + ": " + SDL_GetError();
            return;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name == "offscreen" || name == "dummy") {
            why() = std::string("SDL reached no display at DISPLAY=") + (display ? display : "") +
                    " and fell back to its " + name + " driver";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return;
        }
        held_ = true;
    }
    void TearDown() override {
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        held_ = false;
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    static std::string& why() {
        static std::string text;
        return text;
    }

private:
    bool held_ = false;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

const std::string& windowDisplayProblem() { return DisplayEnvironment::why(); }
