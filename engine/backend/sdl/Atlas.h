#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace engine::sdl {

// Small pictures packed into a few large textures, so that a screen of them
// is drawn from one texture: the renderer's cost is mostly in switching
// textures (tens of microseconds each under a software GL), not in drawing.
// Pictures are placed on shelves (rows of about one height) with a border
// around each, so filtering never reaches a neighbour: a copy of the
// picture's edge (as if the texture were clamped) or transparent white (for
// glyphs, whose edges fade out). Glyphs and pictures share the pages, so
// a button and its title come from one texture. Each page also holds a small white block,
// which plain colour fills use to stay in the run of the page's pictures.
class Atlas {
public:
    enum class Border { CopyEdges, Clear };
    // Pages of side x side pixels, at most maxPages of them, taking pictures
    // of at most `largest` pixels a side.
    Atlas(SDL_Renderer* renderer, int side, size_t maxPages, int largest);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    struct Slot {
        int page = -1;
        SDL_Rect rect{0, 0, 0, 0};  // the picture in the page, without its border
        explicit operator bool() const { return page >= 0; }
    };
    // Copies ARGB8888 pixels (`pitch` bytes a row) in; an empty slot when
    // the picture is too large or no page has room.
    Slot add(const void* pixels, int pitch, int w, int h, Border border);
    // The slot's place may take another picture of its size or smaller.
    void release(const Slot& slot);
    // Since the last call: whether an add found no room.
    bool takeFull() {
        bool was = full_;
        full_ = false;
        return was;
    }

    int side() const { return side_; }
    // Pictures this large at most go in.
    int largest() const { return largest_; }
    size_t pageCount() const { return pages_.size(); }
    SDL_Texture* texture(int page) const;
    // Where a texture coordinate samples plain white, when the texture is a
    // page of this atlas.
    std::optional<SDL_FPoint> whiteOf(const SDL_Texture* texture) const;

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        std::vector<SDL_Rect> free;  // released places, border included
        int bottom = 0;
        size_t live = 0;
    };
    bool newPage();
    void reset(Page& page);
    bool upload(Page& page, const SDL_Rect& padded, const void* pixels, int pitch, int w, int h, Border border);

    SDL_Renderer* renderer_;
    int side_;
    size_t maxPages_;
    int largest_;
    std::vector<Page> pages_;
    bool full_ = false;
    std::vector<Uint32> scratch_;
};

}  // namespace engine::sdl
