#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// The reward panels of the task window's info buttons: a card with the
// task's description, progress and up to four reward cells, over the parent
// until a tap on its backdrop. They read the tables and the record given and
// send nothing.
class TaskReward {
public:
    static constexpr const char* kLayout = "res/csd/public/TaskReward.csb";
    static constexpr const char* kName = "TaskReward";
    static constexpr float kRowHeight = 130;
    static constexpr int kCells = 4;

    // One reward cell's contents.
    struct Cell {
        std::string icon;
        std::string name;
        long long count = 0;
    };

    // A main or side task (taskVo, its gTask row), a small daily task
    // (taskDailyVO, gDailyTask) and a daily chest (taskDailyShowVO,
    // gDailyReward). The panel added to the parent; null when the record's
    // row or the layout is missing.
    static engine::NodePtr show(const engine::NodePtr& parent, const engine::Json& taskVo);
    static engine::NodePtr showDaily(const engine::NodePtr& parent, const engine::Json& taskDailyVO);
    static engine::NodePtr showBigDaily(const engine::NodePtr& parent, const engine::Json& taskDailyShowVO);

    // The cell of a number reward by its key (titan and medal under their own icons and names).
    static Cell numberCell(const std::string& key, long long amount);
};
