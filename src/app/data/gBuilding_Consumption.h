#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// What raising a building to a level costs, keyed "id_level" ("1_10"). A
// missing key means the level does not exist: the building is at its maximum.
namespace gBuilding_Consumption {

struct Row {
    int buildingId = 0;
    int level = 0;
    int fe = 0;  // iron ore
    int oil = 0;
    int lead = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.buildingId, s.level);
        v("fe", s.fe);
        v("oil", s.oil);
        v("lead", s.lead);
    }
};

inline constexpr std::string_view kFile = "building_Consumption.json";

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The key of a building and a level ("1_9", "1_10").
std::string key(int buildingId, int level);
// The cost of the level after `currentLevel`; null at the maximum.
const Row* nextLevelCost(int buildingId, int currentLevel);
// The building's highest level: the last of its rows counted from level 1
// without a gap; 0 when it has no row of level 1.
int highestLevel(int buildingId);
// At its maximum: no row for the next level, or a level limit that is set
// and reached.
bool isAtMaximum(int buildingId, int level, std::optional<int> buildLimit);

}  // namespace gBuilding_Consumption
