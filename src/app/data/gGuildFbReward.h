#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The reward box of each army-group dungeon stage, keyed like the stages.
// The name is the text copied from the language table at load.
namespace gGuildFbReward {

struct Row {
    std::string key;
    int id = 0;
    std::string boxname;
    std::string icon1;  // while the box can be opened
    std::string icon2;  // once it is opened
    std::string boxnameKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("id", s.id);
        v.copied("boxname", s.boxname, s.boxnameKey);
        v("icon1", s.icon1);
        v("icon2", s.icon2);
    }
};

inline constexpr std::string_view kFile = "guildFbReward.json";

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gGuildFbReward
