#pragma once

#include <string>

#include "engine/Types.h"

namespace engine {

class Director;

// What draws the scene graph and feeds input. The headless backend does
// nothing; the window backend opens an SDL2 window.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Feeds pending input (touches, keys, window events) to the director.
    virtual void pollInput(Director& director) { (void)director; }
    virtual void render(Director& director) { (void)director; }
    // Writes the last frame as PNG; false when the backend cannot.
    virtual bool saveScreenshot(const std::string& path) {
        (void)path;
        return false;
    }
    // The window asked to close.
    virtual bool quitRequested() const { return false; }
    // The size the player sees the game at, in points; zero without a screen.
    virtual Size screenSize() const { return {}; }
};

class HeadlessBackend : public Backend {
public:
    const char* name() const override { return "headless"; }
};

}  // namespace engine
