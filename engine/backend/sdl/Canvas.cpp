/*
 * Records a frame as triangles in pixel coordinates and plays it back through SDL with few changes
 * of state. Between begin() and end(), shapes, images and glyphs become vertices that pass through
 * add(), which drops what cannot show, cuts by the masks and appends to runs of one texture and
 * clip. end() removes what later opaque rectangles hide and compares the result with the frame
 * before, kept in the other of two lists. DrawList::draw() replays a list, and DrawList::damage()
 * finds the rectangles in which two lists differ.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {

namespace {

// Positions from game data may be anything: a vertex that is not a number
// or absurdly far away is not handed to the rasteriser.
constexpr float kFarAway = 1e6f;

// Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must be given in
// order around the quad.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// Opaque rectangles smaller than this (in pixels) are not looked at as
// hiding others; and an item cut into more parts than this is drawn whole.
constexpr long kSmallestOccluder = 64 * 64;
constexpr size_t kMostPieces = 8;
// Fills of fewer pixels than this may draw from an atlas page's white block.
constexpr float kSmallFill = 8192;
// Damage is kept as at most this many rectangles; boxes this close merge.
constexpr size_t kMostDamage = 4;
constexpr int kDamageNear = 8;

// One bad vertex rejects the whole draw. The limit also keeps later conversions of positions to
// int within range.
bool drawable(const SDL_Vertex* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        float x = v[i].position.x, y = v[i].position.y;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFarAway || std::fabs(y) > kFarAway) return false;
    }
    return true;
}

// Infinities and values that are not numbers become 0, as std::clamp would let the latter through.
float unit(float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f; }

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Rectangles that do not meet give a width or height of 0, never a negative one, which isEmpty()
// then reports.
SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest rectangle around both, gaps included. An empty rectangle still counts with its
// position, so callers leave those out first.
SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// True when they overlap or the gap between them is under kDamageNear on both axes: boxes 7 pixels
// apart are near, boxes 8 apart are not.
bool near(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x - kDamageNear < b.x + b.w && b.x - kDamageNear < a.x + a.w && a.y - kDamageNear < b.y + b.h &&
           b.y - kDamageNear < a.y + a.h;
}

// Adds triangles and their item to a list (indices from the first vertex
// given, less `less`), in the run of the texture and clip drawn last when
// they are the item's: draws of one texture under one clip go to the
// renderer as one.
void appendTo(DrawList& l, DrawList::Item item, const SDL_Vertex* vertices, const int* indices, size_t vertexCount,
              size_t indexCount, int less) {
    // Only the last run is tried, since joining an earlier one would change the order of drawing
    // and so what lies on top. The vertices and indices given must not be those of `l` itself,
    // whose vectors may move as they grow.
    if (l.runs.empty() || l.runs.back().texture != item.texture || l.runs.back().clipped != item.clipped ||
        (item.clipped && !sameRect(l.runs.back().clip, item.clip))) {
        DrawList::Run r;
        r.texture = item.texture;
        r.clip = item.clip;
        r.clipped = item.clipped;
        r.opaque = true;
        r.firstVertex = static_cast<int>(l.vertices.size());
        r.firstIndex = static_cast<int>(l.indices.size());
        l.runs.push_back(r);
    }
    DrawList::Run& run = l.runs.back();
    // One blended item makes the whole run blended, as a run is drawn with a single blend mode.
    run.opaque = run.opaque && item.opaque;
    item.firstVertex = static_cast<int>(l.vertices.size());
    item.vertexCount = static_cast<int>(vertexCount);
    item.firstIndex = static_cast<int>(l.indices.size());
    item.indexCount = static_cast<int>(indexCount);
    // Where the item's vertices start within its run. The second quad of a run has base 4, so its
    // indices are stored as 4, 5, 6, 4, 6, 7.
    item.base = run.vertexCount;
    l.vertices.insert(l.vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) l.indices.push_back(item.base + indices[i] - less);
    run.vertexCount += static_cast<int>(vertexCount);
    run.indexCount += static_cast<int>(indexCount);
    l.items.push_back(item);
}

// The same draw in two lists: texture, clip and triangles.
bool sameItem(const DrawList& a, const DrawList::Item& x, const DrawList& b, const DrawList::Item& y) {
    // Textures are compared by pointer, so new pixels in the same texture do not count as a
    // difference.
    if (x.texture != y.texture || x.clipped != y.clipped || (x.clipped && !sameRect(x.clip, y.clip)) ||
        x.vertexCount != y.vertexCount || x.indexCount != y.indexCount) {
        return false;
    }
    if (std::memcmp(a.vertices.data() + x.firstVertex, b.vertices.data() + y.firstVertex,
                    static_cast<size_t>(x.vertexCount) * sizeof(SDL_Vertex)) != 0) {
        return false;
    }
    for (int i = 0; i < x.indexCount; ++i) {
        // The bases are taken off first: the same triangles may sit at another place in their run
        // when earlier draws came or went.
        if (a.indices[static_cast<size_t>(x.firstIndex + i)] - x.base !=
            b.indices[static_cast<size_t>(y.firstIndex + i)] - y.base) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The weights add up to 1, so white stays 255; pure red gives 0.299 * 255, rounded to 76. Alpha is
// kept.
SDL_Color greyOf(SDL_Color c) {
    auto y = static_cast<Uint8>(std::lround(0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
    return {y, y, y, c.a};
}

// --- the draw list ---

SDL_Rect DrawList::Item::box() const {
    // Written as negated comparisons so that a bound that is not a number also gives an empty box.
    if (!(x1 > x0) || !(y1 > y0)) return {0, 0, 0, 0};
    // A pixel of margin: filtering and rounding stay inside.
    SDL_Rect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    // For x from 10.2 to 20.5 the box runs from 9 to 22, a width of 13, before it is cut to the
    // clip.
    r.w = static_cast<int>(std::ceil(x1)) + 1 - r.x;
    r.h = static_cast<int>(std::ceil(y1)) + 1 - r.y;
    return intersection(r, clip);
}

// Drops the references in `held` too, so their owners may go away now. The size and `covered` are
// left alone: begin() and cull() set them.
void DrawList::clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
    items.clear();
    held.clear();
}

// Whether drawing either list gives the same calls. Where runs start is not compared, because runs
// follow one another without gaps and equal counts give equal starts.
bool DrawList::sameAs(const DrawList& o) const {
    if (width != o.width || height != o.height || runs.size() != o.runs.size() ||
        vertices.size() != o.vertices.size() || indices.size() != o.indices.size()) {
        return false;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& a = runs[i];
        const Run& b = o.runs[i];
        if (a.texture != b.texture || a.clipped != b.clipped || (a.clipped && !sameRect(a.clip, b.clip)) ||
            a.opaque != b.opaque || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) {
            return false;
        }
    }
    // SDL_Vertex is floats and bytes without padding: equal bytes, equal vertices.
    static_assert(sizeof(SDL_Vertex) == 20);
    // (An empty vector's data may be null, which memcmp may not be given.)
    if (!vertices.empty() &&
        std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) != 0) {
        return false;
    }
    return indices.empty() || std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(int)) == 0;
}

namespace {

// An item that is one rectangle of one colour, axis-aligned, its texture part
// (if any) mapped without turning: where it lies and what part it shows.
struct Blit {
    SDL_FRect dst{};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // at the rectangle's left, top, right, bottom
    SDL_Color color{};
};

// Fills `out` and returns true only for an exact match. The comparisons of floats are deliberately
// strict: a quad that is turned, even slightly, fails them and is drawn as triangles instead.
bool asBlit(const SDL_Vertex* v, const int* idx, int vertexCount, int indexCount, int base, Blit& out) {
    if (vertexCount != 4 || indexCount != 6) return false;
    // Two triangles over the four corners, whatever their order.
    int seen = 0;
    for (int i = 0; i < 6; ++i) {
        const int k = idx[i] - base;
        if (k < 0 || k > 3) return false;
        // One bit for each corner used; 0xF means that all four were.
        seen |= 1 << k;
    }
    if (seen != 0xF) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    if (!(x1 > x0) || !(y1 > y0)) return false;
    const SDL_Vertex* left = nullptr;
    const SDL_Vertex* right = nullptr;
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = v[i];
        if ((p.position.x != x0 && p.position.x != x1) || (p.position.y != y0 && p.position.y != y1)) return false;
        if (std::memcmp(&p.color, &v[0].color, sizeof(SDL_Color)) != 0) return false;
        // Despite their names these are whole corners: `left` is the top left one and `right` the
        // bottom right one, which together fix both texture ranges.
        if (p.position.x == x0 && p.position.y == y0) left = &p;
        if (p.position.x == x1 && p.position.y == y1) right = &p;
    }
    if (!left || !right) return false;
    // Texture coordinates follow the corners: u by x alone, v by y alone.
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = v[i];
        const float u = p.position.x == x0 ? left->tex_coord.x : right->tex_coord.x;
        const float w = p.position.y == y0 ? left->tex_coord.y : right->tex_coord.y;
        // A picture turned by a quarter fails here: its rectangle is straight, but u changes along
        // y, which a blit cannot show.
        if (p.tex_coord.x != u || p.tex_coord.y != w) return false;
    }
    out.dst = {x0, y0, x1 - x0, y1 - y0};
    out.u0 = left->tex_coord.x, out.v0 = left->tex_coord.y;
    out.u1 = right->tex_coord.x, out.v1 = right->tex_coord.y;
    out.color = v[0].color;
    return true;
}

// SDL's software renderer fills triangles pixel by pixel, several times
// slower than its blits: a run's rectangles are blitted one by one there,
// the rest drawn as triangles.
void drawRunInSoftware(SDL_Renderer* renderer, const DrawList& l, const DrawList::Run& r, size_t& item,
                       SDL_BlendMode blend) {
    int texW = 0, texH = 0;
    if (r.texture) SDL_QueryTexture(r.texture, nullptr, nullptr, &texW, &texH);
    const int runEnd = r.firstIndex + r.indexCount;
    // `item` is the caller's place in the item list and moves on from run to run, so the items are
    // walked once for the whole frame rather than searched for each run.
    for (; item < l.items.size() && l.items[item].firstIndex < runEnd; ++item) {
        const DrawList::Item& it = l.items[item];
        // Items of runs that draw() skipped for an empty clip are still ahead of the cursor; this
        // passes over them.
        if (it.firstIndex < r.firstIndex) continue;
        const SDL_Vertex* v = l.vertices.data() + it.firstVertex;
        const int* idx = l.indices.data() + it.firstIndex;
        Blit b;
        if (asBlit(v, idx, it.vertexCount, it.indexCount, it.base, b)) {
            // The pixels whose centres it covers, as triangles would fill
            // them: SDL would cut the position and the size apart.
            const float x0 = std::round(b.dst.x), x1 = std::round(b.dst.x + b.dst.w);
            const float y0 = std::round(b.dst.y), y1 = std::round(b.dst.y + b.dst.h);
            // A rectangle too thin to reach any pixel centre draws nothing.
            if (x1 <= x0 || y1 <= y0) continue;
            b.dst = {x0, y0, x1 - x0, y1 - y0};
            if (!r.texture) {
                SDL_SetRenderDrawBlendMode(renderer, blend);
                SDL_SetRenderDrawColor(renderer, b.color.r, b.color.g, b.color.b, b.color.a);
                SDL_RenderFillRectF(renderer, &b.dst);
                continue;
            }
            // A blit takes no negative sizes, so a mirrored picture, whose u or v runs backwards,
            // is drawn from the ordered range with a flip.
            const int flip = (b.u0 > b.u1 ? SDL_FLIP_HORIZONTAL : 0) | (b.v0 > b.v1 ? SDL_FLIP_VERTICAL : 0);
            const float su0 = std::min(b.u0, b.u1), su1 = std::max(b.u0, b.u1);
            const float sv0 = std::min(b.v0, b.v1), sv1 = std::max(b.v0, b.v1);
            SDL_Rect src{static_cast<int>(std::lround(su0 * static_cast<float>(texW))),
                         static_cast<int>(std::lround(sv0 * static_cast<float>(texH))), 0, 0};
            // At least one texel, because a fill from an atlas page's white block has the same
            // coordinate at all corners: at 2/1024 of a page 1024 wide it reads texel 2 with a
            // width of 1.
            src.w = std::max(1, static_cast<int>(std::lround(su1 * static_cast<float>(texW))) - src.x);
            src.h = std::max(1, static_cast<int>(std::lround(sv1 * static_cast<float>(texH))) - src.y);
            // Blits know nothing of vertex colours, so the rectangle's one colour goes in through
            // the texture's modulation.
            SDL_SetTextureColorMod(r.texture, b.color.r, b.color.g, b.color.b);
            SDL_SetTextureAlphaMod(r.texture, b.color.a);
            if (flip) {
                SDL_RenderCopyExF(renderer, r.texture, &src, &b.dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            } else {
                SDL_RenderCopyF(renderer, r.texture, &src, &b.dst);
            }
            continue;
        }
        // Its indices count from the run's first vertex.
        SDL_RenderGeometry(renderer, r.texture, l.vertices.data() + r.firstVertex, r.vertexCount, idx,
                           it.indexCount);
    }
    if (r.texture) {
        // Geometry ignores these; a copy made elsewhere must not inherit them.
        SDL_SetTextureColorMod(r.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(r.texture, 255);
    }
}

}  // namespace

// Replays the list in order over the background. With `limit`, drawing is kept to that rectangle
// and the rest of the target is left as it was; without it the whole window is drawn.
void DrawList::draw(SDL_Renderer* renderer, SDL_Color background, const SDL_Rect* limit) const {
    const SDL_Rect whole{0, 0, width, height};
    const SDL_Rect area = limit ? intersection(*limit, whole) : whole;
    if (isEmpty(area)) return;
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    if (limit) {
        // A clear ignores the clip: the part is filled instead.
        SDL_RenderSetClipRect(renderer, &area);
        // With `covered` set, opaque rectangles will overwrite every pixel, so painting the
        // background first would be wasted.
        if (!covered) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer, &area);
        }
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
        if (!covered) SDL_RenderClear(renderer);
    }
    // These mirror the clip set on the renderer just above, so that the loop changes it only when
    // a run needs another. They must be updated together with it.
    bool clipped = limit != nullptr;
    SDL_Rect clip = area;
    size_t item = 0;
    for (const Run& r : runs) {
        // Under a limit even an unclipped run needs a clip, or it would draw outside the area.
        const bool wantClip = limit || r.clipped;
        const SDL_Rect want = r.clipped ? intersection(r.clip, area) : area;
        // `item` is not moved here; drawRunInSoftware() catches up by itself at the next run it
        // draws.
        if (wantClip && isEmpty(want)) continue;
        if (wantClip != clipped || (wantClip && !sameRect(want, clip))) {
            SDL_RenderSetClipRect(renderer, wantClip ? &want : nullptr);
            clipped = wantClip;
            clip = want;
        }
        // Blending opaque pixels changes nothing but costs a read of what is under them.
        const SDL_BlendMode blend = r.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (r.texture) {
            SDL_SetTextureBlendMode(r.texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        if (software) {
            drawRunInSoftware(renderer, *this, r, item, blend);
            continue;
        }
        SDL_RenderGeometry(renderer, r.texture, vertices.data() + r.firstVertex, r.vertexCount,
                           indices.data() + r.firstIndex, r.indexCount);
    }
    // The clip belongs to the renderer and would otherwise still apply to whatever is drawn next.
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Fills `out` with rectangles that contain every difference from `before`; equal lists leave it
// empty. A change of size makes the whole window damaged.
void DrawList::damage(const DrawList& before, std::vector<SDL_Rect>& out) const {
    out.clear();
    const SDL_Rect whole{0, 0, width, height};
    if (width != before.width || height != before.height) {
        out.push_back(whole);
        return;
    }
    // Cuts the box to the window and merges it with those near it, so that the rectangles kept are
    // not near one another.
    auto add = [&](SDL_Rect r) {
        r = intersection(r, whole);
        if (isEmpty(r)) return;
        for (size_t i = 0; i < out.size();) {
            if (near(out[i], r)) {
                r = unionOf(r, out[i]);
                out.erase(out.begin() + static_cast<ptrdiff_t>(i));
                // The grown rectangle may now be near one already passed, so the search starts
                // again.
                i = 0;
            } else {
                ++i;
            }
        }
        out.push_back(r);
        // A fifth rectangle turns them all into the one box around them.
        if (out.size() > kMostDamage) {
            SDL_Rect all = out[0];
            for (const SDL_Rect& o : out) all = unionOf(all, o);
            out.assign(1, all);
        }
    };
    const size_t n = items.size(), m = before.items.size();
    if (n == m) {
        // The same draws, some changed: where they were and where they are.
        for (size_t i = 0; i < n; ++i) {
            if (sameItem(*this, items[i], before, before.items[i])) continue;
            // Both boxes are needed: the old one to repaint what the draw uncovers, the new one to
            // show it.
            add(items[i].box());
            add(before.items[i].box());
        }
        return;
    }
    // Draws came or went: everything between the common start and the common end.
    size_t prefix = 0;
    while (prefix < n && prefix < m && sameItem(*this, items[prefix], before, before.items[prefix])) ++prefix;
    size_t suffix = 0;
    // The limits keep an item of the common start from being counted in the end as well. From A B
    // C to A X B C the start is 1 and the end is 2, which leaves only X.
    while (suffix < n - prefix && suffix < m - prefix &&
           sameItem(*this, items[n - 1 - suffix], before, before.items[m - 1 - suffix])) {
        ++suffix;
    }
    for (size_t i = prefix; i < n - suffix; ++i) add(items[i].box());
    for (size_t i = prefix; i < m - suffix; ++i) add(before.items[i].box());
}

// --- recording ---

void Canvas::begin(const FillAllMapping& mapping, int width, int height) {
    mapping_ = mapping;
    clips_.clear();
    DrawList& l = list();
    l.clear();
    l.width = width;
    l.height = height;
    // The list's owners were just cleared. Without this, an owner that was also the last one held
    // before would be skipped and not kept alive.
    lastHeld_ = nullptr;
    occluders_.clear();
    masks_.clear();
}

// Finishes the frame and tells whether it differs from the one before. Culling comes first, so a
// change wholly hidden behind opaque rectangles does not count.
bool Canvas::end() {
    cull();
    bool changed = !list().sameAs(lists_[current_ ^ 1]);
    // The lists change places: the next begin() records over the older one, and the one just
    // finished is what the next end() compares with.
    current_ ^= 1;
    return changed;
}

// Keeps `owner` alive until this list is cleared for another recording, as the list itself stores
// bare texture pointers. Only repeats in a row are skipped; a second entry does no more than hold
// the owner twice.
void Canvas::hold(const std::shared_ptr<const void>& owner) {
    if (!owner || owner.get() == lastHeld_) return;
    lastHeld_ = owner.get();
    list().held.push_back(owner);
}

SDL_FPoint Canvas::toPixel(const Affine& world, const Vec2& local) const {
    Vec2 p = mapping_.designToPixel(world.apply(local));
    return {p.x, p.y};
}

// Pixels covered by one local unit along y: the length of (c, d), which holds for turned nodes
// too, times the mapping's scale. A length of 2 with a scale of 1.5 gives 3.
float Canvas::pixelScaleY(const Affine& world) const {
    return std::sqrt(world.c * world.c + world.d * world.d) * mapping_.scaleY();
}

float Canvas::pixelScaleX(const Affine& world) const {
    return std::sqrt(world.a * world.a + world.b * world.b) * mapping_.scaleX();
}

// Pushes the part of the box that lies inside the current clip, so that nested clips only shrink.
// An empty result is pushed as well, to keep each popClip() matched with its push.
void Canvas::pushClip(const Rect& worldRect) {
    // World y points up and pixel y down, so the top left pixel corner comes from maxY.
    Vec2 tl = mapping_.designToPixel({worldRect.minX(), worldRect.maxY()});
    Vec2 br = mapping_.designToPixel({worldRect.maxX(), worldRect.minY()});
    auto bound = [](float v) { return std::isfinite(v) ? std::clamp(v, -kFarAway, kFarAway) : 0.0f; };
    // The sum is not finite if any of its terms is not, so one test covers all four values.
    if (!std::isfinite(tl.x + tl.y + br.x + br.y)) br = tl = {0, 0};  // nothing shows through a broken box
    // Bounded before rounding, because a huge float would not fit in an int.
    tl = {bound(tl.x), bound(tl.y)};
    br = {bound(br.x), bound(br.y)};
    int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void Canvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

SDL_Vertex Canvas::vertex(const Affine& world, const Vec2& local, SDL_Color color, float u, float v) const {
    return {toPixel(world, local), color, {u, v}};
}

// Not marked opaque, since nothing is known of the texture's alpha: it is blended and hides
// nothing beneath it.
void Canvas::geometry(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                      size_t indexCount) {
    add(texture, vertices, vertexCount, indices, indexCount, false);
}

// Every draw ends up here. `opaque` is the caller's word that the texture has no see-through
// pixels in the part used; the vertex alphas are checked below.
void Canvas::add(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                 size_t indexCount, bool opaque) {
    if (vertexCount == 0 || indexCount == 0 || clippedAway() || !drawable(vertices, vertexCount)) return;
    for (size_t i = 0; i < indexCount; ++i) {
        // A single index out of range drops the draw, as later code reads vertices through the
        // indices without checks.
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertexCount) return;
    }
    // With a mask pushed the triangles are cut first and come back through this method; masking_
    // stops them from being sent round again.
    if (!masks_.empty() && !masking_) {
        addMasked(texture, vertices, vertexCount, indices, indexCount, opaque);
        return;
    }
    DrawList& l = list();
    Item item;
    item.texture = texture;
    item.clipped = !clips_.empty();
    item.clip = item.clipped ? clips_.back() : SDL_Rect{0, 0, l.width, l.height};
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (size_t i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].position.x);
        x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y);
        y1 = std::max(y1, vertices[i].position.y);
    }
    const SDL_Rect& c = item.clip;
    // The item's box is cut to its clip, so that what it hides and the damage it causes stay
    // within what it can show.
    item.x0 = std::max(x0, static_cast<float>(c.x));
    item.y0 = std::max(y0, static_cast<float>(c.y));
    item.x1 = std::min(x1, static_cast<float>(c.x + c.w));
    item.y1 = std::min(y1, static_cast<float>(c.y + c.h));
    // Wholly outside the window or its clip: nothing of it shows.
    if (!(item.x1 > item.x0) || !(item.y1 > item.y0)) return;
    item.opaque = opaque;
    for (size_t i = 0; i < vertexCount; ++i) item.opaque = item.opaque && vertices[i].color.a == 255;
    // An axis-aligned rectangle: every corner on the box's edges, one colour.
    bool rect = vertexCount == 4 && x1 > x0 && y1 > y0;
    bool oneColour = true;
    for (size_t i = 0; rect && i < 4; ++i) {
        const SDL_Vertex& v = vertices[i];
        rect = (v.position.x == x0 || v.position.x == x1) && (v.position.y == y0 || v.position.y == y1);
        oneColour = oneColour && std::memcmp(&v.color, &vertices[0].color, sizeof(SDL_Color)) == 0;
    }
    // This uses the caller's `opaque` and not item.opaque, so a translucent fill counts as well.
    // Only such items are split by cull(), where each part repeats the first vertex's colour and
    // texture coordinate.
    item.fill = rect && oneColour && opaque && (!texture || atlasWhite(texture));
    if (rect && oneColour && item.opaque) {
        // Whole pixels inside it hide what was drawn there before.
        SDL_Rect r{static_cast<int>(std::ceil(item.x0)), static_cast<int>(std::ceil(item.y0)), 0, 0};
        r.w = static_cast<int>(std::floor(item.x1)) - r.x;
        r.h = static_cast<int>(std::floor(item.y1)) - r.y;
        if (static_cast<long>(r.w) * r.h >= kSmallestOccluder) occluders_.emplace_back(l.items.size(), r);
    }
    appendTo(l, item, vertices, indices, vertexCount, indexCount, 0);
}

// --- masks ---

namespace {

// Positive when p lies on the inner side of the edge a -> b of a polygon of positive area.
float sideOf(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The vertex at fraction t of the way from a to b, with colour and texture coordinates mixed
// alike, so a cut picture is neither shifted nor stretched.
SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto channel = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::clamp(std::lround(mix(x, y)), 0L, 255L)); };
    SDL_Vertex v;
    v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
               channel(a.color.a, b.color.a)};
    v.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    return v;
}

}  // namespace

// Adds a level: a draw shows where it lies in some piece of every level. Pieces must be convex for
// the cutting in addMasked(), and should not overlap, as the shared part would be drawn twice.
void Canvas::pushMask(std::vector<std::vector<SDL_FPoint>> pieces) {
    std::vector<MaskPiece> level;
    for (auto& points : pieces) {
        if (points.size() < 3 || !std::all_of(points.begin(), points.end(), [](const SDL_FPoint& p) {
                return std::isfinite(p.x) && std::isfinite(p.y);
            })) {
            continue;
        }
        float area = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const SDL_FPoint& a = points[i];
            const SDL_FPoint& b = points[(i + 1) % points.size()];
            // Sums to twice the signed area, of which only the sign and zero matter: (0,0),
            // (10,0), (10,10) gives 100. A negative sum means the other direction, and the points
            // are reversed so that sideOf() is positive inside.
            area += a.x * b.y - b.x * a.y;
        }
        if (area == 0) continue;
        if (area < 0) std::reverse(points.begin(), points.end());
        MaskPiece m;
        m.x0 = m.x1 = points[0].x;
        m.y0 = m.y1 = points[0].y;
        for (const SDL_FPoint& p : points) {
            m.x0 = std::min(m.x0, p.x), m.x1 = std::max(m.x1, p.x);
            m.y0 = std::min(m.y0, p.y), m.y1 = std::max(m.y1, p.y);
        }
        m.points = std::move(points);
        level.push_back(std::move(m));
    }
    // Pushed even when no piece was usable: an empty level hides everything drawn under it, and
    // popMask() still finds its match.
    masks_.push_back(std::move(level));
}

void Canvas::popMask() {
    if (!masks_.empty()) masks_.pop_back();
}

void Canvas::addMasked(SDL_Texture* texture, const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                       size_t indexCount, bool opaque) {
    (void)vertexCount;
    maskIn_.clear();
    // Indices are resolved into three separate vertices for each triangle, since cutting gives
    // neighbours different corners. add() has already checked the range.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        for (size_t k = 0; k < 3; ++k) maskIn_.push_back(vertices[indices[i + k]]);
    }
    // Each triangle cut by each piece of a level (Sutherland-Hodgman), level after level.
    for (const auto& level : masks_) {
        maskOut_.clear();
        for (size_t t = 0; t + 2 < maskIn_.size(); t += 3) {
            const SDL_Vertex* tri = maskIn_.data() + t;
            float x0 = std::min({tri[0].position.x, tri[1].position.x, tri[2].position.x});
            float x1 = std::max({tri[0].position.x, tri[1].position.x, tri[2].position.x});
            float y0 = std::min({tri[0].position.y, tri[1].position.y, tri[2].position.y});
            float y1 = std::max({tri[0].position.y, tri[1].position.y, tri[2].position.y});
            for (const MaskPiece& piece : level) {
                // Boxes that do not meet cannot overlap, which spares the cutting below.
                if (x1 < piece.x0 || x0 > piece.x1 || y1 < piece.y0 || y0 > piece.y1) continue;
                maskPoly_.assign(tri, tri + 3);
                const auto& pts = piece.points;
                // Each edge of the piece trims the polygon left by the edge before. Fewer than
                // three corners means that nothing is left.
                for (size_t e = 0; e < pts.size() && maskPoly_.size() >= 3; ++e) {
                    const SDL_FPoint& a = pts[e];
                    const SDL_FPoint& b = pts[(e + 1) % pts.size()];
                    maskCut_.clear();
                    for (size_t i = 0; i < maskPoly_.size(); ++i) {
                        const SDL_Vertex& cur = maskPoly_[i];
                        const SDL_Vertex& next = maskPoly_[(i + 1) % maskPoly_.size()];
                        float dc = sideOf(a, b, cur.position), dn = sideOf(a, b, next.position);
                        if (dc >= 0) maskCut_.push_back(cur);
                        // The signs differ here, so the divisor is not zero. With dc = 3 and dn =
                        // -1 the crossing lies at 3/4 of the way from cur to next.
                        if ((dc >= 0) != (dn >= 0)) maskCut_.push_back(between(cur, next, dc / (dc - dn)));
                    }
                    maskPoly_.swap(maskCut_);
                }
                // A convex polygon is split into a fan from its first corner: five corners give
                // three triangles.
                for (size_t i = 1; i + 1 < maskPoly_.size(); ++i) {
                    maskOut_.push_back(maskPoly_[0]);
                    maskOut_.push_back(maskPoly_[i]);
                    maskOut_.push_back(maskPoly_[i + 1]);
                }
            }
        }
        // What this level lets through is the input of the next, so nested masks intersect.
        maskIn_.swap(maskOut_);
        if (maskIn_.empty()) return;
    }
    maskIndices_.resize(maskIn_.size());
    for (size_t i = 0; i < maskIn_.size(); ++i) maskIndices_[i] = static_cast<int>(i);
    masking_ = true;
    // The vertex count is now a multiple of three and cannot be 4, so add() does not treat a
    // masked draw as a plain fill or as hiding others.
    add(texture, maskIn_.data(), maskIn_.size(), maskIndices_.data(), maskIndices_.size(), opaque);
    masking_ = false;
}

// Takes `o` out of every rectangle in pieces_ and returns false once there are too many to be
// worth following. Cutting 40x40 at (20,30) out of 100x100 leaves 100x30 above, 100x30 below,
// 20x40 on the left and 40x40 on the right.
bool Canvas::cutAway(const SDL_Rect& o) {
    const float ox0 = static_cast<float>(o.x), oy0 = static_cast<float>(o.y);
    const float ox1 = static_cast<float>(o.x + o.w), oy1 = static_cast<float>(o.y + o.h);
    cut_.clear();
    for (const SDL_FRect& p : pieces_) {
        const float px1 = p.x + p.w, py1 = p.y + p.h;
        if (ox0 >= px1 || ox1 <= p.x || oy0 >= py1 || oy1 <= p.y) {
            cut_.push_back(p);
            continue;
        }
        // Up to four parts around the rectangle: above, below, left, right.
        if (oy0 > p.y) cut_.push_back({p.x, p.y, p.w, oy0 - p.y});
        if (oy1 < py1) cut_.push_back({p.x, oy1, p.w, py1 - oy1});
        const float my0 = std::max(p.y, oy0), my1 = std::min(py1, oy1);
        if (ox0 > p.x) cut_.push_back({p.x, my0, ox0 - p.x, my1 - my0});
        if (ox1 < px1) cut_.push_back({ox1, my0, px1 - ox1, my1 - my0});
    }
    pieces_.swap(cut_);
    return pieces_.size() <= kMostPieces;
}

// Removes from the recorded list what opaque rectangles drawn later hide, and finds whether such
// rectangles cover the whole window. It relies on occluders_ naming items by their index in the
// list as recorded, so it must run before anything reorders the items.
void Canvas::cull() {
    DrawList& l = list();
    l.covered = false;
    if (occluders_.empty()) return;
    // Whether the opaque rectangles together cover the window, whatever their
    // order: then what the window held before never shows.
    pieces_.assign(1, SDL_FRect{0, 0, static_cast<float>(l.width), static_cast<float>(l.height)});
    bool many = false;
    for (const auto& entry : occluders_) {
        // The assignment inside the condition is meant: the loop ends when nothing of the window
        // is left or when there are too many parts, and the latter counts as not covered.
        if (pieces_.empty() || (many = !cutAway(entry.second))) break;
    }
    l.covered = pieces_.empty() && !many;
    bool changed = false;
    culled_.clear();
    culled_.width = l.width;
    culled_.height = l.height;
    for (size_t i = 0; i < l.items.size(); ++i) {
        const Item& item = l.items[i];
        const SDL_Vertex* vs = l.vertices.data() + item.firstVertex;
        const int* is = l.indices.data() + item.firstIndex;
        // What of the item is left once the opaque rectangles drawn after it are cut away.
        pieces_.clear();
        if (item.x1 > item.x0 && item.y1 > item.y0) {
            pieces_.push_back({item.x0, item.y0, item.x1 - item.x0, item.y1 - item.y0});
        }
        bool tooMany = false;
        for (const auto& [by, o] : occluders_) {
            // An item is hidden only by those drawn after it, so its own entry and earlier ones
            // are passed over.
            if (by <= i || pieces_.empty()) continue;
            if (!cutAway(o)) {
                tooMany = true;
                break;
            }
        }
        if (pieces_.empty()) {
            changed = true;  // hidden: not drawn
            continue;
        }
        // One part of the full size means that nothing was cut off.
        const bool whole =
            pieces_.size() == 1 && pieces_[0].w == item.x1 - item.x0 && pieces_[0].h == item.y1 - item.y0;
        // Pictures, gradients and other shapes that still show in part are drawn whole, since only
        // a plain fill can be split without working out new colours or texture coordinates.
        // item.base is passed to turn the indices back into ones from the item's first vertex.
        if (tooMany || whole || !item.fill) {
            appendTo(culled_, item, vs, is, static_cast<size_t>(item.vertexCount), static_cast<size_t>(item.indexCount),
                     item.base);
            continue;
        }
        // A plain fill is drawn only where it still shows.
        changed = true;
        for (const SDL_FRect& p : pieces_) {
            if (p.w <= 0 || p.h <= 0) continue;
            // Copies of the first vertex carry the colour and, for a fill from an atlas page, the
            // white coordinate; only the positions are new.
            SDL_Vertex q[4] = {vs[0], vs[0], vs[0], vs[0]};
            q[0].position = {p.x, p.y};
            q[1].position = {p.x + p.w, p.y};
            q[2].position = {p.x + p.w, p.y + p.h};
            q[3].position = {p.x, p.y + p.h};
            Item piece = item;
            piece.x0 = p.x, piece.y0 = p.y, piece.x1 = p.x + p.w, piece.y1 = p.y + p.h;
            appendTo(culled_, piece, q, kQuad, 4, 6, 0);
        }
    }
    // Nothing was hidden or split, so the recorded list stays as it is.
    if (!changed) return;
    // Swapped rather than copied, which keeps the memory of both for later frames. `held` stays in
    // the recorded list, so the owners of its textures are still kept alive.
    std::swap(l.vertices, culled_.vertices);
    std::swap(l.indices, culled_.indices);
    std::swap(l.runs, culled_.runs);
    std::swap(l.items, culled_.items);
}

// The corners go around the quad in order, as kQuad expects.
void Canvas::quad(SDL_Texture* texture, const SDL_Vertex v[4], bool opaque) { add(texture, v, 4, kQuad, 6, opaque); }

bool Canvas::atlasWhite(const SDL_Texture* texture) const { return atlas_ && atlas_->whiteOf(texture); }

void Canvas::image(SDL_Texture* texture, const Affine& world, const Rect& r, float u0, float v0, float u1, float v1,
                   SDL_Color color, bool opaque) {
    // Nothing would show, so no vertices are made and the run drawn last is not broken by another
    // texture.
    if (r.size.width == 0 || r.size.height == 0 || color.a == 0) return;
    u0 = unit(u0), u1 = unit(u1), v0 = unit(v0), v1 = unit(v1);
    // Local y is up and v is down: the rectangle's top edge takes v0.
    SDL_Vertex v[4] = {
        vertex(world, {r.minX(), r.minY()}, color, u0, v1), vertex(world, {r.maxX(), r.minY()}, color, u1, v1),
        vertex(world, {r.maxX(), r.maxY()}, color, u1, v0), vertex(world, {r.minX(), r.maxY()}, color, u0, v0)};
    quad(texture, v, opaque);
}

void Canvas::glyph(SDL_Texture* texture, const Affine& world, const Rect& r, float u0, float v0, float u1, float v1,
                   SDL_Color color) {
    if (r.size.width == 0 || r.size.height == 0 || color.a == 0) return;
    SDL_Vertex v[4] = {
        vertex(world, {r.minX(), r.minY()}, color, u0, v1), vertex(world, {r.maxX(), r.minY()}, color, u1, v1),
        vertex(world, {r.maxX(), r.maxY()}, color, u1, v0), vertex(world, {r.minX(), r.maxY()}, color, u0, v0)};
    if (!drawable(v, 4)) return;
    // Without turning or skew, the top left corner v[3] is moved to a whole pixel and the other
    // corners by the same amount, so the size is unchanged: at x = 10.3 all four move by -0.3.
    // Glyph texels then line up with pixels and stay sharp. Turned text is left where it falls.
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        float dx = std::round(v[3].position.x) - v[3].position.x;
        float dy = std::round(v[3].position.y) - v[3].position.y;
        for (auto& p : v) {
            p.position.x += dx;
            p.position.y += dy;
        }
    }
    quad(texture, v, false);
}

void Canvas::fill(const Affine& world, const Rect& local, SDL_Color color) {
    SDL_Color c[4] = {color, color, color, color};
    fillGradient(world, local, c);
}

// The colours belong to the corners in the order bottom left, bottom right, top right, top left in
// local coordinates, and are blended between them.
void Canvas::fillGradient(const Affine& world, const Rect& r, const SDL_Color corners[4]) {
    if (r.size.width == 0 || r.size.height == 0) return;
    // One visible corner is enough to draw, as the colour then fades across the rectangle.
    if (corners[0].a == 0 && corners[1].a == 0 && corners[2].a == 0 && corners[3].a == 0) return;
    SDL_Vertex v[4] = {vertex(world, {r.minX(), r.minY()}, corners[0]), vertex(world, {r.maxX(), r.minY()}, corners[1]),
                       vertex(world, {r.maxX(), r.maxY()}, corners[2]),
                       vertex(world, {r.minX(), r.maxY()}, corners[3])};
    // A small fill among a page's pictures takes the page's white block: the
    // same pixels as an untextured fill, without a switch of texture. (A
    // textured pixel costs more than a plain one, so large fills stay plain.)
    SDL_Texture* texture = nullptr;
    const DrawList& l = list();
    if (!l.runs.empty() && l.runs.back().texture) {
        const float w = std::fabs(v[2].position.x - v[0].position.x), h = std::fabs(v[2].position.y - v[0].position.y);
        // Only the texture of the last run is considered, as only that run can be extended. The
        // area is that of the box between opposite corners: 100x80 is 8000 and takes the white
        // block, 100x90 is 9000 and stays plain.
        if (auto white = atlas_ && w * h < kSmallFill ? atlas_->whiteOf(l.runs.back().texture) : std::nullopt) {
            texture = l.runs.back().texture;
            for (auto& p : v) p.tex_coord = *white;
        }
    }
    // There is no see-through texture here, hence `opaque`; add() still looks at each corner's
    // alpha.
    quad(texture, v, true);
}

// Draws an outline inside the rectangle, `pixels` wide on screen whatever the node's scale.
void Canvas::frame(const Affine& world, const Rect& r, SDL_Color color, float pixels) {
    float sx = pixelScaleX(world), sy = pixelScaleY(world);
    if (sx <= 0 || sy <= 0) return;
    // Pixels become local units: 3 pixels at a scale of 2 are 1.5 units. Half the side is the
    // most, so that opposite strips meet but do not cross.
    float tx = std::min(pixels / sx, r.size.width / 2), ty = std::min(pixels / sy, r.size.height / 2);
    fill(world, {r.minX(), r.minY(), r.size.width, ty}, color);
    fill(world, {r.minX(), r.maxY() - ty, r.size.width, ty}, color);
    // The side strips leave out the corners already drawn, where a translucent colour would
    // otherwise be blended twice. When the first two strips fill the height, these have none and
    // are dropped.
    fill(world, {r.minX(), r.minY() + ty, tx, r.size.height - 2 * ty}, color);
    fill(world, {r.maxX() - tx, r.minY() + ty, tx, r.size.height - 2 * ty}, color);
}

// Drawn as a fan from the first point, so the outline must be convex, or at least wholly visible
// from that point. Five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
void Canvas::polygon(const Affine& world, const Vec2* points, size_t count, SDL_Color color) {
    if (count < 3 || color.a == 0) return;
    // The buffers can be reused for each polygon because the vertices are copied into the draw
    // list or the mask buffers.
    scratch_.clear();
    scratchIndices_.clear();
    for (size_t i = 0; i < count; ++i) scratch_.push_back(vertex(world, points[i], color));
    for (size_t i = 1; i + 1 < count; ++i) {
        scratchIndices_.push_back(0);
        scratchIndices_.push_back(static_cast<int>(i));
        scratchIndices_.push_back(static_cast<int>(i + 1));
    }
    geometry(nullptr, scratch_, scratchIndices_);
}

// A line as a rectangle with flat ends at a and b, reaching `radius` to each side. With a and b
// equal it has no direction, and nothing is drawn.
void Canvas::segment(const Affine& world, const Vec2& a, const Vec2& b, float radius, SDL_Color color) {
    Vec2 d = b - a;
    float len = d.length();
    if (len == 0 || color.a == 0) return;
    // At least half a pixel each side so hairlines still show.
    float minLocal = 0.5f / std::max(0.0001f, std::min(pixelScaleX(world), pixelScaleY(world)));
    float h = std::max(radius, minLocal);
    // The direction turned by a quarter and given length h: for d = (10, 0) and h = 2 it is (0,
    // 2).
    Vec2 n{-d.y / len * h, d.x / len * h};
    const Vec2 corners[4] = {a + n, b + n, b - n, a - n};
    polygon(world, corners, 4, color);
}

}  // namespace engine::sdl
