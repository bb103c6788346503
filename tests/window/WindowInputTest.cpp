// Input through the window: real SDL events pushed into SDL's queue reach
// touches, the back key, focus events and the focused text field.

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "WindowFixture.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "engine/TextField.h"

using namespace engine;

namespace {

class WindowInputTest : public WindowFixture {
protected:
    std::shared_ptr<Button> button(const Vec2& centre, int* clicks) {
        auto b = Button::create();
        b->setContentSize({200, 100});
        b->setPosition(centre);
        b->setAnchorPoint({0.5f, 0.5f});
        b->addClickEventListener([clicks](Widget*) { ++*clicks; });
        scene()->addChild(b);
        return b;
    }
    // A wheel turn with the pointer over a design point.
    void pushWheel(const Vec2& design, float notches, bool flipped = false) {
        sdl::FillAllMapping points{director().getVisibleSize(), window().windowSize()};
        Vec2 p = points.designToPixel(design);
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window().windowId();
        e.wheel.y = static_cast<Sint32>(std::lround(notches));
        e.wheel.preciseY = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = static_cast<Sint32>(std::lround(p.x));
        e.wheel.mouseY = static_cast<Sint32>(std::lround(p.y));
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(WindowInputTest, MouseButtonsTapButtonsInDesignCoordinates) {
    int top = 0, bottom = 0;
    button({320, 950}, &top);
    button({320, 200}, &bottom);
    frame();

    struct Step {
        const char* what;
        Vec2 down, up;
        int top, bottom;  // clicks expected after the step, in total
    };
    const Step steps[] = {
        {"tap the upper button (y is up)", {320, 950}, {320, 950}, 1, 0},
        {"tap the lower button", {300, 210}, {300, 210}, 1, 1},
        {"tap between them", {320, 568}, {320, 568}, 1, 1},
        {"press on the upper one, let go off it", {320, 950}, {320, 600}, 1, 1},
        {"tap near the upper one's corner", {415, 995}, {415, 995}, 2, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        pushMouse(SDL_MOUSEBUTTONDOWN, s.down);
        pushMouse(SDL_MOUSEMOTION, s.up);
        pushMouse(SDL_MOUSEBUTTONUP, s.up);
        frame();
        EXPECT_EQ(top, s.top);
        EXPECT_EQ(bottom, s.bottom);
    }
}

// A desktop has no pinch: the wheel zooms the scroll view under the pointer
// about the pointer.
TEST_F(WindowInputTest, MouseWheelZoomsTheMapUnderThePointer) {
    auto map = ScrollView::create();
    map->setAnchorPoint({0, 0});
    map->setPosition(0, 126);
    map->setDirection(ScrollView::Direction::BOTH);
    map->setContentSize({640, 1010});
    map->setInnerContainerSize({1186, 1174});
    map->setMaxZoomScale(1.5f);
    map->jumpToPercentBothDirection({50, 50});
    scene()->addChild(map);
    frame();

    const Vec2 pointer{200, 700};
    // The window is smaller than the design: the pointer lands on whole
    // window points, within two design points of where it was asked.
    const Vec2 under = map->getInnerContainer()->convertToNodeSpace(pointer);
    auto seen = [&] { return map->getInnerContainer()->convertToWorldSpace(under); };

    pushWheel(pointer, 1);
    frame();
    EXPECT_NEAR(map->getZoomScale(), 1.1f, 1e-4f);
    EXPECT_NEAR(seen().x, pointer.x, 2.5f);
    EXPECT_NEAR(seen().y, pointer.y, 2.5f);

    pushWheel(pointer, 1, /*flipped=*/true);  // "natural" scrolling: the other way
    frame();
    EXPECT_NEAR(map->getZoomScale(), 1, 1e-4f);

    pushWheel({320, 60}, 3);  // below the map
    frame();
    EXPECT_NEAR(map->getZoomScale(), 1, 1e-4f);
}

TEST_F(WindowInputTest, EscapeIsTheBackKey) {
    int backs = 0;
    director().getEvents().addEventListener(kEventKeyBack, [&](const Event&) { ++backs; });
    pushKey(SDLK_ESCAPE);
    frame();
    EXPECT_EQ(backs, 1);
    pushKey(SDLK_ESCAPE, /*repeat=*/true);  // held down: one press
    pushKey(SDLK_a);
    frame();
    EXPECT_EQ(backs, 1);
    pushKey(SDLK_AC_BACK);
    frame();
    EXPECT_EQ(backs, 2);
}

TEST_F(WindowInputTest, FocusChangesAreBackgroundAndForeground) {
    std::vector<std::string> seen;
    auto& events = director().getEvents();
    events.addEventListener(kEventEnterBackground, [&](const Event&) { seen.push_back("background"); });
    events.addEventListener(kEventEnterForeground, [&](const Event&) { seen.push_back("foreground"); });
    frame();
    seen.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    // The X server may move the focus for real meanwhile: what holds is that a
    // change is told once and the pushed ones were told in order.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "background");
    EXPECT_EQ(seen[1], "foreground");
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "told twice";
}

TEST_F(WindowInputTest, LosingFocusCancelsATouchUnderWay) {
    int clicks = 0;
    button({320, 568}, &clicks);
    frame();
    pushMouse(SDL_MOUSEBUTTONDOWN, {320, 568});
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, {320, 568});
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(director().getTouchDispatcher().isTracking(0));
}

TEST_F(WindowInputTest, TypingReachesTheFocusedField) {
    auto field = TextField::create("账号", "", 30);
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize({400, 60});
    field->setAnchorPoint({0.5f, 0.5f});
    field->setPosition(320, 600);
    scene()->addChild(field);
    frame();
    EXPECT_FALSE(window().isTextInputActive());

    // Typing with no field focused goes nowhere.
    pushText("x");
    frame();
    EXPECT_EQ(field->getString(), "");

    tap({320, 600});
    ASSERT_EQ(TextField::getFocused(), field);
    frame();
    EXPECT_TRUE(window().isTextInputActive());
    EXPECT_TRUE(SDL_IsTextInputActive());

    pushText("AB");
    frame();
    ASSERT_EQ(field->getString(), "AB");
    Picture before = shoot();

    // The input method composes first: shown after the text, not typed yet.
    pushEditing("坦克");
    frame();
    EXPECT_EQ(window().compositionText(), "坦克");
    EXPECT_EQ(field->getString(), "AB");
    Picture composing = shoot();
    SDL_Rect box = pixelBox(*field);
    float textEnd = field->getWorldBoundingBox().minX() + field->getTextLayout().lines.back().width;
    SDL_Rect after = pixelRect({textEnd + 4, field->getWorldBoundingBox().minY(), 60, 60});
    after.h = box.h;
    EXPECT_GT(composing.countOther(after, 0), before.countOther(after, 0) + 40) << "composition not shown";

    pushText("坦克");
    pushKey(SDLK_BACKSPACE);
    frame();
    EXPECT_EQ(field->getString(), "AB坦");
    EXPECT_EQ(window().compositionText(), "");

    pushKey(SDLK_RETURN);
    frame();
    EXPECT_FALSE(field->isAttachedWithIME());
    frame();
    EXPECT_FALSE(window().isTextInputActive());
    EXPECT_FALSE(SDL_IsTextInputActive());
    pushText("C");
    frame();
    EXPECT_EQ(field->getString(), "AB坦");
}

}  // namespace
