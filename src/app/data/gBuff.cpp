#include "app/data/gBuff.h"

#include <limits>

namespace gBuff {

namespace {

void finish(Row& row, const TableFile::RowReader& reader) { row.items = itemIds(row.item, reader); }

TableFile::Table<Row> gTable(kFile, finish);

}  // namespace

std::vector<int> itemIds(std::string_view list, const TableFile::RowReader& reader) {
    std::vector<int> out;
    if (list.empty()) return out;
    for (auto piece : TableFile::split(list, ',')) {
        if (piece.find_first_not_of(' ') == std::string_view::npos) continue;
        if (auto id = TableFile::wholeNumber(piece)) {
            out.push_back(*id);
        } else {
            reader.problem("item \"" + std::string(piece) + "\" is no item id; left out");
        }
    }
    return out;
}

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }

const Row* find(int64_t id) {
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return nullptr;
    return gTable.get(static_cast<int>(id));
}

const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gBuff
