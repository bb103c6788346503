/*
 * Answers which formation presets a VIP level opens.
 */
#include "app/cfg/FormationSaveCfg.h"

#include <array>

namespace FormationSaveCfg {

namespace {
// VIP 5 opens presets 1 to 3, while preset 4 needs VIP 8.
constexpr std::array<FormationSave, kPresets> kRows{{{0}, {4}, {5}, {8}}};
}  // namespace

std::optional<FormationSave> get(long long preset) {
    if (preset < 1 || preset > kPresets) return std::nullopt;
    return kRows[static_cast<size_t>(preset - 1)];
}

bool isOpen(long long preset, long long vipLv) {
    auto row = get(preset);
    return row && vipLv >= row->vip;
}

}  // namespace FormationSaveCfg
