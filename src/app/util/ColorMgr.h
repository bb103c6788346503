#pragma once

#include <optional>

#include "engine/Types.h"

// Colours of quality levels (the names of generals).
namespace ColorMgr {

// 1 white, 2 green, 3 blue, 4 purple, 5 orange, as CommonColor has them;
// absent for any other quality.
std::optional<engine::Color3B> getByQuality(long long quality);

}  // namespace ColorMgr
