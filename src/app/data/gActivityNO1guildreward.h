#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The gold rewards of the top army-group event by the army group's final
// rank (keys 1 to 3): the rank's description (its text) and the gold shown.
namespace gActivityNO1guildreward {

struct Row {
    int id = 0;
    int rank = 0;
    std::string rankdes;  // may run over several lines
    std::string rankdesKey;
    int gold = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("rank", s.rank);
        v.copied("rankdes", s.rankdes, s.rankdesKey);
        v("gold", s.gold);
    }
};

inline constexpr std::string_view kFile = "activityNO1guildreward.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gActivityNO1guildreward
