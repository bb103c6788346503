#include "app/data/gBuilding_Consumption.h"

#include <limits>

namespace gBuilding_Consumption {

namespace {

TableFile::KeyRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int buildingId, int level) {
    Row row;
    row.buildingId = buildingId;
    row.level = level;
    row.fe = r.integer("fe");
    row.oil = r.integer("oil");
    row.lead = r.integer("lead");
    return row;
}

}  // namespace

bool load() { return TableFile::loadPairRows(kFile, gRows, makeRow); }
void clear() { gRows.clear(); }
const Row* get(std::string_view k) { return TableFile::findRow(gRows, k); }
const Row* get(int buildingId, int level) { return get(key(buildingId, level)); }
const TableFile::KeyRows<Row>& rows() { return gRows; }

std::string key(int buildingId, int level) { return TableFile::pairKey(buildingId, level); }

const Row* nextLevelCost(int buildingId, int currentLevel) {
    if (currentLevel == std::numeric_limits<int>::max()) return nullptr;
    return get(buildingId, currentLevel + 1);
}

int highestLevel(int buildingId) {
    int level = 0;
    while (level < std::numeric_limits<int>::max() && get(buildingId, level + 1)) ++level;
    return level;
}

bool isAtMaximum(int buildingId, int level, std::optional<int> buildLimit) {
    if (buildLimit && level >= *buildLimit) return true;
    return nextLevelCost(buildingId, level) == nullptr;
}

}  // namespace gBuilding_Consumption
