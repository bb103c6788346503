/*
 * Lists the workshop's recipes and limits the size of an order by what the player owns. Everything
 * is computed from the loaded table or the row passed in.
 */
#include "app/data/gItemcreat.h"

#include <algorithm>
#include <limits>

namespace gItemcreat {

std::vector<int> keys() {
    std::vector<int> out;
    out.reserve(table.rows().size());
    for (const auto& entry : table.rows()) out.push_back(entry.first);
    return out;
}

std::vector<int> listed(int64_t vipLv) {
    std::vector<int> out;
    for (const auto& [id, row] : table.rows()) {
        if (row.unlockvip <= vipLv) out.push_back(id);
    }
    return out;
}

int64_t maxBatch(const Row& row, int64_t crystal, int64_t medal) {
    int64_t most = kMaxBatch;
    // Stock is raised to 0 before dividing, so a debt cannot give a negative batch. With 250
    // crystal at 100 each the bound is 2.
    if (row.crystal > 0) most = std::min(most, std::max<int64_t>(0, crystal) / row.crystal);
    if (row.medal > 0) most = std::min(most, std::max<int64_t>(0, medal) / row.medal);
    return most;
}

}  // namespace gItemcreat
