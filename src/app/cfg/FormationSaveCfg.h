#pragma once

#include <optional>

// The saved formation presets of the server, numbered from 1, each gated by
// the VIP level it needs.
struct FormationSave {
    long long vip = 0;
};

namespace FormationSaveCfg {

inline constexpr int kPresets = 4;

// The row of a preset 1 to kPresets; absent for another number.
std::optional<FormationSave> get(long long preset);
// Whether a player of that VIP level may use the preset; false for an unknown preset.
bool isOpen(long long preset, long long vipLv);

}  // namespace FormationSaveCfg
