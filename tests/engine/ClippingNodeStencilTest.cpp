// A clipping node with an image stencil scaled to the screen width, as the
// battle's bottom ground uses: where it clips without a window.

#include <gtest/gtest.h>

#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ClippingNodeStencilTest : public EngineFixture {};

TEST_F(ClippingNodeStencilTest, ScaledImageStencilClipsToItsScaledBox) {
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
    struct Point {
        Vec2 world;
        bool shown;
    } points[] = {
        {{1, 101}, true}, {{639, 470}, true}, {{320, 99}, false}, {{320, 475}, false}, {{641, 200}, false},
    };
    for (const auto& p : points) EXPECT_EQ(clip->isPointVisible(p.world), p.shown) << p.world.x << "," << p.world.y;
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0);
}

}  // namespace
