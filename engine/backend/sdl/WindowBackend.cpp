#include "engine/sdl/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Canvas.h"
#include "SceneRenderer.h"
#include "SdlImage.h"
#include "TextRenderer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/TextField.h"

namespace engine::sdl {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's drivers that draw into memory only: nothing reaches a screen.
bool showsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// The window's clear colour: what shows where the scene draws nothing.
constexpr SDL_Color kBackground{0, 0, 0, 255};

// A frame whose changes cover more than this share of the window (in per
// cent) is drawn whole: drawing into the kept copy and showing it costs more.
constexpr long kMostInPart = 40;

}  // namespace

void quitSdlWhenIdle() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

struct WindowBackend::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // A copy of the window's pixels, kept so that a frame where a little
    // changed draws only that part again: the window's own buffer is not
    // kept from one frame to the next. Made when first needed, at the
    // drawable size; also where a screenshot is read from.
    SDL_Texture* kept = nullptr;
    int keptWidth = 0, keptHeight = 0;
    bool keptFailed = false;
    // The kept copy holds the last frame recorded.
    bool keptCurrent = false;
    bool frameDrawn = false;
    // The window must be drawn at the next frame even when the scene shows
    // what it showed (the window was uncovered, resized, or its renderer lost
    // what it had).
    bool redraw = true;
    uint64_t atlasGeneration = 0;
    std::vector<SDL_Rect> damage;
    WindowBackend::FrameCounts counts;
    std::shared_ptr<RendererLife> life;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<SceneRenderer> scene;
    bool videoStarted = false;
    bool ttf = false;
    bool loader = false;
    std::string inputFieldRect;  // last text input rectangle set, to set it only on change

    ~Impl() {
        scene.reset();
        // The last frame's images go before the renderer they were made on.
        canvas.reset();
        text.reset();
        if (loader) releaseTextureLoader();
        // Images still cached see the renderer gone and leave its textures alone.
        life.reset();
        if (kept) SDL_DestroyTexture(kept);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ttf) TTF_Quit();
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        quitSdlWhenIdle();
    }

    // The kept copy at this size; null when the renderer cannot draw into a
    // texture (then every frame is drawn whole, and screenshots are read
    // from the window's buffer before it is shown).
    SDL_Texture* keptAt(int w, int h) {
        if (kept && w == keptWidth && h == keptHeight) return kept;
        if (keptFailed && w == keptWidth && h == keptHeight) return nullptr;
        if (kept) SDL_DestroyTexture(kept);
        kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        keptWidth = w;
        keptHeight = h;
        keptCurrent = false;
        keptFailed = kept == nullptr;
        if (kept) {
            // Copied pixel for pixel: no blending, no filtering.
            SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(kept, SDL_ScaleModeNearest);
        } else {
            logf("window: cannot make a {}x{} texture to draw into ({}); every frame is drawn whole", w, h,
                 SDL_GetError());
        }
        return kept;
    }

    // The kept copy to the window, shown.
    void showKept() {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderCopy(renderer, kept, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

Size fitWindow(Size usable, Size design) {
    // Room for the title bar, which the usable area still counts.
    constexpr float kTitleBar = 40;
    constexpr float kSmallest = 64;
    const float room = usable.height - kTitleBar;
    if (design.width <= 0 || design.height <= 0 || usable.width < kSmallest || room < kSmallest) return {360, 640};
    float h = std::min(design.height, room);
    float w = h * design.width / design.height;
    if (w > usable.width) {
        w = usable.width;
        h = w * design.height / design.width;
    }
    return {std::round(w), std::round(h)};
}

std::shared_ptr<Backend> createWindowBackend(const WindowOptions& options, std::string* whyNot) {
    // Returning null lets Impl's destructor close what was opened and let SDL go.
    auto fail = [&](const std::string& why) -> std::shared_ptr<Backend> {
        if (whyNot) {
            *whyNot = why;
        } else {
            logf("window: {}", why);
        }
        return nullptr;
    };
    // SDL_VIDEODRIVER (the environment or the hint) names the driver wanted;
    // whatever it names is tried, a screen or not.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool driverAsked = asked && *asked;
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
    // Without either SDL would go on to a console or an offscreen driver.
    if (!driverAsked && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
#endif
    auto impl = std::make_unique<WindowBackend::Impl>();
    impl->options = options;
    // A click that focuses the window also counts as a tap; the input
    // method's own candidate window is shown where it has one.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Scaled images and glyphs are filtered, not point sampled (thin strokes
    // would drop out at small sizes).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's pixels go to the window as they are: SDL would
    // otherwise pass them through a GL texture, a second whole-window draw
    // where GL itself runs in software (Mesa under Xvfb). The environment's
    // SDL_FRAMEBUFFER_ACCELERATION still decides when set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Mesa's software GL (llvmpipe, what Xvfb offers) splits each frame over a
    // thread per core; for a window this small handing the work over costs
    // more CPU than it saves (a whole city frame: a fifth of a frame's time on
    // one thread, a quarter on two, more on more). One, unless the
    // environment says otherwise; other GL drivers do not read it.
    setenv("LP_NUM_THREADS", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(fmt::format("no display ({})", SDL_GetError()));
    }
    impl->videoStarted = true;
    // SDL falls back to drawing into memory when no real driver starts: that
    // costs a software renderer's time and shows nothing.
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driverAsked && showsNothing(driver)) {
        return fail(
            fmt::format("no display (SDL could start only its {0} driver, which shows nothing; "
                        "SDL_VIDEODRIVER={0} uses it anyway)",
                        driver));
    }
    int w = std::clamp(options.width, 64, 8192), h = std::clamp(options.height, 64, 8192);
    if (options.fitDisplay) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const Size fitted = fitWindow({static_cast<float>(usable.w), static_cast<float>(usable.h)});
            w = static_cast<int>(fitted.width);
            h = static_cast<int>(fitted.height);
        } else {
            logf("window: the display's size is unknown ({}); {}x{} points", SDL_GetError(), w, h);
        }
    }
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) return fail(fmt::format("cannot open a window ({})", SDL_GetError()));
    if (!options.softwareRenderer) {
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!impl->renderer) logf("window: no accelerated renderer ({}); drawing in software", SDL_GetError());
    }
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) return fail(fmt::format("cannot draw in the window ({})", SDL_GetError()));
    // SDL starts with text input on: it is on only while a text field is focused.
    SDL_StopTextInput();
    if (TTF_Init() == 0) {
        impl->ttf = true;
    } else {
        logf("window: SDL_ttf cannot start ({}); text is drawn as boxes", TTF_GetError());
    }
    int imgFlags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(imgFlags) & imgFlags) != imgFlags) logf("window: SDL_image lacks PNG or JPEG ({})", IMG_GetError());
    impl->life = std::make_shared<RendererLife>(impl->renderer);
    impl->canvas = std::make_unique<Canvas>(impl->renderer);
    impl->text = std::make_unique<TextRenderer>(impl->renderer, impl->life->atlas, options.fontPath, options.fontIndex,
                                                impl->ttf);
    impl->scene = std::make_unique<SceneRenderer>(*impl->canvas, *impl->text, impl->life);
    impl->canvas->setAtlas(&impl->life->atlas);
    installTextureLoader();
    impl->loader = true;

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(impl->renderer, &dw, &dh);
    logf("window: {}x{} points, {}x{} pixels, renderer {}, font {}", w, h, dw, dh, info.name ? info.name : "?",
         impl->text->hasFont() ? impl->text->fontPath() : std::string("none"));

    auto backend = std::shared_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
    if (options.sound) Audio::getInstance().setBackend(createAudioBackend());
    return backend;
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() {
    if (textInput_) SDL_StopTextInput();
}

uint32_t WindowBackend::windowId() const { return SDL_GetWindowID(impl_->window); }

Size WindowBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size WindowBackend::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

const std::string& WindowBackend::fontPath() const { return impl_->text->fontPath(); }

void WindowBackend::pollInput(Director& director) {
    pumpAudioEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(director, &e);
    updateTextInput();
}

void WindowBackend::handleEvent(Director& director, const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    const uint32_t id = windowId();
    auto& touches = director.getTouchDispatcher();
    // Mouse positions are in window points; the design fills the window.
    auto toDesign = [&](int x, int y) {
        FillAllMapping points{director.getVisibleSize(), windowSize()};
        return points.pixelToDesign({static_cast<float>(x), static_cast<float>(y)});
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Textures drawn into lost what they held.
            impl_->redraw = true;
            impl_->keptCurrent = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id) break;
            // Uncovered, shown, resized, moved to another screen: what the
            // window showed may be gone, so the next frame is drawn whole.
            impl_->redraw = true;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!foreground_) {
                        foreground_ = true;
                        runGuarded("foreground", [&] { director.dispatchForeground(true); });
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (mouseDown_) {
                        mouseDown_ = false;
                        runGuarded("touch", [&] { touches.touchCancelled(0); });
                    }
                    if (foreground_) {
                        foreground_ = false;
                        runGuarded("background", [&] { director.dispatchForeground(false); });
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) runGuarded("touch", [&] { touches.touchCancelled(0); });
            mouseDown_ = true;
            runGuarded("touch", [&] { touches.touchBegan(0, toDesign(e.button.x, e.button.y)); });
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.windowID != id || !mouseDown_) break;
            runGuarded("touch", [&] { touches.touchMoved(0, toDesign(e.motion.x, e.motion.y)); });
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            runGuarded("touch", [&] { touches.touchEnded(0, toDesign(e.button.x, e.button.y)); });
            break;
        case SDL_MOUSEWHEEL: {
            // A desktop has no pinch: the wheel zooms what lies under the pointer.
            if (e.wheel.windowID != id) break;
            float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            int x = e.wheel.mouseX, y = e.wheel.mouseY;
#else
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
#endif
            runGuarded("mouse wheel", [&] { director.dispatchMouseWheel(toDesign(x, y), steps); });
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.windowID != id) break;
            SDL_Keycode key = e.key.keysym.sym;
            auto field = TextField::getFocused();
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (!e.key.repeat) runGuarded("back key", [&] { director.dispatchBackKey(); });
            } else if (key == SDLK_BACKSPACE && field && composition_.empty()) {
                runGuarded("text input", [&] { field->deleteBackward(); });
            } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && field && composition_.empty()) {
                if (!e.key.repeat) runGuarded("text input", [&] { field->detachWithIME(); });
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (e.text.windowID != id) break;
            composition_.clear();
            if (auto field = TextField::getFocused()) {
                std::string typed(e.text.text);
                runGuarded("text input", [&] { field->insertText(typed); });
            }
            break;
        }
        case SDL_TEXTEDITING:
            if (e.edit.windowID != id) break;
            composition_ = TextField::getFocused() ? TextMetrics::sanitize(e.edit.text) : std::string();
            break;
        default:
            break;
    }
}

void WindowBackend::updateTextInput() {
    auto field = TextField::getFocused();
    bool want = field && field->isRunning();
    if (want && !textInput_) {
        SDL_StartTextInput();
        textInput_ = true;
    } else if (!want && textInput_) {
        SDL_StopTextInput();
        textInput_ = false;
        impl_->inputFieldRect.clear();
    }
    if (!want) {
        composition_.clear();
        return;
    }
    // Tell the input method where the field is, for its candidate window.
    Rect box = field->getWorldBoundingBox();
    FillAllMapping points{Director::getInstance().getVisibleSize(), windowSize()};
    Vec2 tl = points.designToPixel({box.minX(), box.maxY()});
    Vec2 br = points.designToPixel({box.maxX(), box.minY()});
    if (!std::isfinite(tl.x + tl.y + br.x + br.y)) return;
    SDL_Rect r{static_cast<int>(std::clamp(tl.x, -1e6f, 1e6f)), static_cast<int>(std::clamp(tl.y, -1e6f, 1e6f)),
               static_cast<int>(std::clamp(br.x - tl.x, 0.0f, 1e6f)),
               static_cast<int>(std::clamp(br.y - tl.y, 0.0f, 1e6f))};
    std::string key = fmt::format("{},{},{},{}", r.x, r.y, r.w, r.h);
    if (key != impl_->inputFieldRect) {
        SDL_SetTextInputRect(&r);
        impl_->inputFieldRect = key;
    }
}

void WindowBackend::render(Director& director) {
    Impl& m = *impl_;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;  // minimised
    mapping_ = {director.getVisibleSize(), {static_cast<float>(w), static_cast<float>(h)}};
    // The frame is recorded first and drawn only where it differs from the
    // last one: a screen where nothing moves costs the walk of its tree.
    m.text->beginFrame();
    m.canvas->begin(mapping_, w, h);
    m.scene->setComposition(composition_);
    // Drawing reads the tree only; an exception from a node's accessor is
    // reported and the frame still reaches the screen.
    runGuarded("draw", [&] { m.scene->draw(director); });
    const bool changed = m.canvas->end();
    const DrawList& frame = m.canvas->last();
    ++m.counts.recorded;
    m.counts.glyphsRasterised = m.text->glyphsRasterised();
    m.frameDrawn = true;
    // Glyphs drawn again into other places of the atlas: the pixels kept are
    // no longer those the last frame's draws would give.
    bool whole = false;
    if (m.text->atlasGeneration() != m.atlasGeneration) {
        m.atlasGeneration = m.text->atlasGeneration();
        m.keptCurrent = false;
        whole = true;
    }
    const bool windowLost = m.redraw;
    m.redraw = false;
    if (!changed && !whole) {
        if (!windowLost) return;
        // The same frame, but the window lost it.
        if (m.keptCurrent) {
            ++m.counts.shown;
            m.showKept();
            return;
        }
        whole = true;
    }
    // When what changed is a small part of the window, that part is drawn
    // again over the kept copy, which then goes to the window; else the frame
    // is drawn whole, straight into the window.
    if (!whole) {
        frame.damage(m.canvas->previous(), m.damage);
        long area = 0;
        for (const SDL_Rect& r : m.damage) area += static_cast<long>(r.w) * r.h;
        whole = area * 100 > static_cast<long>(w) * h * kMostInPart || !m.keptAt(w, h);
    }
    if (whole) {
        ++m.counts.drawnWhole;
        m.counts.runsDrawnWhole += frame.runs.size();
        for (const auto& item : frame.items) {
            m.counts.pixelsDrawnWhole += static_cast<uint64_t>((item.x1 - item.x0) * (item.y1 - item.y0));
        }
        m.keptCurrent = false;
        SDL_SetRenderTarget(m.renderer, nullptr);
        frame.draw(m.renderer, kBackground);
        SDL_RenderPresent(m.renderer);
        return;
    }
    ++m.counts.drawnInPart;
    SDL_SetRenderTarget(m.renderer, m.kept);
    if (m.keptCurrent) {
        for (const SDL_Rect& r : m.damage) frame.draw(m.renderer, kBackground, &r);
    } else {
        // The copy is older than the last frame: it is made whole once.
        frame.draw(m.renderer, kBackground);
        m.keptCurrent = true;
    }
    m.showKept();
}

const WindowBackend::FrameCounts& WindowBackend::frameCounts() const { return impl_->counts; }

bool WindowBackend::saveScreenshot(const std::string& path) {
    Impl& m = *impl_;
    if (!m.frameDrawn) {
        logf("window: no frame drawn yet; no screenshot written to {}", path);
        return false;
    }
    const DrawList& frame = m.canvas->last();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        logf("window: no memory for a screenshot: {}", SDL_GetError());
        return false;
    }
    // Read from the kept copy, made from the last frame when it is older.
    // Without one the last frame is drawn again into the window's buffer and
    // read from there (it is not shown).
    SDL_Texture* kept = m.keptAt(frame.width, frame.height);
    SDL_SetRenderTarget(m.renderer, kept);
    if (!kept || !m.keptCurrent) frame.draw(m.renderer, kBackground);
    if (kept) m.keptCurrent = true;
    int read = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
    SDL_SetRenderTarget(m.renderer, nullptr);
    if (read != 0) {
        logf("window: cannot read the frame back: {}", SDL_GetError());
        SDL_FreeSurface(s);
        return false;
    }
    // Written beside the target and renamed over it: a reader never sees half a file.
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string partial = path + ".part";
    bool ok = IMG_SavePNG(s, partial.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        logf("window: cannot write the screenshot {}: {}", path, IMG_GetError());
        std::filesystem::remove(partial, ec);
        return false;
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        logf("window: cannot write the screenshot {}: {}", path, ec.message());
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace engine::sdl
