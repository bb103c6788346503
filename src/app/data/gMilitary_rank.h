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
};

inline constexpr std::string_view kFile = "Military_rank.json";
inline constexpr int kMaxRank = 20;

bool load();
void clear();
const Row* get(int rank);
const TableFile::IdRows<Row>& rows();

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
