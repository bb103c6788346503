#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The features of the weekend event (keys 1 to 3): name and description
// (their texts), an icon and the jump code ("type:argument") its go button runs.
namespace gHappyTime {

struct Row {
    int id = 0;
    int ID = 0;
    std::string name;
    std::string nameKey;
    std::string des;
    std::string desKey;
    std::string icon;
    std::string jump;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("ID", s.ID);
        v.copied("name", s.name, s.nameKey);
        v.copied("des", s.des, s.desKey);
        v("icon", s.icon);
        v("jump", s.jump);
    }
};

inline constexpr std::string_view kFile = "happyTime.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gHappyTime
