/*
 * Shows an image, or a part of it, as a widget. Its natural size is that of the texture rectangle
 * if one is set, otherwise that of the whole image, and changes to either ask the base class to
 * update the content size.
 */
#include "engine/ImageView.h"

namespace engine {

ImageView::ImageView() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
}

std::shared_ptr<ImageView> ImageView::create() { return std::shared_ptr<ImageView>(new ImageView()); }

std::shared_ptr<ImageView> ImageView::create(const std::string& imageName, TextureResType resType) {
    auto v = create();
    v->loadTexture(imageName, resType);
    return v;
}

void ImageView::loadTexture(const std::string& imageName, TextureResType resType) {
    resType_ = resType;
    if (imageName != image_.name()) image_ = TextureHandle(imageName);
    // Runs even when the name is unchanged. A rectangle set earlier stays in force for the new
    // image.
    updateContentSize();
}

void ImageView::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    updateContentSize();
}

void ImageView::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    // A nine-patch image is meant to be stretched, so it stops following the image's natural size.
    ignoreContentAdaptWithSize(!enabled);
}

Size ImageView::getVirtualRendererSize() const {
    if (textureRect_) return textureRect_->size;
    return image_.size();
}

NodePtr ImageView::createCloneInstance() const { return create(); }

void ImageView::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    // The target must be an ImageView, as createCloneInstance() makes it; the cast does not check.
    auto& t = static_cast<ImageView&>(target);
    t.image_ = image_;
    t.resType_ = resType_;
    t.textureRect_ = textureRect_;
    t.scale9_ = scale9_;
    t.capInsets_ = capInsets_;
    t.flipX_ = flipX_;
    t.flipY_ = flipY_;
}

}  // namespace engine
