/*
 * Packs pictures into square texture pages and hands out slots that say where each one lies. add()
 * goes through the pages in order, trying released places, then shelves, then a new shelf, and
 * makes another page only after the existing ones; upload() writes the picture with its border.
 * release() gives a place back and starts a page afresh once nothing on it is in use. Slots name
 * pages by index, which stays valid because pages are not removed while the atlas lives.
 */
#include "Atlas.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Texels on every side of a picture: one of 16x16 needs a place of 20x20.
constexpr int kBorder = 2;
// The white block at the top left of every page, border included.
constexpr int kWhiteSide = 4;
constexpr Uint32 kWhite = 0xFFFFFFFFu;
// White without alpha, not black, so that filtering across a glyph's edge fades it without
// darkening its colour.
constexpr Uint32 kClearWhite = 0x00FFFFFFu;

}  // namespace

// The limit is lowered where needed so that a picture with both its borders is no wider than a
// page.
Atlas::Atlas(SDL_Renderer* renderer, int side, size_t maxPages, int largest)
    : renderer_(renderer), side_(side), maxPages_(maxPages), largest_(std::min(largest, side - 2 * kBorder)) {}

Atlas::~Atlas() {
    for (auto& page : pages_) {
        if (page.texture) SDL_DestroyTexture(page.texture);
    }
}

SDL_Texture* Atlas::texture(int page) const {
    return page >= 0 && static_cast<size_t>(page) < pages_.size() ? pages_[static_cast<size_t>(page)].texture : nullptr;
}

std::optional<SDL_FPoint> Atlas::whiteOf(const SDL_Texture* texture) const {
    if (!texture) return std::nullopt;
    for (const auto& page : pages_) {
        if (page.texture == texture) {
            // The middle of the block is two texels from its edges, so filtering there reads white
            // alone. On a page of side 1024 this is 2/1024.
            const float centre = static_cast<float>(kWhiteSide) / 2 / static_cast<float>(side_);
            return SDL_FPoint{centre, centre};
        }
    }
    return std::nullopt;
}

bool Atlas::upload(Page& page, const SDL_Rect& padded, const void* pixels, int pitch, int w, int h, Border border) {
    // The picture inside its border, the border a copy of the picture's edge
    // or transparent.
    const int pw = padded.w, ph = padded.h;
    scratch_.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), kClearWhite);
    auto src = [&](int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                               static_cast<ptrdiff_t>(y) * pitch)[x];
    };
    // The place can be larger than the picture and its border, so the picture is centred: 16 rows
    // in a place of 22 start at row 3. add() works out the slot's rectangle by the same halving,
    // and the two must agree.
    const int bx = (pw - w) / 2, by = (ph - h) / 2;
    for (int y = 0; y < ph; ++y) {
        int sy = y - by;
        bool insideY = sy >= 0 && sy < h;
        if (!insideY && border == Border::Clear) continue;
        sy = std::clamp(sy, 0, h - 1);
        Uint32* row = scratch_.data() + static_cast<size_t>(y) * static_cast<size_t>(pw);
        for (int x = 0; x < pw; ++x) {
            int sx = x - bx;
            bool insideX = sx >= 0 && sx < w;
            if (!insideX && border == Border::Clear) continue;
            row[x] = src(std::clamp(sx, 0, w - 1), sy);
        }
    }
    if (SDL_UpdateTexture(page.texture, &padded, scratch_.data(), pw * static_cast<int>(sizeof(Uint32))) != 0) {
        logf("window: cannot fill an atlas texture: {}", SDL_GetError());
        return false;
    }
    return true;
}

// Forgets the placements but keeps the texture. Shelves start below the white block, so it is not
// overwritten.
void Atlas::reset(Page& page) {
    page.shelves.clear();
    page.free.clear();
    page.live = 0;
    page.bottom = kWhiteSide;
}

bool Atlas::newPage() {
    if (pages_.size() >= maxPages_) return false;
    Page page;
    page.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side_, side_);
    if (!page.texture) {
        logf("window: cannot make a {0}x{0} atlas texture: {1}", side_, SDL_GetError());
        maxPages_ = pages_.size();  // do not try every frame
        return false;
    }
    SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
    const Uint32 white[kWhiteSide * kWhiteSide] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,
                                                   kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    SDL_Rect block{0, 0, kWhiteSide, kWhiteSide};
    if (SDL_UpdateTexture(page.texture, &block, white, kWhiteSide * static_cast<int>(sizeof(Uint32))) != 0) {
        SDL_DestroyTexture(page.texture);
        maxPages_ = pages_.size();
        return false;
    }
    reset(page);
    pages_.push_back(std::move(page));
    return true;
}

Atlas::Slot Atlas::add(const void* pixels, int pitch, int w, int h, Border border) {
    Slot slot;
    if (w <= 0 || h <= 0 || w > largest() || h > largest()) return slot;
    const int pw = w + 2 * kBorder, ph = h + 2 * kBorder;
    auto take = [&](size_t index, const SDL_Rect& padded) {
        Page& page = pages_[index];
        if (!upload(page, padded, pixels, pitch, w, h, border)) return false;
        ++page.live;
        slot.page = static_cast<int>(index);
        slot.rect = {padded.x + (padded.w - w) / 2, padded.y + (padded.h - h) / 2, w, h};
        return true;
    };
    // Pages are made on demand: only when the index passes the last page is a new one tried.
    for (size_t i = 0;; ++i) {
        if (i == pages_.size() && !newPage()) break;
        Page& page = pages_[i];
        // A released place of about this size first.
        for (size_t f = 0; f < page.free.size(); ++f) {
            SDL_Rect r = page.free[f];
            // The picture must fill at least half of the place each way, so small ones do not use
            // up large places: a padded width of 20 takes places 20 to 40 wide.
            if (pw <= r.w && ph <= r.h && pw * 2 >= r.w && ph * 2 >= r.h) {
                page.free.erase(page.free.begin() + static_cast<ptrdiff_t>(f));
                if (take(i, r)) return slot;
                return Slot{};
            }
        }
        for (auto& shelf : page.shelves) {
            // A shelf takes pictures of at least three quarters of its height: one of 40 takes
            // padded heights from 30 to 40.
            if (ph <= shelf.height && ph * 4 >= shelf.height * 3 && shelf.x + pw <= side_) {
                SDL_Rect r{shelf.x, shelf.y, pw, shelf.height};
                shelf.x += pw;
                if (take(i, r)) return slot;
                return Slot{};
            }
        }
        // A new shelf, a little taller than the picture for those that follow.
        const int height = std::min(side_ - page.bottom, ph + ph / 8);
        if (height >= ph && page.bottom + height <= side_) {
            page.shelves.push_back({page.bottom, height, pw});
            SDL_Rect r{0, page.bottom, pw, height};
            page.bottom += height;
            if (take(i, r)) return slot;
            return Slot{};
        }
    }
    // Reached only when no page had room; a picture too large or a failed upload gives an empty
    // slot without setting this.
    full_ = true;
    return slot;
}

// To be called once for each slot: a second call would lower the count for another picture still
// in use.
void Atlas::release(const Slot& slot) {
    if (!slot || static_cast<size_t>(slot.page) >= pages_.size()) return;
    Page& page = pages_[static_cast<size_t>(slot.page)];
    if (page.live > 0) --page.live;
    // The place with its border, as the shelf gave it.
    page.free.push_back(
        {slot.rect.x - kBorder, slot.rect.y - kBorder, slot.rect.w + 2 * kBorder, slot.rect.h + 2 * kBorder});
    // This also drops the place just added, as the whole page is free to be divided anew.
    if (page.live == 0) reset(page);
}

}  // namespace engine::sdl
