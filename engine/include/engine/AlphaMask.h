#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Types.h"

namespace engine {

// The part of an image whose alpha passes a threshold, as convex pieces: the
// shape an image stencil of a ClippingNode lets through.
class AlphaMask {
public:
    // A trapezoid in image pixels (x right, y down): from `top` to `bottom`,
    // with its left and right edges straight between the ends given.
    struct Piece {
        float top = 0, bottom = 0;
        float topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
        bool contains(const Vec2& p) const;
    };

    // Most pieces a mask is traced into; a shape that needs more is refused.
    static constexpr size_t kMostPieces = 4096;

    // Traces the pixels whose alpha is above `above` (0: every pixel not fully
    // transparent). `alpha` points at the first pixel's alpha byte; `step`
    // bytes lead to the next pixel of a row, `stride` bytes to the next row.
    // Runs of rows whose passing spans have edges on straight lines (within
    // less than half a pixel) become one piece, so each pixel's centre is in a
    // piece exactly when the pixel passes. Empty when nothing passes; absent
    // when the shape needs more than kMostPieces pieces.
    static std::optional<std::vector<Piece>> trace(const uint8_t* alpha, int width, int height, size_t step,
                                                   size_t stride, uint8_t above);
    // The `above` value for a ClippingNode alpha threshold in [0, 1).
    static uint8_t thresholdByte(float alphaThreshold);
    static bool contains(const std::vector<Piece>& pieces, const Vec2& p);
};

}  // namespace engine
