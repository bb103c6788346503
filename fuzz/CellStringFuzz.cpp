// Feeds arbitrary text to every reader of the cell formats, to the rich-text
// reader of descriptions and to the time and mail-time texts. Nothing may throw or crash, and what the readers give
// must always dump as JSON.
//
// The text lookup is replaced by a stub here: the key chains and the day and
// hour texts only need some text for a key, and the readers must not care
// what it is.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/cfg/StringRes.h"
#include "app/util/StringTemp.h"
#include "app/views/public/SpecialView.h"

std::optional<std::string> StringRes::get(std::string_view key) {
    if (key.size() == 2 && key[0] == 'o' && key[1] == 'k') return std::string("OK");
    return std::nullopt;
}
std::string StringRes::text(std::string_view key) { return get(key).value_or(""); }
std::string StringRes::missing(std::string_view) { return {}; }
std::string TextTemplate::format(std::string_view tmpl, std::initializer_list<Arg>) { return std::string(tmpl); }

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void dumps(const engine::Json& j) { check(!j.dump(-1, ' ', false, engine::Json::error_handler_t::replace).empty()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace StringTemp;
    check(!Split(text, ",").empty());
    check(!Split(text, "\\n").empty());
    (void)toArray(text);
    (void)toTempEnter(text);
    dumps(toTable(text));
    dumps(toTableDecimal(text));
    dumps(toArrayRes(text));
    const engine::Json chances = toTabByStr1(text);
    check(chances.size() <= 2);
    dumps(chances);
    dumps(toTabByStr2(text, "a", "b", "c"));
    dumps(toPartByStr(text, "a", "b", "c"));
    dumps(strtoTable(text));
    dumps(toReward(text));
    (void)toPosition(text);
    (void)specialReplace(text);
    // Every line one non-empty run, and never more lines than breaks allow.
    const RichDescript description = Descript(text);
    check(!description.lines.empty() && description.lines.size() <= size + 1);
    for (const auto& line : description.lines) check(line.runs.size() == 1 && !line.runs[0].str.empty());
    const std::string mail = toMailTime(text);
    check(mail.size() <= text.size() + text.size() / 5 + 1);
    if (auto n = toNumber(text)) dumps(*n);
    if (size >= sizeof(double)) {
        double v = 0;
        __builtin_memcpy(&v, data, sizeof v);
        (void)toTime(v);
        (void)toTime2(v);
        (void)serverTimetoDate(v);
        dumps(toNum(v, static_cast<int>(data[0]) - 100));
    }
    return 0;
}
