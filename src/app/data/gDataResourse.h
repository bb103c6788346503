#pragma once

#include <optional>
#include <string_view>

#include "app/data/TableFile.h"

// The output figures of the producing buildings by level: one row a level
// (from 0), keyed by the level, with one figure for each of the command
// centre (1), the crystal factory (10) and the four outskirts buildings
// (14 iron mine, 15 oil well, 16 lead mine, 17 titanium mine).
namespace gDataResourse {

struct Row {
    int level = 0;
    // Absent when the row lacks the figure (logged at load).
    std::optional<int> commandCentre;  // "1"
    std::optional<int> crystal;        // "10"
    std::optional<int> iron;           // "14"
    std::optional<int> oil;            // "15"
    std::optional<int> lead;           // "16"
    std::optional<int> titanium;       // "17"

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.level);
        v("1", s.commandCentre);
        v("10", s.crystal);
        v("14", s.iron);
        v("15", s.oil);
        v("16", s.lead);
        v("17", s.titanium);
    }

    // Logs a row that lacks the output of one of the buildings.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "dataResourse.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
// The output of the building at the level; absent for a level without a row
// and for a building the table has no column of.
std::optional<long long> output(int level, int buildingId);
// The last level counted from 0 without a gap; -1 when there is no row 0.
int highestLevel();

}  // namespace gDataResourse
