/*
 * Looks up territory rows by id, parses their neighbour lists and fetches their name texts.
 */
#include "app/data/gTerritory.h"

#include <charconv>

#include "app/cfg/StringRes.h"

namespace gTerritory {

// The range is checked on the wide id, so the cast cannot turn a huge one into a real row.
const Row* find(int64_t id) { return id >= 1 && id <= kCount ? table.get(static_cast<int>(id)) : nullptr; }

std::vector<int> neighbours(int id) {
    std::vector<int> out;
    const Row* row = get(id);
    if (!row) return out;
    std::string_view rest = row->adjoinNO;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be a number, so "3,x,5" gives 3 and 5, and " 4" with its leading
        // space is skipped.
        if (ec == std::errc() && end == piece.data() + piece.size()) out.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

std::string nameText(int64_t id) {
    const Row* row = find(id);
    return row ? StringRes::text(row->name) : std::string();
}

}  // namespace gTerritory
