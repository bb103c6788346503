#include "WindowFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

using engine::sdl::FillAllMapping;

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

engine::sdl::WindowOptions WindowFixture::options() const {
    // The tests' own window: the default size, fontconfig's font, no sound.
    // TANK_SOFTWARE_RENDER=1 runs them on SDL's software renderer, as it does the program.
    engine::sdl::WindowOptions o;
    o.width = 360;
    o.height = 640;
    o.title = "window_tests";
    const char* software = std::getenv("TANK_SOFTWARE_RENDER");
    o.softwareRenderer = software && *software && std::string_view(software) != "0";
    o.sound = false;
    return o;
}

void WindowFixture::SetUp() {
    EngineFixture::SetUp();
    std::string whyNot;
    backend_ = engine::sdl::createWindowBackend(options(), &whyNot);
    ASSERT_TRUE(backend_) << "no window could be opened (" << whyNot << "): run the window tests under xvfb-run -a";
    window_ = dynamic_cast<engine::sdl::WindowBackend*>(backend_.get());
    ASSERT_NE(window_, nullptr);
    director().setBackend(backend_);
}

void WindowFixture::TearDown() {
    director().setBackend(nullptr);
    window_ = nullptr;
    backend_.reset();
    EngineFixture::TearDown();
}

Picture WindowFixture::shoot() {
    frame();
    std::string path = (tempDir() / "shot.png").string();
    EXPECT_TRUE(backend_->saveScreenshot(path));
    // TANK_KEEP_SHOTS=DIR keeps every screenshot, named after its test, to look at.
    if (const char* keep = std::getenv("TANK_KEEP_SHOTS"); keep && *keep) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        std::filesystem::copy_file(
            path,
            std::filesystem::path(keep) /
                (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(++shots_) + ".png"),
            std::filesystem::copy_options::overwrite_existing, ec);
    }
    return Picture::load(path);
}

SDL_Rect WindowFixture::pixelRect(const engine::Rect& world) const {
    const FillAllMapping& m = window_->mapping();
    engine::Vec2 tl = m.designToPixel({world.minX(), world.maxY()});
    engine::Vec2 br = m.designToPixel({world.maxX(), world.minY()});
    int x0 = static_cast<int>(std::floor(tl.x)), y0 = static_cast<int>(std::floor(tl.y));
    int x1 = static_cast<int>(std::ceil(br.x)), y1 = static_cast<int>(std::ceil(br.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

void WindowFixture::pushMouse(uint32_t type, const engine::Vec2& design) {
    // Mouse events are in window points.
    FillAllMapping points{director().getVisibleSize(), window_->windowSize()};
    engine::Vec2 p = points.designToPixel(design);
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window_->windowId();
        e.motion.x = static_cast<int>(std::lround(p.x));
        e.motion.y = static_cast<int>(std::lround(p.y));
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = window_->windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(p.x));
        e.button.y = static_cast<int>(std::lround(p.y));
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowFixture::tap(const engine::Vec2& design) {
    pushMouse(SDL_MOUSEBUTTONDOWN, design);
    pushMouse(SDL_MOUSEBUTTONUP, design);
    frame();
}

void WindowFixture::pushKey(SDL_Keycode key, bool repeat) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_->windowId();
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowFixture::pushText(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_->windowId();
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowFixture::pushEditing(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = window_->windowId();
    std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    e.edit.length = 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void WindowFixture::pushWindowEvent(uint8_t event) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->windowId();
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
