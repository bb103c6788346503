#include "app/data/gGuildtech.h"

namespace gGuildtech {

namespace {

TableFile::IdRows<Row> gRows;

}  // namespace

bool load(const TableFile::TextLookup& text) {
    return TableFile::loadIdRows(kFile, gRows, [&](const TableFile::RowReader& r, int id) {
        Row row;
        row.id = id;
        row.name = r.copiedText("name", text, &row.nameKey);
        row.icon = r.text("icon");
        row.des = r.copiedText("des", text, &row.desKey);
        row.type = r.integer("type");
        row.unlocklv = r.integer("unlocklv");
        return row;
    });
}

void clear() { gRows.clear(); }
const Row* get(int id) { return TableFile::findRow(gRows, id); }
const TableFile::IdRows<Row>& rows() { return gRows; }

bool isUnlocked(const Row& row, int guildLv) { return guildLv >= row.unlocklv; }

}  // namespace gGuildtech
