#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace engine {

// Text drawn from a bitmap font (a .fnt file and its page images). Lines end
// at "\n" and start at the left; each character takes the font's kerning
// with the one before it, then sits at its offsets from the pen and moves the
// pen by its advance. A line is the font's line height tall. Its content
// size, with the size ignored (the default), is the widest line (the pen's
// end, or a glyph reaching further) by the lines' height; the glyphs sit at
// the top left of the content box. A character the font lacks is skipped
// (logged once a font); without a font (the file missing or malformed: one
// log line) it shows nothing and has size zero. The pages are looked up in
// the texture cache as a sprite's image is, and drawn the same way.
class TextBMFont : public Widget {
public:
    // A character as placed: where in the node (y up) and from where in its page.
    struct Glyph {
        char32_t id = 0;
        Rect rect;         // in the node's space
        Rect textureRect;  // in the page image, pixels, origin top left
        int page = 0;
    };

    static std::shared_ptr<TextBMFont> create();
    static std::shared_ptr<TextBMFont> create(std::string_view text, const std::string& fntFile);
    std::string typeName() const override { return "TextBMFont"; }
    std::optional<std::string> textContent() const override { return text_; }

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // Invalid UTF-8 is replaced by U+FFFD.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;

    // Null while no font could be read.
    const std::shared_ptr<const BMFont>& getFont() const { return font_; }
    // The glyphs to draw (characters with an empty box, such as spaces, have none).
    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }
    // The image of a page of the font; null for a page it does not have.
    const TextureHandle* getPageImage(int page) const;
    // The laid-out text's size, whatever the content size.
    const Size& getTextSize() const { return textSize_; }

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return textSize_; }

protected:
    TextBMFont();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void relayout();
    std::string fntFile_;
    std::string text_;
    std::shared_ptr<const BMFont> font_;
    std::map<int, TextureHandle> pages_;
    std::vector<Glyph> glyphs_;
    Size textSize_;
};

}  // namespace engine
