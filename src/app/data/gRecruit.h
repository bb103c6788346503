#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The three recruit kinds of the war college, in table order: the id is also
// the `recruitType` sent. Titles and descriptions are copied from the
// language table when the table is built.
namespace gRecruit {

struct Row {
    int id = 0;
    std::string icon;
    std::string trecruittitle;
    std::string recruitdes;
    // Elite and premium: the gold price. Common: never paid; shown as the
    // denominator of the free uses left.
    int price = 0;
    std::string trecruittitleKey, recruitdesKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v.copied("trecruittitle", s.trecruittitle, s.trecruittitleKey);
        v.copied("recruitdes", s.recruitdes, s.recruitdesKey);
        v("price", s.price);
    }
};

inline constexpr std::string_view kFile = "Recruit.json";
inline constexpr int kCommon = 1;
inline constexpr int kElite = 2;
inline constexpr int kPremium = 3;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gRecruit
