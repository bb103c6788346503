#include "app/data/gItemcreat.h"

#include <algorithm>
#include <limits>

namespace gItemcreat {

namespace {

TableFile::Table<Row> gTable(kFile);

}  // namespace

bool load() { return gTable.load(); }
void clear() { gTable.clear(); }
const Row* get(int id) { return gTable.get(id); }

const Row* find(int64_t id) {
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return nullptr;
    return gTable.get(static_cast<int>(id));
}

const TableFile::IdRows<Row>& rows() { return gTable.rows(); }

std::vector<int> keys() {
    std::vector<int> out;
    out.reserve(gTable.rows().size());
    for (const auto& entry : gTable.rows()) out.push_back(entry.first);
    return out;
}

std::vector<int> listed(int64_t vipLv) {
    std::vector<int> out;
    for (const auto& [id, row] : gTable.rows()) {
        if (row.unlockvip <= vipLv) out.push_back(id);
    }
    return out;
}

int64_t maxBatch(const Row& row, int64_t crystal, int64_t medal) {
    int64_t most = kMaxBatch;
    if (row.crystal > 0) most = std::min(most, std::max<int64_t>(0, crystal) / row.crystal);
    if (row.medal > 0) most = std::min(most, std::max<int64_t>(0, medal) / row.medal);
    return most;
}

TableFile::AnyTable& table() { return gTable; }

}  // namespace gItemcreat
