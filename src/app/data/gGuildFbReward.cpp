#include "app/data/gGuildFbReward.h"

namespace gGuildFbReward {

namespace {

TableFile::KeyRows<Row> gRows;

}  // namespace

bool load(const TableFile::TextLookup& text) {
    return TableFile::loadPairRows(kFile, gRows, [&](const TableFile::RowReader& r, int, int) {
        Row row;
        row.key = std::string(r.key());
        row.id = r.integer("id");
        row.boxname = r.copiedText("boxname", text, &row.boxnameKey);
        row.icon1 = r.text("icon1");
        row.icon2 = r.text("icon2");
        return row;
    });
}

void clear() { gRows.clear(); }
const Row* get(std::string_view k) { return TableFile::findRow(gRows, k); }
const Row* get(int chapter, int stage) { return get(TableFile::pairKey(chapter, stage)); }
const TableFile::KeyRows<Row>& rows() { return gRows; }

}  // namespace gGuildFbReward
