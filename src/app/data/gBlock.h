#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The outskirts plots: 35 places on the outskirts map, each named by the
// button that stands for it there. The player's outskirts records name their
// plot by blockId, the key of this table.
namespace gBlock {

struct Row {
    int id = 0;
    std::string position;  // the plot's button under the outskirts map

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("position", s.position);
    }
};

inline constexpr std::string_view kFile = "block.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gBlock
