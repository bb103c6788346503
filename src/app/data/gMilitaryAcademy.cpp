/*
 * Forwards loading, clearing and lookups to one table private to this source file, so they all act
 * on the same rows.
 */
#include "app/data/gMilitaryAcademy.h"

namespace gMilitaryAcademy {

namespace {

TableFile::Table<Row> gTable(kFile);

}  // namespace

bool load(const TableFile::TextLookup& text) { return gTable.load(text); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gMilitaryAcademy
