#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/TextureCache.h"

namespace engine::sdl {

// Marks a live renderer; images hold it weakly so that a texture is never
// destroyed after the renderer that made it (SDL frees those with it).
struct RendererLife {
    SDL_Renderer* renderer = nullptr;
};

// An image file decoded by SDL2_image, kept in Texture::backendData. The
// pixels stay on the CPU until the first draw makes the renderer's texture
// (then they are dropped; a grey copy or a new renderer reads the file again).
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
    // The texture on this renderer, made on first use; null when the file
    // can no longer be read.
    SDL_Texture* texture(const std::shared_ptr<RendererLife>& life, PixelFormat format, bool grey);

private:
    SdlImage(std::string path, SDL_Surface* surface);
    SDL_Surface* takePixels();
    void dropTextures();

    std::string path_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::weak_ptr<RendererLife> owner_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* grey_ = nullptr;
    bool failed_ = false;
};

// Makes TextureCache decode image files with SDL2_image (kept while any
// window backend lives).
void installTextureLoader();
void releaseTextureLoader();

// The renderer's texture for an engine texture; an engine texture made before
// the loader was installed gets its image attached on first use. Null when
// the image cannot be decoded (logged once).
SDL_Texture* drawableTexture(const std::shared_ptr<Texture>& texture, const std::shared_ptr<RendererLife>& life,
                             bool grey);

}  // namespace engine::sdl
