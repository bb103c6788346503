#pragma once

#include <optional>
#include <string_view>

#include "engine/Types.h"

// The named text colours of the client.
namespace CommonColor {

inline constexpr engine::Color3B White{255, 255, 255};
inline constexpr engine::Color3B Red{255, 0, 0};
inline constexpr engine::Color3B Grey{96, 96, 96};
inline constexpr engine::Color3B Pink{130, 8, 8};
inline constexpr engine::Color3B Scarlet{240, 65, 85};
inline constexpr engine::Color3B Black{0, 0, 0};
inline constexpr engine::Color3B Golden{228, 196, 25};
inline constexpr engine::Color3B Green{53, 226, 143};
inline constexpr engine::Color3B Blue{1, 241, 241};
inline constexpr engine::Color3B Purple{218, 112, 214};
inline constexpr engine::Color3B Orange{255, 97, 0};
inline constexpr engine::Color3B Lightgrey{103, 98, 98};
inline constexpr engine::Color3B Green2{53, 226, 143};
inline constexpr engine::Color3B Yellow{255, 235, 164};
inline constexpr engine::Color3B Blue2{160, 229, 255};
// Unit names by the unit's `color` field.
inline constexpr engine::Color3B TankTitleColor1{176, 176, 176};
inline constexpr engine::Color3B TankTitleColor2{255, 255, 255};
inline constexpr engine::Color3B TankTitleColor3{15, 255, 26};
inline constexpr engine::Color3B TankTitleColor4{15, 156, 255};
inline constexpr engine::Color3B TankTitleColor5{255, 15, 252};
inline constexpr engine::Color3B TankTitleColor6{255, 247, 15};
inline constexpr engine::Color3B TankTitleColor7{255, 128, 15};
inline constexpr engine::Color3B TankTitleColor8{255, 15, 15};

// A colour by its name ("Red", "TankTitleColor3"); absent for an unknown name.
std::optional<engine::Color3B> get(std::string_view name);
// As get, with White for an unknown name (rich-text runs).
engine::Color3B getOrWhite(std::string_view name);
// The name colour of a unit of the given `color` field: "TankTitleColor" and the number.
std::optional<engine::Color3B> tankTitleColor(long long color);

}  // namespace CommonColor
