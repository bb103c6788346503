#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The three territory buffs: name and description texts copied at load.
namespace gGuildwarbuffshop {

struct Row {
    int id = 0;
    std::string name;
    std::string des;
    std::string icon;
    std::string nameKey;
    std::string desKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.copied("name", s.name, s.nameKey);
        v.copied("des", s.des, s.desKey);
        v("icon", s.icon);
    }
};

inline constexpr std::string_view kFile = "guildwarbuffshop.json";
inline constexpr int kCount = 3;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
// A row by a server id: null unless it has one.
const Row* find(int64_t id);
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gGuildwarbuffshop
