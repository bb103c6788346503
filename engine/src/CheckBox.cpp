/*
 * CheckBox is a touchable widget that keeps a selected flag and five texture handles for its
 * background and cross in their various states. The creation overloads funnel into one loader that
 * fills the handles in turn. A completed press flips the flag and then reports the new value to
 * the callback.
 */
#include "engine/CheckBox.h"

namespace engine {

CheckBox::CheckBox() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
}

std::shared_ptr<CheckBox> CheckBox::create() { return std::shared_ptr<CheckBox>(new CheckBox()); }

// The short form passes empty names for the selected background and both disabled images.
std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                           TextureResType resType) {
    return create(background, "", cross, "", "", resType);
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                                           const std::string& cross, const std::string& backgroundDisabled,
                                           const std::string& crossDisabled, TextureResType resType) {
    auto c = create();
    c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, resType);
    return c;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType resType) {
    loadTextureBackGround(background, resType);
    loadTextureBackGroundSelected(backgroundSelected, resType);
    loadTextureFrontCross(cross, resType);
    loadTextureBackGroundDisabled(backgroundDisabled, resType);
    loadTextureFrontCrossDisabled(crossDisabled, resType);
}

namespace {
// Shared by the five loaders: a handle is replaced when the name differs, so loading the same
// image again keeps the existing one.
void load(TextureHandle& h, const std::string& name) {
    if (name != h.name()) h = TextureHandle(name);
}
}  // namespace

// Of the five loaders, this is the one that refreshes the content size; the other four swap their
// image without touching it.
void CheckBox::loadTextureBackGround(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(background_, name);
    updateContentSize();
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(backgroundSelected_, name);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(cross_, name);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(backgroundDisabled_, name);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(crossDisabled_, name);
}

// The flag flips before the callback runs, so a handler that reads the check box sees the new
// state: an unselected box becomes selected and reports SELECTED.
void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    selected_ = !selected_;
    if (callback_) {
        // Calling a local copy keeps the function object alive if the handler replaces or clears
        // callback_ while it runs.
        auto cb = callback_;
        cb(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

NodePtr CheckBox::createCloneInstance() const { return create(); }

// target must be a CheckBox, as createCloneInstance makes it. The flag is assigned directly, so
// copying a selected box fires no event, and callback_ is not copied here.
void CheckBox::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<CheckBox&>(target);
    t.background_ = background_;
    t.backgroundSelected_ = backgroundSelected_;
    t.cross_ = cross_;
    t.backgroundDisabled_ = backgroundDisabled_;
    t.crossDisabled_ = crossDisabled_;
    t.resType_ = resType_;
    t.selected_ = selected_;
    t.zoomScale_ = zoomScale_;
}

}  // namespace engine
