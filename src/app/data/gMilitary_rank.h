#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// Military ranks 1 to 20 (`warLv`).
namespace gMilitary_rank {

struct Row {
    int id = 0;
    std::string icon;
    std::string military;  // key of the rank's name
    int exp = 0;           // war contribution needed
    int lv = 0;            // player level needed
    int count_player = 0;  // holders allowed; 0 for no limit
    int count_troop = 0;
    double atc = 0;
    double hp = 0;
    int Prestige = 0;  // prestige a day

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("military", s.military);
        v("exp", s.exp);
        v("lv", s.lv);
        v("count_player", s.count_player);
        v("count_troop", s.count_troop);
        v("atc", s.atc);
        v("hp", s.hp);
        v("Prestige", s.Prestige);
    }
};

inline constexpr std::string_view kFile = "Military_rank.json";
inline constexpr int kMaxRank = 20;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

bool contributionMet(const Row& row, int allWarCon);
bool levelMet(const Row& row, int playerLv);

// The lines of the rank page: the holders (the text of `not_troops` for no
// limit), "+" units, "+" attack and hit-point bonuses in per cent, "+" prestige.
std::string holdersText(const Row& row, const TableFile::TextLookup& text);
std::string troopsText(const Row& row);
std::string attackText(const Row& row);
std::string hpText(const Row& row);
std::string prestigeText(const Row& row);

}  // namespace gMilitary_rank
