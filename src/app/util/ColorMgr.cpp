/*
 * Maps a quality level to its shared CommonColor through a plain switch; a level without a case
 * gives an empty optional, so callers must check before use.
 */
#include "app/util/ColorMgr.h"

#include "app/cfg/CommonColorCfg.h"

namespace ColorMgr {

std::optional<engine::Color3B> getByQuality(long long quality) {
    switch (quality) {
        case 1:
            return CommonColor::White;
        case 2:
            return CommonColor::Green;
        case 3:
            return CommonColor::Blue;
        case 4:
            return CommonColor::Purple;
        case 5:
            return CommonColor::Orange;
        default:
            return std::nullopt;
    }
}

}  // namespace ColorMgr
