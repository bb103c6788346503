/*
 * Holds the store's fixed offers in a map built on first use and finds them by unit id.
 */
#include "app/data/gWarStore.h"

#include <climits>

namespace gWarStore {

const std::map<int, Row>& rows() {
    // Built once and never changed, so row pointers handed out stay valid until the program ends.
    static const std::map<int, Row> all = [] {
        const Row list[] = {
            {13, 20000, 5},  {14, 20000, 6},  {15, 20000, 7},   {16, 40000, 8},   {17, 60000, 9},   {18, 80000, 9},
            {19, 100000, 9}, {20, 120000, 9}, {21, 140000, 10}, {22, 160000, 10}, {23, 180000, 10}, {24, 200000, 10},
            {25, 250000, 1}, {26, 250000, 1}, {27, 250000, 1},  {28, 250000, 1},
        };
        std::map<int, Row> m;
        for (const Row& r : list) m[r.id] = r;
        return m;
    }();
    return all;
}

const Row* get(long long unitId) {
    // Rejects ids outside int before the cast could change them into another unit's.
    if (unitId < INT_MIN || unitId > INT_MAX) return nullptr;
    const auto& all = rows();
    auto it = all.find(static_cast<int>(unitId));
    return it == all.end() ? nullptr : &it->second;
}

}  // namespace gWarStore
