/*
 * Supplies the fixed guide rows and decides from a row's condition text whether a player sees it.
 * The check tests "0" first, then splits at the colon into a kind and its argument; whatever
 * matches no form falls through to hidden.
 */
#include "app/data/gGuide.h"

#include <charconv>

namespace gGuide {

namespace {

// A whole number filling the text; absent otherwise.
bool toNumber(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Requiring the parse to reach the end rejects text such as "3a".
    return ec == std::errc() && p == end;
}

}  // namespace

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1, "guide_des01", "0", 1},    {2, "guide_des02", "0", 2},    {3, "guide_des03", "0", 3},
        {4, "guide_des04", "1:3", 4},  {5, "guide_des05", "1:3", 4},  {6, "guide_des06", "1:3", 4},
        {7, "guide_des07", "2:8", 5},  {8, "guide_des08", "2:5", 6},  {9, "guide_des09", "0", 7},
        {10, "guide_des10", "0", 8},   {11, "guide_des11", "0", 9},   {12, "guide_des12", "2:2,3", 10},
        {13, "guide_des13", "2:12", 11}, {14, "guide_des14", "2:12", 12}, {15, "guide_des15", "2:12", 12},
    };
    return table;
}

bool isShown(std::string_view display, int64_t level, const std::function<int64_t(int64_t id)>& buildLevel) {
    if (display == "0") return true;
    const auto colon = display.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view kind = display.substr(0, colon);
    std::string_view arg = display.substr(colon + 1);
    if (kind == "1") {
        int64_t need = 0;
        return toNumber(arg, need) && level >= need;
    }
    // Calling an empty std::function would throw, so without a lookup kind 2 stays hidden.
    if (kind != "2" || !buildLevel) return false;
    while (!arg.empty()) {
        const auto comma = arg.find(',');
        int64_t id = 0;
        // With "2:2,3" one of buildings 2 and 3 above level 0 is enough; a piece that is no number
        // is passed over.
        if (toNumber(arg.substr(0, comma), id) && buildLevel(id) > 0) return true;
        if (comma == std::string_view::npos) break;
        arg.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace gGuide
