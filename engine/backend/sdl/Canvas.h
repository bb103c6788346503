#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Types.h"
#include "engine/sdl/WindowBackend.h"

namespace engine::sdl {

// The colour desaturated to its luma (the grey look).
SDL_Color greyOf(SDL_Color c);

// Drawing primitives in a node's local space: each takes the node's world
// transform (design units, y up) and maps through FILL_ALL to pixels.
class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts a frame on the current render target.
    void begin(const FillAllMapping& mapping);
    SDL_Renderer* renderer() const { return renderer_; }
    const FillAllMapping& mapping() const { return mapping_; }

    SDL_FPoint toPixel(const Affine& world, const Vec2& local) const;
    // Pixels per local unit along the node's y and x axes.
    float pixelScaleY(const Affine& world) const;
    float pixelScaleX(const Affine& world) const;

    // Clips what follows to a world rectangle, intersected with the clip in
    // force; popClip restores the one before.
    void pushClip(const Rect& worldRect);
    void popClip();
    // The clip in force is empty: nothing drawn would show.
    bool clippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

    // A texture's part (u, v in 0..1, v down from the image's top) over a
    // local rectangle; colour modulates.
    void image(SDL_Texture* texture, const Affine& world, const Rect& local, float u0, float v0, float u1, float v1,
               SDL_Color color);
    // A whole texture over a local rectangle; when the node is not rotated
    // the rectangle is moved to whole pixels, so text stays sharp.
    void glyph(SDL_Texture* texture, const Affine& world, const Rect& local, SDL_Color color);
    void fill(const Affine& world, const Rect& local, SDL_Color color);
    // Colours at the corners bottom left, bottom right, top right, top left.
    void fillGradient(const Affine& world, const Rect& local, const SDL_Color corners[4]);
    // An outline `pixels` wide, inside the rectangle.
    void frame(const Affine& world, const Rect& local, SDL_Color color, float pixels = 1);
    // A filled convex polygon (a fan from the first point).
    void polygon(const Affine& world, const std::vector<Vec2>& points, SDL_Color color);
    // A thick line of half width `radius` (local units); at least a pixel wide.
    void segment(const Affine& world, const Vec2& a, const Vec2& b, float radius, SDL_Color color);
    void geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    SDL_Vertex vertex(const Affine& world, const Vec2& local, SDL_Color color, float u = 0, float v = 0) const;

private:
    void applyClip();
    SDL_Renderer* renderer_;
    FillAllMapping mapping_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace engine::sdl
