#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The recipes of the device workshop, keyed by the id of the bag item made
// (gItem): seconds, crystal and honour medals per item, and the VIP level
// from which the recipe is listed at all.
namespace gItemcreat {

struct Row {
    int id = 0;
    double time = 0;  // seconds per item
    int crystal = 0;  // per item
    int medal = 0;    // honour medals per item
    int unlockvip = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("time", s.time);
        v("crystal", s.crystal);
        v("medal", s.medal);
        v("unlockvip", s.unlockvip);
    }
};

inline constexpr std::string_view kFile = "itemcreat.json";
// The most items of one order.
inline constexpr int64_t kMaxBatch = 100;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
// The row of an id the server or a caller names; null for any id the table
// lacks, also one outside the range of int.
inline constexpr TableFile::Find<table> find;
inline constexpr TableFile::RowsOf<table> rows;
// The ids in ascending order (gItemcreatKeys).
std::vector<int> keys();
// The ids of the recipes listed at a VIP level (unlockvip at most it), ascending.
std::vector<int> listed(int64_t vipLv);
// The largest batch of the recipe that the crystal and medals pay for, at
// most kMaxBatch; a cost of 0 or less sets no bound, and nothing owned (or a negative
// stock) gives 0.
int64_t maxBatch(const Row& row, int64_t crystal, int64_t medal);

}  // namespace gItemcreat
