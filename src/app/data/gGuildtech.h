#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The 17 army-group technologies. Name and description are texts copied from
// the language table at load.
namespace gGuildtech {

struct Row {
    int id = 0;
    std::string name;
    std::string icon;
    std::string des;
    int type = 0;
    int unlocklv = 0;  // army-group level that unlocks it
    std::string nameKey, desKey;
};

inline constexpr std::string_view kFile = "guildtech.json";

bool load(const TableFile::TextLookup& text);
void clear();
const Row* get(int id);
const TableFile::IdRows<Row>& rows();

bool isUnlocked(const Row& row, int guildLv);

}  // namespace gGuildtech
