/*
 * Holds the daily chest rows in one file-local table; loading fills it, clearing empties it, and
 * lookups read it.
 */
#include "app/data/gDailyReward.h"

namespace gDailyReward {

namespace {

TableFile::Table<Row> gTable(kFile);

}  // namespace

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int page) { return gTable.get(page); }
const TableFile::IdRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gDailyReward
