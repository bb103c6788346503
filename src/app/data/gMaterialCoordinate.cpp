#include "app/data/gMaterialCoordinate.h"

#include <cmath>
#include <limits>

namespace gMaterialCoordinate {

namespace {

// Far beyond any map, and well inside what a float holds.
constexpr double kFar = 1e6;

bool onMap(double v) { return std::isfinite(v) && std::fabs(v) <= kFar; }

}  // namespace

int count() {
    int n = 0;
    while (table.get(n + 1)) ++n;
    return n;
}

std::optional<engine::Vec2> pos(long long index) {
    if (index < 1 || index > std::numeric_limits<int>::max()) return std::nullopt;
    const Row* row = table.get(static_cast<int>(index));
    if (!row || !onMap(row->x) || !onMap(row->y)) return std::nullopt;
    return engine::Vec2{static_cast<float>(row->x), static_cast<float>(row->y)};
}

}  // namespace gMaterialCoordinate
