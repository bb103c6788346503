/*
 * Decides whether a touch on an image hits a pixel that is opaque enough. of() reads a PNG once,
 * keeps its alpha channel alone and caches it by path; passes() then maps a point in the drawn box
 * to a pixel and compares its alpha. The cache has no lock, so calls that use it must not overlap.
 */
#include "engine/ImageAlpha.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/Log.h"

namespace engine {

namespace {

// Larger images are not read for a hit test (their boxes are used).
constexpr png_uint_32 kMostPixels = 4096u * 4096u;

std::unordered_map<std::string, std::shared_ptr<const ImageAlpha>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const ImageAlpha>> c;
    return c;
}

}  // namespace

// Returns null for an image that cannot be read or is too large. The null is cached as well, so
// the file is not tried or logged again until clearCache().
std::shared_ptr<const ImageAlpha> ImageAlpha::of(const std::string& fullPath) {
    auto& c = cache();
    if (auto it = c.find(fullPath); it != c.end()) return it->second;
    std::shared_ptr<ImageAlpha> out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, fullPath.c_str())) {
        logf("image {}: its shape cannot be read ({}); its box takes touches", fullPath, image.message);
    } else if (image.width == 0 || image.height == 0 || image.width > kMostPixels / image.height) {
        logf("image {}: {}x{} is too large to read its shape; its box takes touches", fullPath, image.width,
             image.height);
        png_image_free(&image);
    } else {
        // Grey and alpha: two bytes a pixel, the alpha second.
        image.format = PNG_FORMAT_GA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            logf("image {}: its shape cannot be read ({}); its box takes touches", fullPath, image.message);
        } else {
            out = std::make_shared<ImageAlpha>();
            out->width_ = static_cast<int>(image.width);
            out->height_ = static_cast<int>(image.height);
            out->alpha_.resize(pixels.size() / 2);
            for (size_t i = 0; i < out->alpha_.size(); ++i) out->alpha_[i] = pixels[2 * i + 1];
        }
        png_image_free(&image);
    }
    c.emplace(fullPath, out);
    return out;
}

void ImageAlpha::clearCache() { cache().clear(); }

uint8_t ImageAlpha::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return alpha_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// Scales the point from the box to the image, or to the part of it in rect, then flips it. With a
// 100x50 box on a 200x100 image, (25, 10) scales to (50, 20) and becomes pixel (50, 80), because
// local y runs up.
bool ImageAlpha::passes(const Vec2& local, const Size& box, const std::optional<Rect>& rect, bool flipX, bool flipY,
                        uint8_t above) const {
    const float x0 = rect ? rect->minX() : 0, y0 = rect ? rect->minY() : 0;
    const float sw = rect ? rect->size.width : static_cast<float>(width_);
    const float sh = rect ? rect->size.height : static_cast<float>(height_);
    if (!(box.width > 0 && box.height > 0 && sw > 0 && sh > 0)) return false;
    float x = local.x / box.width * sw;
    float y = local.y / box.height * sh;
    if (x < 0 || y < 0 || x > sw || y > sh) return false;
    if (flipX) x = sw - x;
    if (!flipY) y = sh - y;  // image rows run down
    // A point on the far edge belongs to the last pixel.
    const int px = static_cast<int>(std::floor(std::min(x, sw - 0.5f) + x0));
    const int py = static_cast<int>(std::floor(std::min(y, sh - 0.5f) + y0));
    return at(px, py) > above;
}

}  // namespace engine
