#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The reward box of each army-group dungeon stage, keyed like the stages.
// The name is the text copied from the language table at load.
namespace gGuildFbReward {

struct Row {
    std::string key;
    int id = 0;
    std::string boxname;
    std::string icon1;  // while the box can be opened
    std::string icon2;  // once it is opened
    std::string boxnameKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("id", s.id);
        v.copied("boxname", s.boxname, s.boxnameKey);
        v("icon1", s.icon1);
        v("icon2", s.icon2);
    }
};

inline constexpr std::string_view kFile = "guildFbReward.json";

bool load(const TableFile::TextLookup& text);
void clear();
const Row* get(std::string_view key);
const Row* get(int chapter, int stage);
const TableFile::KeyRows<Row>& rows();
// The table, for the registry of the game tables.
TableFile::AnyTable& table();

}  // namespace gGuildFbReward
