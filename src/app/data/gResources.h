#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The rows of the warehouse window, one for each resource: 1 crystal, 2 iron
// ore, 3 oil, 4 lead, 5 titanium, with the items listed under the row and the
// buff (gBuff) that boosts the resource's production.
namespace gResources {

struct Row {
    int id = 0;
    std::string icon;  // image path
    std::string name;  // language key of the resource's label
    std::string item;  // item ids joined by ",", in display order
    int getbuff = 0;   // the gBuff id of the production boost
    // The ids of `item` that read as whole numbers, in order (made at load).
    std::vector<int> items;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("name", s.name);
        v("item", s.item);
        v("getbuff", s.getbuff);
    }

    // The values derived from the fields.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "resources.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gResources
