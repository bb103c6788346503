/*
 * Draws lines of text as textured glyphs, fitted to the widths the layout was measured with.
 * drawLayout places the lines; drawLine decodes one, picks its pixel size and baseline, and runs
 * drawPass for the shadow, the outline and the fill in that order. drawPass gets each glyph from a
 * cache that rasterises on first use into the shared atlas, or into a texture of its own when the
 * atlas cannot take it. beginFrame may empty that cache, so it belongs before a frame's drawing,
 * not in the middle of it.
 */
#include "TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Glyphs too large for the atlas (or made while it was full) have textures
// of their own; past this many they are all dropped before the next frame.
constexpr size_t kMaxLooseGlyphs = 256;
// Glyphs are rasterised at most this tall; larger text scales them up.
constexpr int kMaxGlyphPixels = 400;
// Where the baseline sits in the em box: ideographs fill the box from 0.12 em
// below the baseline to 0.88 em above it, Latin capitals and descenders fit
// inside it too.
constexpr float kBaselineFromEmTop = 0.88f;

// These characters move the pen but get neither a glyph nor the box for a missing one.
bool drawsNothing(char32_t c) { return c == ' ' || c == 0x3000 || c == 0xA0; }

// Packs the three values without overlap: a code point needs 21 bits, the pixel size has the 13
// bits above it (up to 8191, while drawLine caps it at 400), and the outline starts at bit 34.
uint64_t glyphKey(char32_t c, int pixels, int outline) {
    return static_cast<uint64_t>(c) | (static_cast<uint64_t>(pixels) << 21) | (static_cast<uint64_t>(outline) << 34);
}

}  // namespace

// A configured file wins if it exists, whether or not it is a usable font; the constructor finds
// that out when opening it. An empty path in the result means that no font was found.
FontChoice findFont(const std::string& configuredPath, int configuredIndex) {
    if (!configuredPath.empty()) {
        if (FileUtils::isRegularFile(configuredPath)) return {configuredPath, std::max(0, configuredIndex)};
        logf("window: font file {} not found; looking for a CJK font through fontconfig", configuredPath);
    }
    FontChoice choice;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        log("window: fontconfig could not start; text is drawn as boxes");
        return choice;
    }
    // Simplified Chinese first (the game's language), any Chinese face next,
    // then whatever sans-serif face there is.
    const char* const patterns[] = {"Noto Sans CJK SC:lang=zh-cn", ":lang=zh-cn", "sans-serif"};
    bool cjk = false;
    // The first match that has Chinese characters ends the search. Until then the first match of
    // any kind is kept as a fallback, and later ones without Chinese do not replace it.
    for (const char* name : patterns) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!pattern) continue;
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // fontconfig returns its nearest font even when that font lacks the language, so the
            // character set is tested with one common ideograph.
            bool hasHan = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                          FcCharSetHasChar(charset, 0x4E2D);
            if (hasHan || choice.path.empty()) {
                // The string belongs to the match, so it is copied before the match is destroyed.
                // A negative configured index leaves the choice of face to fontconfig.
                choice.path = reinterpret_cast<const char*>(file);
                choice.index = configuredIndex >= 0 ? configuredIndex : index;
                cjk = hasHan;
            }
        }
        FcPatternDestroy(match);
        if (cjk) break;
    }
    FcConfigDestroy(config);
    if (choice.path.empty()) {
        log("window: no font found; text is drawn as boxes");
    } else if (!cjk) {
        logf("window: no font with Chinese characters found; using {} (Chinese shows as boxes)", choice.path);
    }
    return choice;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, Atlas& atlas, const std::string& configuredPath, int configuredIndex,
                           bool useFonts)
    : renderer_(renderer), atlas_(atlas) {
    if (!useFonts) return;
    FontChoice choice = findFont(configuredPath, configuredIndex);
    auto open = [&](const FontChoice& c) -> TTF_Font* {
        if (c.path.empty()) return nullptr;
        TTF_Font* f = TTF_OpenFontIndex(c.path.c_str(), 20, c.index);
        if (!f) logf("window: cannot open font {} (face {}): {}", c.path, c.index, TTF_GetError());
        return f;
    };
    font_ = open(choice);
    // Retried only when a path was configured; without one, the first attempt already used
    // fontconfig's choice.
    if (!font_ && !configuredPath.empty()) {
        // The configured file is there but is no font: fontconfig's choice then.
        choice = findFont("", configuredIndex);
        font_ = open(choice);
    }
    if (!font_) return;
    fontPath_ = choice.path;
    fontIndex_ = choice.index;
    fontPixels_ = 20;
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    // A second handle on the same face, because size and outline are state of a handle: fill and
    // outline passes can alternate without resetting each other. If it fails to open, text is
    // drawn without outlines.
    outlineFont_ = TTF_OpenFontIndex(fontPath_.c_str(), 20, fontIndex_);
    if (outlineFont_) {
        TTF_SetFontHinting(outlineFont_, TTF_HINTING_LIGHT);
        outlinePixels_ = 20;
    }
}

// Must run while the renderer is alive, since SDL frees a renderer's textures along with it, and
// before SDL_ttf is shut down.
TextRenderer::~TextRenderer() {
    for (SDL_Texture* t : loose_) SDL_DestroyTexture(t);
    if (font_) TTF_CloseFont(font_);
    if (outlineFont_) TTF_CloseFont(outlineFont_);
}

// Returns the handle set to exactly this size, or null. The recorded size changes only on success,
// so a failed change is tried again on the next call instead of yielding glyphs of the wrong size.
TTF_Font* TextRenderer::sizedFont(int pixels, int outline) {
    if (outline == 0) {
        if (!font_) return nullptr;
        if (fontPixels_ != pixels && TTF_SetFontSize(font_, pixels) == 0) fontPixels_ = pixels;
        return fontPixels_ == pixels ? font_ : nullptr;
    }
    if (!outlineFont_) return nullptr;
    if (outlinePixels_ != pixels && TTF_SetFontSize(outlineFont_, pixels) == 0) outlinePixels_ = pixels;
    if (outlineWidth_ != outline) {
        TTF_SetFontOutline(outlineFont_, outline);
        outlineWidth_ = outline;
    }
    return outlinePixels_ == pixels ? outlineFont_ : nullptr;
}

// Null only when no font is available at this size. Characters the font lacks are cached too, with
// `provided` false, so they are not looked up again. drawPass gathers these pointers while adding
// more glyphs, so the container must keep its elements in place on insertion; dropGlyphs
// invalidates them.
const TextRenderer::Glyph* TextRenderer::glyph(char32_t c, int pixels, int outline) {
    uint64_t key = glyphKey(c, pixels, outline);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    TTF_Font* font = sizedFont(pixels, outline);
    if (!font) return nullptr;
    Glyph g;
    g.provided = TTF_GlyphIsProvided32(font, c) != 0;
    if (g.provided) {
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        // Rasterised in white and cached without a colour in the key, so one glyph serves every
        // colour; drawPass supplies the colour when drawing.
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = argb;
        }
        if (s && s->w > 0 && s->h > 0 && SDL_LockSurface(s) == 0) {
            g.ascent = TTF_FontAscent(font);
            Atlas::Slot slot = atlas_.add(s->pixels, s->pitch, s->w, s->h, Atlas::Border::Clear);
            SDL_UnlockSurface(s);
            g.width = s->w;
            g.height = s->h;
            if (slot) {
                const float side = static_cast<float>(atlas_.side());
                g.texture = atlas_.texture(slot.page);
                g.slot = slot;
                g.u0 = static_cast<float>(slot.rect.x) / side;
                g.v0 = static_cast<float>(slot.rect.y) / side;
                g.u1 = static_cast<float>(slot.rect.x + slot.rect.w) / side;
                g.v1 = static_cast<float>(slot.rect.y + slot.rect.h) / side;
            } else if (SDL_Texture* own = SDL_CreateTextureFromSurface(renderer_, s)) {
                // Too large for the atlas (or it is full until the next frame).
                SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
                loose_.push_back(own);
                g.texture = own;
            }
            ++rasterised_;
        }
        if (s) SDL_FreeSurface(s);
    }
    return &glyphs_.emplace(key, g).first->second;
}

// Every Glyph pointer and loose texture obtained earlier is invalid after this. The generation
// changes so that a drop can be noticed by comparing numbers.
void TextRenderer::dropGlyphs() {
    for (const auto& [key, g] : glyphs_) atlas_.release(g.slot);
    glyphs_.clear();
    for (SDL_Texture* t : loose_) SDL_DestroyTexture(t);
    loose_.clear();
    ++generation_;
}

void TextRenderer::beginFrame() {
    // The atlas is full (or many glyphs have their own textures): the glyphs
    // make room, and those still wanted come back as they are drawn.
    if (atlas_.takeFull() || loose_.size() > kMaxLooseGlyphs) dropGlyphs();
}

void TextRenderer::drawPass(Canvas& canvas, const Affine& world, const std::u32string& text, float fontSize, float x,
                            float baseline, int pixels, int outline, SDL_Color color, const Vec2& offset) {
    auto provider = TextMetrics::getProvider();
    // Local units per glyph pixel: a glyph covers as many screen pixels as it
    // has (sharp), unless it was rasterised smaller than it shows.
    const float magnify = std::max(1.0f, fontSize * canvas.pixelScaleY(world) / static_cast<float>(pixels));
    const float unit = magnify / canvas.pixelScaleX(world);
    const float unitY = magnify / canvas.pixelScaleY(world);
    const float pad = static_cast<float>(outline) * unit;
    // One glyph at `left` in the node's space, `squeeze` times its own width.
    auto put = [&](const Glyph& g, float left, float squeeze) {
        float width = static_cast<float>(g.width) * unit * squeeze;
        // An outlined face's ascent and width already include the outline.
        float top = baseline + static_cast<float>(g.ascent) * unitY;
        float height = static_cast<float>(g.height) * unitY;
        // The y axis points up, so the rectangle starts at its lower edge, top minus height.
        // Moving left by the pad lines an outlined glyph up with its fill, which has no margin.
        canvas.glyph(g.texture, world, {left - pad * squeeze + offset.x, top - height + offset.y, width, height}, g.u0,
                     g.v0, g.u1, g.v1, color);
    };
    auto missing = [&](float left, float cell) {
        // No glyph for it (or no font at all): a hollow box in its cell.
        if (outline == 0) {
            canvas.frame(world,
                         {left + cell * 0.12f + offset.x, baseline - 0.08f * fontSize + offset.y, cell * 0.76f,
                          0.84f * fontSize},
                         color);
        }
    };
    // Without a texture the laid-out cell counts as the width, so a box takes the room the layout
    // gave it.
    auto ownAdvance = [&](const Glyph* g, float cell) {
        if (!g || !g->texture) return cell;
        return static_cast<float>(g->advance > 0 ? g->advance : g->width) * unit;
    };

    float pen = x;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i];
        float cell = provider->advance(c, fontSize);
        if (cell <= 0 || drawsNothing(c)) {
            pen += std::max(0.0f, cell);
            ++i;
            continue;
        }
        if (TextMetrics::isWide(c)) {
            // A wide character fills its own cell: centred, or squeezed into it.
            const Glyph* g = glyph(c, pixels, outline);
            float own = ownAdvance(g, cell);
            if (g && g->texture) {
                // In a cell of 20, a glyph 16 wide starts 2 in at its own width; one 25 wide
                // starts at the pen and is squeezed to 0.8.
                put(*g, pen + (own > cell ? 0 : (cell - own) / 2), own > cell ? cell / own : 1.0f);
            } else if (!g || !g->provided) {
                missing(pen, cell);
            }
            pen += cell;
            ++i;
            continue;
        }
        // A run of narrow characters keeps the font's own spacing, fitted to
        // the run's laid-out width: centred when narrower, squeezed when wider.
        size_t j = i;
        float laid = 0, own = 0;
        std::vector<const Glyph*>& run = run_;
        run.clear();
        // Takes at least one character, since the checks above have already passed for the first;
        // that keeps the outer loop moving. A character without an advance ends the run and is
        // skipped by the outer loop.
        while (j < text.size() && !TextMetrics::isWide(text[j]) && !drawsNothing(text[j])) {
            float w = provider->advance(text[j], fontSize);
            if (w <= 0) break;
            const Glyph* g = glyph(text[j], pixels, outline);
            run.push_back(g);
            laid += w;
            own += ownAdvance(g, w);
            ++j;
        }
        // A run laid out at 50 whose glyphs need 40 starts 5 in, unsqueezed; one that needs 60
        // starts at the pen, squeezed to about 0.83.
        float squeeze = own > laid && own > 0 ? laid / own : 1.0f;
        float at = pen + (own > laid ? 0 : (laid - own) / 2);
        for (size_t k = 0; k < run.size(); ++k) {
            float w = provider->advance(text[i + k], fontSize);
            const Glyph* g = run[k];
            if (g && g->texture) {
                put(*g, at, squeeze);
            } else if (!g || !g->provided) {
                missing(at, w * squeeze);
            }
            at += ownAdvance(g, w) * squeeze;
        }
        // Moves by the laid-out width, not the drawn one, so what follows stays where the layout
        // put it.
        pen += laid;
        i = j;
    }
}

// Returns the x where the line ends by the layout's measure, even when nothing is drawn because
// the text is too small, too large or empty.
float TextRenderer::drawLine(Canvas& canvas, const Affine& world, std::string_view utf8, float fontSize, float x,
                             float lineTop, float lineHeight, const Style& style) {
    // Decoded into kept buffers: a frame of unchanged text makes nothing.
    std::u32string& text = text_;
    text.clear();
    if (utf8::is_valid(utf8.begin(), utf8.end())) {
        utf8::unchecked::utf8to32(utf8.begin(), utf8.end(), std::back_inserter(text));
    } else {
        clean_.clear();
        // The unchecked conversion needs valid UTF-8, so broken sequences become the replacement
        // character first.
        utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(clean_), 0xFFFDu);
        utf8::unchecked::utf8to32(clean_.begin(), clean_.end(), std::back_inserter(text));
    }
    float end = x;
    auto provider = TextMetrics::getProvider();
    for (char32_t c : text) end += provider->advance(c, fontSize);
    if (text.empty() || fontSize <= 0) return end;
    float scale = canvas.pixelScaleY(world);
    // Keeps infinite, NaN and huge sizes away from the conversion to int below.
    if (!std::isfinite(fontSize * scale) || fontSize * scale > 1e5f) return end;
    int pixels = static_cast<int>(std::lround(fontSize * scale));
    // Too small to read (a node zooming in from nothing): skip.
    if (pixels < 2 || canvas.pixelScaleX(world) <= 0) return end;
    pixels = std::min(pixels, kMaxGlyphPixels);
    // Half the spare line height goes above the text. With the line top at 100, line height 30 and
    // size 20, the baseline is 100 - 5 - 17.6 = 77.4.
    float baseline = lineTop - (lineHeight - fontSize) / 2 - kBaselineFromEmTop * fontSize;

    auto effectColor = [&](const Color4B& c) {
        // Only effect colours are scaled by the opacity here; the fill uses style.color as it was
        // given.
        SDL_Color out{c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * style.opacity))};
        return style.grey ? greyOf(out) : out;
    };
    if (style.effects && style.effects->shadow) {
        Vec2 off{style.effects->shadowOffset.width, style.effects->shadowOffset.height};
        drawPass(canvas, world, text, fontSize, x, baseline, pixels, 0, effectColor(style.effects->shadowColor), off);
    }
    if (style.effects && style.effects->outline && style.effects->outlineSize > 0) {
        // Rounded to whole screen pixels: size 2 at scale 1.5 gives 3. A very thin outline still
        // gets 1 pixel, and 16 is the limit.
        int outline = std::clamp(static_cast<int>(std::lround(style.effects->outlineSize * scale)), 1, 16);
        drawPass(canvas, world, text, fontSize, x, baseline, pixels, outline, effectColor(style.effects->outlineColor),
                 {});
    }
    drawPass(canvas, world, text, fontSize, x, baseline, pixels, 0, style.color, {});
    return end;
}

void TextRenderer::drawLayout(Canvas& canvas, const Affine& world, const TextLayout& layout, float fontSize,
                              const Size& box, TextHAlignment h, TextVAlignment v, const Style& style) {
    // A fully transparent fill skips the shadow and the outline too.
    if (layout.lines.empty() || style.color.a == 0) return;
    float blockHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    // The aligned position is the block's lower edge, so adding its height gives the top, and
    // lines step down from there. Three lines of 30 aligned at 5 start at 95, 65 and 35.
    float top = TextMetrics::alignY(blockHeight, box.height, v) + blockHeight;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        float lineTop = top - static_cast<float>(i) * layout.lineHeight;
        drawLine(canvas, world, line.text, fontSize, TextMetrics::alignX(line.width, box.width, h), lineTop,
                 layout.lineHeight, style);
    }
}

}  // namespace engine::sdl
