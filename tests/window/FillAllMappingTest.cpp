/*
 * Checks the mapping that stretches a design over a drawable of a different aspect, scaling width
 * and height separately: known design points are compared with their pixels, points are sent there
 * and back, and empty sizes are tried on either side.
 */
#include <gtest/gtest.h>

#include "engine/sdl/WindowBackend.h"

using engine::Size;
using engine::Vec2;
using engine::sdl::FillAllMapping;

namespace {

TEST(FillAllMapping, StretchesTheDesignOverTheWholeDrawableAtAnyAspect) {
    const Size drawables[] = {{360, 640}, {720, 1280}, {1242, 2688}, {800, 600}, {300, 1136}};
    for (const Size& px : drawables) {
        SCOPED_TRACE(testing::Message() << px.width << "x" << px.height);
        FillAllMapping m{{640, 1136}, px};
        // The design's corners are the drawable's corners (y flips).
        EXPECT_EQ(m.designToPixel({0, 0}), Vec2(0, px.height));
        EXPECT_EQ(m.designToPixel({640, 1136}), Vec2(px.width, 0));
        Vec2 c = m.designToPixel({320, 568});
        EXPECT_FLOAT_EQ(c.x, px.width / 2);
        EXPECT_FLOAT_EQ(c.y, px.height / 2);
        for (Vec2 p : {Vec2(0, 0), Vec2(12.5f, 1000), Vec2(639, 1)}) {
            Vec2 back = m.pixelToDesign(m.designToPixel(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
}

// A zero drawable gives a zero scale, which the way back would divide by; a zero design would be
// the divisor of the scale itself. Both must come out as zero.
TEST(FillAllMapping, AnEmptyDrawableMapsNothingAndDividesByNothing) {
    FillAllMapping m{{640, 1136}, {0, 0}};
    EXPECT_EQ(m.pixelToDesign({10, 10}), Vec2(0, 0));
    FillAllMapping none{{0, 0}, {360, 640}};
    EXPECT_EQ(none.scaleX(), 0);
    EXPECT_EQ(none.pixelToDesign({10, 10}), Vec2(0, 0));
}

}  // namespace
