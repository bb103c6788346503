/*
 * Keeps the settings of a progress bar: its image, a fill percentage held between 0 and 100, and
 * scale-9 stretching, which decides whether the bar's size follows the image.
 */
#include "engine/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

LoadingBar::LoadingBar() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
}

std::shared_ptr<LoadingBar> LoadingBar::create() { return std::shared_ptr<LoadingBar>(new LoadingBar()); }

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& imageName, float percent) {
    return create(imageName, TextureResType::LOCAL, percent);
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& imageName, TextureResType resType, float percent) {
    auto b = create();
    b->loadTexture(imageName, resType);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& imageName, TextureResType resType) {
    resType_ = resType;
    // The same name keeps the current handle, but the size is still updated below.
    if (imageName != image_.name()) image_ = TextureHandle(imageName);
    updateContentSize();
}

void LoadingBar::setPercent(float percent) {
    // NaN must go first: its comparisons are false, so clamp would return it unchanged. Otherwise
    // 130 becomes 100 and -5 becomes 0.
    if (std::isnan(percent)) percent = 0;
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    ignoreContentAdaptWithSize(!enabled);
}

NodePtr LoadingBar::createCloneInstance() const { return create(); }

void LoadingBar::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    // The unchecked cast relies on the target coming from createCloneInstance() of this type or a
    // derived one.
    auto& t = static_cast<LoadingBar&>(target);
    t.image_ = image_;
    t.resType_ = resType_;
    t.percent_ = percent_;
    t.direction_ = direction_;
    t.scale9_ = scale9_;
    t.capInsets_ = capInsets_;
}

}  // namespace engine
