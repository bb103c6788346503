#pragma once

#include <string_view>

#include "app/data/TableFile.h"

// The army-group recharge boxes in the order they are listed: the box (a
// gItem id) and the recharge amount in gold tied to it.
namespace activityguildPayReward {

struct Row {
    int id = 0;
    int itemid = 0;
    int paycount = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("itemid", s.itemid);
        v("paycount", s.paycount);
    }
};

inline constexpr std::string_view kFile = "activityguildPayReward.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace activityguildPayReward
