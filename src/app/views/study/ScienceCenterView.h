#pragma once

#include <memory>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The science centre's window: tab 1 its build tab, tab 2 research. Both tabs
// are made when the window opens, so the research list is asked for at once
// whichever tab shows.
class ScienceCenterView {
public:
    // Adds the window of the building record to the parent, without a slide,
    // shown on the tab (1 the build tab, 2 research; another value counts as 1).
    static std::shared_ptr<PanelTabLayer> open(const engine::NodePtr& parent, const BaseBuildVO& record, int tab = 1);
    // The window of the player's science centre; on the build tab while the
    // centre stands at level 0. Nothing (logged) when the player has none.
    static std::shared_ptr<PanelTabLayer> limitOpen(const engine::NodePtr& parent, int tab);
};
