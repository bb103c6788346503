/*
 * Turns a string, a font size and an optional text area into a line layout. Setters that change
 * the text, the font size, the area or the sizing mode end in relayout(), which wraps to the width
 * given by getWrapWidth() and then calls updateContentSize(). Outline and shadow settings are only
 * stored and leave the layout alone.
 */
#include "engine/Text.h"

namespace engine {

Text::Text() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
}

std::shared_ptr<Text> Text::create() { return std::shared_ptr<Text>(new Text()); }

std::shared_ptr<Text> Text::create(std::string_view text, const std::string& fontName, float fontSize) {
    auto t = create();
    // Set directly, so that setString() lays out once with both in place.
    t->fontName_ = fontName;
    t->fontSize_ = fontSize;
    t->setString(text);
    return t;
}

void Text::setString(std::string_view text) {
    text_ = TextMetrics::sanitize(text);
    relayout();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Text::setTextAreaSize(const Size& size) {
    area_ = size;
    relayout();
}

void Text::enableOutline(const Color4B& color, int size) {
    effects_.outline = true;
    effects_.outlineColor = color;
    effects_.outlineSize = size;
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    effects_.shadow = true;
    effects_.shadowColor = color;
    effects_.shadowOffset = offset;
    effects_.shadowBlur = blur;
}

float Text::getWrapWidth() const {
    // An area 200 wide wraps at 200. Without one, a fixed content size wraps at its custom width.
    // Zero means no wrapping.
    if (area_.width > 0) return area_.width;
    if (!isIgnoreContentAdaptWithSize()) return getCustomSize().width;
    return 0;
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (!isIgnoreContentAdaptWithSize()) relayout();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    relayout();
}

Size Text::getVirtualRendererSize() const {
    Size s = layout_.size;
    // Each axis is overridden on its own: a 200 by 0 area over a 150 by 48 layout gives 200 by 48.
    if (area_.width > 0) s.width = area_.width;
    if (area_.height > 0) s.height = area_.height;
    return s;
}

void Text::relayout() {
    layout_ = TextMetrics::layout(text_, fontSize_, getWrapWidth());
    updateContentSize();
}

NodePtr Text::createCloneInstance() const { return create(); }

void Text::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<Text&>(target);
    t.text_ = text_;
    t.fontName_ = fontName_;
    t.fontSize_ = fontSize_;
    t.textColor_ = textColor_;
    t.area_ = area_;
    t.hAlign_ = hAlign_;
    t.vAlign_ = vAlign_;
    t.effects_ = effects_;
    // Copied as well, so the clone needs no relayout here.
    t.layout_ = layout_;
}

}  // namespace engine
