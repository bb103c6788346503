#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// printf-style text templates of the language tables ("载重%d单位资源",
// "%0.2f", "5%%"), filled safely: the template may come from a patched file,
// so nothing in it is trusted. A placeholder without a value is left as
// written (and logged), never read from memory; an unknown or incomplete
// conversion is copied as plain text; widths and precisions are bounded.
// Supported: %d %i %u %s %f %F %e %E %g %G %x %X with the flags "-+ 0#", a
// width, a precision and the length letters h l L q j z t (ignored), and %%.
namespace TextTemplate {

// One value for a placeholder: a whole number, a number or a text.
class Arg {
public:
    template <std::integral T>
    Arg(T v) : value_(static_cast<long long>(v)) {}
    template <std::floating_point T>
    Arg(T v) : value_(static_cast<double>(v)) {}
    Arg(std::string_view s) : value_(std::string(s)) {}
    Arg(const char* s) : value_(std::string(s ? s : "")) {}
    Arg(const std::string& s) : value_(s) {}

    using Value = std::variant<long long, double, std::string>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

inline constexpr int kMaxWidth = 64;
inline constexpr int kMaxPrecision = 20;

std::string format(std::string_view tmpl, std::span<const Arg> args);
std::string format(std::string_view tmpl, std::initializer_list<Arg> args);

// How many values the template's placeholders take.
int countPlaceholders(std::string_view tmpl);

}  // namespace TextTemplate
