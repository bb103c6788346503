#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The army-group dungeon race's rewards by final rank (keys 1 to 3): the
// amount of each resource as a display text ("5M") and the army-group
// experience.
namespace gKingofguid {

struct Row {
    int id = 0;
    std::string resourse;
    int guildexp = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("resourse", s.resourse);
        v("guildexp", s.guildexp);
    }
};

inline constexpr std::string_view kFile = "kingofguid.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gKingofguid
