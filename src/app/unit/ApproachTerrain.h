#pragma once

#include "engine/Types.h"

// The approach cell of a world target: the neighbour of the cell that lies
// toward the player's own base. The 3 x 3 view around a cell numbers its
// places 1 to 9 row by row from the top left, "up" being growing y; the
// direction to the base falls in one of eight 45-degree sectors, numbered
// 1 to 8 clockwise from up-left, and each sector selects one neighbour.
namespace ApproachTerrain {

struct Offset {
    int dx = 0;
    int dy = 0;
};

struct Approach {
    double theta = 0;   // degrees from up, clockwise, in [-67.5, 292.5)
    int sector = 0;     // 1..8
    int neighbour = 0;  // 1..9, never 5
    int x = 0;          // the neighbour's cell
    int y = 0;
};

// The offset of place n (1..9) of the view from its centre; (0, 0) outside.
Offset offsetOf(int n);
// The angle from up (0, +1) to the vector (vx, vy), clockwise, lifted into
// [-67.5, 292.5).
double theta(double vx, double vy);
// The sector of an angle in [-67.5, 292.5): a limit belongs to the sector
// that begins there. Angles past the range fall in the nearest end sector.
int sectorOf(double theta);
// The neighbour a sector selects: 1, 2, 3, 6, 9, 8, 7, 4 for sectors 1..8.
int neighbourOf(int sector);
// The approach of the cell from the base at (baseX, baseY).
Approach find(int cellX, int cellY, int baseX, int baseY);
// The terrain id of place n in a cell record ("terrainId1".."terrainId9");
// 0 when absent or n is outside 1..9.
long long terrainOf(const engine::Json& record, int n);

}  // namespace ApproachTerrain
