#pragma once

// The SDL2 window backend: draws the scene graph in a resizable window, feeds
// mouse, keys, focus and typed text to the director, saves screenshots, and
// plays sound through SDL_mixer.
//
// Design size and window: the design (640 x 1136 portrait unless the director
// says otherwise) fills the whole drawable area, stretched on each axis on its
// own (see FillAllMapping). Text is laid out by TextMetrics exactly as on the
// headless backend; the window only draws each laid-out glyph at the advance
// the layout gave it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Types.h"

namespace engine::sdl {

// What the program asks of its window. The engine reads no settings of its
// own: the program fills this in (from its options or environment).
struct WindowOptions {
    // Window size in points; the player may resize it. High-DPI screens draw
    // at the drawable size.
    int width = 360;
    int height = 640;
    // In place of width x height: the size fitWindow gives for the display's
    // usable area (width x height when SDL cannot tell it).
    bool fitDisplay = false;
    std::string title;
    // A font file to draw every text with; empty: a CJK-capable font found
    // through fontconfig (Noto Sans CJK SC on Debian).
    std::string fontPath;
    // Face of a font collection (.ttc); -1: the face fontconfig names, else 0.
    int fontIndex = -1;
    // Use SDL's software renderer even when an accelerated one exists.
    bool softwareRenderer = false;
    // Install the SDL_mixer sound backend (Audio::setBackend) with the window.
    bool sound = true;
};

// FILL_ALL: the design rectangle is stretched over the whole drawable area,
// x and y scaled independently (no bars, no cropping), so the visible area is
// the whole design at any aspect ratio. Design coordinates are y up with the
// origin at the bottom left; pixel coordinates are y down from the top left.
struct FillAllMapping {
    Size design{640, 1136};
    Size pixels{360, 640};

    float scaleX() const { return design.width > 0 ? pixels.width / design.width : 0; }
    float scaleY() const { return design.height > 0 ? pixels.height / design.height : 0; }
    Vec2 designToPixel(const Vec2& p) const { return {p.x * scaleX(), (design.height - p.y) * scaleY()}; }
    Vec2 pixelToDesign(const Vec2& p) const {
        float sx = scaleX(), sy = scaleY();
        if (sx <= 0 || sy <= 0) return {};
        return {p.x / sx, design.height - p.y / sy};
    }
};

// The window a display's usable area (in points, task bars left out) takes
// by default: the design's shape, as tall as the area allows once the title
// bar has its room, and no larger than the design itself, so that the small
// texts of the layouts stay as large as the screen lets them. 360 x 640 for
// an area too small to tell.
Size fitWindow(Size usable, Size design = {640, 1136});

class WindowBackend : public Backend {
public:
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    const char* name() const override { return "sdl"; }
    void pollInput(Director& director) override;
    void render(Director& director) override;
    // PNG of the last frame drawn, at the drawable size.
    bool saveScreenshot(const std::string& path) override;
    bool quitRequested() const override { return quit_; }
    Size screenSize() const override { return windowSize(); }

    // SDL's id of the window (events carry it).
    uint32_t windowId() const;
    // Window size in points (mouse coordinates) and in pixels (drawing).
    Size windowSize() const;
    Size drawableSize() const;
    // The mapping of the last frame drawn.
    const FillAllMapping& mapping() const { return mapping_; }
    // The font file text is drawn with; empty when none could be opened.
    const std::string& fontPath() const;
    // Text the input method is composing for the focused field (not yet typed).
    const std::string& compositionText() const { return composition_; }
    // Whether SDL's text input is on (a text field is focused).
    bool isTextInputActive() const { return textInput_; }

    // How frames reached the window. A frame is recorded (the tree walked),
    // then drawn only when it differs from the last one: whole, or only where
    // it changed over a kept copy of the window. A frame that changed nothing
    // is not drawn, unless the window lost its pixels (uncovered, resized),
    // when the kept copy is shown again.
    struct FrameCounts {
        uint64_t recorded = 0;
        uint64_t drawnWhole = 0;
        uint64_t drawnInPart = 0;
        uint64_t shown = 0;
        // Glyphs rasterised so far: each once a size, kept after.
        uint64_t glyphsRasterised = 0;
        // Pixels the draws of the frames drawn whole covered, overlaps counted
        // each time (over the window's pixels: how often each was drawn).
        uint64_t pixelsDrawnWhole = 0;
        // Draws handed to the renderer by the frames drawn whole.
        uint64_t runsDrawnWhole = 0;
    };
    const FrameCounts& frameCounts() const;

private:
    friend std::shared_ptr<Backend> createWindowBackend(const WindowOptions& options, std::string* whyNot);
    struct Impl;
    explicit WindowBackend(std::unique_ptr<Impl> impl);
    void updateTextInput();
    void handleEvent(Director& director, const void* event);

    std::unique_ptr<Impl> impl_;
    FillAllMapping mapping_;
    std::string composition_;
    bool quit_ = false;
    bool textInput_ = false;
    bool mouseDown_ = false;
    bool foreground_ = true;
};

// Opens the window. Null when there is no display to show it on: neither
// DISPLAY nor WAYLAND_DISPLAY set, SDL's video failing to start, or SDL
// falling back to its offscreen or dummy driver, which show nothing, without
// SDL_VIDEODRIVER asking for it (an explicit driver is always tried). Null
// too when the window or its renderer cannot be made. The reason goes to
// `whyNot` when given, else to the log.
std::shared_ptr<Backend> createWindowBackend(const WindowOptions& options = {}, std::string* whyNot = nullptr);

// Sound through SDL_mixer. Without an audio device it stays silent (one log
// line) and never fails. Missing or unreadable sound files are silent, logged
// once each.
std::unique_ptr<AudioBackend> createAudioBackend();

// SDL itself (and what it keeps, such as its D-Bus link) is shut down once
// no window and no sound backend uses it any more.
void quitSdlWhenIdle();

// Delivers the ends of effects that SDL_mixer reported from its own thread to
// Audio::onEffectFinished, on the calling (frame-loop) thread. The window
// backend calls it on every frame.
void pumpAudioEvents();

}  // namespace engine::sdl
