#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Fills the %d and %s placeholders of a language-table text. The template
// comes from a data file, so nothing in it is trusted: a placeholder without
// a value is kept as written, never read from memory; any other conversion is
// copied as plain text; "%%" gives one percent sign.
namespace SafeFormat {

class Arg {
public:
    Arg(int v) : value_(static_cast<long long>(v)) {}
    Arg(long v) : value_(static_cast<long long>(v)) {}
    Arg(long long v) : value_(v) {}
    Arg(double v) : value_(v) {}
    Arg(std::string_view s) : value_(std::string(s)) {}
    Arg(const char* s) : value_(std::string(s ? s : "")) {}
    Arg(const std::string& s) : value_(s) {}

    using Value = std::variant<long long, double, std::string>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

// %d writes a number as a whole number (a decimal is cut towards zero, a text
// is written as it is); %s writes a text as it is and a number in its short
// form (see number). Values beyond the placeholders are ignored.
std::string format(std::string_view tmpl, std::span<const Arg> args);
std::string format(std::string_view tmpl, std::initializer_list<Arg> args);

// A number with at most the given decimals, trailing zeros dropped: 19, 1.25, 0.5.
std::string number(double v, int decimals = 2);

}  // namespace SafeFormat
