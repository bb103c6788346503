#pragma once

#include <optional>

#include "engine/Node.h"
#include "engine/Types.h"

// The troops window: the defence line-up, the marches in progress and the
// army's tanks. Not built yet: its entry point shows the not-open-yet toast
// (NotOpenYet).
class TroopsView {
public:
    // Open type 1: the normal opening from the city (the defence line-up).
    static constexpr int kOpenDefence = 1;
    // The tab of the marches in progress.
    static constexpr int kTabMarches = 2;

    // Opens the window on the scene in the open type, with the opener's data,
    // on the tab given (the first when absent).
    static void open(const engine::NodePtr& scene, int openType, const engine::Json& data = engine::Json(),
                     std::optional<int> tab = std::nullopt);
};
