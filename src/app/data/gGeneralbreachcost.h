#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The cost of each star grade of a general, keyed by the quality reached
// (2 to 5): the general's fragments needed and the items, "id:count" pairs
// joined by ",".
namespace gGeneralbreachcost {

struct Row {
    int id = 0;
    int que = 0;  // the quality reached; the key counts
    int uppirace = 0;
    std::string cost;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("que", s.que);
        v("uppirace", s.uppirace);
        v("cost", s.cost);
    }
};

inline constexpr std::string_view kFile = "Generalbreachcost.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
// The cost of reaching that quality; null when the table has none (quality 1, above 5).
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gGeneralbreachcost
