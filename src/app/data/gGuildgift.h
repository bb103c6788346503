#pragma once

#include <string>
#include <vector>

// The army-group join gift (one row, id 1): gold and the items, read from
// "id:43,count:3,type:1" (keys in any order, others ignored).
namespace gGuildgift {

struct Item {
    long long type = 0;  // reward type; 1 a bag item
    long long id = 0;    // the reward's template id
    long long count = 0;
};

struct Row {
    int id = 0;
    long long gold = 0;
    std::string itemsText;
    std::vector<Item> items;
};

// The items of an "items" text; an entry without an id is left out (logged).
std::vector<Item> parseItems(const std::string& text);

bool load();
void clear();
// The row of the id; null for any other id or before loading.
const Row* get(long long id);

}  // namespace gGuildgift
