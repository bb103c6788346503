#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The army-group level race's rewards by final rank (keys 1 to 10): the
// reward strings of the leader and of every other member
// ("res:0_count1:500,item:42_count2:60": gold or bag items with their counts).
namespace gActivityGuildLvReward {

struct Row {
    int id = 0;
    std::string leader;
    std::string members;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("leader", s.leader);
        v("members", s.members);
    }
};

inline constexpr std::string_view kFile = "activityGuildLvReward.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gActivityGuildLvReward
