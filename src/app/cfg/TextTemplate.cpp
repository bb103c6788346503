/*
 * Fills printf-style templates by translating each placeholder into a format string for the fmt
 * library. format walks the template from left to right, parseSpec reads a placeholder, render
 * converts the next argument to what the letter asks for, and fmtSpec and run produce the text.
 * How an argument is read depends on the type it holds, not on the letter, so a mismatch is
 * converted or logged. The functions share no state.
 */
#include "app/cfg/TextTemplate.h"

#include <fmt/format.h>
#include <utf8.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/Log.h"

namespace TextTemplate {

namespace {

constexpr std::string_view kFlags = "-+ 0#";
// Length letters are skipped, because an argument knows its own type: "%lld" and "%d" do the same.
constexpr std::string_view kLengths = "hlLqjzt";
constexpr std::string_view kIntegerConversions = "diuxX";
constexpr std::string_view kFloatConversions = "fFeEgG";

struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    // Absent and 0 differ: "%f" leaves the precision to fmt, while "%.0f" asks for no decimals.
    std::optional<int> precision;
    char conversion = 0;
    size_t end = 0;  // index just past the conversion letter
};

bool has(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Reads digits, keeping the value bounded however many there are.
int readNumber(std::string_view s, size_t& i, int cap) {
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Growth stops once the value passes the cap, so a long run of digits cannot overflow, yet
        // the digits are still consumed. With a cap of 100, "99999" grows to 999, stops and
        // returns 100.
        if (v <= cap) v = v * 10 + (s[i] - '0');
        ++i;
    }
    return v > cap ? cap : v;
}

// The placeholder starting at tmpl[at] == '%', when it is a complete one that takes a value.
std::optional<Spec> parseSpec(std::string_view tmpl, size_t at) {
    Spec s;
    size_t i = at + 1;
    // A space counts as a flag, so "50% done" contains the placeholder "% d"; a literal percent
    // sign in such a text has to be written "%%".
    while (i < tmpl.size() && has(kFlags, tmpl[i])) {
        switch (tmpl[i]) {
            case '-':
                s.left = true;
                break;
            case '+':
                s.plus = true;
                break;
            case ' ':
                s.space = true;
                break;
            case '0':
                s.zero = true;
                break;
            default:
                s.alt = true;
                break;
        }
        ++i;
    }
    s.width = readNumber(tmpl, i, kMaxWidth);
    if (i < tmpl.size() && tmpl[i] == '.') {
        ++i;
        // A point without digits reads as precision 0, as in printf.
        s.precision = readNumber(tmpl, i, kMaxPrecision);
    }
    while (i < tmpl.size() && has(kLengths, tmpl[i])) ++i;
    // The template ended inside the placeholder, as in "100%", so the caller keeps it as plain
    // text.
    if (i >= tmpl.size()) return std::nullopt;
    char c = tmpl[i];
    if (!has(kIntegerConversions, c) && !has(kFloatConversions, c) && c != 's') return std::nullopt;
    s.conversion = c;
    s.end = i + 1;
    return s;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<long long> parseInteger(std::string_view s) {
    s = trimmed(s);
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12abc" is refused, and so is a number too large for the
    // type.
    if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return v;
    return std::nullopt;
}

std::optional<double> parseDouble(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return v;
    return std::nullopt;
}

// A number cut toward zero, kept within range.
long long toInteger(double d) {
    if (std::isnan(d)) return 0;
    // Casting an out-of-range double to an integer is undefined, so the limits are tested first.
    // The maximum rounds up to 2^63 as a double, which itself no longer fits, hence >= rather than
    // >.
    if (d >= static_cast<double>(std::numeric_limits<long long>::max())) return std::numeric_limits<long long>::max();
    if (d <= static_cast<double>(std::numeric_limits<long long>::min())) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

// The shortest plain form of a number, as the game's scripts print one.
std::string plainNumber(double d) {
    // Whole numbers below 1e15 print all their digits: 3.0 gives "3". Others get 14 significant
    // digits, so 2.5 stays "2.5" and 1e15 becomes "1e+15".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return fmt::format("{}", toInteger(d));
    return fmt::format("{:.14g}", d);
}

// The pieces must follow fmt's order: alignment, sign, #, 0, width, precision, letter. "%-8.2f"
// becomes "{:<8.2f}" and "%05d" becomes "{:05}".
std::string fmtSpec(const Spec& s, bool numeric) {
    std::string f = "{:";
    if (s.left) f += '<';
    if (numeric) {
        if (s.plus) {
            f += '+';
        } else if (s.space) {
            f += ' ';
        }
        if (s.alt) f += '#';
        // Left alignment overrides zero padding, as in printf.
        if (s.zero && !s.left && s.width > 0) f += '0';
    }
    if (s.width > 0) f += std::to_string(s.width);
    // fmt rejects a precision on integers, so it is dropped for them; for texts render has already
    // cut the value.
    if (numeric && s.precision && has(kFloatConversions, s.conversion)) f += "." + std::to_string(*s.precision);
    // d, i, u and s take fmt's default presentation; the others name their own.
    if (!has("dius", s.conversion)) f += s.conversion;
    f += '}';
    return f;
}

// At most n code points of a text (invalid UTF-8 is cut where it starts).
std::string firstCodePoints(const std::string& text, int n) {
    auto it = text.begin();
    // unchecked::next relies on valid UTF-8, so the end is moved to the first invalid byte
    // beforehand. Counting code points keeps a multi-byte character whole.
    auto end = text.begin() + static_cast<std::ptrdiff_t>(utf8::find_invalid(text.begin(), text.end()) - text.begin());
    for (int i = 0; i < n && it != end; ++i) utf8::unchecked::next(it);
    return std::string(text.begin(), it);
}

template <typename T>
std::string run(const std::string& spec, const T& value) {
    // fmt throws on a specification it refuses; the value is then printed in its default form, so
    // that one bad placeholder does not cost the whole text.
    try {
        return fmt::format(fmt::runtime(spec), value);
    } catch (const std::exception&) {
        return fmt::format("{}", value);
    }
}

std::string render(const Spec& s, const Arg& arg, std::string_view tmpl) {
    const auto& v = arg.value();
    if (s.conversion == 's') {
        std::string text;
        if (const auto* str = std::get_if<std::string>(&v)) {
            text = *str;
        } else if (const auto* i = std::get_if<long long>(&v)) {
            text = std::to_string(*i);
        } else {
            text = plainNumber(std::get<double>(v));
        }
        if (s.precision) text = firstCodePoints(text, *s.precision);
        return run(fmtSpec(s, false), text);
    }
    if (has(kIntegerConversions, s.conversion)) {
        std::optional<long long> n;
        if (const auto* i = std::get_if<long long>(&v)) {
            n = *i;
        } else if (const auto* d = std::get_if<double>(&v)) {
            n = toInteger(*d);
        } else if (auto parsed = parseInteger(std::get<std::string>(v))) {
            n = parsed;
        } else if (auto real = parseDouble(std::get<std::string>(v))) {
            // Takes texts that are not plain integers: "12.7" gives 12, and "99999999999999999999"
            // is cut to the largest integer.
            n = toInteger(*real);
        }
        // Numeric arguments have set n by now, so what is left here is a text and std::get cannot
        // throw. The text is returned without width or flags.
        if (!n) {
            engine::logf("TextTemplate: \"{}\" wants a number, got the text \"{}\"", tmpl, std::get<std::string>(v));
            return std::get<std::string>(v);
        }
        // The value stays signed for each letter: "%u" of -1 gives "-1", and "%x" of -255 gives
        // "-ff".
        return run(fmtSpec(s, true), *n);
    }
    std::optional<double> d;
    if (const auto* i = std::get_if<long long>(&v)) {
        // Integers beyond 2^53 may lose their last digits here.
        d = static_cast<double>(*i);
    } else if (const auto* r = std::get_if<double>(&v)) {
        d = *r;
    } else {
        d = parseDouble(std::get<std::string>(v));
    }
    if (!d) {
        engine::logf("TextTemplate: \"{}\" wants a number, got the text \"{}\"", tmpl, std::get<std::string>(v));
        return std::get<std::string>(v);
    }
    return run(fmtSpec(s, true), *d);
}

}  // namespace

std::string format(std::string_view tmpl, std::span<const Arg> args) {
    std::string out;
    out.reserve(tmpl.size() + 16);
    size_t next = 0;
    bool missing = false;
    size_t i = 0;
    while (i < tmpl.size()) {
        size_t pct = tmpl.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(tmpl.substr(i));
            break;
        }
        out.append(tmpl.substr(i, pct - i));
        // Must come before parseSpec, which refuses "%%"; each sign would then be copied and
        // "100%%" would show two.
        if (pct + 1 < tmpl.size() && tmpl[pct + 1] == '%') {
            out += '%';
            i = pct + 2;
            continue;
        }
        auto spec = parseSpec(tmpl, pct);
        if (!spec) {
            // Not a placeholder: a lone percent sign stays as it is.
            out += '%';
            i = pct + 1;
            continue;
        }
        // Arguments are used strictly in order, and surplus ones are ignored without a log line.
        if (next < args.size()) {
            out += render(*spec, args[next++], tmpl);
        } else {
            // The placeholder stays visible: "%s-%d" with only "A" gives "A-%d". The flag delays
            // the log line, so it is written once per call.
            out.append(tmpl.substr(pct, spec->end - pct));
            missing = true;
        }
        // Scanning resumes after the placeholder in the template, so a percent sign inside an
        // inserted value is not interpreted.
        i = spec->end;
    }
    if (missing) engine::logf("TextTemplate: \"{}\" takes more values than the {} given", tmpl, args.size());
    return out;
}

std::string format(std::string_view tmpl, std::initializer_list<Arg> args) {
    return format(tmpl, std::span<const Arg>(args.begin(), args.size()));
}

// Steps through the template just as format does, so the count equals the values format would
// take; the two must change together. "%d%% of %s" counts 2.
int countPlaceholders(std::string_view tmpl) {
    int count = 0;
    size_t i = 0;
    while ((i = tmpl.find('%', i)) != std::string_view::npos) {
        if (i + 1 < tmpl.size() && tmpl[i + 1] == '%') {
            i += 2;
            continue;
        }
        if (auto spec = parseSpec(tmpl, i)) {
            ++count;
            i = spec->end;
        } else {
            ++i;
        }
    }
    return count;
}

}  // namespace TextTemplate
