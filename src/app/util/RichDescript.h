#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// One run of a rich text: a text, an image (its path in str) or a prepared node.
struct RichRun {
    std::string str;
    engine::Color3B color{255, 255, 255};
    float size = 24;
    std::string type;  // "" text, "image", "node"
    engine::NodePtr node;
};

// One line of a rich text. gravity: the line's alignment code (2 centres the
// line, 3 puts it on the right, anything else on the left). intervalEnabled:
// no gap between this line and the line before it.
struct RichLine {
    std::vector<RichRun> runs;
    std::optional<int> gravity;
    bool intervalEnabled = false;
};

// A rich text: lines, the first at the top, and an optional gap between lines.
struct RichDescript {
    std::vector<RichLine> lines;
    std::optional<float> interval;
};
