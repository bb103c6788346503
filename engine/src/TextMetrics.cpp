/*
 * Measures text and breaks it into lines, using per-character advances from a replaceable font
 * metrics provider. layout() decodes the UTF-8, splits it at line breaks and feeds each paragraph
 * to a LineBuilder, which wraps by units: a word, or a single wide character with its marks and
 * closing punctuation. The provider is shared by the whole program, and each measurement takes its
 * own reference to it. Strings pass through sanitize() before decoding, so the rest works on valid
 * code points.
 */
#include "engine/TextMetrics.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Slack for rounding in summed float widths, so that text measured at exactly the line width still
// fits.
constexpr float kEps = 0.001f;
constexpr char32_t kReplacement = 0xFFFD;

std::shared_ptr<FontMetrics>& providerSlot() {
    static std::shared_ptr<FontMetrics> p = std::make_shared<HeadlessFontMetrics>();
    return p;
}

// Combining marks, zero-width spaces and joiners, direction marks, variation selectors and the
// byte order mark.
bool isZeroWidth(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0x2060 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

// Widths as a fraction of the em, for printable ASCII only; emAdvance() handles the other ranges
// before or after this call.
float asciiEm(char32_t c) {
    if (c >= '0' && c <= '9') return 0.55f;
    if (c >= 'a' && c <= 'z') {
        switch (c) {
            case 'i':
            case 'j':
            case 'l':
                return 0.25f;
            case 'f':
            case 'r':
            case 't':
                return 0.35f;
            case 'm':
            case 'w':
                return 0.85f;
            default:
                return 0.52f;
        }
    }
    if (c >= 'A' && c <= 'Z') {
        switch (c) {
            case 'I':
                return 0.35f;
            case 'M':
            case 'W':
                return 0.9f;
            default:
                return 0.65f;
        }
    }
    switch (c) {
        case ' ':
        case '!':
            return 0.28f;
        case '\'':
        case ',':
        case '.':
        case ':':
        case ';':
        case '|':
            return 0.25f;
        case '/':
        case '\\':
        case '[':
        case ']':
        case '`':
            return 0.3f;
        case '"':
        case '(':
        case ')':
        case '-':
        case '{':
        case '}':
            return 0.35f;
        case '*':
            return 0.4f;
        case '?':
        case '^':
        case '_':
            return 0.5f;
        case '&':
            return 0.65f;
        case '%':
        case '@':
            return 0.9f;
        default:
            return 0.55f;  // # $ + < = > ~
    }
}

// Builds the lines of one layout.
// Punctuation that never starts a line: it travels with the character before it.
bool noLineStart(char32_t c) {
    // Closing brackets and quotes, stops and similar marks, plus the long vowel mark U+30FC. They
    // matter mostly after a wide character, where a unit would otherwise end.
    static constexpr std::u32string_view kClosers =
        U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D\u300F\u300B\u3009\u3011\u3015"
        U"\u201D\u2019\u2026\uFF5E\u30FC";
    return kClosers.find(c) != std::u32string_view::npos;
}

// The end of a unit once the closing punctuation (and its marks) right after it joined it.
size_t keepClosers(std::u32string_view p, size_t j) {
    while (j < p.size() && noLineStart(p[j])) {
        ++j;
        while (j < p.size() && isZeroWidth(p[j])) ++j;
    }
    return j;
}

// Collects lines greedily. cur and curW describe the open line; spaces wait in pending until the
// next unit shows whether they fall inside a line or at a wrap. fm is a reference, so the caller
// must keep the provider alive while the builder is in use.
struct LineBuilder {
    const FontMetrics& fm;
    float fontSize;
    float maxWidth;
    float indent;  // the first line's used width; zero after it
    std::vector<TextLine> lines;
    std::u32string cur;
    float curW;              // includes the indent on the first line
    std::u32string pending;  // spaces not yet placed
    float pendingW = 0;

    LineBuilder(const FontMetrics& f, float size, float width, float firstIndent)
        : fm(f), fontSize(size), maxWidth(width), indent(std::max(0.0f, firstIndent)), curW(indent) {}

    bool wraps() const { return maxWidth > 0; }
    // A maxWidth of zero or less turns wrapping off, and everything fits.
    bool fits(float w) const { return !wraps() || w <= maxWidth + kEps; }
    float width(std::u32string_view s) const {
        float w = 0;
        for (char32_t c : s) w += fm.advance(c, fontSize);
        return w;
    }

    void flush() {
        // The indent is taken off again, so a line's width covers its own text only. Pending
        // spaces are dropped, not counted.
        lines.push_back({TextMetrics::encode(cur), curW - indent});
        cur.clear();
        curW = 0;
        indent = 0;
        pending.clear();
        pendingW = 0;
    }

    void addSpaces(std::u32string_view s) {
        pending += s;
        pendingW += width(s);
    }

    void addUnit(std::u32string_view unit) {
        float w = width(unit);
        // With width 100, curW 60, pending spaces 5 and a unit of 40, the sum is 105: the line
        // closes at 60 and the unit opens the next one at 40, without the spaces.
        if (fits(curW + pendingW + w)) {
            cur += pending;
            cur += unit;
            curW += pendingW + w;
            pending.clear();
            pendingW = 0;
            return;
        }
        // curW > 0 with an empty cur means an indented first line with no room for the unit. An
        // empty line is recorded, so the text starts on the line below.
        if (!cur.empty() || curW > 0) flush();
        pending.clear();
        pendingW = 0;
        if (fits(w)) {
            cur = unit;
            curW = w;
            return;
        }
        // Longer than a whole line: by character, at least one a line.
        for (char32_t c : unit) {
            float cw = fm.advance(c, fontSize);
            // The check for an empty line lets a character wider than maxWidth through, which
            // guarantees progress. The last piece stays open, so later units may join it.
            if (!cur.empty() && !fits(curW + cw)) flush();
            cur += c;
            curW += cw;
        }
    }

    void endParagraph() {
        // Spaces at the end of a paragraph count towards its width if they fit, and are dropped
        // otherwise.
        if (!pending.empty() && fits(curW + pendingW)) {
            cur += pending;
            curW += pendingW;
        }
        // Flushed even when nothing was added, so an empty paragraph still makes an empty line.
        flush();
    }

    void paragraph(std::u32string_view p) {
        size_t i = 0;
        // A word, a space and two ideographs with a full-width stop after them give the word, the
        // space, the first ideograph, and the second together with the stop.
        while (i < p.size()) {
            char32_t c = p[i];
            size_t j = i + 1;
            if (c == ' ') {
                while (j < p.size() && p[j] == ' ') ++j;
                addSpaces(p.substr(i, j - i));
            } else if (TextMetrics::isWide(c)) {
                // Marks and joiners stay with the character before them.
                while (j < p.size() && isZeroWidth(p[j])) ++j;
                j = keepClosers(p, j);
                addUnit(p.substr(i, j - i));
            } else {
                while (j < p.size() && p[j] != ' ' && !TextMetrics::isWide(p[j])) ++j;
                j = keepClosers(p, j);
                addUnit(p.substr(i, j - i));
            }
            i = j;
        }
        endParagraph();
    }
};

}  // namespace

// Control characters and marks take no width, wide characters a full em, and other characters
// beyond ASCII a flat 0.6.
float HeadlessFontMetrics::emAdvance(char32_t c) {
    if (c < 0x20 || c == 0x7F) return 0;
    if (c < 0x7F) return asciiEm(c);
    if (isZeroWidth(c)) return 0;
    if (TextMetrics::isWide(c)) return 1;
    return 0.6f;
}

void TextMetrics::setProvider(std::shared_ptr<FontMetrics> provider) {
    // Null brings back the built-in metrics. Layouts already made keep their numbers until they
    // are laid out again.
    providerSlot() = provider ? std::move(provider) : std::make_shared<HeadlessFontMetrics>();
}

std::shared_ptr<FontMetrics> TextMetrics::getProvider() { return providerSlot(); }

// Decides both the full-em width and where a line may break without a space. Half-width forms from
// U+FF61 on are left out.
bool TextMetrics::isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

TextLayout TextMetrics::layout(std::string_view utf8, float fontSize, float maxWidth, float firstLineIndent) {
    // Held for the whole call: the builder refers to it, and setProvider() may replace the shared
    // one.
    auto provider = getProvider();
    TextLayout out;
    out.lineHeight = provider->lineHeight(fontSize);
    // Empty text has no lines, but lineHeight is still filled in.
    if (utf8.empty()) return out;
    std::u32string text;
    for (char32_t c : decode(utf8)) {
        // Dropping it makes CR LF behave like a plain LF.
        if (c == '\r') continue;
        if (c == '\t') {
            text += U"    ";
        } else {
            text += c;
        }
    }
    LineBuilder b(*provider, fontSize, maxWidth, firstLineIndent);
    std::u32string_view all(text);
    size_t start = 0;
    while (true) {
        size_t nl = all.find(U'\n', start);
        b.paragraph(all.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start));
        // Tested after the paragraph is added, so "a\n" gives two lines, the second empty.
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    out.lines = std::move(b.lines);
    float w = 0;
    for (const auto& l : out.lines) w = std::max(w, l.width);
    // Three lines at line height 24 give a height of 72. The width is that of the widest line,
    // which may be less than maxWidth.
    out.size = {w, out.lineHeight * static_cast<float>(out.lines.size())};
    return out;
}

Size TextMetrics::measure(std::string_view utf8, float fontSize, float maxWidth) {
    return layout(utf8, fontSize, maxWidth).size;
}

float TextMetrics::advance(std::string_view utf8, float fontSize) {
    auto provider = getProvider();
    float w = 0;
    for (char32_t c : decode(utf8)) w += provider->advance(c, fontSize);
    return w;
}

float TextMetrics::lineHeight(float fontSize) { return getProvider()->lineHeight(fontSize); }

// For a line of 40 in a box of 100, centre gives 30 and right gives 60. A line wider than the box
// gives a negative offset.
float TextMetrics::alignX(float lineWidth, float boxWidth, TextHAlignment align) {
    switch (align) {
        case TextHAlignment::CENTER:
            return (boxWidth - lineWidth) / 2;
        case TextHAlignment::RIGHT:
            return boxWidth - lineWidth;
        case TextHAlignment::LEFT:
            break;
    }
    return 0;
}

// Measured from the bottom with y up: text 40 high in a box of 100 gets 60 at the top, 30 in the
// centre and 0 at the bottom.
float TextMetrics::alignY(float textHeight, float boxHeight, TextVAlignment align) {
    switch (align) {
        case TextVAlignment::TOP:
            return boxHeight - textHeight;
        case TextVAlignment::CENTER:
            return (boxHeight - textHeight) / 2;
        case TextVAlignment::BOTTOM:
            break;
    }
    return 0;
}

std::string TextMetrics::sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out), kReplacement);
    return out;
}

std::u32string TextMetrics::decode(std::string_view s) {
    // The unchecked decoder does no validation, so the input must be made valid first.
    std::string clean = sanitize(s);
    std::u32string out;
    out.reserve(clean.size());
    utf8::unchecked::utf8to32(clean.begin(), clean.end(), std::back_inserter(out));
    return out;
}

std::string TextMetrics::encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values beyond Unicode have no valid UTF-8 form, and the unchecked append
        // would write them anyway.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        utf8::unchecked::append(static_cast<uint32_t>(c), std::back_inserter(out));
    }
    return out;
}

// Counts code points, neither bytes nor visible characters: e followed by U+0301 counts as 2.
size_t TextMetrics::length(std::string_view s) { return decode(s).size(); }

}  // namespace engine
