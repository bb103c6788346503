// Feeds arbitrary text to the readers of the slot machine's reel stops and of
// an exploration cell's rewards. Nothing may throw or crash; accepted stops
// must give every reel between 1 and the step cap, and the reel arithmetic
// must stay in range for them.
//
// The text lookup is replaced by a stub: the cell reader needs none of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/cfg/StringRes.h"
#include "app/util/SlotReels.h"

std::optional<std::string> StringRes::get(std::string_view) { return std::nullopt; }
std::string StringRes::text(std::string_view key) { return get(key).value_or(""); }
std::string StringRes::missing(std::string_view) { return {}; }
std::string TextTemplate::format(std::string_view tmpl, std::initializer_list<Arg>) { return std::string(tmpl); }

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto stops = SlotReels::readStops(text)) {
        for (int reel = 1; reel <= SlotReels::kReels; ++reel) {
            const int v = (*stops)[static_cast<size_t>(reel - 1)];
            const auto run = SlotReels::runOf(reel, v);
            check(run.steps >= 1 && run.steps <= SlotReels::kMaxSteps);
            check(SlotReels::stepSeconds(run, run.steps) > 0);
            const int s = SlotReels::symbolOf(v);
            check(s >= 1 && s <= SlotReels::kSymbols);
            check(SlotReels::symbolAfterStep(run.steps) == s);
            for (int k = 1; k <= 4; ++k) {
                const int c = SlotReels::cellSymbol(s, k);
                check(c >= 1 && c <= SlotReels::kSymbols);
            }
        }
        (void)SlotReels::matches(*stops);
    }
    const engine::Json rows = SlotReels::gridRows(text);
    check(rows.is_array());
    for (const auto& r : rows) check(r.is_object() && r.contains("supplies") && r["supplies"].is_string());
    check(!rows.dump(-1, ' ', false, engine::Json::error_handler_t::replace).empty());
    return 0;
}
