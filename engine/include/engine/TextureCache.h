#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// How textures are kept in memory; the small-memory rule picks a 16-bit one.
enum class PixelFormat { RGBA8888, RGBA4444, RGB565 };
const char* pixelFormatName(PixelFormat f);

struct Texture {
    std::string name, fullPath;
    int width = 0, height = 0;
    // Whatever the window backend keeps for drawing (an SDL texture).
    std::any backendData;
    // The cache's default format when the texture was made.
    PixelFormat pixelFormat = PixelFormat::RGBA8888;
};

// Images by name, found through FileUtils and kept until unused. Headless,
// a texture carries the image's size read from its PNG or JPEG header; the
// window backend installs a loader that also makes something drawable.
class TextureCache {
public:
    using PixelFormat = engine::PixelFormat;
    using Loader = std::function<std::shared_ptr<Texture>(const std::string& fullPath)>;

    static TextureCache& getInstance();
    // Back to a fresh state: no textures, no loader, RGBA8888.
    static void resetInstance();

    // The texture for the file the name resolves to, cached by that file's
    // full path. Null when no file is found (logged once a name) or the loader
    // gives none (logged once a file).
    std::shared_ptr<Texture> addImage(const std::string& name);
    // The cached texture for the name, without loading one.
    std::shared_ptr<Texture> getTextureForKey(const std::string& name) const;
    bool isCached(const std::string& name) const;
    size_t textureCount() const;
    // Drops every texture only the cache still holds; returns how many.
    size_t removeUnusedTextures();
    bool removeTextureForKey(const std::string& name);
    void removeAllTextures();

    // Loads an image without holding the frame up; the callback runs on the
    // frame loop with the texture, or null when no file is found or it cannot
    // be loaded. Nothing answers in the frame that asked: a name already
    // cached (or without a file) answers in the next frame; files to load
    // are read one a frame, in the order asked, each answering in the frame
    // that read it (with every other request for the same file). An
    // exception from a callback is reported and swallowed.
    using AsyncCallback = std::function<void(const std::shared_ptr<Texture>& texture)>;
    void addImageAsync(const std::string& name, AsyncCallback callback);
    // Requests not answered yet.
    size_t asyncPendingCount() const;
    // The director runs this at the start of every frame: it answers what
    // was asked before the frame began.
    void runAsyncLoads();

    // Replaces the way a file becomes a texture; an empty function restores
    // the header-only one. The cache fills in name, full path and format, and
    // the size from the header when the loader left it zero.
    void setLoader(Loader loader);

    void setDefaultPixelFormat(PixelFormat f);
    PixelFormat getDefaultPixelFormat() const;

    // Width and height from a PNG (IHDR) or JPEG (SOF) header; absent for other
    // data, or when the header is cut short or implausible.
    static std::optional<std::pair<int, int>> imageSizeFromData(std::string_view data);
    static std::optional<std::pair<int, int>> imageSizeFromFile(const std::string& path);

private:
    TextureCache() = default;
    std::optional<std::string> keyFor(const std::string& name) const;

    mutable std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;  // by full path
    std::set<std::string> missingLogged_;
    std::set<std::string> failedLogged_;
    Loader loader_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    struct AsyncRequest {
        std::string name;
        AsyncCallback callback;
    };
    std::vector<AsyncRequest> async_;
};

}  // namespace engine
