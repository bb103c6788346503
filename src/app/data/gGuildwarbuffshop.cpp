#include "app/data/gGuildwarbuffshop.h"

namespace gGuildwarbuffshop {

namespace {

TableFile::Table<Row> gTable(kFile);

}  // namespace

bool load(const TableFile::TextLookup& text) { return gTable.load(text); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }
const Row* find(int64_t id) { return id >= 1 && id <= kCount ? gTable.get(static_cast<int>(id)) : nullptr; }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gGuildwarbuffshop
