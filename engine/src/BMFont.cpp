/*
 * Reads the text form of a BMFont file into tables of glyphs, kernings and page images, and keeps
 * loaded fonts for reuse. Loading resolves the name, returns the kept font if the file on disk is
 * unchanged, and otherwise parses it. Parsing splits each line into a tag and its key/value pairs;
 * lines with unknown tags are passed over, while an error in a required value rejects the whole
 * font with a message. Callers share the loaded font as a const object.
 */
#include "engine/BMFont.h"

#include <charconv>
#include <filesystem>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Pages and glyph boxes larger than this are not plausible images.
constexpr int kMaxSide = 16384;
// The highest Unicode code point, so an accepted id fits char32_t.
constexpr long kMaxCodepoint = 0x10FFFF;

// Its views point into the text being parsed and must not outlive it.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    // A repeated key yields its first value.
    std::optional<std::string_view> get(std::string_view key) const {
        for (const auto& [k, v] : pairs) {
            if (k == key) return v;
        }
        return std::nullopt;
    }
};

// Counting '\r' as space makes lines with Windows endings read the same.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "tag key=value key="quoted value" ...": false when a quote is not closed.
bool split(std::string_view s, Line& out) {
    size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && isSpace(s[i])) ++i;
    };
    skip();
    size_t start = i;
    while (i < s.size() && !isSpace(s[i])) ++i;
    out.tag = s.substr(start, i - start);
    out.pairs.clear();
    // A key without "=" is kept with an empty value. Each round uses up at least one character, a
    // lone "=" included, so the loop ends.
    for (skip(); i < s.size(); skip()) {
        size_t k = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=') ++i;
        std::string_view key = s.substr(k, i - k);
        std::string_view value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            if (i < s.size() && s[i] == '"') {
                size_t close = s.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                // i is on the opening quote: in face="My Font" the quotes are at 5 and 13, which
                // gives 13 - 5 - 1 = 7 characters, the space included.
                value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t v = i;
                while (i < s.size() && !isSpace(s[i])) ++i;
                value = s.substr(v, i - v);
            }
        }
        out.pairs.emplace_back(key, value);
    }
    return true;
}

// The number must fill the whole view: "-3" is read, while "12px", "+5", an empty value and one
// too large for long are refused.
std::optional<long> wholeNumber(std::string_view v) {
    long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return std::nullopt;
    return n;
}

// Keeps the slash, so a file name can be appended directly: "fonts/a.fnt" gives "fonts/".
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A loaded font with the size and write time its file had, by which load notices a changed file.
struct Kept {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    std::shared_ptr<const BMFont> font;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

// Must be used only with cacheMutex() held.
std::unordered_map<std::string, Kept>& cache() {
    static std::unordered_map<std::string, Kept> c;
    return c;
}

}  // namespace

std::optional<BMFont> BMFont::parse(std::string_view text, const std::string& fntName, std::string& error) {
    if (text.substr(0, 3) == "BMF") {
        error = "a binary font file; only the text form is read";
        return std::nullopt;
    }
    BMFont font;
    font.name_ = fntName;
    const std::string folder = folderOf(fntName);
    bool haveCommon = false;
    Line line;
    size_t number = 0;
    // Includes pos == text.size(), so text ending in a newline gives one last empty line, whose
    // empty tag matches nothing.
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!split(raw, line)) {
            error = fmt::format("line {}: a quote is not closed", number);
            return std::nullopt;
        }
        // A required whole number of the line, within [lo, hi].
        auto need = [&](std::string_view key, long lo, long hi) -> std::optional<long> {
            auto v = line.get(key);
            auto n = v ? wholeNumber(*v) : std::nullopt;
            if (!n || *n < lo || *n > hi) {
                error = v ? fmt::format("line {}: {} {} \"{}\" is not a whole number from {} to {}", number, line.tag,
                                        key, *v, lo, hi)
                          : fmt::format("line {}: {} needs \"{}\"", number, line.tag, key);
                return std::nullopt;
            }
            return n;
        };
        if (line.tag == "common") {
            auto lh = need("lineHeight", 1, kMaxSide);
            if (!lh) return std::nullopt;
            font.lineHeight_ = static_cast<float>(*lh);
            // Optional, and unlike the other numbers an unreadable value becomes 0 instead of
            // rejecting the font.
            if (auto b = line.get("base")) {
                auto n = wholeNumber(*b);
                font.base_ = n ? static_cast<float>(*n) : 0;
            }
            haveCommon = true;
        } else if (line.tag == "page") {
            auto id = need("id", 0, kMaxSide);
            if (!id) return std::nullopt;
            auto file = line.get("file");
            if (!file || file->empty()) {
                error = fmt::format("line {}: page needs \"file\"", number);
                return std::nullopt;
            }
            std::string f(*file);
            // A relative page file is looked for beside the font, an absolute one is taken as is.
            font.pages_[static_cast<int>(*id)] = f.front() == '/' ? f : folder + f;
        } else if (line.tag == "char") {
            Glyph g;
            auto id = need("id", 0, kMaxCodepoint);
            // Each value is read only if the one before it was good, so error keeps the first
            // problem and testing xa alone covers the whole chain.
            auto x = id ? need("x", 0, kMaxSide) : std::nullopt;
            auto y = x ? need("y", 0, kMaxSide) : std::nullopt;
            auto w = y ? need("width", 0, kMaxSide) : std::nullopt;
            auto h = w ? need("height", 0, kMaxSide) : std::nullopt;
            auto xo = h ? need("xoffset", -kMaxSide, kMaxSide) : std::nullopt;
            auto yo = xo ? need("yoffset", -kMaxSide, kMaxSide) : std::nullopt;
            auto xa = yo ? need("xadvance", -kMaxSide, kMaxSide) : std::nullopt;
            if (!xa) return std::nullopt;
            // A char without a page belongs to page 0, which must then be declared like any other.
            long page = 0;
            if (line.get("page")) {
                auto p = need("page", 0, kMaxSide);
                if (!p) return std::nullopt;
                page = *p;
            }
            g.id = static_cast<char32_t>(*id);
            g.rect =
                Rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*w), static_cast<float>(*h));
            g.xoffset = static_cast<float>(*xo);
            g.yoffset = static_cast<float>(*yo);
            g.xadvance = static_cast<float>(*xa);
            g.page = static_cast<int>(page);
            // A later char line with the same id replaces the earlier one.
            font.glyphs_[g.id] = g;
        } else if (line.tag == "kerning") {
            auto first = need("first", 0, kMaxCodepoint);
            auto second = first ? need("second", 0, kMaxCodepoint) : std::nullopt;
            auto amount = second ? need("amount", -kMaxSide, kMaxSide) : std::nullopt;
            if (!amount) return std::nullopt;
            // The pair is ordered: an amount for A then V says nothing about V then A.
            font.kernings_[{static_cast<char32_t>(*first), static_cast<char32_t>(*second)}] =
                static_cast<float>(*amount);
        }
    }
    if (!haveCommon) {
        error = "no \"common\" line with the line height";
        return std::nullopt;
    }
    if (font.pages_.empty()) {
        error = "no \"page\" line";
        return std::nullopt;
    }
    // Done after the last line, because a char may stand before the page it uses.
    for (const auto& [id, g] : font.glyphs_) {
        if (!font.pages_.count(g.page)) {
            error = fmt::format("char {} is on page {}, which is not declared", static_cast<uint32_t>(id), g.page);
            return std::nullopt;
        }
    }
    return font;
}

std::shared_ptr<const BMFont> BMFont::load(const std::string& fntName) {
    auto full = FileUtils::getInstance().fullPathForFilename(fntName);
    if (!full) {
        logf("BMFont: no font file for \"{}\"", fntName);
        return nullptr;
    }
    std::error_code ec1, ec2;
    // Read before the text: if the file changes in between, the kept stamp is the older one and
    // the next load reads the file again.
    auto size = std::filesystem::file_size(*full, ec1);
    auto written = std::filesystem::last_write_time(*full, ec2);
    {
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto it = cache().find(*full);
        // The name is compared too, since page paths are built from its folder; the same file
        // reached by another name may need other paths.
        if (it != cache().end() && !ec1 && !ec2 && it->second.size == size && it->second.written == written &&
            it->second.font->getName() == fntName) {
            return it->second.font;
        }
    }
    auto text = FileUtils::readFile(*full);
    if (!text) {
        logf("BMFont: cannot read {}", *full);
        return nullptr;
    }
    std::string error;
    auto parsed = parse(*text, fntName, error);
    if (!parsed) {
        logf("BMFont: {}: {}; not used", *full, error);
        return nullptr;
    }
    auto font = std::make_shared<const BMFont>(std::move(*parsed));
    // Reading and parsing happen outside the lock, so two threads may both load a font and the
    // later entry stays. Without a size and time the font is returned but not kept.
    if (!ec1 && !ec2) {
        std::lock_guard<std::mutex> lock(cacheMutex());
        cache()[*full] = {size, written, font};
    }
    return font;
}

// Fonts already handed out live on through their shared_ptr.
void BMFont::clearCache() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

// Null when the font lacks the character; otherwise the pointer is good while the font lives.
const BMFont::Glyph* BMFont::glyph(char32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BMFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0.0f : it->second;
}

// True only the first time an id is given; it records the id in missed_ although the method is
// const.
bool BMFont::firstMiss(char32_t id) const { return missed_.insert(id).second; }

}  // namespace engine
