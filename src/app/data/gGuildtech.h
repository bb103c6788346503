#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The 17 army-group technologies. Name and description are texts copied from
// the language table at load.
namespace gGuildtech {

struct Row {
    int id = 0;
    std::string name;
    std::string icon;
    std::string des;
    int type = 0;
    int unlocklv = 0;  // army-group level that unlocks it
    std::string nameKey, desKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.copied("name", s.name, s.nameKey);
        v("icon", s.icon);
        v.copied("des", s.des, s.desKey);
        v("type", s.type);
        v("unlocklv", s.unlocklv);
    }
};

inline constexpr std::string_view kFile = "guildtech.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

bool isUnlocked(const Row& row, int guildLv);

}  // namespace gGuildtech
