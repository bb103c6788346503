// A clipping node with an image stencil scaled to the screen width, as the
// battle's bottom ground uses: where it clips without a window.

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ClippingNodeStencilTest : public EngineFixture {};

TEST_F(ClippingNodeStencilTest, ScaledImageStencilClipsToItsScaledPicture) {
    // A 48 x 28 picture of the bundle, anchored at its lower left corner and
    // scaled uniformly to the 640 design width: 640 x 373.33.
    auto stencil = Sprite::create("res/updatecsd/progress_fill.png");
    ASSERT_EQ(stencil->getContentSize(), Size(48, 28));
    stencil->setAnchorPoint({0, 0});
    stencil->setScale(640.0f / 48);
    auto clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0);
    auto holder = Node::create();
    holder->setPosition(0, 100);  // the clipping node's own place moves the box
    holder->addChild(clip);
    scene()->addChild(holder);

    auto box = clip->getStencilWorldRect();
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->minX(), 0, 1e-3);
    EXPECT_NEAR(box->minY(), 100, 1e-3);
    EXPECT_NEAR(box->size.width, 640, 1e-3);
    EXPECT_NEAR(box->size.height, 28 * 640.0 / 48, 1e-3);
    // The picture is a bar with rounded ends: its corner pixels are
    // transparent, so those corners of the box are clipped away too.
    struct Point {
        Vec2 world;
        bool shown;
    } points[] = {
        {{1, 250}, true},    {{639, 250}, true}, {{320, 101}, true},  {{320, 472}, true},  {{1, 101}, false},
        {{639, 470}, false}, {{320, 99}, false}, {{320, 475}, false}, {{641, 200}, false},
    };
    for (const auto& p : points) EXPECT_EQ(clip->isPointVisible(p.world), p.shown) << p.world.x << "," << p.world.y;
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0);
}

TEST_F(ClippingNodeStencilTest, TouchesFollowTheImageStencilsPixelsBelowAThresholdOfOne) {
    // The same rounded bar at its own size: 48 x 28 at (100, 100).
    auto make = [this](float threshold) {
        auto stencil = Sprite::create("res/updatecsd/progress_fill.png");
        stencil->setAnchorPoint({0, 0});
        auto clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setPosition(100, 100);
        auto button = Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize({48, 28});
        button->setAnchorPoint({0, 0});
        clip->addChild(button);
        scene()->addChild(clip);
        return button;
    };
    auto byPixels = make(0);
    auto byBox = make(1);
    frame();
    struct Point {
        Vec2 world;
        bool onPicture;
    } points[] = {{{100.5f, 100.5f}, false}, {{147.5f, 127.5f}, false}, {{101, 114}, true}, {{124, 114}, true}};
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << p.world.x << "," << p.world.y);
        EXPECT_EQ(byPixels->acceptsTouchAt(p.world), p.onPicture) << "threshold 0: the pixels decide";
        EXPECT_TRUE(byBox->acceptsTouchAt(p.world)) << "threshold 1: the box decides";
    }
}

}  // namespace
