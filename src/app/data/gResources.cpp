#include "app/data/gResources.h"

#include "app/data/gBuff.h"

namespace gResources {

namespace {

void finish(Row& row, const TableFile::RowReader& reader) { row.items = gBuff::itemIds(row.item, reader); }

TableFile::Table<Row> gTable(kFile, finish);

}  // namespace

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gResources
