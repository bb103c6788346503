#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The VIP packages 1 to 22, by package id: for each VIP level a free one
// (got 0, odd ids) and one bought for gold (got 1, even ids).
namespace gVIPPackage {

struct Row {
    int id = 0;
    std::string name;  // text keys
    std::string des;
    std::string icon;
    int got = 0;       // 0 free to claim, 1 bought for gold
    int viplv = 0;     // the VIP level the package needs
    std::string item;  // "itemId:count" pairs joined by ","

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("name", s.name);
        v("des", s.des);
        v("icon", s.icon);
        v("got", s.got);
        v("viplv", s.viplv);
        v("item", s.item);
    }
};

inline constexpr std::string_view kFile = "VIPPackage.json";
inline constexpr int kFree = 0;
inline constexpr int kForSale = 1;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gVIPPackage
