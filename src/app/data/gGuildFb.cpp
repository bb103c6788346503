#include "app/data/gGuildFb.h"

namespace gGuildFb {

namespace {

TableFile::KeyRows<Row> gRows;

}  // namespace

bool load(const TableFile::TextLookup& text) {
    return TableFile::loadPairRows(kFile, gRows, [&](const TableFile::RowReader& r, int, int) {
        Row row;
        row.key = std::string(r.key());
        row.id = r.integer("id");
        row.fbname = r.copiedText("fbname", text, &row.fbnameKey);
        row.icon = r.text("icon");
        row.expguild = r.integer("expguild");
        return row;
    });
}

void clear() { gRows.clear(); }
const Row* get(std::string_view k) { return TableFile::findRow(gRows, k); }
const Row* get(int chapter, int stage) { return get(key(chapter, stage)); }
const TableFile::KeyRows<Row>& rows() { return gRows; }
std::string key(int chapter, int stage) { return TableFile::pairKey(chapter, stage); }

std::vector<std::string> pictures(const Row& row) {
    std::vector<std::string> out;
    if (row.icon.empty()) return out;
    for (std::string_view path : TableFile::split(row.icon, ';')) {
        if (!path.empty()) out.push_back(std::string(path) + ".png");
    }
    return out;
}

}  // namespace gGuildFb
