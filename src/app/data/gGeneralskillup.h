#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The cost of raising a general skill to a level, keyed by the skill id and
// the level reached ("1_6": skill 1 from level 5 to 6): items as "id:count"
// pairs joined by ",".
namespace gGeneralskillup {

struct Row {
    int skillId = 0, level = 0;
    std::string cost;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.skillId, s.level);
        v("cost", s.cost);
    }
};

inline constexpr std::string_view kFile = "Generalskillup.json";

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
// The cost of raising that skill to that level; null when the table has none.
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gGeneralskillup
