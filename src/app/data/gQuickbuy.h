#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The items the more-resources card offers for each resource, in the order
// listed. Keys are the resource tags: 1 crystal, 2 ferrum, 3 oil, 4 lead,
// 5 titanium.
namespace gQuickbuy {

struct Row {
    int id = 0;             // the resource tag
    std::string_view item;  // item ids joined by ","
};

// The row of the tag; absent for any other tag.
std::optional<Row> get(long long tag);
// The item ids of the tag's row, in order; empty for an unknown tag.
std::vector<int> items(long long tag);

}  // namespace gQuickbuy
