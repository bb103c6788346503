/*
 * Places the characters of a string as rectangles cut from the page images of a bitmap font.
 * relayout() rebuilds the glyph list and the text size from the current font and string, and the
 * setters end in it. Page images are kept as texture handles by page id, so a glyph's page number
 * leads to its image through getPageImage().
 */
#include "engine/TextBMFont.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/TextMetrics.h"

namespace engine {

TextBMFont::TextBMFont() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
}

std::shared_ptr<TextBMFont> TextBMFont::create() { return std::shared_ptr<TextBMFont>(new TextBMFont()); }

std::shared_ptr<TextBMFont> TextBMFont::create(std::string_view text, const std::string& fntFile) {
    auto t = create();
    // Stored without a layout, since setFntFile() ends in one.
    t->text_ = TextMetrics::sanitize(text);
    t->setFntFile(fntFile);
    return t;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    // An empty path leaves no font, and relayout() then yields no glyphs.
    font_ = fntFile.empty() ? nullptr : BMFont::load(fntFile);
    pages_.clear();
    if (font_) {
        for (const auto& [id, image] : font_->getPages()) {
            // Looked up now, as a sprite's image is: the page stays in use while shown.
            pages_[id] = TextureHandle(image);
            pages_[id].texture();
        }
    }
    relayout();
}

void TextBMFont::setString(std::string_view text) {
    text_ = TextMetrics::sanitize(text);
    relayout();
}

size_t TextBMFont::getStringLength() const { return TextMetrics::length(text_); }

const TextureHandle* TextBMFont::getPageImage(int page) const {
    // The pointer refers into pages_, so it must not be kept across setFntFile(), which clears the
    // map.
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : &it->second;
}

void TextBMFont::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    relayout();
}

void TextBMFont::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    relayout();
}

void TextBMFont::relayout() {
    glyphs_.clear();
    textSize_ = {};
    if (font_ && !text_.empty()) {
        const float lineHeight = font_->getLineHeight();
        std::u32string chars = TextMetrics::decode(text_);
        // Placed from a top edge at 0, y up; moved into the box below.
        float pen = 0, widest = 0, lineWidth = 0, top = 0;
        int lines = 1;
        char32_t previous = 0;
        for (char32_t c : chars) {
            if (c == U'\n') {
                widest = std::max(widest, lineWidth);
                pen = lineWidth = 0;
                top -= lineHeight;
                ++lines;
                // No kerning pair spans a line break.
                previous = 0;
                continue;
            }
            if (c == U'\r') continue;
            const BMFont::Glyph* g = font_->glyph(c);
            if (!g) {
                if (font_->firstMiss(c)) {
                    logf("TextBMFont: {} has no character U+{:04X}; skipped", fntFile_, static_cast<uint32_t>(c));
                }
                // previous stays as it was, so kerning pairs the characters on either side of the
                // skipped one.
                continue;
            }
            if (previous) pen += font_->kerning(previous, c);
            previous = c;
            // A glyph without area adds no rectangle but still moves the pen.
            if (g->rect.size.width > 0 && g->rect.size.height > 0) {
                // yoffset counts down from the line's top: with top 0, yoffset 4 and height 10,
                // the rectangle's lower edge is at -14.
                Rect at(pen + g->xoffset, top - g->yoffset - g->rect.size.height, g->rect.size.width,
                        g->rect.size.height);
                glyphs_.push_back({c, at, g->rect, g->page});
                // A glyph may reach past its advance, so the line takes the larger of its right
                // edge and the pen.
                lineWidth = std::max(lineWidth, at.maxX());
            }
            pen += g->xadvance;
            lineWidth = std::max(lineWidth, pen);
        }
        widest = std::max(widest, lineWidth);
        textSize_ = {widest, lineHeight * static_cast<float>(lines)};
    }
    updateContentSize();
    // The text's top left at the box's top left.
    const float shift = getContentSize().height;
    for (auto& g : glyphs_) g.rect.origin.y += shift;
}

NodePtr TextBMFont::createCloneInstance() const { return create(); }

void TextBMFont::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<TextBMFont&>(target);
    t.fntFile_ = fntFile_;
    t.text_ = text_;
    t.font_ = font_;
    t.pages_ = pages_;
    t.glyphs_ = glyphs_;
    t.textSize_ = textSize_;
}

}  // namespace engine
