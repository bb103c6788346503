#pragma once

#include <array>
#include <cstdint>
#include <string>

// The prize grids of parts exploration, compiled in: twenty cells in grid
// order (four lines of four part cells and one material cell). Activity 90
// has its own grid; every other id takes the grid of activity 31.
namespace activityparts {

struct Cell {
    int templateId = 0;   // the part the cell shows
    std::string rewards;  // "id:count:lo~hi:chance,..."
};
using Grid = std::array<Cell, 20>;

const Grid& gridFor(int64_t activity);

}  // namespace activityparts
