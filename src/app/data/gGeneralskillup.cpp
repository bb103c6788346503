/*
 * Keeps the skill upgrade costs in one file-local table under pair keys, so a lookup needs both
 * the skill id and the level reached.
 */
#include "app/data/gGeneralskillup.h"

namespace gGeneralskillup {

namespace {

TableFile::Table<Row, TableFile::Keys::pair> gTable(kFile);

}  // namespace

bool load(const TableFile::TextLookup& text) { return gTable.load(text); }
void clear() { gTable.clear(); }
const Row* get(int skillId, int level) { return gTable.get(skillId, level); }
const TableFile::KeyRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gGeneralskillup
