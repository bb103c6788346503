#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"

namespace engine {

struct Texture;  // engine/TextureCache.h

// An image by name, with its texture looked up through the texture cache the
// first time it is needed (and kept: holding it keeps the texture in use).
// Without a file behind the name the texture is null and the size zero.
class TextureHandle {
public:
    TextureHandle() = default;
    explicit TextureHandle(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    const std::shared_ptr<Texture>& texture() const;
    // The texture's size in pixels; zero when there is no texture.
    Size size() const;
    void reset() { *this = TextureHandle(); }

private:
    std::string name_;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool looked_ = false;
};

// An image node. Its content size is the texture rectangle's size when one is
// set, else the image's size when the image is found, else whatever size was
// given with setContentSize.
class Sprite : public Node {
public:
    static std::shared_ptr<Sprite> create();
    static std::shared_ptr<Sprite> create(const std::string& imageName);
    static std::shared_ptr<Sprite> create(const std::string& imageName, const Rect& textureRect);
    std::string typeName() const override { return "Sprite"; }

    // An empty name clears the image.
    void setTexture(const std::string& imageName);
    const std::string& getTextureName() const { return image_.name(); }
    // Null while no image file was found for the name.
    const std::shared_ptr<Texture>& getTexture() const { return image_.texture(); }
    const TextureHandle& getTextureHandle() const { return image_; }

    // Part of the image to show, in image pixels (origin top left).
    void setTextureRect(const Rect& rect);
    void clearTextureRect();
    const std::optional<Rect>& getTextureRect() const { return textureRect_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

protected:
    Sprite() { setAnchorPoint({0.5f, 0.5f}); }
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void updateSizeFromImage();
    TextureHandle image_;
    std::optional<Rect> textureRect_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
