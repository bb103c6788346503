/*
 * Turns the direction from a world cell to the base into the adjacent cell on that side, by way of
 * an angle, a sector and a place number, with find running the steps in that order.
 */
#include "app/unit/ApproachTerrain.h"

#include <array>
#include <cmath>
#include <numbers>

#include "app/util/JsonRecord.h"

namespace ApproachTerrain {

namespace {

constexpr double kFirstLimit = -67.5;
constexpr double kSectorWidth = 45;
constexpr int kSectors = 8;
constexpr std::array<int, kSectors> kNeighbours{1, 2, 3, 6, 9, 8, 7, 4};

}  // namespace

Offset offsetOf(int n) {
    if (n < 1 || n > 9) return {};
    const int i = n - 1;
    // Place 1 gives (-1, 1), the upper left, and place 6 gives (1, 0), the right.
    return {i % 3 - 1, 1 - i / 3};
}

double theta(double vx, double vy) {
    // Passing x before y makes atan2 measure clockwise from up. A base straight to the left gives
    // -90, lifted to 270, which is sector 8 and neighbour 4. A base on the cell itself gives angle
    // 0, hence sector 2 and the neighbour above.
    double t = std::atan2(vx, vy) * 180 / std::numbers::pi;
    if (t < kFirstLimit) t += 360;
    return t;
}

int sectorOf(double theta) {
    for (int k = 1; k <= kSectors; ++k) {
        if (theta < kSectorWidth * k + kFirstLimit) return k;
    }
    return kSectors;
}

int neighbourOf(int sector) {
    if (sector < 1 || sector > kSectors) return 0;
    return kNeighbours[static_cast<size_t>(sector - 1)];
}

Approach find(int cellX, int cellY, int baseX, int baseY) {
    Approach a;
    a.theta = theta(baseX - cellX, baseY - cellY);
    a.sector = sectorOf(a.theta);
    a.neighbour = neighbourOf(a.sector);
    const Offset o = offsetOf(a.neighbour);
    a.x = cellX + o.dx;
    a.y = cellY + o.dy;
    return a;
}

long long terrainOf(const engine::Json& record, int n) {
    if (n < 1 || n > 9) return 0;
    return JsonRecord::getInt(record, "terrainId" + std::to_string(n));
}

}  // namespace ApproachTerrain
