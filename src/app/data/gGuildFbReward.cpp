/*
 * Keeps the stage reward boxes in one file-local table that can be searched by the ready-made key
 * text or by chapter and stage numbers.
 */
#include "app/data/gGuildFbReward.h"

namespace gGuildFbReward {

namespace {

TableFile::Table<Row, TableFile::Keys::pair> gTable(kFile);

}  // namespace

bool load(const TableFile::TextLookup& text) { return gTable.load(text); }
void clear() { gTable.clear(); }
const Row* get(std::string_view k) { return gTable.get(k); }
const Row* get(int chapter, int stage) { return gTable.get(chapter, stage); }
const TableFile::KeyRows<Row>& rows() { return gTable.rows(); }
TableFile::AnyTable& table() { return gTable; }

}  // namespace gGuildFbReward
