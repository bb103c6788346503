/*
 * Reads building output by level from the loaded table. A figure missing from a row is reported
 * when that row is finished, stays absent in the row and comes back as absent from the lookup, so
 * callers can tell it from an output of 0.
 */
#include "app/data/gDataResourse.h"

#include <limits>
#include <string>
#include <utility>

namespace gDataResourse {

void Row::finish(Row& row, const TableFile::RowReader& reader) {
    const std::pair<const char*, const std::optional<int>*> columns[] = {
        {"1", &row.commandCentre}, {"10", &row.crystal}, {"14", &row.iron},
        {"15", &row.oil},          {"16", &row.lead},    {"17", &row.titanium},
    };
    for (const auto& [id, value] : columns) {
        // The pair holds a pointer to the optional, so this tests presence; a stored 0 raises no
        // problem.
        if (!*value) reader.problem(std::string("no output of building ") + id);
    }
}

std::optional<long long> output(int level, int buildingId) {
    const Row* row = get(level);
    if (!row) return std::nullopt;
    std::optional<int> value;
    switch (buildingId) {
        case 1:
            value = row->commandCentre;
            break;
        case 10:
            value = row->crystal;
            break;
        case 14:
            value = row->iron;
            break;
        case 15:
            value = row->oil;
            break;
        case 16:
            value = row->lead;
            break;
        case 17:
            value = row->titanium;
            break;
        default:
            return std::nullopt;
    }
    if (!value) return std::nullopt;
    return *value;
}

int highestLevel() {
    if (!get(0)) return -1;
    // Rows 0, 1, 2 and 4 give 2, since the count stops at the missing 3.
    int level = 0;
    while (level < std::numeric_limits<int>::max() && get(level + 1)) ++level;
    return level;
}

}  // namespace gDataResourse
