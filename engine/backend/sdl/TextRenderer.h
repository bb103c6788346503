#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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
class TextRenderer {
public:
    // Without fonts (SDL_ttf did not start) every glyph is a hollow box.
    TextRenderer(SDL_Renderer* renderer, const std::string& configuredPath, int configuredIndex, bool useFonts);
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
    // Drops glyphs unused for a while once the cache is large.
    void endFrame();

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // surface pixels
        int advance = 0;            // the font's own advance in pixels
        int ascent = 0;             // surface top to baseline in pixels
        bool provided = false;
        uint64_t lastUsed = 0;
    };
    const Glyph* glyph(char32_t c, int pixels, int outline);
    TTF_Font* sizedFont(int pixels, int outline);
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
    uint64_t frame_ = 0;
};

}  // namespace engine::sdl
