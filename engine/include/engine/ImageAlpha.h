#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

// The alpha channel of a PNG file, read once and kept: what a hit test needs
// to follow the shape an image draws (a clipping node's image stencil, a
// button taking touches only on its picture), headless as in the window.
class ImageAlpha {
public:
    // The file's alpha; null when it is no PNG or cannot be read (logged once
    // a file). Files are kept by full path until clearCache.
    static std::shared_ptr<const ImageAlpha> of(const std::string& fullPath);
    static void clearCache();

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at (x, y), x right and y down from the top left; 0 outside.
    uint8_t at(int x, int y) const;
    // Whether a point of a node's content box (y up) falls on a pixel whose
    // alpha is above `above`, the image (or its rectangle, in pixels from the
    // top left) being stretched over the box and flipped as given.
    bool passes(const Vec2& local, const Size& box, const std::optional<Rect>& rect, bool flipX, bool flipY,
                uint8_t above) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> alpha_;  // row by row from the top
};

}  // namespace engine
