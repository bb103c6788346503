#pragma once

#include "engine/TextMetrics.h"
#include "engine/Widget.h"

namespace engine {

// A text widget laid out with TextMetrics. With a text area set it wraps at
// the area's width and its content size is the area (a zero area height takes
// the laid-out height); otherwise its content size is the laid-out text's
// (or, with the size not ignored, the size given, wrapping at its width).
class Text : public Widget {
public:
    static std::shared_ptr<Text> create();
    static std::shared_ptr<Text> create(std::string_view text, const std::string& fontName, float fontSize);
    std::string typeName() const override { return "Text"; }
    std::optional<std::string> textContent() const override { return text_; }

    // Invalid UTF-8 is replaced by U+FFFD.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return TextMetrics::length(text_); }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return area_; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }

    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = {0, 0, 0, 255}, const Size& offset = {2, -2}, int blur = 0);
    void disableEffect() { effects_ = TextEffects(); }
    const TextEffects& getEffects() const { return effects_; }

    const TextLayout& getTextLayout() const { return layout_; }
    // The width lines wrap at; 0 when they do not wrap.
    float getWrapWidth() const;

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;

protected:
    Text();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void relayout();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 20;
    Color4B textColor_;
    Size area_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    TextEffects effects_;
    TextLayout layout_;
};

}  // namespace engine
