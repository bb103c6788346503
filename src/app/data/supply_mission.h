#pragma once

#include <string>
#include <vector>

// The supply line's fixed stage table: 19 stages, id 1 to 19, in ladder order.
namespace supply_mission {

// The colours of the description lines, of the shared colour table.
enum class Colour { White, Green, Blue, Purple };

// One description line: a text key and its colour.
struct Line {
    std::string key;
    Colour colour = Colour::White;
};

struct Row {
    int id = 0;
    std::string name;  // text key
    int unlock = 0;    // player level at which the stage opens
    int maintank = 0;  // the unit whose icon stands for the stage
    std::vector<Line> descript;
};

inline constexpr int kStages = 19;

// The row of a stage; null outside 1 to 19.
const Row* get(long long id);
// The rows in id order.
const std::vector<Row>& rows();

}  // namespace supply_mission
