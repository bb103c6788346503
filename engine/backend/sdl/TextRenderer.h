#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Atlas.h"
#include "Canvas.h"
#include "engine/TextMetrics.h"

namespace engine::sdl {

// Where the text font comes from: a configured file, else fontconfig's best
// CJK match (Simplified Chinese first), else any sans-serif face.
struct FontChoice {
    std::string path;
    int index = 0;
};
FontChoice findFont(const std::string& configuredPath, int configuredIndex);

// Draws laid-out text. Layout is never done here: TextMetrics decides the
// lines and every glyph's advance (the same rule as headless), and each glyph
// is drawn inside its advance cell: centred when the font's own glyph is
// narrower, squeezed to the cell when it is wider. So what the window shows
// always sits in the box the layout reported.
//
// Each glyph is rasterised once per size and kept in the renderer's atlas,
// so a screen of text is drawn from the texture of its pictures, and a frame
// that shows nothing new makes nothing.
class TextRenderer {
public:
    // Without fonts (SDL_ttf did not start) every glyph is a hollow box.
    // Glyphs go into `atlas` (shared with the pictures), which outlives this.
    TextRenderer(SDL_Renderer* renderer, Atlas& atlas, const std::string& configuredPath, int configuredIndex,
                 bool useFonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool hasFont() const { return font_ != nullptr; }
    const std::string& fontPath() const { return fontPath_; }

    struct Style {
        SDL_Color color{255, 255, 255, 255};
        const TextEffects* effects = nullptr;
        float opacity = 1;  // for the effect colours
        bool grey = false;
    };
    // A text block in a box of the node's space, aligned as given.
    void drawLayout(Canvas& canvas, const Affine& world, const TextLayout& layout, float fontSize, const Size& box,
                    TextHAlignment h, TextVAlignment v, const Style& style);
    // One line from x with its line box's top at lineTop; returns the pen's end.
    float drawLine(Canvas& canvas, const Affine& world, std::string_view utf8, float fontSize, float x, float lineTop,
                   float lineHeight, const Style& style);

    // Before a frame is drawn: when the atlas ran out of room, the glyphs are
    // taken out of it (and rasterised again as they are drawn). Never during
    // a frame, whose recorded draws point into the atlas.
    void beginFrame();
    // Counts the times the glyphs were taken out: the pixels a kept frame's
    // glyphs point at may then be other pictures'.
    uint64_t atlasGeneration() const { return generation_; }
    // Glyphs rasterised in all.
    size_t glyphsRasterised() const { return rasterised_; }

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;  // an atlas page, or the glyph's own texture
        Atlas::Slot slot;
        int width = 0, height = 0;             // pixels
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // where in the texture
        int advance = 0;                       // the font's own advance in pixels
        int ascent = 0;                        // surface top to baseline in pixels
        bool provided = false;
    };
    const Glyph* glyph(char32_t c, int pixels, int outline);
    TTF_Font* sizedFont(int pixels, int outline);
    void dropGlyphs();
    void drawPass(Canvas& canvas, const Affine& world, const std::u32string& text, float fontSize, float x,
                  float baseline, int pixels, int outline, SDL_Color color, const Vec2& offset);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    int fontIndex_ = 0;
    TTF_Font* font_ = nullptr;
    TTF_Font* outlineFont_ = nullptr;
    int fontPixels_ = 0;
    int outlinePixels_ = 0, outlineWidth_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    Atlas& atlas_;
    // Glyphs too large for the atlas, or made while it was full.
    std::vector<SDL_Texture*> loose_;
    uint64_t generation_ = 0;
    size_t rasterised_ = 0;
    // Scratch buffers kept between calls.
    std::string clean_;
    std::u32string text_;
    std::vector<const Glyph*> run_;
};

}  // namespace engine::sdl
