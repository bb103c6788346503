// Feeds arbitrary text to the readers of the report record's packed strings:
// pairs, triples, the spy order and the record time. Nothing may throw or
// crash; every pair read has a key and a finite count.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "app/unit/WarRecord.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pairs = WarRecord::readPairs(text);
    check(pairs.size() <= size / 3 + 1);
    for (const auto& p : pairs) {
        check(!p.key.empty() && std::isfinite(p.count));
        (void)WarRecord::countText(p.count * 100);
    }
    const auto ordered = WarRecord::spyOrder(pairs);
    check(ordered.size() == pairs.size());
    check(WarRecord::readTriples(text).size() <= size / 5 + 1);
    (void)WarRecord::readMap(text);
    const auto t = WarRecord::shortTime(text);
    check(t.size() <= text.size());
    return 0;
}
