#pragma once

#include <string>
#include <vector>

// The five rows that explain army groups, in order: title and description
// text keys ("guildT_1"/"guildD_1" to "guildT_5"/"guildD_5").
namespace chatJunTuan {

struct Row {
    std::string title;
    std::string desc;
};

bool load();
void clear();
const std::vector<Row>& rows();

}  // namespace chatJunTuan
