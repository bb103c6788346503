#pragma once

#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

#include "Atlas.h"
#include "engine/Types.h"
#include "engine/sdl/WindowBackend.h"

namespace engine::sdl {

// The colour desaturated to its luma (the grey look).
SDL_Color greyOf(SDL_Color c);

// What a frame draws, in order: its items (each draw: an image, a glyph, a
// fill, a shape), grouped in runs of triangles that share a texture (null:
// plain colour) and a clip rectangle, in pixels. Kept so that a frame equal
// to the one before need not be drawn again, so that only the parts of the
// window that changed are drawn again, and so that a screenshot can draw the
// last frame again at any time.
struct DrawList {
    struct Run {
        SDL_Texture* texture = nullptr;
        SDL_Rect clip{0, 0, 0, 0};
        bool clipped = false;
        bool opaque = false;  // every pixel drawn is opaque: no blending needed
        int firstVertex = 0, vertexCount = 0;
        int firstIndex = 0, indexCount = 0;  // indices count from the run's first vertex
    };
    struct Item {
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // in the list
        int base = 0;  // its first vertex's place in its run, from which its indices count
        SDL_Texture* texture = nullptr;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};             // the window when not clipped
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its pixels lie inside, clip applied
        bool fill = false;                     // one colour over an axis-aligned rectangle
        bool opaque = false;                   // an opaque texture (or none) and opaque colours
        // The whole pixels it may touch.
        SDL_Rect box() const;
    };
    int width = 0, height = 0;  // the pixels drawn into
    // Opaque draws cover every pixel: nothing of what was there before shows.
    bool covered = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Run> runs;
    std::vector<Item> items;
    // What the runs draw with, kept alive while this frame may be drawn
    // again; it also keeps a texture's address from being reused by another
    // while the frame is compared with the next.
    std::vector<std::shared_ptr<const void>> held;

    void clear();
    // The same pixels: same size, runs, textures, clips and vertices.
    bool sameAs(const DrawList& other) const;
    // Draws the frame on the renderer's current target inside `limit` (the
    // whole target when null), the background first.
    void draw(SDL_Renderer* renderer, SDL_Color background, const SDL_Rect* limit = nullptr) const;
    // The rectangles (at most a few) outside which this frame's pixels are
    // those of `before`: the boxes of the items that differ.
    void damage(const DrawList& before, std::vector<SDL_Rect>& out) const;
};

// Drawing primitives in a node's local space: each takes the node's world
// transform (design units, y up) and maps through FILL_ALL to pixels. They
// are recorded into a draw list, which the window draws when it changed.
class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts recording a frame of the given pixel size.
    void begin(const FillAllMapping& mapping, int width, int height);
    // Ends it: the frame recorded becomes the last one. True when it differs
    // from the frame recorded before.
    bool end();
    // The last frame recorded, and the one before it.
    const DrawList& last() const { return lists_[current_ ^ 1]; }
    const DrawList& previous() const { return lists_[current_]; }
    SDL_Renderer* renderer() const { return renderer_; }
    const FillAllMapping& mapping() const { return mapping_; }

    // The atlas whose white blocks plain fills may use, so that a fill among
    // a page's pictures does not switch textures.
    void setAtlas(const Atlas* atlas) { atlas_ = atlas; }

    // Keeps what a texture belongs to alive with the frame being recorded.
    void hold(const std::shared_ptr<const void>& owner);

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

    // Clips what follows to the union of convex polygons (pixels, either
    // turn); nested masks intersect, and the clip rectangle still applies.
    // Geometry is cut at the polygons' edges, so any shape of draw is clipped.
    void pushMask(std::vector<std::vector<SDL_FPoint>> pieces);
    void popMask();

    // A texture's part (u, v in 0..1, v down from the image's top) over a
    // local rectangle; colour modulates. `opaque`: the texture has no
    // transparent pixel, so the image hides what it covers when the colour
    // is opaque too.
    void image(SDL_Texture* texture, const Affine& world, const Rect& local, float u0, float v0, float u1, float v1,
               SDL_Color color, bool opaque = false);
    // A part of a texture over a local rectangle; when the node is not
    // rotated the rectangle is moved to whole pixels, so text stays sharp.
    void glyph(SDL_Texture* texture, const Affine& world, const Rect& local, float u0, float v0, float u1, float v1,
               SDL_Color color);
    void fill(const Affine& world, const Rect& local, SDL_Color color);
    // Colours at the corners bottom left, bottom right, top right, top left.
    void fillGradient(const Affine& world, const Rect& local, const SDL_Color corners[4]);
    // An outline `pixels` wide, inside the rectangle.
    void frame(const Affine& world, const Rect& local, SDL_Color color, float pixels = 1);
    // A filled convex polygon (a fan from the first point).
    void polygon(const Affine& world, const Vec2* points, size_t count, SDL_Color color);
    void polygon(const Affine& world, const std::vector<Vec2>& points, SDL_Color color) {
        polygon(world, points.data(), points.size(), color);
    }
    // A thick line of half width `radius` (local units); at least a pixel wide.
    void segment(const Affine& world, const Vec2& a, const Vec2& b, float radius, SDL_Color color);
    // Triangles in pixels; indices count from the first vertex given.
    void geometry(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                  size_t indexCount);
    void geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
        geometry(texture, vertices.data(), vertices.size(), indices.data(), indices.size());
    }
    SDL_Vertex vertex(const Affine& world, const Vec2& local, SDL_Color color, float u = 0, float v = 0) const;

private:
    using Item = DrawList::Item;
    void add(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
             size_t indexCount, bool opaque);
    void quad(SDL_Texture* texture, const SDL_Vertex v[4], bool opaque);
    bool atlasWhite(const SDL_Texture* texture) const;
    // Drops the draws that opaque rectangles drawn after them hide, and cuts
    // plain fills down to the parts still seen.
    void cull();
    // Cuts the rectangles in pieces_ by `o`; false when more than a few pieces are left.
    bool cutAway(const SDL_Rect& o);
    DrawList& list() { return lists_[current_]; }
    // add() for geometry under a mask: cut to the mask, then added.
    void addMasked(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                   size_t indexCount, bool opaque);
    struct MaskPiece {
        std::vector<SDL_FPoint> points;  // turning the same way as triangles are cut
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    SDL_Renderer* renderer_;
    FillAllMapping mapping_;
    std::vector<SDL_Rect> clips_;
    std::vector<std::vector<MaskPiece>> masks_;
    bool masking_ = false;
    std::vector<SDL_Vertex> maskIn_, maskOut_, maskPoly_, maskCut_;
    std::vector<int> maskIndices_;
    // The frame being recorded and the one before; they swap at its end, so
    // their buffers are reused from frame to frame.
    DrawList lists_[2];
    int current_ = 0;
    const void* lastHeld_ = nullptr;
    const Atlas* atlas_ = nullptr;
    // Scratch buffers kept from frame to frame.
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> scratchIndices_;
    // Opaque axis-aligned rectangles in whole pixels, with the item that drew each.
    std::vector<std::pair<size_t, SDL_Rect>> occluders_;
    DrawList culled_;
    std::vector<SDL_FRect> pieces_, cut_;
};

}  // namespace engine::sdl
