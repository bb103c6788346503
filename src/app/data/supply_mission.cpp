/*
 * Builds the stage table in memory on first use and hands out pointers into it. `rows` holds the
 * single copy, and `get` finds a stage by position, which relies on `build` adding the rows in id
 * order from 1. The table is not changed after it is built, so the pointers stay valid while the
 * program runs.
 */
#include "app/data/supply_mission.h"

#include <array>

namespace supply_mission {

namespace {

// The description lines by their key number; 1 white, 2 and 5 green, 3 blue, 4 purple.
Line des(int n) {
    static constexpr std::array<Colour, 5> colours = {Colour::White, Colour::Green, Colour::Blue, Colour::Purple,
                                                      Colour::Green};
    // `n` must be 1 to 5, as it indexes the colours directly.
    return {"supply_mission_des_" + std::to_string(n), colours[static_cast<size_t>(n - 1)]};
}

std::vector<Row> build() {
    struct Spec {
        int maintank;
        std::vector<int> lines;
    };
    // An entry's position sets its stage id. A missing entry would still compile and leave the
    // last stage with unit 0 and no lines.
    const std::array<Spec, kStages> specs = {{
        {1, {1, 2}},     {2, {1, 2}},        {3, {1, 2}},        {3, {1, 2}},        {5, {1, 2}},
        {6, {1, 2}},     {7, {1, 2, 3}},     {8, {1, 2, 3}},     {9, {1, 2, 3}},     {10, {1, 2, 3}},
        {13, {1, 2, 3}}, {14, {1, 2, 3, 4}}, {16, {1, 2, 3, 4}}, {18, {1, 2, 3, 4}}, {19, {1, 3, 4}},
        {22, {1, 5, 3}}, {25, {1, 5, 3}},    {26, {1, 5, 3, 4}}, {28, {1, 5, 3, 4}},
    }};
    std::vector<Row> out;
    for (int id = 1; id <= kStages; ++id) {
        const Spec& s = specs[static_cast<size_t>(id - 1)];
        // The opening level rises by 3 a stage: 8 for stage 1, 11 for stage 2, 62 for stage 19.
        Row row{id, "supply_mission_name_" + std::to_string(id), 8 + 3 * (id - 1), s.maintank, {}};
        for (int n : s.lines) row.descript.push_back(des(n));
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace

const std::vector<Row>& rows() {
    static const std::vector<Row> table = build();
    return table;
}

const Row* get(long long id) {
    if (id < 1 || id > kStages) return nullptr;
    return &rows()[static_cast<size_t>(id - 1)];
}

}  // namespace supply_mission
