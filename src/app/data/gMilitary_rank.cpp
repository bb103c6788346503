/*
 * Checks a player's figures against a rank's two requirements, which are tested separately, and
 * formats the rank's benefits as short display strings.
 */
#include "app/data/gMilitary_rank.h"

#include "app/cfg/TextTemplate.h"

namespace gMilitary_rank {

bool contributionMet(const Row& row, int allWarCon) { return allWarCon >= row.exp; }
bool levelMet(const Row& row, int playerLv) { return playerLv >= row.lv; }

std::string holdersText(const Row& row, const TableFile::TextLookup& text) {
    if (row.count_player != 0) return std::to_string(row.count_player);
    // Both an empty lookup function and a missing key end in an empty string.
    auto t = text ? text("not_troops") : std::nullopt;
    return t ? *t : std::string();
}

std::string troopsText(const Row& row) { return "+" + std::to_string(row.count_troop); }
// The bonus is stored as a fraction: 0.05 becomes 5 before the per cent sign is added.
std::string attackText(const Row& row) { return "+" + TableFile::shortNumber(row.atc * 100) + "%"; }
std::string hpText(const Row& row) { return "+" + TableFile::shortNumber(row.hp * 100) + "%"; }
std::string prestigeText(const Row& row) { return "+" + std::to_string(row.Prestige); }

}  // namespace gMilitary_rank
