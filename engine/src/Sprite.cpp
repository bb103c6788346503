/*
 * Looks up images by name in the texture cache on first use and sizes sprites from them. The
 * texture setters end in updateSizeFromImage, where a texture rectangle takes precedence over the
 * image's own size.
 */
#include "engine/Sprite.h"

#include "engine/TextureCache.h"

namespace engine {

// --- TextureHandle ---

const std::shared_ptr<Texture>& TextureHandle::texture() const {
    if (!looked_) {
        // Set before the lookup, so a failed one is remembered and not repeated by this handle.
        looked_ = true;
        if (!name_.empty()) texture_ = TextureCache::getInstance().addImage(name_);
    }
    return texture_;
}

Size TextureHandle::size() const {
    const auto& t = texture();
    if (!t) return {};
    return {static_cast<float>(t->width), static_cast<float>(t->height)};
}

// --- Sprite ---

std::shared_ptr<Sprite> Sprite::create() { return std::shared_ptr<Sprite>(new Sprite()); }

std::shared_ptr<Sprite> Sprite::create(const std::string& imageName) {
    auto s = create();
    s->setTexture(imageName);
    return s;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& imageName, const Rect& textureRect) {
    auto s = create();
    // Set before setTexture, so the size comes from the rectangle without looking up the image.
    s->textureRect_ = textureRect;
    s->setTexture(imageName);
    return s;
}

void Sprite::setTexture(const std::string& imageName) {
    if (imageName == image_.name()) return;
    image_ = TextureHandle(imageName);
    updateSizeFromImage();
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    updateSizeFromImage();
}

void Sprite::clearTextureRect() {
    textureRect_.reset();
    updateSizeFromImage();
}

void Sprite::updateSizeFromImage() {
    if (textureRect_) {
        setContentSize(textureRect_->size);
        return;
    }
    Size s = image_.size();
    // An image without a size leaves the present content size alone.
    if (s.width > 0 || s.height > 0) setContentSize(s);
}

NodePtr Sprite::createCloneInstance() const { return create(); }

void Sprite::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    // Needs a Sprite as target, as createCloneInstance makes.
    auto& t = static_cast<Sprite&>(target);
    t.image_ = image_;
    t.textureRect_ = textureRect_;
    t.flipX_ = flipX_;
    t.flipY_ = flipY_;
}

}  // namespace engine
