#include "app/data/gGuildFb.h"

namespace gGuildFb {

namespace {

TableFile::Table<Row, TableFile::Keys::pair> gTable(kFile);

}  // namespace

bool load(const TableFile::TextLookup& text) { return gTable.load(text); }
void clear() { gTable.clear(); }
const Row* get(std::string_view k) { return gTable.get(k); }
const Row* get(int chapter, int stage) { return gTable.get(chapter, stage); }
const TableFile::KeyRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }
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
