/*
 * Looks up colours by name in one fixed table. The other two lookups go through get, so a colour
 * added to the table is at once known to them too.
 */
#include "app/cfg/CommonColorCfg.h"

#include <array>
#include <string>
#include <utility>

namespace CommonColor {

namespace {
// The names must match exactly, case included. The array length is written out, so a new row needs
// a larger count as well.
constexpr std::array<std::pair<std::string_view, engine::Color3B>, 23> kColors{{
    {"White", White},
    {"Red", Red},
    {"Grey", Grey},
    {"Pink", Pink},
    {"Scarlet", Scarlet},
    {"Black", Black},
    {"Golden", Golden},
    {"Green", Green},
    {"Blue", Blue},
    {"Purple", Purple},
    {"Orange", Orange},
    {"Lightgrey", Lightgrey},
    {"Green2", Green2},
    {"Yellow", Yellow},
    {"Blue2", Blue2},
    {"TankTitleColor1", TankTitleColor1},
    {"TankTitleColor2", TankTitleColor2},
    {"TankTitleColor3", TankTitleColor3},
    {"TankTitleColor4", TankTitleColor4},
    {"TankTitleColor5", TankTitleColor5},
    {"TankTitleColor6", TankTitleColor6},
    {"TankTitleColor7", TankTitleColor7},
    {"TankTitleColor8", TankTitleColor8},
}};
}  // namespace

std::optional<engine::Color3B> get(std::string_view name) {
    for (const auto& [n, c] : kColors) {
        if (n == name) return c;
    }
    return std::nullopt;
}

engine::Color3B getOrWhite(std::string_view name) { return get(name).value_or(White); }

// A field of 3 looks up "TankTitleColor3"; 0 or 9 builds a name the table lacks and gives nothing.
std::optional<engine::Color3B> tankTitleColor(long long color) { return get("TankTitleColor" + std::to_string(color)); }

}  // namespace CommonColor
