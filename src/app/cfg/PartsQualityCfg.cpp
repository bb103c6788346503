/*
 * Picks a part's background from its quality and type. Unlike the lists counted from 1, this table
 * is indexed by the quality itself, starting at 0.
 */
#include "app/cfg/PartsQualityCfg.h"

#include <array>

namespace PartsQualityCfg {

namespace {
// Row 0, the empty slot, uses the same image for both members, so the part type makes no
// difference there.
constexpr std::array<PartsQuality, 5> kQualities{{
    {"pic/accessory/accessory/btn_blueBg.png", "pic/accessory/accessory/btn_blueBg.png"},
    {"pic/accessory/accessory/btn_greenBg.png", "pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_green.png"},
    {"pic/accessory/accessory/btn_blueBg.png", "pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_blue.png"},
    {"pic/accessory/accessory/btn_purpleBg.png", "pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_purple.png"},
    {"pic/accessory/accessory/btn_orange.png", "pic/accessory/warehouse/incomplete_peace/icon_fragmentBg_orange.png"},
}};
}  // namespace

std::optional<PartsQuality> get(long long quality) {
    if (quality < 0 || quality >= static_cast<long long>(kQualities.size())) return std::nullopt;
    return kQualities[static_cast<size_t>(quality)];
}

// Quality 3 gives the purple whole-part image for type 4 and the purple fragment image for type 5.
std::optional<std::string_view> background(long long quality, long long partType) {
    auto q = get(quality);
    if (!q) return std::nullopt;
    return partType > 4 ? q->pieceicon : q->icon;
}

}  // namespace PartsQualityCfg
