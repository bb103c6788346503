#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Positions from game data may be anything: a vertex that is not a number
// or absurdly far away is not handed to the rasteriser.
constexpr float kFarAway = 1e6f;

bool drawable(const SDL_Vertex* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        float x = v[i].position.x, y = v[i].position.y;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFarAway || std::fabs(y) > kFarAway) return false;
    }
    return true;
}

float unit(float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f; }

}  // namespace

SDL_Color greyOf(SDL_Color c) {
    auto y = static_cast<Uint8>(std::lround(0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
    return {y, y, y, c.a};
}

void Canvas::begin(const FillAllMapping& mapping) {
    mapping_ = mapping;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_FPoint Canvas::toPixel(const Affine& world, const Vec2& local) const {
    Vec2 p = mapping_.designToPixel(world.apply(local));
    return {p.x, p.y};
}

float Canvas::pixelScaleY(const Affine& world) const {
    return std::sqrt(world.c * world.c + world.d * world.d) * mapping_.scaleY();
}

float Canvas::pixelScaleX(const Affine& world) const {
    return std::sqrt(world.a * world.a + world.b * world.b) * mapping_.scaleX();
}

void Canvas::pushClip(const Rect& worldRect) {
    Vec2 tl = mapping_.designToPixel({worldRect.minX(), worldRect.maxY()});
    Vec2 br = mapping_.designToPixel({worldRect.maxX(), worldRect.minY()});
    auto bound = [](float v) { return std::isfinite(v) ? std::clamp(v, -kFarAway, kFarAway) : 0.0f; };
    if (!std::isfinite(tl.x + tl.y + br.x + br.y)) br = tl = {0, 0};  // nothing shows through a broken box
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
    applyClip();
}

void Canvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Canvas::applyClip() {
    if (clips_.empty() || clippedAway()) {
        // An empty clip draws nothing anyway: the scene renderer skips it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

SDL_Vertex Canvas::vertex(const Affine& world, const Vec2& local, SDL_Color color, float u, float v) const {
    return {toPixel(world, local), color, {u, v}};
}

void Canvas::geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    if (vertices.empty() || clippedAway() || !drawable(vertices.data(), vertices.size())) return;
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return;
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void Canvas::image(SDL_Texture* texture, const Affine& world, const Rect& r, float u0, float v0, float u1, float v1,
                   SDL_Color color) {
    if (r.size.width == 0 || r.size.height == 0 || color.a == 0) return;
    u0 = unit(u0), u1 = unit(u1), v0 = unit(v0), v1 = unit(v1);
    // Local y is up and v is down: the rectangle's top edge takes v0.
    SDL_Vertex v[4] = {
        vertex(world, {r.minX(), r.minY()}, color, u0, v1), vertex(world, {r.maxX(), r.minY()}, color, u1, v1),
        vertex(world, {r.maxX(), r.maxY()}, color, u1, v0), vertex(world, {r.minX(), r.maxY()}, color, u0, v0)};
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (clippedAway() || !drawable(v, 4)) return;
    SDL_RenderGeometry(renderer_, texture, v, 4, kQuad, 6);
}

void Canvas::glyph(SDL_Texture* texture, const Affine& world, const Rect& r, SDL_Color color) {
    if (r.size.width == 0 || r.size.height == 0 || color.a == 0) return;
    SDL_Vertex v[4] = {
        vertex(world, {r.minX(), r.minY()}, color, 0, 1), vertex(world, {r.maxX(), r.minY()}, color, 1, 1),
        vertex(world, {r.maxX(), r.maxY()}, color, 1, 0), vertex(world, {r.minX(), r.maxY()}, color, 0, 0)};
    if (clippedAway() || !drawable(v, 4)) return;
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        float dx = std::round(v[3].position.x) - v[3].position.x;
        float dy = std::round(v[3].position.y) - v[3].position.y;
        for (auto& p : v) {
            p.position.x += dx;
            p.position.y += dy;
        }
    }
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, kQuad, 6);
}

void Canvas::fill(const Affine& world, const Rect& local, SDL_Color color) {
    SDL_Color c[4] = {color, color, color, color};
    fillGradient(world, local, c);
}

void Canvas::fillGradient(const Affine& world, const Rect& r, const SDL_Color corners[4]) {
    if (r.size.width == 0 || r.size.height == 0) return;
    if (corners[0].a == 0 && corners[1].a == 0 && corners[2].a == 0 && corners[3].a == 0) return;
    SDL_Vertex v[4] = {vertex(world, {r.minX(), r.minY()}, corners[0]), vertex(world, {r.maxX(), r.minY()}, corners[1]),
                       vertex(world, {r.maxX(), r.maxY()}, corners[2]),
                       vertex(world, {r.minX(), r.maxY()}, corners[3])};
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (clippedAway() || !drawable(v, 4)) return;
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuad, 6);
}

void Canvas::frame(const Affine& world, const Rect& r, SDL_Color color, float pixels) {
    float sx = pixelScaleX(world), sy = pixelScaleY(world);
    if (sx <= 0 || sy <= 0) return;
    float tx = std::min(pixels / sx, r.size.width / 2), ty = std::min(pixels / sy, r.size.height / 2);
    fill(world, {r.minX(), r.minY(), r.size.width, ty}, color);
    fill(world, {r.minX(), r.maxY() - ty, r.size.width, ty}, color);
    fill(world, {r.minX(), r.minY() + ty, tx, r.size.height - 2 * ty}, color);
    fill(world, {r.maxX() - tx, r.minY() + ty, tx, r.size.height - 2 * ty}, color);
}

void Canvas::polygon(const Affine& world, const std::vector<Vec2>& points, SDL_Color color) {
    if (points.size() < 3 || color.a == 0) return;
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    for (const auto& p : points) v.push_back(vertex(world, p, color));
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    geometry(nullptr, v, idx);
}

void Canvas::segment(const Affine& world, const Vec2& a, const Vec2& b, float radius, SDL_Color color) {
    Vec2 d = b - a;
    float len = d.length();
    if (len == 0 || color.a == 0) return;
    // At least half a pixel each side so hairlines still show.
    float minLocal = 0.5f / std::max(0.0001f, std::min(pixelScaleX(world), pixelScaleY(world)));
    float h = std::max(radius, minLocal);
    Vec2 n{-d.y / len * h, d.x / len * h};
    polygon(world, {a + n, b + n, b - n, a - n}, color);
}

}  // namespace engine::sdl
