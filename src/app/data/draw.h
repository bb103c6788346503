#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The lucky draw's prize table: every normal row (type 1) before every senior
// row (type 2); a row's reward reads "item:42_3" or "warunit:9_5".
namespace draw {

struct Row {
    int id = 0;
    int type = 0;  // the draw request's type plus 1
    std::string reward;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("type", s.type);
        v("reward", s.reward);
    }
};

inline constexpr std::string_view kFile = "draw.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The rows of one page type: how many, and the id of the row before its first.
struct Page {
    int count = 0;
    int before = 0;
};
Page page(int type);
// Whether the row of that id exists and belongs to the page type.
bool onPage(int rowId, int type);

// A prize as shown. For a unit the description is already formatted with its load.
struct Prize {
    bool unit = false;
    int id = 0;
    int count = 0;
    std::string name;
    std::string desc;
    std::string icon;
};
// The shown form of a row; absent (logged) for an unknown row or reward.
std::optional<Prize> prize(int rowId);

}  // namespace draw
