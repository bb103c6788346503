// An inverted clipping node on screenshots of a real SDL window: its
// children are drawn everywhere but over the stencil's box.

#include "WindowFixture.h"
#include "engine/ClippingNode.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

class WindowHoleTest : public WindowFixture {
protected:
    uint32_t at(const Picture& pic, float x, float y) const {
        SDL_Rect r = pixelRect({x, y, 0, 0});
        return pic.at(r.x, r.y);
    }
};

TEST_F(WindowHoleTest, InvertedStencilCutsItsBoxOutOfTheChildren) {
    // A green image under a red full-screen mask with a 200 x 100 hole centred
    // at (300, 500): the green shows through the hole only.
    auto under = LayerColor::create({0, 255, 0, 255});
    scene()->addChild(under);
    auto clip = ClippingNode::create(Rect(200, 450, 200, 100));
    clip->setInverted(true);
    clip->addChild(LayerColor::create({255, 0, 0, 255}));
    scene()->addChild(clip);

    Picture pic = shoot();
    struct Point {
        float x, y;
        uint32_t colour;
    } points[] = {
        {300, 500, kGreen}, {205, 455, kGreen}, {395, 545, kGreen},  // inside, near each corner
        {195, 500, kRed},   {405, 500, kRed},   {300, 445, kRed},   {300, 555, kRed},
        {20, 20, kRed},     {620, 1100, kRed},  {100, 500, kRed},   {500, 500, kRed},
    };
    for (const auto& p : points) EXPECT_EQ(at(pic, p.x, p.y), p.colour) << p.x << "," << p.y;
    // The hole is exactly the box: its pixels are all green, and the red
    // covers the rest without gaps or doubled bands.
    SDL_Rect hole = pixelRect({202, 452, 196, 96});
    EXPECT_EQ(pic.countOther(hole, kGreen), 0);
    SDL_Rect below = pixelRect({0, 0, 640, 440});
    EXPECT_EQ(pic.countOther(below, kRed), 0);

    // A sprite stencil placed and scaled as a child of the clipping node
    // cuts the same way; the hole follows the node's own place.
    writePng(tempDir(), "white.png", 10, 10, 0xFFFFFFFF);
    auto stencil = Sprite::create((tempDir() / "white.png").string());
    stencil->setPosition({100, 100});
    stencil->setScaleX(8);
    stencil->setScaleY(4);
    clip->setStencil(stencil);
    clip->setPosition({200, 300});
    pic = shoot();
    EXPECT_EQ(at(pic, 300, 400), kGreen);
    EXPECT_EQ(at(pic, 300, 500), kRed) << "the old hole is closed";
    EXPECT_EQ(at(pic, 345, 400), kRed);

    // Not inverted, the same stencil shows the red only inside it.
    clip->setInverted(false);
    pic = shoot();
    EXPECT_EQ(at(pic, 300, 400), kRed);
    EXPECT_EQ(at(pic, 300, 500), kGreen);
}

}  // namespace
