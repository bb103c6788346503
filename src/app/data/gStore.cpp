/*
 * Answers item prices and builds a store tab by joining the price table with the item table, so
 * both must be loaded beforehand.
 */
#include "app/data/gStore.h"

#include <algorithm>

#include "app/data/gItem.h"
#include "engine/Log.h"

namespace gStore {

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
        // The item row is tested first, so when both are missing the log names the item file.
        if (!item || !get(id)) {
            engine::logf("store: item {} has no {} row; not offered", id, item ? kFile : gItem::kFile);
            continue;
        }
        if (item->btype == tab) out.push_back(id);
    }
    return out;
}

}  // namespace gStore
