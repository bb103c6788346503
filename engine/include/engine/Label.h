#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/TextMetrics.h"

namespace engine {

// A text node laid out with TextMetrics. It wraps at the dimensions' width
// when set, else at the maximum line width when set, else only at "\n".
// Content size: the dimensions where they are set (each of width and height
// on its own), the laid-out text's size otherwise.
class Label : public Node {
public:
    static std::shared_ptr<Label> create();
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                                       float fontSize, const Size& dimensions = {},
                                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // A font file instead of a system font name.
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                                const Size& dimensions = {},
                                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                                TextVAlignment vAlign = TextVAlignment::TOP);
    std::string typeName() const override { return "Label"; }
    std::optional<std::string> textContent() const override { return text_; }

    // Invalid UTF-8 is replaced by U+FFFD.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setSystemFontName(const std::string& name) {
        fontName_ = name;
        ttf_ = false;
    }
    const std::string& getSystemFontName() const { return fontName_; }
    // True when the font name is a font file (createWithTTF).
    bool isTTF() const { return ttf_; }
    void setTTF(bool ttf) { ttf_ = ttf; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setSystemFontSize(float size) { setFontSize(size); }
    float getSystemFontSize() const { return fontSize_; }
    // The glyphs' colour (the node colour tints on top of it).
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // The width lines wrap at; 0 when they do not wrap.
    float getWrapWidth() const { return dimensions_.width > 0 ? dimensions_.width : maxLineWidth_; }

    void setHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        hAlign_ = h;
        vAlign_ = v;
    }

    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = {0, 0, 0, 255}, const Size& offset = {2, -2}, int blur = 0);
    void disableEffect() { effects_ = TextEffects(); }
    bool isOutlineEnabled() const { return effects_.outline; }
    bool isShadowEnabled() const { return effects_.shadow; }
    const TextEffects& getEffects() const { return effects_; }

    // The lines as laid out for the current string, font size and width.
    const TextLayout& getTextLayout() const { return layout_; }
    int getStringNumLines() const { return static_cast<int>(layout_.lines.size()); }

protected:
    Label();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void relayout();
    std::string text_;
    std::string fontName_;
    bool ttf_ = false;
    float fontSize_ = 20;
    Color4B textColor_;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    TextEffects effects_;
    TextLayout layout_;
};

}  // namespace engine
