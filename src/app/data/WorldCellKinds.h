#pragma once

#include <optional>
#include <string_view>

// The name key and the map picture of each cell kind `resType` of a world
// cell: 1 to 5 the resource points (crystal, iron ore, oil, lead, titanium),
// 6 to 11 the rebel camps. Kind 0 (a base or empty land) has no row.
namespace resName {
// The text key of the kind; absent outside 1..11.
std::optional<std::string_view> get(long long resType);
}  // namespace resName

namespace resIcon {
// The picture of the kind on the map; absent outside 1..11.
std::optional<std::string_view> get(long long resType);
}  // namespace resIcon

namespace WorldCellKinds {
inline constexpr int kFirstResource = 1;
inline constexpr int kLastResource = 5;
inline constexpr int kFirstRebel = 6;
inline constexpr int kLastKind = 11;
}  // namespace WorldCellKinds
