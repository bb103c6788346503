#pragma once

#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The military forum's lecture rewards: one row per reward of a course
// (group 1 to 3), the item and count, and whether the preview shows it.
namespace militaryforum {

struct Row {
    int key = 0;
    int id = 0;  // item id (gItem)
    int group = 0;
    int show = 0;
    int count = 0;
    int point = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("id", s.id);
        v("group", s.group);
        v("show", s.show);
        v("count", s.count);
        v("point", s.point);
    }
};

inline constexpr std::string_view kFile = "militaryforum.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The shown rows of courses 1, 2 and 3, each in table order.
inline std::vector<std::vector<const Row*>> previews() {
    std::vector<std::vector<const Row*>> out(3);
    for (const auto& [k, row] : rows())
        if (row.show == 1 && row.group >= 1 && row.group <= 3) out[static_cast<size_t>(row.group - 1)].push_back(&row);
    return out;
}

}  // namespace militaryforum
