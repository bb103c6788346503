#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The campaign buffs: seven kinds of three levels each, one row a level,
// keyed by id = (kind - 1) x 3 + level. Text fields hold language keys.
namespace gPve_buf {

struct Row {
    int id = 0;
    std::string icon;    // the same picture for the three levels of a kind
    std::string name;    // key "PVEbuff__Name_" kind
    std::string desc;    // key "PVEbuff__Description_" id: what the level gives
    std::string gotdes;  // key "PVEbuff__Got_" id: how the level is earned
    std::string open;    // key "PVEbuff__Open_" ...: what opens the level (not always numbered by id)

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("name", s.name);
        v("desc", s.desc);
        v("gotdes", s.gotdes);
        v("open", s.open);
    }
};

inline constexpr std::string_view kFile = "pve_buf.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gPve_buf
