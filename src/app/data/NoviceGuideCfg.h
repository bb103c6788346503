#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"

// The novice guide's steps. Each lays the overlay with `ui` ({head {visible,
// pos, str}, frame {pos, size}, arrow {pos, angle}}, design space 640 x 1136,
// origin bottom left) and ends on one event pair; `savePos` is what the end
// records with the server (0 nothing), `next` the step after (99 the end).
namespace NoviceGuideCfg {

struct Row {
    int id = 0;
    engine::Json ui;
    std::string actionName;
    std::string msgname;
    int savePos = 0;
    int next = 0;
    // The control the frame surrounds: where it lives, then its node path
    // below the running scene ("city|PlayerTopUi/Button_2"). The overlay reads
    // only `ui`; the guide's walk test checks the frame against this node.
    std::string target;
};

// The row of a step; null when the table has none.
const Row* get(int id);
// Every row, by id.
const std::vector<Row>& rows();

}  // namespace NoviceGuideCfg
