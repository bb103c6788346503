#include "SdlImage.h"

#include <SDL_image.h>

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
SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* src, PixelFormat format, bool grey) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, sdlFormat(format), 0);
    if (!s) return nullptr;
    if (grey || s->format->format != SDL_PIXELFORMAT_ARGB8888) {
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
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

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
    if (owner_.lock()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (grey_) SDL_DestroyTexture(grey_);
    }
    texture_ = grey_ = nullptr;
    owner_.reset();
}

SDL_Surface* SdlImage::takePixels() {
    if (surface_) return surface_;
    if (failed_) return nullptr;
    surface_ = decode(path_);
    if (!surface_) failed_ = true;
    return surface_;
}

SDL_Texture* SdlImage::texture(const std::shared_ptr<RendererLife>& life, PixelFormat format, bool grey) {
    if (!life || !life->renderer) return nullptr;
    if (owner_.lock() != life) {
        dropTextures();
        owner_ = life;
    }
    SDL_Texture*& slot = grey ? grey_ : texture_;
    if (slot) return slot;
    SDL_Surface* s = takePixels();
    if (!s) return nullptr;
    slot = upload(life->renderer, s, format, grey);
    if (!slot) logf("window: cannot make a texture of {}: {}", path_, SDL_GetError());
    // The plain texture is what every frame needs; the pixels go once it is made.
    if (texture_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return slot;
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

SDL_Texture* drawableTexture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<RendererLife>& life,
                             bool grey) {
    if (!texture) return nullptr;
    std::shared_ptr<SdlImage> image;
    if (auto* held = std::any_cast<std::shared_ptr<SdlImage>>(&texture->backendData)) {
        image = *held;
    } else {
        // Known by its header only: decode it now, once (a failure stays an
        // empty image so it is not retried every frame).
        image = SdlImage::load(texture->fullPath);
        texture->backendData = image;
    }
    if (!image) return nullptr;
    return image->texture(life, texture->pixelFormat, grey);
}

}  // namespace engine::sdl
