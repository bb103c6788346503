#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The entries of the war-college window, in table order. Names and rule
// texts are copied from the language table when the table is built.
namespace gMilitaryAcademy {

struct Row {
    int id = 0;  // 1 the recruit page, 2 the general list
    std::string icon;
    std::string maname;
    std::string ruledes;
    std::string manameKey, ruledesKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v.copied("maname", s.maname, s.manameKey);
        v.copied("ruledes", s.ruledes, s.ruledesKey);
    }
};

inline constexpr std::string_view kFile = "MilitaryAcademy.json";
inline constexpr int kRecruit = 1;
inline constexpr int kManage = 2;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gMilitaryAcademy
