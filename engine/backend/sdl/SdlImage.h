#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "Atlas.h"
#include "engine/TextureCache.h"

namespace engine::sdl {

// Marks a live renderer; images hold it weakly so that a texture is never
// destroyed after the renderer that made it (SDL frees those with it). It
// also holds the renderer's atlas of small pictures and glyphs.
struct RendererLife {
    explicit RendererLife(SDL_Renderer* r);
    SDL_Renderer* renderer = nullptr;
    Atlas atlas;
};

// What an image is drawn from: a texture and the part of it the image is
// (the whole texture, or its place in the atlas).
struct Drawable {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool opaque = false;  // no pixel of the image is transparent

    explicit operator bool() const { return texture != nullptr; }
    // A point of the image (0..1 across, 0..1 down) in the texture.
    float u(float t) const { return u0 + t * (u1 - u0); }
    float v(float t) const { return v0 + t * (v1 - v0); }
};

// An image file decoded by SDL2_image, kept in Texture::backendData. The
// pixels stay on the CPU until the first draw makes the renderer's texture
// (then they are dropped; a grey copy or a new renderer reads the file again).
// Small images go into the renderer's atlas, large ones get textures of their own.
class SdlImage {
public:
    // Largest side accepted: bigger images are refused with a log line.
    static constexpr int kMaxSide = 8192;

    // Null (with a log line) when the file cannot be decoded.
    static std::shared_ptr<SdlImage> load(const std::string& fullPath);
    ~SdlImage();
    SdlImage(const SdlImage&) = delete;
    SdlImage& operator=(const SdlImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The texture on this renderer, made on first use; empty when the file
    // can no longer be read.
    Drawable texture(const std::shared_ptr<RendererLife>& life, PixelFormat format, bool grey);

private:
    struct Variant {
        SDL_Texture* own = nullptr;  // a texture of its own, else a place in the atlas
        Atlas::Slot slot;
        Drawable drawable;
    };
    SdlImage(std::string path, SDL_Surface* surface);
    SDL_Surface* takePixels();
    void dropTextures();

    std::string path_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::weak_ptr<RendererLife> owner_;
    Variant plain_, grey_;
    bool failed_ = false;
};

// Makes TextureCache decode image files with SDL2_image (kept while any
// window backend lives).
void installTextureLoader();
void releaseTextureLoader();

// The renderer's texture for an engine texture; an engine texture made before
// the loader was installed gets its image attached on first use. Empty when
// the image cannot be decoded (logged once). `owner`, when given, receives
// the image the texture belongs to: holding it keeps the texture alive.
Drawable drawableTexture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<RendererLife>& life, bool grey,
                         std::shared_ptr<const SdlImage>* owner = nullptr);

}  // namespace engine::sdl
