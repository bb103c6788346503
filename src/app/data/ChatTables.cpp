// The army-group notice's fixed tables: the join gift and the explanation rows.
#include <map>

#include "app/data/chatJunTuan.h"
#include "app/data/gGuildgift.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"

namespace gGuildgift {

namespace {
std::map<int, Row> gRows;
}  // namespace

// Gives one item at most: "id:43,count:3,type:1" becomes a single item with id 43, count 3 and
// type 1. Text that yields no pairs gives an empty list without a log line, while pairs with an id
// of 0 are logged and dropped.
std::vector<Item> parseItems(const std::string& text) {
    std::vector<Item> out;
    const engine::Json pairs = StringTemp::strtoTable(text);
    if (!pairs.is_object() || pairs.empty()) return out;
    Item item;
    item.id = JsonRecord::getInt(pairs, "id");
    item.count = JsonRecord::getInt(pairs, "count");
    item.type = JsonRecord::getInt(pairs, "type");
    if (item.id == 0) {
        engine::logf("gGuildgift: items '{}' name no id; left out", text);
        return out;
    }
    out.push_back(item);
    return out;
}

bool load() {
    // Emptied first because emplace would not replace a row left from an earlier load. Pointers
    // obtained from get() end here and in clear().
    gRows.clear();
    Row row;
    row.id = 1;
    row.gold = 20;
    row.itemsText = "id:43,count:3,type:1";
    row.items = parseItems(row.itemsText);
    gRows.emplace(row.id, row);
    return true;
}

void clear() { gRows.clear(); }

const Row* get(long long id) {
    auto it = gRows.find(static_cast<int>(id));
    return (id < 1 || it == gRows.end()) ? nullptr : &it->second;
}

}  // namespace gGuildgift

namespace chatJunTuan {

namespace {
constexpr int kCount = 5;
std::vector<Row> gRows;
}  // namespace

bool load() {
    gRows.clear();
    // Yields the key pairs guildT_1, guildD_1 up to guildT_5, guildD_5; without the clear above, a
    // second load would double them.
    for (int i = 1; i <= kCount; ++i) gRows.push_back({"guildT_" + std::to_string(i), "guildD_" + std::to_string(i)});
    return true;
}

void clear() { gRows.clear(); }
const std::vector<Row>& rows() { return gRows; }

}  // namespace chatJunTuan
