#pragma once

#include <memory>
#include <optional>

#include "engine/Node.h"

// The recharge window.
class Recharge {
public:
    // Opens the window on the parent, on its gold page unless the page index
    // is 2 (the month card). Returns the window when it was made at once.
    // Without a parent nothing opens (logged).
    static engine::NodePtr show(const engine::NodePtr& parent, std::optional<int> page = std::nullopt);
};
