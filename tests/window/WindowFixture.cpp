/*
 * Runs each test against a real SDL window attached to the director, and lets it act on that
 * window and look at the result. Input helpers turn design points into SDL events that wait in
 * SDL's queue until a frame reads them; screenshots go the other way, from a drawn frame through a
 * PNG to pixels. Both directions need the window that SetUp opens, and the backend stays attached
 * to the director until TearDown.
 */
#include "WindowFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "WindowDisplay.h"

using engine::sdl::FillAllMapping;

engine::sdl::WindowOptions WindowFixture::options() const {
    // The tests' own window: the default size, fontconfig's font, no sound.
    // TANK_SOFTWARE_RENDER=1 runs them on SDL's software renderer, as it does the program.
    engine::sdl::WindowOptions o;
    o.width = 360;
    o.height = 640;
    o.title = "window_tests";
    const char* software = std::getenv("TANK_SOFTWARE_RENDER");
    // Unset, empty and "0" all leave the software renderer off; any other value turns it on.
    o.softwareRenderer = software && *software && std::string_view(software) != "0";
    o.sound = false;
    return o;
}

void WindowFixture::SetUp() {
    EngineFixture::SetUp();
    // A fatal assertion only returns from SetUp, but googletest then skips the test body and still
    // runs TearDown, which therefore has to cope with a null window_.
    ASSERT_EQ(windowDisplayProblem(), "") << "the test program's display connection";
    std::string whyNot;
    backend_ = engine::sdl::createWindowBackend(options(), &whyNot);
    ASSERT_TRUE(backend_) << "no window could be opened on the display the program holds: " << whyNot;
    // window_ is a borrowed view of the object backend_ owns, kept for the calls the general
    // Backend type lacks.
    window_ = dynamic_cast<engine::sdl::WindowBackend*>(backend_.get());
    ASSERT_NE(window_, nullptr);
    director().setBackend(backend_);
}

void WindowFixture::TearDown() {
    // The director lets go of the backend first, and window_ is cleared before the reset that may
    // destroy what it points at.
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
        // Errors land in ec and are ignored, so a failed copy never fails a test. The shot number
        // starts at 1 for each test, as each gets a new fixture object.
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
    // Design y runs up and pixel y runs down, so the top left pixel comes from minX and maxY.
    engine::Vec2 tl = m.designToPixel({world.minX(), world.maxY()});
    engine::Vec2 br = m.designToPixel({world.maxX(), world.minY()});
    // Rounds outwards so partly covered pixels count: edges at 10.4 and 20.2 give x 10 and width
    // 11.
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
        // The left button is reported as held, so a motion reads as a drag.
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
    // The copy stops one byte short of the zeroed buffer, so the text stays terminated; longer
    // text is cut.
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
