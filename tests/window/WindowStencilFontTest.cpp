// Image stencils with an alpha threshold and bitmap-font text, on
// screenshots of a real SDL window.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "WindowFixture.h"
#include "engine/ClippingNode.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextBMFont.h"

using namespace engine;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;

// A PNG whose pixels (ARGB) come from a function; returns its full path.
std::string writePicture(const std::filesystem::path& dir, const std::string& name, int w, int h,
                         const std::function<uint32_t(int x, int y)>& argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = argb(x, y);
    }
    std::string path = (dir / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
}

class WindowStencilFontTest : public WindowFixture {
protected:
    // The window pixel at a design point.
    uint32_t at(const Picture& pic, float x, float y) const {
        SDL_Rect r = pixelRect({x, y, 0, 0});
        return pic.at(r.x, r.y);
    }
};

TEST_F(WindowStencilFontTest, ImageStencilShowsChildrenOnlyOverItsPixelsThatPassTheThreshold) {
    // The battle's bottom ground mask, in small: 64 x 64, opaque below the
    // diagonal from its top left to its bottom right, faintly visible (alpha
    // 10) in a band above it, transparent elsewhere; anchored at its lower
    // left corner and scaled uniformly to the 640 design width.
    auto maskPixel = [](int x, int y) -> uint32_t {
        if (x < y) return 0xFFFFFFFF;
        if (x < y + 8) return 0x0AFFFFFF;
        return 0x00FFFFFF;
    };
    std::string mask = writePicture(tempDir(), "mask.png", 64, 64, maskPixel);
    auto stencil = Sprite::create(mask);
    stencil->setAnchorPoint({0, 0});
    stencil->setScale(640.0f / 64);
    auto clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    clip->addChild(LayerColor::create({255, 0, 0, 255}));
    scene()->addChild(clip);

    // In design space the mask's opaque half is where x + y < 640, the faint
    // band up to x + y < 720.
    struct Point {
        float x, y;
        bool shown;
    } points[] = {
        {100, 100, true},  {200, 300, true},  {600, 20, true},   {20, 600, true},   {340, 340, true},
        {450, 300, false}, {500, 500, false}, {635, 100, false}, {320, 900, false},
    };
    Picture pic = shoot();
    for (const auto& p : points) {
        EXPECT_EQ(at(pic, p.x, p.y), p.shown ? kRed : kBlack) << p.x << "," << p.y;
    }
    // The share of the box shown is the share of the mask's pixels not fully transparent.
    int passing = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) passing += (maskPixel(x, y) >> 24) > 0;
    }
    SDL_Rect box = pixelRect({0, 0, 640, 640});
    double shown = static_cast<double>(box.w * box.h - pic.countOther(box, kRed)) / (box.w * box.h);
    EXPECT_NEAR(shown, passing / (64.0 * 64), 0.01);

    // Above the band's alpha, the band is cut away too.
    clip->setAlphaThreshold(0.5f);
    pic = shoot();
    EXPECT_EQ(at(pic, 340, 340), kBlack);
    EXPECT_EQ(at(pic, 300, 300), kRed);
    // At 1 every pixel of the stencil counts: its whole box shows.
    clip->setAlphaThreshold(1);
    pic = shoot();
    EXPECT_EQ(at(pic, 500, 500), kRed);
    EXPECT_EQ(at(pic, 320, 900), kBlack);
}

TEST_F(WindowStencilFontTest, BitmapFontTextDrawsEachGlyphFromItsPartOfThePage) {
    // A page with a green "1" block at (0, 0, 20, 30) and a blue "2" block at (20, 0, 22, 30).
    writePicture(tempDir(), "digits.png", 64, 32, [](int x, int y) -> uint32_t {
        if (y >= 30) return 0;
        if (x < 20) return 0xFF00FF00;
        if (x < 42) return 0xFF0000FF;
        return 0;
    });
    const std::string font =
        "common lineHeight=40 base=32\npage id=0 file=\"digits.png\"\n"
        "char id=49 x=0 y=0 width=20 height=30 xoffset=2 yoffset=5 xadvance=24\n"
        "char id=50 x=20 y=0 width=22 height=30 xoffset=1 yoffset=5 xadvance=26\n";
    ASSERT_TRUE(FileUtils::writeFileAtomic((tempDir() / "digits.fnt").string(), font));
    auto text = TextBMFont::create("21", (tempDir() / "digits.fnt").string());
    ASSERT_TRUE(text->getFont());
    text->setAnchorPoint({0, 0});
    text->setPosition(100, 400);
    text->setScale(4);
    scene()->addChild(text);

    Picture pic = shoot();
    // "2" at x 1..23 of the text, "1" at 28..48; both from y 5 to 35.
    EXPECT_EQ(at(pic, 100 + 4 * 12, 400 + 4 * 20), 0x0000FFu);
    EXPECT_EQ(at(pic, 100 + 4 * 38, 400 + 4 * 20), 0x00FF00u);
    EXPECT_EQ(at(pic, 100 + 4 * 25.5f, 400 + 4 * 20), kBlack) << "the gap between the glyphs";
    EXPECT_EQ(at(pic, 100 + 4 * 12, 400 + 4 * 38), kBlack) << "above the glyphs";
    EXPECT_EQ(at(pic, 100 + 4 * 60, 400 + 4 * 20), kBlack) << "past the text";

    // The node's colour and opacity tint it as they do a sprite.
    text->setColor({255, 0, 0});
    pic = shoot();
    EXPECT_EQ(at(pic, 100 + 4 * 38, 400 + 4 * 20), kBlack) << "green times red";
    text->setColor({255, 255, 255});
    text->setOpacity(0);
    pic = shoot();
    SDL_Rect all{0, 0, pic.width, pic.height};
    EXPECT_EQ(pic.countOther(all, kBlack), 0);
}

}  // namespace
