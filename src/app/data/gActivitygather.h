#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The gathering race's reward tables, one pair for each of its two editions:
// the rank rewards (keys 1 to 6: the ranks covered as a display text, a unit
// and its number) and the target rewards (keys 1 to 4: the amount of a
// resource to gather, a unit and its number).
namespace gActivitygather {

struct RankRow {
    int id = 0;
    int rank = 0;
    std::string range;
    int tank = 0;
    int count = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("rank", s.rank);
        v("range", s.range);
        v("tank", s.tank);
        v("count", s.count);
    }
};

struct TargetRow {
    int id = 0;
    int target = 0;
    int tank = 0;
    int count = 0;
    int targetcount = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("target", s.target);
        v("tank", s.tank);
        v("count", s.count);
        v("targetcount", s.targetcount);
    }
};

}  // namespace gActivitygather

namespace gActivitygatherReward1 {
using Row = gActivitygather::RankRow;
inline constexpr std::string_view kFile = "activitygatherReward1.json";
inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace gActivitygatherReward1

namespace gActivitygatherReward2 {
using Row = gActivitygather::RankRow;
inline constexpr std::string_view kFile = "activitygatherReward2.json";
inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace gActivitygatherReward2

namespace gActivitygathertargetreward1 {
using Row = gActivitygather::TargetRow;
inline constexpr std::string_view kFile = "activitygathertargetreward1.json";
inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace gActivitygathertargetreward1

namespace gActivitygathertargetreward2 {
using Row = gActivitygather::TargetRow;
inline constexpr std::string_view kFile = "activitygathertargetreward2.json";
inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
}  // namespace gActivitygathertargetreward2
