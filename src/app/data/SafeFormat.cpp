/*
 * Fills language texts by walking the template once and taking the values in order, one for each
 * %d or %s. The kind of value held decides how it is written, not the placeholder alone, so a
 * mismatch between the two still gives readable text. number() supplies the short decimal form for
 * %s and can be called by itself.
 */
#include "app/data/SafeFormat.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace SafeFormat {

namespace {

// The %d form: 3.9 gives "3" and -3.9 gives "-3".
std::string wholeText(const Arg::Value& v) {
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        // Infinity and not-a-number have no whole part to convert, so they are written as words.
        if (!std::isfinite(*d)) return fmt::format("{}", *d);
        double t = std::trunc(*d);
        // Beyond the range of a whole number the decimal form is the honest one.
        if (t < static_cast<double>(std::numeric_limits<long long>::min()) ||
            t > static_cast<double>(std::numeric_limits<long long>::max()))
            return fmt::format("{:.0f}", t);
        return std::to_string(static_cast<long long>(t));
    }
    return std::get<std::string>(v);
}

std::string plainText(const Arg::Value& v) {
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return number(*d);
    return std::get<std::string>(v);
}

}  // namespace

std::string number(double v, int decimals) {
    if (!std::isfinite(v)) return fmt::format("{}", v);
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // Zeros are dropped only behind a decimal point; without this test 100 with no decimals would
    // shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A small negative value can round to nothing: -0.001 becomes "-0.00", then "-0", and is shown
    // as "0".
    if (s == "-0") s = "0";
    return s;
}

std::string format(std::string_view tmpl, std::span<const Arg> args) {
    std::string out;
    out.reserve(tmpl.size() + 16);
    // Index of the next unused value; "%%" and unknown conversions do not advance it.
    size_t next = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        // A percent sign at the very end has no conversion letter and is copied as it stands.
        if (c != '%' || i + 1 >= tmpl.size()) {
            out += c;
            continue;
        }
        char conv = tmpl[i + 1];
        if (conv == '%') {
            out += '%';
            ++i;
        } else if (conv == 'd' || conv == 's') {
            if (next < args.size()) {
                const auto& v = args[next++].value();
                out += conv == 'd' ? wholeText(v) : plainText(v);
            } else {
                out += '%';
                out += conv;
            }
            ++i;
        } else {
            // Only the percent sign is copied here; the character after it is handled by the next
            // turn of the loop.
            out += c;
        }
    }
    return out;
}

std::string format(std::string_view tmpl, std::initializer_list<Arg> args) {
    return format(tmpl, std::span<const Arg>(args.begin(), args.size()));
}

}  // namespace SafeFormat
