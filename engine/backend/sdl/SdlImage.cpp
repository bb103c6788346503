#include "SdlImage.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

std::atomic<int> loaderUsers{0};

SDL_Surface* decode(const std::string& path) {
    // The header first: a file claiming a huge size is refused before any
    // pixel memory is asked for.
    auto dims = TextureCache::imageSizeFromFile(path);
    if (dims && (dims->first > SdlImage::kMaxSide || dims->second > SdlImage::kMaxSide)) {
        logf("window: image {} is {}x{}, larger than {} a side; not loaded", path, dims->first, dims->second,
             SdlImage::kMaxSide);
        return nullptr;
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        logf("window: cannot decode image {}: {}", path, IMG_GetError());
        return nullptr;
    }
    if (s->w <= 0 || s->h <= 0 || s->w > SdlImage::kMaxSide || s->h > SdlImage::kMaxSide) {
        logf("window: image {} has an unusable size {}x{}; not loaded", path, s->w, s->h);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

Uint32 sdlFormat(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA4444:
            return SDL_PIXELFORMAT_RGBA4444;
        case PixelFormat::RGB565:
            return SDL_PIXELFORMAT_RGB565;
        case PixelFormat::RGBA8888:
            break;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// Pixels in the texture format asked for (16-bit formats lose precision
// as they would on a small device), then back to 32 bits with luma only
// when grey.
SDL_Surface* converted(SDL_Surface* src, PixelFormat format, bool grey) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, sdlFormat(format), 0);
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return nullptr;
        s = argb;
    }
    if (grey && SDL_LockSurface(s) == 0) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                Uint32 p = row[x];
                Uint32 a = p >> 24, rr = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                Uint32 l = (299 * rr + 587 * g + 114 * b + 500) / 1000;
                row[x] = (a << 24) | (l << 16) | (l << 8) | l;
            }
        }
        SDL_UnlockSurface(s);
    }
    return s;
}

// Whether every pixel of a locked ARGB8888 surface is opaque: such an image
// hides what it is drawn over.
bool isOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// The renderer's atlas: a page holds the icons, buttons, bars and text of a
// screen or two; pictures wider or taller than half a page (maps) have
// textures of their own.
constexpr int kAtlasSide = 2048;
constexpr size_t kAtlasPages = 4;

// The page side: smaller where the renderer cannot make textures that large.
int atlasSide(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    int side = kAtlasSide;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

}  // namespace

RendererLife::RendererLife(SDL_Renderer* r) : renderer(r), atlas(r, atlasSide(r), kAtlasPages, atlasSide(r) / 2) {}

std::shared_ptr<SdlImage> SdlImage::load(const std::string& fullPath) {
    SDL_Surface* s = decode(fullPath);
    if (!s) return nullptr;
    return std::shared_ptr<SdlImage>(new SdlImage(fullPath, s));
}

SdlImage::SdlImage(std::string path, SDL_Surface* surface)
    : path_(std::move(path)), surface_(surface), width_(surface->w), height_(surface->h) {}

SdlImage::~SdlImage() {
    dropTextures();
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlImage::dropTextures() {
    // Textures of a renderer already gone were freed with it.
    if (auto life = owner_.lock()) {
        for (Variant* v : {&plain_, &grey_}) {
            if (v->own) SDL_DestroyTexture(v->own);
            life->atlas.release(v->slot);
        }
    }
    plain_ = grey_ = Variant{};
    owner_.reset();
}

SDL_Surface* SdlImage::takePixels() {
    if (surface_) return surface_;
    if (failed_) return nullptr;
    surface_ = decode(path_);
    if (!surface_) failed_ = true;
    return surface_;
}

Drawable SdlImage::texture(const std::shared_ptr<RendererLife>& life, PixelFormat format, bool grey) {
    if (!life || !life->renderer) return {};
    if (owner_.lock() != life) {
        dropTextures();
        owner_ = life;
    }
    Variant& variant = grey ? grey_ : plain_;
    if (variant.drawable) return variant.drawable;
    SDL_Surface* pixels = takePixels();
    if (!pixels) return {};
    SDL_Surface* s = converted(pixels, format, grey);
    bool opaque = false;
    if (s && SDL_LockSurface(s) == 0) {
        opaque = isOpaque(s);
        variant.slot = life->atlas.add(s->pixels, s->pitch, s->w, s->h, Atlas::Border::CopyEdges);
        SDL_UnlockSurface(s);
    }
    if (variant.slot) {
        const float side = static_cast<float>(life->atlas.side());
        const SDL_Rect& r = variant.slot.rect;
        variant.drawable = {life->atlas.texture(variant.slot.page), static_cast<float>(r.x) / side,
                            static_cast<float>(r.y) / side, static_cast<float>(r.x + r.w) / side,
                            static_cast<float>(r.y + r.h) / side};
    } else if (s) {
        // Too large for the atlas, or no room left in it.
        variant.own = SDL_CreateTextureFromSurface(life->renderer, s);
        if (variant.own) {
            SDL_SetTextureBlendMode(variant.own, SDL_BLENDMODE_BLEND);
            variant.drawable = {variant.own, 0, 0, 1, 1};
        }
    }
    if (s) SDL_FreeSurface(s);
    variant.drawable.opaque = opaque && variant.drawable;
    if (!variant.drawable) logf("window: cannot make a texture of {}: {}", path_, SDL_GetError());
    // The plain texture is what every frame needs; the pixels go once it is made.
    if (plain_.drawable) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return variant.drawable;
}

void installTextureLoader() {
    if (loaderUsers.fetch_add(1) > 0) return;
    TextureCache::getInstance().setLoader([](const std::string& fullPath) -> std::shared_ptr<Texture> {
        auto image = SdlImage::load(fullPath);
        if (!image) return nullptr;
        auto t = std::make_shared<Texture>();
        t->width = image->width();
        t->height = image->height();
        t->backendData = image;
        return t;
    });
}

void releaseTextureLoader() {
    if (loaderUsers.fetch_sub(1) == 1) TextureCache::getInstance().setLoader({});
}

Drawable drawableTexture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<RendererLife>& life, bool grey,
                         std::shared_ptr<const SdlImage>* owner) {
    if (!texture) return {};
    std::shared_ptr<SdlImage> image;
    if (auto* held = std::any_cast<std::shared_ptr<SdlImage>>(&texture->backendData)) {
        image = *held;
    } else {
        // Known by its header only: decode it now, once (a failure stays an
        // empty image so it is not retried every frame).
        image = SdlImage::load(texture->fullPath);
        texture->backendData = image;
    }
    if (!image) return {};
    Drawable d = image->texture(life, texture->pixelFormat, grey);
    if (owner && d) *owner = image;
    return d;
}

}  // namespace engine::sdl
