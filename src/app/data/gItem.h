#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The bag items. Text fields hold language keys.
namespace gItem {

struct Row {
    int id = 0;
    std::string icon;
    std::string name;  // key "Item_Name_" id
    std::string desc;  // key "Item_Description_" id
    int btype = 0;     // bag tab: 1 resources, 2 battle, 3 chests, 4 other
    int stype = 0;     // orders the items within a tab
    int iconeffect = 0;
    int use = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("name", s.name);
        v("desc", s.desc);
        v("btype", s.btype);
        v("stype", s.stype);
        v("iconeffect", s.iconeffect);
        v("use", s.use);
    }
};

inline constexpr std::string_view kFile = "item.json";
inline constexpr int kBaseRelocation = 40;
inline constexpr int kHonourMedal = 42;
inline constexpr int kCommandBook = 43;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// btype x 1000000 + stype x 1000 + id: the bag sorts ascending by it.
std::int64_t bagScore(const Row& row);
// The owned item ids of one bag tab in bag order. Ids without a row are left
// out (with a log line).
std::vector<int> bagTab(std::span<const int> ownedIds, int tab);
// The bag row's buttons: use one (with `use` 1), and use several (with more
// than one owned, never for the relocation item, which goes through its own
// confirmation).
bool showsUseButton(const Row& row);
bool showsManyUseButton(const Row& row, int owned);
bool playsHighlight(const Row& row);

}  // namespace gItem
