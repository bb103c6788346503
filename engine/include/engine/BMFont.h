#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

// A bitmap font in the text form of the usual font generators' ".fnt" files:
// lines of a tag and key=value pairs (values may be quoted).
//
//   info face="num" size=60
//   common lineHeight=64 base=52 scaleW=256 scaleH=256 pages=1
//   page id=0 file="num_60.png"
//   chars count=11
//   char id=48 x=0 y=0 width=30 height=44 xoffset=1 yoffset=8 xadvance=32 page=0
//   kernings count=1
//   kerning first=49 second=48 amount=-2
//
// `common` with `lineHeight`, at least one `page` with `id` and `file`, and
// every `char` with `id`, `x`, `y`, `width`, `height`, `xoffset`, `yoffset`
// and `xadvance` (whole numbers; `page` 0 when absent, and a page that is
// declared) are required; other tags and keys are ignored. Page files are
// named relative to the .fnt file's folder.
class BMFont {
public:
    struct Glyph {
        char32_t id = 0;
        Rect rect;  // in the page image, pixels, origin top left
        float xoffset = 0, yoffset = 0, xadvance = 0;
        int page = 0;
    };

    // The font read from text; absent with the reason in `error`. `fntName`
    // is the file's name, whose folder the page files are taken from.
    static std::optional<BMFont> parse(std::string_view text, const std::string& fntName, std::string& error);
    // The font of a file found through FileUtils, kept while the file stays
    // the same; null (one log line a call) when it is missing or malformed.
    static std::shared_ptr<const BMFont> load(const std::string& fntName);
    // Forgets every font kept, and which missing glyphs were logged.
    static void clearCache();

    const std::string& getName() const { return name_; }
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    // Page image names by page id, resolved against the .fnt file's folder.
    const std::map<int, std::string>& getPages() const { return pages_; }
    const Glyph* glyph(char32_t id) const;
    size_t glyphCount() const { return glyphs_.size(); }
    // The advance change between two characters (0 when none is given).
    float kerning(char32_t first, char32_t second) const;

    // True the first time a missing character is reported for this font:
    // a text with a character the font lacks is logged once, not every time.
    bool firstMiss(char32_t id) const;

private:
    std::string name_;
    float lineHeight_ = 0;
    float base_ = 0;
    std::map<int, std::string> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kernings_;
    mutable std::set<char32_t> missed_;
};

}  // namespace engine
