#pragma once

// Text layout shared by Label, Text, TextField, Button titles and RichText.
//
// The rule:
// - Text is UTF-8; invalid bytes read as U+FFFD. "\n" ends a line ("\r" is
//   ignored, a tab counts as four spaces).
// - With a wrap width above zero, lines are filled greedily. A wide character
//   (CJK ideographs, kana, Hangul, full-width forms and CJK punctuation, emoji)
//   is a unit of its own and a line may break before or after it. Other text
//   breaks only at spaces: a run of non-space narrow characters is a word, kept
//   whole when it fits on a line and broken by character only when it is
//   longer than the whole width. Closing CJK punctuation (，。！？、）」》 and
//   the like) never starts a line: it stays with the unit before it. Spaces
//   at a break are dropped. A line holds
//   at least one character, so a width narrower than a character still ends.
// - Glyph advances and the line height come from the installed FontMetrics
//   provider. The default (headless) provider measures in ems of the font
//   size: wide characters 1 em; ASCII from a table by width class (space
//   0.28, digits 0.55, lowercase letters 0.52 with i j l 0.25 and f r t 0.35
//   and m w 0.85, uppercase 0.65 with I 0.35 and M W 0.9, punctuation between
//   0.25 and 0.9); combining marks, zero-width joiners and variation
//   selectors 0; anything else 0.6 em. Its line height is 1.25 x the font size.
// - A laid-out text is as wide as its widest line and as tall as its number of
//   lines times the line height. An empty string has no lines and size zero; a
//   trailing "\n" adds an empty line.
// The window backend may install a provider measuring real fonts.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Horizontal advance of a character at a font size, in design units.
    virtual float advance(char32_t codepoint, float fontSize) const = 0;
    // Distance between baselines of consecutive lines.
    virtual float lineHeight(float fontSize) const = 0;
};

// Fixed advances by character class (see the rule above).
class HeadlessFontMetrics : public FontMetrics {
public:
    float advance(char32_t codepoint, float fontSize) const override { return emAdvance(codepoint) * fontSize; }
    float lineHeight(float fontSize) const override { return 1.25f * fontSize; }
    // The advance in ems.
    static float emAdvance(char32_t codepoint);
};

// Outline and shadow settings of a text, stored for the renderer.
struct TextEffects {
    bool outline = false;
    Color4B outlineColor{0, 0, 0, 255};
    int outlineSize = 0;
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    Size shadowOffset{2, -2};
    int shadowBlur = 0;
};

struct TextLine {
    std::string text;  // UTF-8, without the break's spaces or "\n"
    float width = 0;   // advance of the text (the first line's indent not included)
};

struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    Size size;  // widest line x (lines x line height)
};

class TextMetrics {
public:
    // Replaces the provider; null restores the headless one.
    static void setProvider(std::shared_ptr<FontMetrics> provider);
    static std::shared_ptr<FontMetrics> getProvider();

    // Lays out text wrapped at maxWidth (0 or less: no wrapping). The first
    // line starts firstLineIndent already used (for text flowing after other
    // elements); when not even the first unit fits after the indent, the first
    // line comes back empty and the text starts on the second.
    static TextLayout layout(std::string_view utf8, float fontSize, float maxWidth = 0, float firstLineIndent = 0);
    static Size measure(std::string_view utf8, float fontSize, float maxWidth = 0);
    // Advance of text on one line (line breaks are not applied).
    static float advance(std::string_view utf8, float fontSize);
    static float lineHeight(float fontSize);
    // Left edge of a line of this width inside a box of boxWidth.
    static float alignX(float lineWidth, float boxWidth, TextHAlignment align);
    // Bottom edge of a text block of this height inside a box of boxHeight (y up).
    static float alignY(float textHeight, float boxHeight, TextVAlignment align);

    // A character that may break anywhere and counts as wide (1 em by default).
    static bool isWide(char32_t codepoint);

    // --- UTF-8 helpers ---
    // Codepoints of UTF-8 text; invalid bytes become U+FFFD.
    static std::u32string decode(std::string_view utf8);
    static std::string encode(std::u32string_view text);
    // The text with invalid sequences replaced by U+FFFD.
    static std::string sanitize(std::string_view utf8);
    // Number of characters (codepoints).
    static size_t length(std::string_view utf8);
};

}  // namespace engine
