/*
 * Fills each row's item id list from its joined text.
 */
#include "app/data/gResources.h"

#include "app/data/gBuff.h"

namespace gResources {

void Row::finish(Row& row, const TableFile::RowReader& reader) { row.items = gBuff::itemIds(row.item, reader); }

}  // namespace gResources
