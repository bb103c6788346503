/*
 * Checks how a cell next to or far from a base picks the neighbouring cell that faces it. The
 * direction to the base becomes an angle, the angle a sector of 45 degrees, the sector a neighbour
 * number, and the number an offset and a key in the terrain record.
 */
#include <gtest/gtest.h>

#include "app/unit/ApproachTerrain.h"

namespace {

struct ApproachCase {
    int x, y;
    // Degrees clockwise from the direction of growing y, kept between -67.5 and 292.5. From (103,
    // 99) the base lies 3 left and 1 up, which is -71.57 and so wraps to 288.43.
    double theta;
    int sector, neighbour;
    int nx, ny;  // the approach cell
};

// The own base at (100, 100).
const ApproachCase kCases[] = {
    {90, 95, 63.43, 3, 3, 91, 96},      {100, 120, 180, 6, 8, 100, 119}, {105, 100, 270, 8, 4, 104, 100},
    {103, 99, 288.43, 8, 4, 102, 99},   {110, 90, -45, 1, 1, 109, 91},   {95, 110, 153.43, 5, 9, 96, 109},
    {101, 101, 225, 7, 7, 100, 100},    {100, 90, 0, 2, 2, 100, 91},     {90, 100, 90, 4, 6, 91, 100},
    {90, 110, 135, 5, 9, 91, 109},
};

}  // namespace

TEST(ApproachTerrainTest, TheSectorAndNeighbourPointTowardTheOwnBase) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.x << ", " << c.y << ")");
        const auto a = ApproachTerrain::find(c.x, c.y, 100, 100);
        EXPECT_NEAR(a.theta, c.theta, 0.01);
        EXPECT_EQ(a.sector, c.sector);
        EXPECT_EQ(a.neighbour, c.neighbour);
        EXPECT_EQ(a.x, c.nx);
        EXPECT_EQ(a.y, c.ny);
        // The approach cell lies between the cell and the base on each axis.
        EXPECT_LE(std::abs(100 - a.x), std::abs(100 - c.x));
        // Equality has to be allowed, since a straight step leaves one axis alone: (100, 120)
        // moves to (100, 119) and x stays 100.
        EXPECT_LE(std::abs(100 - a.y), std::abs(100 - c.y));
    }
}

TEST(ApproachTerrainTest, ALimitBelongsToTheSectorThatBeginsThere) {
    // Sectors include their lower limit and exclude their upper one, so -22.5 already belongs to
    // sector 2.
    const struct {
        double theta;
        int sector;
    } cases[] = {{-67.5, 1}, {-22.5001, 1}, {-22.5, 2}, {22.5, 3}, {67.5, 4}, {112.5, 5},
                 {157.5, 6}, {202.5, 7},    {247.5, 8}, {292.4999, 8}};
    for (const auto& c : cases) EXPECT_EQ(ApproachTerrain::sectorOf(c.theta), c.sector) << c.theta;
}

TEST(ApproachTerrainTest, NeighboursAreNumberedRowByRowFromTheTopLeft) {
    const struct {
        int n, dx, dy;
    } cases[] = {{1, -1, 1}, {2, 0, 1}, {3, 1, 1}, {4, -1, 0}, {5, 0, 0}, {6, 1, 0}, {7, -1, -1}, {8, 0, -1}, {9, 1, -1}};
    for (const auto& c : cases) {
        const auto o = ApproachTerrain::offsetOf(c.n);
        EXPECT_EQ(o.dx, c.dx) << c.n;
        EXPECT_EQ(o.dy, c.dy) << c.n;
    }
    // The neighbour number is part of the key, so renumbering the offsets would read another
    // cell's terrain.
    const engine::Json record{{"terrainId3", 4}, {"terrainId9", 0}};
    EXPECT_EQ(ApproachTerrain::terrainOf(record, 3), 4);
    EXPECT_EQ(ApproachTerrain::terrainOf(record, 9), 0);
    EXPECT_EQ(ApproachTerrain::terrainOf(record, 10), 0) << "outside the view";
}
