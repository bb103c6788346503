/*
 * Turns the owned item ids into the list for one bag tab and answers small display questions about
 * a row. Ids are resolved through the shared item table, so that table must be loaded first.
 */
#include "app/data/gItem.h"

#include <algorithm>

#include "engine/Log.h"

namespace gItem {

// For example btype 2, stype 15 and id 40 give 2015040. An id of 1000 or more spills into the
// stype digits.
std::int64_t bagScore(const Row& row) {
    // Wide arithmetic: a broken row with a large tab must not overflow.
    return std::int64_t(row.btype) * 1000000 + std::int64_t(row.stype) * 1000 + row.id;
}

std::vector<int> bagTab(std::span<const int> ownedIds, int tab) {
    std::vector<const Row*> found;
    for (int id : ownedIds) {
        const Row* row = get(id);
        if (!row) {
            engine::logf("bag: item {} has no row in {}; not shown", id, kFile);
            continue;
        }
        if (row->btype == tab) found.push_back(row);
    }
    // Equal scores, such as an id listed twice, keep their input order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Row* a, const Row* b) { return bagScore(*a) < bagScore(*b); });
    std::vector<int> out;
    out.reserve(found.size());
    for (const Row* row : found) out.push_back(row->id);
    return out;
}

bool showsUseButton(const Row& row) { return row.use == 1; }
bool showsManyUseButton(const Row& row, int owned) { return row.use == 1 && owned > 1 && row.id != kBaseRelocation; }
bool playsHighlight(const Row& row) { return row.iconeffect == 1; }

}  // namespace gItem
