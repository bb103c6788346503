#include "app/data/gMaterialCoordinate.h"

#include <cmath>
#include <limits>

namespace gMaterialCoordinate {

namespace {

TableFile::Table<Row> gTable(kFile);

// Far beyond any map, and well inside what a float holds.
constexpr double kFar = 1e6;

bool onMap(double v) { return std::isfinite(v) && std::fabs(v) <= kFar; }

}  // namespace

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

int count() {
    int n = 0;
    while (gTable.get(n + 1)) ++n;
    return n;
}

std::optional<engine::Vec2> pos(long long index) {
    if (index < 1 || index > std::numeric_limits<int>::max()) return std::nullopt;
    const Row* row = gTable.get(static_cast<int>(index));
    if (!row || !onMap(row->x) || !onMap(row->y)) return std::nullopt;
    return engine::Vec2{static_cast<float>(row->x), static_cast<float>(row->y)};
}

}  // namespace gMaterialCoordinate
