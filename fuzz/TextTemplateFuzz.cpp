// Fills arbitrary templates with arbitrary values. The input is the template,
// then the values, each after a NUL byte: "n" and a whole number, "f" and a
// number (as strtod reads it: inf, nan and hex forms too), "s" and a text;
// anything else is a text as it stands. Nothing may throw or crash; without values the template comes back as
// written (only "%%" made "%"); valid UTF-8 in gives valid UTF-8 out; and the
// text grows by a bounded amount for each value.
#include <utf8.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/cfg/TextTemplate.h"
#include "engine/Log.h"

using TextTemplate::Arg;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

Arg toArg(std::string_view piece) {
    if (!piece.empty() && piece[0] == 'n') {
        long long v = 0;
        auto [p, ec] = std::from_chars(piece.data() + 1, piece.data() + piece.size(), v);
        (void)p;
        if (ec == std::errc()) return Arg(v);
        // Out of range or no digits: the raw bytes, so every value is reachable.
        v = 0;
        std::memcpy(&v, piece.data() + 1, std::min(sizeof v, piece.size() - 1));
        return Arg(v);
    }
    if (!piece.empty() && piece[0] == 'f') {
        std::string text(piece.substr(1));
        return Arg(std::strtod(text.c_str(), nullptr));
    }
    if (!piece.empty() && piece[0] == 's') piece.remove_prefix(1);
    return Arg(piece);
}

// The template as format gives it back without values.
std::string withoutValues(std::string_view t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        out += t[i];
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == '%') ++i;
    }
    return out;
}

bool validUtf8(std::string_view s) { return utf8::find_invalid(s.begin(), s.end()) == s.end(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    const std::string_view tmpl = input.substr(0, cut);
    std::vector<Arg> args;
    std::vector<std::string_view> pieces;
    while (cut != std::string_view::npos) {
        size_t next = input.find('\0', cut + 1);
        pieces.push_back(input.substr(cut + 1, next == std::string_view::npos ? next : next - cut - 1));
        args.push_back(toArg(pieces.back()));
        cut = next;
    }

    check(TextTemplate::format(tmpl, {}) == withoutValues(tmpl));
    const int count = TextTemplate::countPlaceholders(tmpl);
    check(count >= 0 && static_cast<size_t>(count) <= tmpl.size() / 2);

    const std::string out = TextTemplate::format(tmpl, args);
    // A value shows as its text, a whole number or a number of at most 309
    // digits and the precision, padded to the width at most.
    size_t bound = tmpl.size();
    bool utf8In = validUtf8(tmpl);
    for (size_t i = 0; i < pieces.size(); ++i) {
        bound += pieces[i].size() + 340 + TextTemplate::kMaxWidth;
        if (const auto* text = std::get_if<std::string>(&args[i].value())) utf8In = utf8In && validUtf8(*text);
    }
    check(out.size() <= bound);
    if (utf8In) check(validUtf8(out));
    return 0;
}
