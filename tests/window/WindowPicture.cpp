// The screenshots' pixels and the PNG fixtures of both window test programs.
#include <algorithm>
#include <filesystem>

#include "WindowFixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TANK_WINDOW_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TANK_WINDOW_TESTS_ASAN)
// Under the leak checker: libraries SDL opens at run time (X11 extensions, GL
// drivers, sound plugins) stay mapped until the program ends, so what they
// keep in their globals stays reachable instead of being reported from an
// unnamed module. libdbus keeps a read buffer that SDL cannot free.
extern "C" int dlclose(void*) { return 0; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int Picture::countOther(const SDL_Rect& r, uint32_t colour) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) n += at(x, y) != colour;
    }
    return n;
}

int Picture::countWhere(const SDL_Rect& r, bool (*pred)(uint32_t)) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) n += pred(at(x, y));
    }
    return n;
}

std::pair<int, int> Picture::inkColumns(const SDL_Rect& r, uint32_t colour) const {
    int lo = -1, hi = -1;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) {
            if (at(x, y) == colour) continue;
            if (lo < 0 || x < lo) lo = x;
            if (x > hi) hi = x;
        }
    }
    return {lo, hi};
}

Picture Picture::load(const std::string& path) {
    Picture pic;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pic;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    if (!s) return pic;
    pic.width = s->w;
    pic.height = s->h;
    pic.pixels.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) pic.pixels[static_cast<size_t>(y) * s->w + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(s);
    return pic;
}

std::string writePng(const std::filesystem::path& dir, const std::string& name, int w, int h, uint32_t argb, int border,
                     uint32_t borderArgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            bool edge = x < border || y < border || x >= w - border || y >= h - border;
            row[x] = edge ? borderArgb : argb;
        }
    }
    std::filesystem::create_directories((dir / name).parent_path());
    EXPECT_EQ(IMG_SavePNG(s, (dir / name).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return name;
}
