#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The rows of the warehouse window, one for each resource: 1 crystal, 2 iron
// ore, 3 oil, 4 lead, 5 titanium, with the items listed under the row and the
// buff (gBuff) that boosts the resource's production.
namespace gResources {

struct Row {
    int id = 0;
    std::string icon;  // image path
    std::string name;  // language key of the resource's label
    std::string item;  // item ids joined by ",", in display order
    int getbuff = 0;   // the gBuff id of the production boost
    // The ids of `item` that read as whole numbers, in order (made at load).
    std::vector<int> items;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("name", s.name);
        v("item", s.item);
        v("getbuff", s.getbuff);
    }
};

inline constexpr std::string_view kFile = "resources.json";

bool load();
void clear();
const Row* get(int id);
const TableFile::IdRows<Row>& rows();
// The table, for the registry of the game tables.
TableFile::AnyTable& table();

}  // namespace gResources
