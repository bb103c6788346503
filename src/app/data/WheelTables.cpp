/*
 * Picks the wheel table by activity id and returns the slot's row, or null when the activity or
 * row is unknown.
 */
#include "app/data/WheelTables.h"

namespace everydayroulette {

const Row* rangeOf(int64_t activityId, int64_t slot) {
    // Checked before the cast to int, which could otherwise turn a large slot into a valid one:
    // 4294967297 would become 1.
    if (slot < 1 || slot > 12) return nullptr;
    switch (activityId) {
        case 70:
            return table1.get(static_cast<int>(slot));
        case 71:
            return table2.get(static_cast<int>(slot));
        default:
            return nullptr;
    }
}

}  // namespace everydayroulette

namespace gActivityroulettereward {

const Row* prizeOf(int64_t activityId, int64_t slot) {
    if (slot < 1 || slot > 12) return nullptr;
    switch (activityId) {
        case 36:
            return table.get(static_cast<int>(slot));
        case 96:
            return table2.get(static_cast<int>(slot));
        default:
            return nullptr;
    }
}

}  // namespace gActivityroulettereward
