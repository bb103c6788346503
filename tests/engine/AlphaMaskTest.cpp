// Tracing an image stencil's passing pixels into convex pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/AlphaMask.h"

using engine::AlphaMask;
using engine::Vec2;

namespace {

// An RGBA image (four bytes a pixel, rows padded by 12 bytes) whose alpha
// comes from a function of the pixel.
struct Image {
    int width, height;
    size_t stride;
    std::vector<uint8_t> bytes;

    Image(int w, int h, const std::function<uint8_t(int x, int y)>& alpha)
        : width(w), height(h), stride(static_cast<size_t>(w) * 4 + 12), bytes(stride * static_cast<size_t>(h), 77) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4 + 3] = alpha(x, y);
        }
    }
    uint8_t alphaAt(int x, int y) const {
        return bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4 + 3];
    }
    std::optional<std::vector<AlphaMask::Piece>> trace(uint8_t above) const {
        return AlphaMask::trace(bytes.data() + 3, width, height, 4, stride, above);
    }
};

uint8_t inside(bool in) { return in ? 255 : 0; }

TEST(AlphaMaskTest, PiecesHoldExactlyThePixelsThatPass) {
    struct Case {
        const char* what;
        Image image;
        uint8_t above;
        size_t mostPieces;
    } cases[] = {
        {"a rectangle", Image(40, 30, [](int x, int y) { return inside(x >= 5 && x < 35 && y >= 4 && y < 20); }), 0, 1},
        {"everything", Image(16, 9, [](int, int) { return uint8_t(255); }), 0, 1},
        {"nothing", Image(16, 9, [](int, int) { return uint8_t(0); }), 0, 0},
        {"one pixel", Image(16, 9, [](int x, int y) { return inside(x == 7 && y == 3); }), 0, 1},
        // The battle ground's kind of mask: a straight diagonal edge is one piece.
        {"the lower left half", Image(64, 64, [](int x, int y) { return inside(x < y); }), 0, 1},
        {"a shallow slope", Image(200, 50, [](int x, int y) { return inside(x < 4 * y); }), 0, 1},
        {"a steep slope", Image(50, 200, [](int x, int y) { return inside(4 * x > y); }), 0, 1},
        // Round edges take a few pieces, far fewer than their 40 rows.
        {"a disc", Image(48, 48, [](int x, int y) { return inside(std::hypot(x - 23.5, y - 23.5) < 20); }), 0, 20},
        {"a ring",
         Image(48, 48,
               [](int x, int y) {
                   double r = std::hypot(x - 23.5, y - 23.5);
                   return inside(r < 20 && r >= 10);
               }),
         0, 40},
        {"two blocks side by side",
         Image(30, 10, [](int x, int y) { return inside(y >= 2 && y < 8 && (x < 10 || x >= 20)); }), 0, 2},
        // Soft edges: threshold 0 keeps every pixel not fully transparent.
        {"a fade, any alpha", Image(64, 8, [](int x, int) { return uint8_t(x * 4); }), 0, 1},
        {"a fade, above half", Image(64, 8, [](int x, int) { return uint8_t(x * 4); }), 127, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pieces = c.image.trace(c.above);
        ASSERT_TRUE(pieces);
        EXPECT_LE(pieces->size(), c.mostPieces);
        int wrong = 0;
        for (int y = 0; y < c.image.height; ++y) {
            for (int x = 0; x < c.image.width; ++x) {
                bool passes = c.image.alphaAt(x, y) > c.above;
                Vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                wrong += AlphaMask::contains(*pieces, centre) != passes;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Nothing outside the image.
        EXPECT_FALSE(AlphaMask::contains(*pieces, {-0.5f, 0.5f}));
        EXPECT_FALSE(AlphaMask::contains(*pieces, {0.5f, static_cast<float>(c.image.height) + 0.5f}));
    }
}

TEST(AlphaMaskTest, AShapeTooBrokenToTraceIsRefused) {
    // A checkerboard of single pixels: one piece a pixel, far past the limit.
    Image board(160, 160, [](int x, int y) { return inside((x + y) % 2 == 0); });
    EXPECT_FALSE(board.trace(0));
    // No pixels at all is nothing to trace, not a failure.
    EXPECT_TRUE(AlphaMask::trace(nullptr, 0, 0, 4, 0, 0));
}

TEST(AlphaMaskTest, ThresholdsBecomeTheAlphaToBeAbove) {
    struct Case {
        float threshold;
        int above;
    } cases[] = {
        {0, 0}, {0.5f, 127}, {0.2f, 51}, {0.999f, 254}, {1, 255}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AlphaMask::thresholdByte(c.threshold), c.above) << c.threshold;
}

}  // namespace
