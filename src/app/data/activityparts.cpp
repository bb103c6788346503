/*
 * Expands two compact descriptions of four lines each into full prize grids of twenty cells. For
 * each part cell, build looks up the eight parts it can give and joins them into one reward
 * string, using the count, range and chance shared by the line; the line's material cell follows
 * with its string taken as written. Both grids are made on the first call of gridFor and kept, so
 * later calls only choose between them and the returned references stay valid.
 */
#include "app/data/activityparts.h"

#include <map>
#include <vector>

namespace activityparts {

namespace {

// The eight parts a part cell can give, by the part it shows.
const std::map<int, std::vector<int>>& cellParts() {
    static const std::map<int, std::vector<int>> m = {
        {205, {133, 134, 135, 136, 181, 193, 205, 217}}, {206, {145, 146, 147, 148, 182, 194, 206, 218}},
        {207, {169, 170, 171, 172, 183, 195, 207, 219}}, {208, {157, 158, 159, 160, 184, 196, 208, 220}},
        {209, {137, 138, 139, 140, 185, 197, 209, 221}}, {210, {149, 150, 151, 152, 186, 198, 210, 222}},
        {211, {173, 174, 175, 176, 187, 199, 211, 223}}, {212, {161, 162, 163, 164, 188, 200, 212, 224}},
        {252, {137, 149, 161, 173, 185, 197, 209, 221}}, {253, {138, 150, 162, 174, 186, 198, 210, 222}},
        {254, {139, 151, 163, 175, 187, 199, 211, 223}}, {255, {140, 152, 164, 176, 188, 200, 212, 224}},
        {256, {13, 29, 45, 61, 77, 93, 109, 125}},       {257, {14, 30, 46, 62, 78, 94, 110, 126}},
        {258, {15, 31, 47, 63, 79, 95, 111, 127}},       {259, {16, 32, 48, 64, 80, 96, 112, 128}},
    };
    return m;
}

struct Line {
    std::array<int, 4> cells;
    const char* entry;  // ":count:lo~hi:chance" of every part of the line
    int material;
    const char* materialRewards;
    bool trailingComma;
};

Grid build(const std::array<Line, 4>& lines) {
    Grid g;
    size_t i = 0;
    for (const Line& l : lines) {
        for (int cell : l.cells) {
            std::string text;
            // at() throws for a cell without a row in cellParts, so a new cell id needs its eight
            // parts there first.
            const auto& parts = cellParts().at(cell);
            for (size_t k = 0; k < parts.size(); ++k) {
                if (k) text += ",";
                // Cell 205 in the first line of the first grid begins
                // "133:1:6~10:0.7,134:1:6~10:0.7".
                text += std::to_string(parts[k]) + l.entry;
            }
            // Set for the last line of each grid only: its part cells end in a comma after the
            // eighth entry.
            if (l.trailingComma) text += ",";
            g[i++] = {cell, text};
        }
        // The material closes the line, so materials land at indexes 4, 9, 14 and 19, and four
        // lines fill the grid exactly.
        g[i++] = {l.material, l.materialRewards};
    }
    return g;
}

}  // namespace

const Grid& gridFor(int64_t activity) {
    static const Grid first = build({{
        {{205, 206, 207, 208}, ":1:6~10:0.7", 240, "240:5:3~5:1", false},
        {{205, 206, 207, 208}, ":2:12~20:0.5", 239, "239:2:6~10:0.7", false},
        {{205, 206, 207, 208}, ":3:18~30:0.3", 238, "238:1:6~10:0.4", false},
        {{209, 210, 211, 212}, ":1:24~40:0.1", 237, "237:1:48~80:0.05", true},
    }});
    static const Grid second = build({{
        {{252, 253, 254, 255}, ":1:6~10:0.7", 240, "240:10:3~5:1", false},
        {{252, 253, 254, 255}, ":1:6~10:0.5", 239, "239:6:6~10:0.7", false},
        {{252, 253, 254, 255}, ":1:6~10:0.3", 238, "238:2:6~10:0.4", false},
        {{256, 257, 258, 259}, ":1:24~40:0.06", 237, "237:2:48~80:0.05", true},
    }});
    return activity == 90 ? second : first;
}

}  // namespace activityparts
