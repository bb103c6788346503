#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The six world tasks and the world buffs they grant, keyed by id 1 to 6.
// The task's name ("worldtaskname_" and the id) and the buff's description
// ("worldbuff_des" and the id) are texts copied at load.
namespace gWorldbuff {

struct Row {
    int id = 0;
    std::string name;
    std::string desc;
    std::string missionicon;
    std::string bufficon;
};

inline constexpr int kCount = 6;

// Fills the rows, texts looked up now. True when every text was found.
bool load(const TableFile::TextLookup& text);
bool load();
void clear();
// The row of the id; null outside 1..6 or before loading.
const Row* get(long long id);

}  // namespace gWorldbuff
