/*
 * Turns a buff's comma-separated item text into a list of ids once, when the row is finished, so
 * readers of the row need not parse it.
 */
#include "app/data/gBuff.h"

#include <limits>

namespace gBuff {

void Row::finish(Row& row, const TableFile::RowReader& reader) { row.items = itemIds(row.item, reader); }

std::vector<int> itemIds(std::string_view list, const TableFile::RowReader& reader) {
    std::vector<int> out;
    if (list.empty()) return out;
    for (auto piece : TableFile::split(list, ',')) {
        // "12,,13" gives 12 and 13 without a log line; order and duplicates are kept.
        if (piece.find_first_not_of(' ') == std::string_view::npos) continue;
        if (auto id = TableFile::wholeNumber(piece)) {
            out.push_back(*id);
        } else {
            reader.problem("item \"" + std::string(piece) + "\" is no item id; left out");
        }
    }
    return out;
}

}  // namespace gBuff
