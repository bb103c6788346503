#pragma once

#include <optional>
#include <string_view>

// The interface's effect animations by id (1 to 36): stars, glows, arrows, the
// vehicles and birds over the main city, the build hammer, the air drop and
// others, each an animation descriptor (app/util/Animation.h).
namespace gUIeffect {

struct Row {
    int id = 0;
    std::string_view effect;
};

inline constexpr int kCount = 36;

// The row of the id; absent outside 1..36.
std::optional<Row> get(long long id);
// The descriptor of the id; empty (no animation) outside 1..36.
std::string_view effect(long long id);

// Ids the screens name.
inline constexpr int kRotatingGlow = 9;
inline constexpr int kBuildHammer = 20;

}  // namespace gUIeffect
