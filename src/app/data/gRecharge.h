#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The gold packs 1 to 6 and the month card 99, by pack id.
namespace gRecharge {

struct Row {
    int id = 0;
    int rmb = 0;  // price in fen
    int gold = 0;
    double discount = 0;  // shown as a label only
    int affordable = 0;   // 1: the cheap banner
    int bestsell = 0;     // 1: the hot banner, and the pack selected at first
    std::string icon;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("rmb", s.rmb);
        v("gold", s.gold);
        v("discount", s.discount);
        v("affordable", s.affordable);
        v("bestsell", s.bestsell);
        v("icon", s.icon);
    }
};

inline constexpr std::string_view kFile = "recharge.json";
inline constexpr int kMonthCardId = 99;
inline constexpr int kFirstPack = 1;
inline constexpr int kLastPack = 6;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The packs of the gold tab that have rows, in id order.
std::vector<const Row*> goldPacks();
// The price shown (yuan) and the discount label (per cent), whole numbers.
int priceShown(const Row& row);
int discountLabel(const Row& row);

}  // namespace gRecharge
