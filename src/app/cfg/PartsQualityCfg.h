#pragma once

#include <optional>

#include "app/cfg/CommonIconCfg.h"

// Backgrounds of parts by quality (`que` 1 to 4; 0 for a slot without a part).
struct PartsQuality {
    std::string_view icon;       // a whole part
    std::string_view pieceicon;  // a fragment (a part of type above 4)
};

namespace PartsQualityCfg {

std::optional<PartsQuality> get(long long quality);
// The background of a part row: the fragment one for a type above 4.
std::optional<std::string_view> background(long long quality, long long partType);

}  // namespace PartsQualityCfg
