/*
 * Loads images by name and shares one texture per file, keyed by the resolved full path.
 * addImage() finds the path, asks the loader if one is set, and otherwise makes a texture that has
 * only a size, read from the PNG or JPEG header. Asynchronous requests wait in a queue until
 * runAsyncLoads() serves them and runs their callbacks on the calling thread. One recursive mutex
 * guards the shared state, so methods can call each other while holding it.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace engine {

namespace {

// NeedMore means the bytes are plausible so far but end too early, so a caller with more of the
// file can try again. NotImage is final.
enum class Parse { Found, NeedMore, NotImage };

struct ParseResult {
    Parse status = Parse::NotImage;
    int width = 0, height = 0;
};

// Big-endian, as PNG and JPEG store numbers. Widening before the shift keeps a high first byte out
// of the sign bit of int. The caller must ensure the bytes exist.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t be16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }

ParseResult parsePng(const unsigned char* d, size_t n) {
    // Signature, then the first chunk, which must be IHDR: length 13, type, width, height.
    if (n < 24) return {Parse::NeedMore};
    if (be32(d + 8) != 13 || std::string_view(reinterpret_cast<const char*>(d + 12), 4) != "IHDR") {
        return {Parse::NotImage};
    }
    std::uint32_t w = be32(d + 16), h = be32(d + 20);
    const std::uint32_t maxDim = std::numeric_limits<std::int32_t>::max();
    // Both sizes must be positive and fit an int, or the casts below would not keep the value.
    if (w == 0 || h == 0 || w > maxDim || h > maxDim) return {Parse::NotImage};
    return {Parse::Found, static_cast<int>(w), static_cast<int>(h)};
}

// C4, C8 and CC lie in the same range but are not frame headers: they are Huffman tables, a
// reserved code and arithmetic coding conditions.
bool isStartOfFrame(unsigned char m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

ParseResult parseJpeg(const unsigned char* d, size_t n) {
    // Starts after the two-byte start marker, which parseImage() has already matched.
    size_t pos = 2;
    for (;;) {
        if (pos >= n) return {Parse::NeedMore};
        if (d[pos] != 0xFF) return {Parse::NotImage};
        while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) return {Parse::NeedMore};
        unsigned char marker = d[pos++];
        if (marker == 0x00) return {Parse::NotImage};
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return {Parse::NotImage};  // image data before any frame header
        if (pos + 2 > n) return {Parse::NeedMore};
        size_t len = be16(d + pos);
        // The length counts its own two bytes, so less than 2 is malformed, and 0 would stop the
        // walk from moving past the segment.
        if (len < 2) return {Parse::NotImage};
        if (isStartOfFrame(marker)) {
            // length, precision, height, width
            if (len < 7) return {Parse::NotImage};
            if (pos + 7 > n) return {Parse::NeedMore};
            int h = static_cast<int>(be16(d + pos + 3));
            int w = static_cast<int>(be16(d + pos + 5));
            if (w == 0 || h == 0) return {Parse::NotImage};  // height given later (DNL): not handled
            return {Parse::Found, w, h};
        }
        // pos stands at the length field, so this lands on the next marker: with pos 4 and length
        // 16, it is 20. A jump past the data ends as NeedMore at the loop's top.
        pos += len;
    }
}

ParseResult parseImage(std::string_view data) {
    auto d = reinterpret_cast<const unsigned char*>(data.data());
    size_t n = data.size();
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::equal(pngSig, pngSig + 8, d)) return parsePng(d, n);
    // A short buffer that matches the start of the PNG signature may still become one.
    if (n < 8 && n > 0 && std::equal(d, d + n, pngSig)) return {Parse::NeedMore};
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return parseJpeg(d, n);
    if (n < 2) return {Parse::NeedMore};
    return {Parse::NotImage};
}

}  // namespace

const char* pixelFormatName(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB565:
            return "RGB565";
    }
    return "?";
}

std::optional<std::pair<int, int>> TextureCache::imageSizeFromData(std::string_view data) {
    auto r = parseImage(data);
    // NeedMore counts as failure here, as there is nothing further to read.
    if (r.status != Parse::Found) return std::nullopt;
    return std::make_pair(r.width, r.height);
}

std::optional<std::pair<int, int>> TextureCache::imageSizeFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Headers sit at the start; a JPEG's frame header may follow large metadata,
    // so read on in growing steps while the parse needs more.
    std::string buf;
    size_t want = 64 * 1024;
    const size_t limit = 64u * 1024 * 1024;
    for (;;) {
        size_t have = buf.size();
        buf.resize(want);
        in.read(buf.data() + have, static_cast<std::streamsize>(want - have));
        // Trimmed to what was read, so the parser never sees the zero fill of a short read.
        buf.resize(have + static_cast<size_t>(in.gcount()));
        auto r = parseImage(buf);
        if (r.status == Parse::Found) return std::make_pair(r.width, r.height);
        // The parse comes first, since a small file ends the stream on its first read and may
        // still hold a full header. Steps run 64 KB, 256 KB, 1 MB and so on up to 64 MB.
        if (r.status == Parse::NotImage || !in || want >= limit) return std::nullopt;
        want *= 4;
    }
}

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

void TextureCache::resetInstance() {
    // Emptied in place, so references to the instance stay valid. Textures held elsewhere live on.
    auto& c = getInstance();
    std::lock_guard<std::recursive_mutex> lock(c.mutex_);
    c.textures_.clear();
    c.missingLogged_.clear();
    c.failedLogged_.clear();
    c.loader_ = nullptr;
    c.format_ = PixelFormat::RGBA8888;
    c.async_.clear();
}

std::optional<std::string> TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto full = keyFor(name);
    if (!full) {
        // Logged once per name, though each call looks for the file again.
        if (missingLogged_.insert(name).second) logf("TextureCache: no image file for \"{}\"", name);
        return nullptr;
    }
    if (auto it = textures_.find(*full); it != textures_.end()) return it->second;

    std::shared_ptr<Texture> tex;
    if (loader_) {
        try {
            tex = loader_(*full);
        } catch (const std::exception& e) {
            logf("TextureCache: loader failed on {}: {}", *full, e.what());
            tex = nullptr;
        } catch (...) {
            tex = nullptr;
        }
        // A failure is not cached, so the next call tries the loader again; only this message is
        // limited to once per path.
        if (!tex) {
            if (failedLogged_.insert(*full).second) logf("TextureCache: cannot load image {}", *full);
            return nullptr;
        }
    } else {
        tex = std::make_shared<Texture>();
    }
    tex->name = name;
    // Equal to the map key, which removeTextureForKey() relies on.
    tex->fullPath = *full;
    tex->pixelFormat = format_;
    if (tex->width <= 0 || tex->height <= 0) {
        if (auto size = imageSizeFromFile(*full)) {
            tex->width = size->first;
            tex->height = size->second;
        } else {
            // Cut short, not an image, or an unknown kind: drawn as nothing.
            logf("TextureCache: cannot read the image size of {}", *full);
            // A texture without a size is cached all the same, so the file is not read again on
            // each call.
            tex->width = tex->height = 0;
        }
    }
    textures_.emplace(*full, tex);
    return tex;
}

// Looks up without loading. The resolved path is tried first, then the name a texture was first
// loaded under or its stored path.
std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (auto full = keyFor(name)) {
        if (auto it = textures_.find(*full); it != textures_.end()) return it->second;
    }
    // The file may have gone, or the search paths changed, since it was loaded.
    for (const auto& [path, tex] : textures_) {
        if (tex->name == name || path == name) return tex;
    }
    return nullptr;
}

bool TextureCache::isCached(const std::string& name) const { return getTextureForKey(name) != nullptr; }

size_t TextureCache::textureCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return textures_.size();
}

size_t TextureCache::removeUnusedTextures() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the map holds the texture.
        if (it->second.use_count() == 1) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool TextureCache::removeTextureForKey(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Erased by the texture's own path, as name may have matched only by the scan. Other holders
    // keep their texture, and the next addImage() loads a new one.
    auto tex = getTextureForKey(name);
    return tex && textures_.erase(tex->fullPath) > 0;
}

void TextureCache::removeAllTextures() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    textures_.clear();
    // Forgotten too, so files that are still missing or broken are reported again.
    missingLogged_.clear();
    failedLogged_.clear();
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback callback) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Even a cached image is only queued: the callback waits for runAsyncLoads().
    async_.push_back({name, std::move(callback)});
}

size_t TextureCache::asyncPendingCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return async_.size();
}

void TextureCache::runAsyncLoads() {
    std::vector<AsyncRequest> due;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The queue is taken whole, so requests made by callbacks go into a fresh one and wait for
        // the next call.
        due.swap(async_);
    }
    if (due.empty()) return;
    std::vector<AsyncRequest> waiting;
    bool readOne = false;
    for (auto& r : due) {
        std::shared_ptr<Texture> tex;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex_);
            auto full = keyFor(r.name);
            // With A and B not yet loaded and C cached, A is read, B waits and C is served at
            // once, so callbacks may run out of request order.
            auto it = full ? textures_.find(*full) : textures_.end();
            if (it != textures_.end()) {
                tex = it->second;
            } else if (!full || !readOne) {
                // Reading a file is the slow part: one a frame. A missing
                // file costs nothing and is logged by addImage.
                readOne = readOne || full.has_value();
                tex = addImage(r.name);
            } else {
                waiting.push_back(std::move(r));
                continue;
            }
        }
        // Outside the lock, so a callback does not block other threads from the cache. It gets
        // null when the load failed.
        if (r.callback) runGuarded("texture async callback", [&] { r.callback(tex); });
    }
    if (waiting.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Asked earlier than anything the callbacks asked for: they stay in front.
    waiting.insert(waiting.end(), std::make_move_iterator(async_.begin()), std::make_move_iterator(async_.end()));
    async_ = std::move(waiting);
}

void TextureCache::setLoader(Loader loader) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    loader_ = std::move(loader);
    // A new loader may fail for its own reasons, so its failures are logged afresh. Cached
    // textures stay.
    failedLogged_.clear();
}

void TextureCache::setDefaultPixelFormat(PixelFormat f) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Applies to textures added from now on; cached ones keep their format.
    format_ = f;
}

TextureCache::PixelFormat TextureCache::getDefaultPixelFormat() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return format_;
}

}  // namespace engine
