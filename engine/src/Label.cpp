/*
 * Holds a text with its font, alignment and effects, and keeps the content size in step with the
 * measured text. Setters that affect the measurement store their value and call relayout(), which
 * wraps and measures the text and then sets the size.
 */
#include "engine/Label.h"

namespace engine {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    relayout();
}

std::shared_ptr<Label> Label::create() { return std::shared_ptr<Label>(new Label()); }

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                                   const Size& dimensions, TextHAlignment hAlign,
                                                   TextVAlignment vAlign) {
    auto l = create();
    l->fontName_ = fontName;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    // The fields above are assigned directly so that this call, coming last, measures once with
    // everything in place.
    l->setString(text);
    return l;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The font file is stored in fontName_, and ttf_ records that it is a file.
    auto l = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    l->ttf_ = true;
    return l;
}

void Label::setString(std::string_view text) {
    text_ = TextMetrics::sanitize(text);
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = width;
    relayout();
}

// Effects do not run relayout(), so an outline or shadow adds nothing to the content size.
void Label::enableOutline(const Color4B& color, int size) {
    effects_.outline = true;
    effects_.outlineColor = color;
    effects_.outlineSize = size;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    effects_.shadow = true;
    effects_.shadowColor = color;
    effects_.shadowOffset = offset;
    effects_.shadowBlur = blur;
}

void Label::relayout() {
    layout_ = TextMetrics::layout(text_, fontSize_, getWrapWidth());
    Size s = layout_.size;
    // A dimension above zero replaces the measured one on its own axis. Text measuring 80x20 with
    // dimensions 100x0 gives a content size of 100x20.
    if (dimensions_.width > 0) s.width = dimensions_.width;
    if (dimensions_.height > 0) s.height = dimensions_.height;
    setContentSize(s);
}

NodePtr Label::createCloneInstance() const { return create(); }

void Label::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    auto& t = static_cast<Label&>(target);
    t.text_ = text_;
    t.fontName_ = fontName_;
    t.ttf_ = ttf_;
    t.fontSize_ = fontSize_;
    t.textColor_ = textColor_;
    t.dimensions_ = dimensions_;
    t.maxLineWidth_ = maxLineWidth_;
    t.hAlign_ = hAlign_;
    t.vAlign_ = vAlign_;
    t.effects_ = effects_;
    // Copied along with the text and settings it was measured from, so nothing is measured again
    // here.
    t.layout_ = layout_;
}

}  // namespace engine
