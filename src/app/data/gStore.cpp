#include "app/data/gStore.h"

#include <algorithm>

#include "app/data/gItem.h"
#include "engine/Log.h"

namespace gStore {

namespace {

TableFile::IdRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int id) {
    Row row;
    row.id = id;
    row.price = r.integer("price");
    return row;
}

}  // namespace

bool load() { return TableFile::loadIdRows(kFile, gRows, makeRow); }
void clear() { gRows.clear(); }
const Row* get(int id) { return TableFile::findRow(gRows, id); }
const TableFile::IdRows<Row>& rows() { return gRows; }

std::optional<int> price(int itemId) {
    const Row* row = get(itemId);
    if (!row) return std::nullopt;
    return row->price;
}

std::vector<int> storeTab(std::span<const int> onSale, int tab) {
    std::vector<int> ids(onSale.begin(), onSale.end());
    std::sort(ids.begin(), ids.end());
    std::vector<int> out;
    for (int id : ids) {
        const gItem::Row* item = gItem::get(id);
        if (!item || !get(id)) {
            engine::logf("store: item {} has no {} row; not offered", id, item ? kFile : gItem::kFile);
            continue;
        }
        if (item->btype == tab) out.push_back(id);
    }
    return out;
}

}  // namespace gStore
