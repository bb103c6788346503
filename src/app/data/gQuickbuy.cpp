/*
 * Looks up a resource tag in a fixed table and splits that row's text into item ids.
 */
#include "app/data/gQuickbuy.h"

#include <array>
#include <charconv>

namespace gQuickbuy {

namespace {

constexpr std::array<Row, 5> kRows{{
    {1, "45,46,33"},
    {2, "47,48,33"},
    {3, "49,50,33"},
    {4, "51,52,33"},
    {5, "53,54,33"},
}};

}  // namespace

std::optional<Row> get(long long tag) {
    if (tag < 1 || tag > static_cast<long long>(kRows.size())) return std::nullopt;
    return kRows[static_cast<size_t>(tag - 1)];
}

std::vector<int> items(long long tag) {
    std::vector<int> out;
    auto row = get(tag);
    if (!row) return out;
    std::string_view rest = row->item;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        // Without a comma the length is npos, so the last piece takes all that remains.
        std::string_view piece = rest.substr(0, comma);
        int id = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // The whole piece must be a number: "45x" is skipped rather than read as 45, and the
        // pieces after it are still read.
        if (ec == std::errc() && end == piece.data() + piece.size()) out.push_back(id);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace gQuickbuy
