/*
 * Button derives its look from the widget's current flags on demand instead of storing a look of
 * its own. The state picks one of three texture handles, with the normal image standing in for a
 * missing pressed or disabled one, and it also decides zoom and greying. Title changes go through
 * one relayout step, which caches the layout and refreshes the content size.
 */
#include "engine/Button.h"

#include "engine/ImageAlpha.h"
#include "engine/TextureCache.h"

namespace engine {

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
}

std::shared_ptr<Button> Button::create() { return std::shared_ptr<Button>(new Button()); }

std::shared_ptr<Button> Button::create(const std::string& normalImage, const std::string& pressedImage,
                                       const std::string& disabledImage, TextureResType resType) {
    auto b = create();
    b->loadTextures(normalImage, pressedImage, disabledImage, resType);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType resType) {
    loadTextureNormal(normal, resType);
    loadTexturePressed(pressed, resType);
    loadTextureDisabled(disabled, resType);
}

// The name check keeps the current handle when the same image is loaded again. Unlike the pressed
// and disabled loaders, this one also refreshes the content size. All three write the same
// resType_, so the last load wins.
void Button::loadTextureNormal(const std::string& name, TextureResType resType) {
    resType_ = resType;
    if (name != normal_.name()) normal_ = TextureHandle(name);
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType resType) {
    resType_ = resType;
    if (name != pressed_.name()) pressed_ = TextureHandle(name);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType resType) {
    resType_ = resType;
    if (name != disabled_.name()) disabled_ = TextureHandle(name);
}

void Button::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    // A nine-sliced image stretches to the size given.
    ignoreContentAdaptWithSize(!enabled);
}

void Button::setTitleText(std::string_view text) {
    title_ = TextMetrics::sanitize(text);
    relayoutTitle();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    relayoutTitle();
}

void Button::relayoutTitle() {
    titleLayout_ = TextMetrics::layout(title_, titleFontSize_);
    updateContentSize();
}

// Disabled or not bright is tested first, so a button that is highlighted and disabled at once
// reports DISABLED.
Button::DisplayState Button::getDisplayState() const {
    if (!isEnabled() || !isBright()) return DisplayState::DISABLED;
    return isHighlighted() ? DisplayState::PRESSED : DisplayState::NORMAL;
}

// Returns a reference to a member, valid as long as the button lives. The result can itself be an
// empty handle when no normal image was loaded.
const TextureHandle& Button::getDisplayedImage() const {
    switch (getDisplayState()) {
        case DisplayState::PRESSED:
            if (!pressed_.empty()) return pressed_;
            break;
        case DisplayState::DISABLED:
            if (!disabled_.empty()) return disabled_;
            break;
        case DisplayState::NORMAL:
            break;
    }
    return normal_;
}

// zoomScale_ is an increment on 1, so 0.1 gives a factor of 1.1 while pressed.
float Button::getDisplayZoom() const {
    return pressedAction_ && getDisplayState() == DisplayState::PRESSED ? 1 + zoomScale_ : 1;
}

bool Button::isDisplayedImageGrey() const { return disabledLookGrey_ && getDisplayState() == DisplayState::DISABLED; }

bool Button::hitTestWorld(const Vec2& world) const {
    if (!Widget::hitTestWorld(world)) return false;
    // Past the box test, the pixel test uses the normal image even while another one is displayed.
    // Nine-sliced buttons and those without a texture accept the whole box, as do images with no
    // alpha data.
    if (!hitByImageAlpha_ || scale9_ || !normal_.texture()) return true;
    auto alpha = ImageAlpha::of(normal_.texture()->fullPath);
    return !alpha || alpha->passes(convertToNodeSpace(world), getContentSize(), std::nullopt, false, false, 0);
}

NodePtr Button::createCloneInstance() const { return create(); }

// The cast relies on target being a Button, which createCloneInstance provides. Fields are
// assigned directly, without the loaders or a relayout, so the cached title layout has to be
// copied along with the text and font size.
void Button::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<Button&>(target);
    t.normal_ = normal_;
    t.pressed_ = pressed_;
    t.disabled_ = disabled_;
    t.resType_ = resType_;
    t.scale9_ = scale9_;
    t.capInsets_ = capInsets_;
    t.title_ = title_;
    t.titleFontSize_ = titleFontSize_;
    t.titleFontName_ = titleFontName_;
    t.titleColor_ = titleColor_;
    t.titleHAlign_ = titleHAlign_;
    t.titleVAlign_ = titleVAlign_;
    t.titleLayout_ = titleLayout_;
    t.pressedAction_ = pressedAction_;
    t.zoomScale_ = zoomScale_;
    t.disabledLookGrey_ = disabledLookGrey_;
    t.hitByImageAlpha_ = hitByImageAlpha_;
}

}  // namespace engine
