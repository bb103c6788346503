#include "app/data/gTankskill.h"

namespace gTankskill {

namespace {

TableFile::IdRows<Row> gRows;

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty() || text == "0") return out;
    for (std::string_view p : TableFile::split(text, ',')) {
        if (!p.empty()) out.emplace_back(p);
    }
    return out;
}

}  // namespace

bool load(const TableFile::TextLookup& text) {
    return TableFile::loadIdRows(kFile, gRows, [&](const TableFile::RowReader& r, int id) {
        Row row;
        row.id = id;
        row.skillname = r.copiedText("skillname", text, &row.skillnameKey);
        row.skillicon = r.text("skillicon");
        row.skilldes = r.copiedText("skilldes", text, &row.skilldesKey);
        row.skilleffects = r.text("skilleffects", "0");
        row.vpoint = r.text("vpoint", "0");
        row.condition = r.integer("condition");
        row.disbuff = r.integer("disbuff");
        row.bufficon = r.text("bufficon", "0");
        row.lv = r.integer("lv");
        row.etype = r.integer("etype");
        row.covertime = r.integer("covertime");
        row.layer = r.text("layer", "0");
        return row;
    });
}

void clear() { gRows.clear(); }
const Row* get(int id) { return TableFile::findRow(gRows, id); }
const TableFile::IdRows<Row>& rows() { return gRows; }

const Row* ofUnit(int skillid) { return skillid == 0 ? nullptr : get(skillid); }
std::vector<std::string> effects(const Row& row) { return pieces(row.skilleffects); }
std::vector<std::string> anchors(const Row& row) { return pieces(row.vpoint); }

std::vector<int> layers(const Row& row) {
    std::vector<int> out;
    for (std::string_view p : TableFile::split(row.layer, ',')) out.push_back(TableFile::wholeNumber(p).value_or(0));
    return out;
}

bool hasBuffIcon(const Row& row) { return !row.bufficon.empty() && row.bufficon != "0"; }
bool showsBuffValue(const Row& row) { return row.covertime != 0 && row.etype != kBurning; }

}  // namespace gTankskill
