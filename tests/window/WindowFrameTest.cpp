// How frames reach the window: a frame that changes nothing is not drawn, a
// small change is drawn over a kept copy of the window and gives the very
// pixels a whole drawing gives, text is rasterised once, and draws hidden
// under opaque pictures are left out without changing what shows.

#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr uint32_t kBlack = 0x000000;

class WindowFrameTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        FileUtils::getInstance().addSearchPath(tempDir().string());
    }
    uint64_t drawn() const { return window_->frameCounts().drawnWhole + window_->frameCounts().drawnInPart; }
    uint32_t at(const Picture& pic, Vec2 design) const {
        Vec2 p = window_->mapping().designToPixel(design);
        return pic.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // A screen of some of everything: a background, pictures, text.
    void busyScreen() {
        scene()->addChild(LayerColor::create({30, 60, 90, 255}));
        const auto icon = writePng(tempDir(), "img/icon.png", 48, 48, 0xC0FFA000, 4, 0xFF202020);
        for (int i = 0; i < 12; ++i) {
            auto s = Sprite::create(icon);
            s->setPosition(80 + 160 * static_cast<float>(i % 4), 300 + 200 * static_cast<float>(i / 4));
            s->setRotation(static_cast<float>(i * 15));
            scene()->addChild(s);
            auto l = Label::createWithSystemFont("图标 " + std::to_string(i), "", 24);
            l->setPosition(s->getPosition() + Vec2{0, -50});
            scene()->addChild(l);
        }
    }
};

TEST_F(WindowFrameTest, AFrameThatChangesNothingIsNotDrawn) {
    busyScreen();
    auto mover = LayerColor::create({255, 0, 0, 255}, 40, 40);
    mover->setPosition(300, 100);
    scene()->addChild(mover);
    Picture first = shoot();
    const uint64_t after = drawn();
    const uint64_t recorded = window().frameCounts().recorded;
    EXPECT_GE(after, 1u);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(drawn(), after) << "frames that show what the last one showed are drawn again";
    EXPECT_EQ(window().frameCounts().recorded, recorded + 10) << "every frame is still recorded";
    // A screenshot after them is still the frame shown.
    Picture still = shoot();
    EXPECT_EQ(still.pixels, first.pixels);

    mover->setPositionX(320);
    frame();
    EXPECT_EQ(drawn(), after + 1) << "a change is drawn";
    // The window uncovered: shown again, not drawn again.
    const uint64_t shown = window().frameCounts().shown;
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    frame();
    EXPECT_EQ(drawn(), after + 1);
    EXPECT_EQ(window().frameCounts().shown, shown + 1);
}

TEST_F(WindowFrameTest, ASmallChangeDrawnInPartGivesThePixelsOfAWholeDrawing) {
    busyScreen();
    // A panel as large as the window: showing or hiding it changes everything.
    auto cover = LayerColor::create({0, 0, 0, 80});
    scene()->addChild(cover);
    auto mover = LayerColor::create({255, 0, 0, 255}, 40, 40);
    mover->setPosition(300, 100);
    scene()->addChild(mover);
    auto label = Label::createWithSystemFont("旧", "", 30);
    label->setPosition(500, 150);
    scene()->addChild(label);
    shoot();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a box moves", [&] { mover->setPosition(340, 120); }},
        {"a text changes", [&] { label->setString("新的字"); }},
        {"a box turns over a picture", [&] { mover->setRotation(30); }},
        {"a box leaves", [&] { mover->setVisible(false); }},
        {"a box comes back", [&] { mover->setVisible(true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t inPart = window().frameCounts().drawnInPart;
        step.change();
        Picture partial = shoot();
        ASSERT_EQ(window().frameCounts().drawnInPart, inPart + 1) << "not drawn in part";
        // The same frame drawn whole: hide the cover and show it again (each
        // is drawn whole), so the screenshot draws the frame anew.
        cover->setVisible(false);
        frame();
        cover->setVisible(true);
        frame();
        Picture whole = shoot();
        ASSERT_EQ(partial.width, whole.width);
        int differ = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) differ += partial.pixels[i] != whole.pixels[i];
        EXPECT_EQ(differ, 0) << "pixels differ from the whole drawing";
    }
}

TEST_F(WindowFrameTest, TextIsRasterisedOnce) {
    auto label = Label::createWithSystemFont("坦克 tank", "", 30);
    label->setPosition(320, 568);
    scene()->addChild(label);
    frame();
    const uint64_t first = window().frameCounts().glyphsRasterised;
    // 坦, 克, t, a, n, k: the space draws nothing.
    EXPECT_EQ(first, 6u);
    for (int i = 0; i < 20; ++i) {
        label->setPositionX(300 + static_cast<float>(i));
        frame();
    }
    EXPECT_EQ(window().frameCounts().glyphsRasterised, first) << "moving text rasterises it again";
    label->setString("坦克 tanks");  // "s" is new
    frame();
    EXPECT_EQ(window().frameCounts().glyphsRasterised, first + 1);
    label->setString("坦克 tank");
    frame();
    EXPECT_EQ(window().frameCounts().glyphsRasterised, first + 1) << "a text shown before is rasterised again";
    // Another size is another rasterisation of each glyph.
    label->setSystemFontSize(40);
    frame();
    EXPECT_EQ(window().frameCounts().glyphsRasterised, first + 1 + 6);
}

TEST_F(WindowFrameTest, WhatOpaquePicturesHideIsLeftOutWithoutChangingWhatShows) {
    const auto opaque = writePng(tempDir(), "img/opaque.png", 100, 100, 0xFF00FF00);
    const auto seeThrough = writePng(tempDir(), "img/glass.png", 100, 100, 0x8000FF00);
    // Each case: a 200 x 200 fill of its colour, then a picture over its left
    // half, 100 x 200 (scaled), as the case says; the point checked in the
    // covered half shows the colour given (or a mix when -1).
    struct Case {
        const char* what;
        std::string image;
        uint8_t opacity;
        bool clipped;  // the picture inside a clipping panel that cuts its top half off
        Color4B fill;
        int coveredTop;     // 0xRRGGBB at the top of the covered half, or -1: a mix of both
        int coveredBottom;  // at its bottom
    };
    const std::vector<Case> cases = {
        {"an opaque picture hides the fill", opaque, 255, false, {255, 0, 0, 255}, 0x00FF00, 0x00FF00},
        {"a see-through picture shows it", seeThrough, 255, false, {0, 0, 255, 255}, -1, -1},
        {"an opaque picture drawn half transparent shows it", opaque, 128, false, {255, 255, 0, 255}, -1, -1},
        {"a clipped picture hides only what shows of it", opaque, 255, true, {255, 0, 255, 255}, 0xFF00FF, 0x00FF00},
    };
    std::vector<NodePtr> fills;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Vec2 at{60 + 300 * static_cast<float>(i % 2), 700 - 300 * static_cast<float>(i / 2)};
        auto fill = LayerColor::create(c.fill, 200, 200);
        fill->setPosition(at);
        scene()->addChild(fill);
        fills.push_back(fill);
        auto picture = ImageView::create(c.image);
        picture->ignoreContentAdaptWithSize(false);
        picture->setContentSize({100, 200});
        picture->setAnchorPoint({0, 0});
        picture->setOpacity(c.opacity);
        if (c.clipped) {
            auto panel = Layout::create();
            panel->setClippingEnabled(true);
            panel->setContentSize({100, 100});
            panel->setPosition(at);
            panel->addChild(picture);
            scene()->addChild(panel);
        } else {
            picture->setPosition(at);
            scene()->addChild(picture);
        }
    }
    // Then a row of small tiles of one picture, drawn together: each of them
    // still where it stands once the hidden draws are left out.
    const auto tile = writePng(tempDir(), "img/tile.png", 20, 20, 0xFF00FFFF);
    std::vector<NodePtr> tiles;
    for (int i = 0; i < 6; ++i) {
        auto t = Sprite::create(tile);
        t->setPosition(80 + 90 * static_cast<float>(i), 150);
        t->setScale(2);
        scene()->addChild(t);
        tiles.push_back(t);
    }
    Picture pic = shoot();
    for (const auto& t : tiles) {
        EXPECT_EQ(at(pic, t->getPosition()), 0x00FFFFu) << "tile at " << t->getPositionX();
        EXPECT_EQ(at(pic, t->getPosition() + Vec2{30, 0}), kBlack);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const Vec2 origin = fills[i]->getPosition();
        const uint32_t fillColour = (uint32_t{c.fill.r} << 16) | (uint32_t{c.fill.g} << 8) | c.fill.b;
        EXPECT_EQ(at(pic, origin + Vec2{150, 100}), fillColour) << "the half no picture covers";
        auto check = [&](Vec2 point, int expected) {
            uint32_t p = at(pic, point);
            if (expected >= 0) {
                EXPECT_EQ(p, static_cast<uint32_t>(expected));
            } else {
                EXPECT_NE(p, fillColour) << "the picture is not drawn";
                EXPECT_NE(p, 0x00FF00u) << "the fill does not show through";
                EXPECT_NE(p, kBlack);
            }
        };
        check(origin + Vec2{50, 180}, c.coveredTop);
        check(origin + Vec2{50, 20}, c.coveredBottom);
    }
}

}  // namespace
