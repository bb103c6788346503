#pragma once

#include <optional>

#include "engine/Button.h"

namespace engine {

// An image widget. Content size: the image's (or its texture rectangle's)
// when known, else the size given; nine-sliced images use the size given.
class ImageView : public Widget {
public:
    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& imageName,
                                             TextureResType resType = TextureResType::LOCAL);
    std::string typeName() const override { return "ImageView"; }

    void loadTexture(const std::string& imageName, TextureResType resType = TextureResType::LOCAL);
    const std::string& getTextureName() const { return image_.name(); }
    const TextureHandle& getImage() const { return image_; }
    TextureResType getTextureResType() const { return resType_; }
    // Part of the image to show, in image pixels.
    void setTextureRect(const Rect& rect);
    const std::optional<Rect>& getTextureRect() const { return textureRect_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    Size getVirtualRendererSize() const override;

protected:
    ImageView();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    TextureHandle image_;
    TextureResType resType_ = TextureResType::LOCAL;
    std::optional<Rect> textureRect_;
    bool scale9_ = false;
    Rect capInsets_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
