/*
 * Keeps one file-local table over build.json and passes loading, clearing and every lookup
 * straight to it.
 */
#include "app/data/Build.h"

namespace Build {

namespace {

TableFile::Table<Row> gTable(kFile);

}  // namespace

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace Build
