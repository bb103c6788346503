#include "app/data/gMilitary_rank.h"

#include "app/cfg/TextTemplate.h"

namespace gMilitary_rank {

namespace {

TableFile::IdRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int rank) {
    Row row;
    row.id = rank;
    row.icon = r.text("icon");
    row.military = r.text("military");
    row.exp = r.integer("exp");
    row.lv = r.integer("lv");
    row.count_player = r.integer("count_player");
    row.count_troop = r.integer("count_troop");
    row.atc = r.number("atc");
    row.hp = r.number("hp");
    row.Prestige = r.integer("Prestige");
    return row;
}

}  // namespace

bool load() { return TableFile::loadIdRows(kFile, gRows, makeRow); }
void clear() { gRows.clear(); }
const Row* get(int rank) { return TableFile::findRow(gRows, rank); }
const TableFile::IdRows<Row>& rows() { return gRows; }

bool contributionMet(const Row& row, int allWarCon) { return allWarCon >= row.exp; }
bool levelMet(const Row& row, int playerLv) { return playerLv >= row.lv; }

std::string holdersText(const Row& row, const TableFile::TextLookup& text) {
    if (row.count_player != 0) return std::to_string(row.count_player);
    auto t = text ? text("not_troops") : std::nullopt;
    return t ? *t : std::string();
}

std::string troopsText(const Row& row) { return "+" + std::to_string(row.count_troop); }
std::string attackText(const Row& row) { return "+" + TableFile::shortNumber(row.atc * 100) + "%"; }
std::string hpText(const Row& row) { return "+" + TableFile::shortNumber(row.hp * 100) + "%"; }
std::string prestigeText(const Row& row) { return "+" + std::to_string(row.Prestige); }

}  // namespace gMilitary_rank
