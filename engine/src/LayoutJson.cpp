/*
 * Turns JSON values into the engine's plain value types and back. The readers share one way of
 * working: check the value's shape, read each part through number or byte, and give nothing as
 * soon as one part fails, so a caller never gets a half-filled value. color3 is built on color4,
 * and the toJson functions write the array forms that the readers accept.
 */
#include "LayoutJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace engine::layoutjson {

namespace {
// One colour channel. Values outside the range are pulled to its ends, not refused, and fractions
// are rounded: -3 gives 0, 127.5 gives 128, 300 gives 255.
std::optional<uint8_t> byte(const Json& v) {
    auto n = number(v);
    if (!n) return std::nullopt;
    float c = std::clamp(*n, 0.0f, 255.0f);
    return static_cast<uint8_t>(std::lround(c));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" into 3 or 4 bytes.
bool parseHex(const std::string& s, uint8_t out[4], bool& hasAlpha) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Each step takes two digits. The length is 7 or 9, so s[i + 1] stays inside the string. For
    // "#ff8000", i = 3 reads "80" and stores 8 * 16 + 0 = 128 in out[1].
    for (size_t i = 1; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    hasAlpha = s.size() == 9;
    return true;
}
}  // namespace

std::optional<float> number(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> integer(const Json& v) {
    if (v.is_number_integer()) {
        // The library keeps unsigned integers apart from signed ones. Checking them as uint64_t
        // first keeps a value above the int64_t range from turning negative and slipping past the
        // test below.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 is accepted as 3, while 3.5 is refused. The 2e9 bound lies just under the largest
        // int, so the cast cannot overflow.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2e9) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<bool> boolean(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // 0 and 1 also count as false and true; 2, 1.0 and "true" do not.
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i == 0 || i == 1) return i == 1;
    }
    return std::nullopt;
}

std::optional<std::string> string(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<Vec2> vec2(const Json& v) {
    if (v.is_array() && v.size() == 2) {
        auto x = number(v[0]), y = number(v[1]);
        if (x && y) return Vec2{*x, *y};
    } else if (v.is_object() && v.contains("x") && v.contains("y")) {
        auto x = number(v["x"]), y = number(v["y"]);
        if (x && y) return Vec2{*x, *y};
    }
    return std::nullopt;
}

std::optional<Size> size(const Json& v) {
    std::optional<float> w, h;
    if (v.is_array() && v.size() == 2) {
        w = number(v[0]);
        h = number(v[1]);
    } else if (v.is_object() && v.contains("width") && v.contains("height")) {
        w = number(v["width"]);
        h = number(v["height"]);
    }
    // Also catches a value of neither shape, since w and h are then still empty.
    if (!w || !h || *w < 0 || *h < 0) return std::nullopt;
    return Size{*w, *h};
}

std::optional<Rect> rect(const Json& v) {
    std::optional<float> x, y, w, h;
    if (v.is_array() && v.size() == 4) {
        x = number(v[0]);
        y = number(v[1]);
        w = number(v[2]);
        h = number(v[3]);
    } else if (v.is_object() && v.contains("x") && v.contains("y") && v.contains("width") && v.contains("height")) {
        x = number(v["x"]);
        y = number(v["y"]);
        w = number(v["width"]);
        h = number(v["height"]);
    }
    // Only the extent must not be negative; x and y may be.
    if (!x || !y || !w || !h || *w < 0 || *h < 0) return std::nullopt;
    return Rect{*x, *y, *w, *h};
}

std::optional<Color4B> color4(const Json& v) {
    Color4B c;
    if (v.is_string()) {
        uint8_t b[4] = {0, 0, 0, 255};
        bool alpha = false;
        if (!parseHex(v.get<std::string>(), b, alpha)) return std::nullopt;
        return Color4B{b[0], b[1], b[2], alpha ? b[3] : uint8_t{255}};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        auto r = byte(v[0]), g = byte(v[1]), b = byte(v[2]);
        // A missing alpha means opaque, but one that is present and not a number fails the whole
        // colour.
        auto a = v.size() == 4 ? byte(v[3]) : std::optional<uint8_t>(255);
        if (!r || !g || !b || !a) return std::nullopt;
        return Color4B{*r, *g, *b, *a};
    }
    if (v.is_object() && v.contains("r") && v.contains("g") && v.contains("b")) {
        auto r = byte(v["r"]), g = byte(v["g"]), b = byte(v["b"]);
        auto a = v.contains("a") ? byte(v["a"]) : std::optional<uint8_t>(255);
        if (!r || !g || !b || !a) return std::nullopt;
        return Color4B{*r, *g, *b, *a};
    }
    return std::nullopt;
}

std::optional<Color3B> color3(const Json& v) {
    // Alpha is read and then dropped, so a malformed alpha entry still fails the colour.
    auto c = color4(v);
    if (!c) return std::nullopt;
    return Color3B{c->r, c->g, c->b};
}

Json toJson(const Vec2& v) { return Json::array({v.x, v.y}); }
Json toJson(const Size& s) { return Json::array({s.width, s.height}); }
Json toJson(const Rect& r) { return Json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
Json toJson(const Color3B& c) { return Json::array({c.r, c.g, c.b}); }
Json toJson(const Color4B& c) { return Json::array({c.r, c.g, c.b, c.a}); }

std::string hexColor(const Color3B& c) { return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b); }

}  // namespace engine::layoutjson
