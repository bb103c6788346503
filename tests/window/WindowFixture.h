#pragma once

// A real SDL window (under Xvfb in CI) on the engine fixture's director and
// virtual clock, with helpers to read screenshots and to push SDL events.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/sdl/WindowBackend.h"
#include "support/EngineFixture.h"

// A screenshot read back from its PNG, as 0xRRGGBB pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    static int red(uint32_t p) { return (p >> 16) & 0xFF; }
    static int green(uint32_t p) { return (p >> 8) & 0xFF; }
    static int blue(uint32_t p) { return p & 0xFF; }
    // Pixels in the rectangle (clamped to the picture) that differ from the colour.
    int countOther(const SDL_Rect& r, uint32_t colour) const;
    int countWhere(const SDL_Rect& r, bool (*pred)(uint32_t)) const;
    // Leftmost and rightmost column in the rectangle holding a pixel other
    // than the colour; -1 when none.
    std::pair<int, int> inkColumns(const SDL_Rect& r, uint32_t colour) const;
    static Picture load(const std::string& path);
};

// A solid PNG (with an optional border of another colour) written below `dir`;
// returns `name`, its path under it.
std::string writePng(const std::filesystem::path& dir, const std::string& name, int w, int h, uint32_t argb,
                     int border = 0, uint32_t borderArgb = 0);

class WindowFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual engine::sdl::WindowOptions options() const;

    engine::sdl::WindowBackend& window() { return *window_; }
    // Draws a frame and reads it back from a PNG written by the backend.
    Picture shoot();
    // The pixels covered by a world (design) rectangle in the last frame.
    SDL_Rect pixelRect(const engine::Rect& world) const;
    SDL_Rect pixelBox(const engine::Node& node) const { return pixelRect(node.getWorldBoundingBox()); }

    // Real SDL events, pushed into SDL's queue; the next frame reads them.
    void pushMouse(uint32_t type, const engine::Vec2& design);
    void tap(const engine::Vec2& design);
    void pushKey(SDL_Keycode key, bool repeat = false);
    void pushText(const char* utf8);
    void pushEditing(const char* utf8);
    void pushWindowEvent(uint8_t event);

    std::shared_ptr<engine::Backend> backend_;
    engine::sdl::WindowBackend* window_ = nullptr;
    int shots_ = 0;
};
