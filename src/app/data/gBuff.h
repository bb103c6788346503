#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The buff catalogue of the buff window: the ten kinds of buff (1 to 5 the
// production boosts of crystal, iron ore, oil, lead and titanium, 6
// protection, 7 attack up, 8 damage down, 9 march speed up, 10 the
// territory-war buff) with their icon, description and the items that grant
// them.
namespace gBuff {

struct Row {
    int id = 0;
    std::string icon;  // image path
    std::string desc;  // language key "buff_descript_" id; a format template
    std::string item;  // the granting item ids joined by ",", in display order; empty for none
    // The ids of `item` that read as whole numbers, in order (made at load).
    std::vector<int> items;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("desc", s.desc);
        v("item", s.item);
    }

    // The values derived from the fields.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "buff.json";
// The territory-war buff: a plain row without items.
inline constexpr int kTerritoryWar = 10;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
// The row of an id the server names; null for any id the table lacks, also
// one outside the range of int.
inline constexpr TableFile::Find<table> find;
inline constexpr TableFile::RowsOf<table> rows;

// The whole-number ids of a comma-separated list, in order; empty pieces are
// skipped silently, other pieces that are no whole number with a log line
// naming the file and row.
std::vector<int> itemIds(std::string_view list, const TableFile::RowReader& reader);

}  // namespace gBuff
