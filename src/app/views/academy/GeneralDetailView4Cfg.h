#pragma once

#include "engine/LayoutLoader.h"
#include "engine/Node.h"

// The card of a general as the table describes him, at level 1: the owned
// card's layout filled from the general's table row and its skills' rows.
class GeneralDetailView4Cfg {
public:
    // The level cap shown for a quality 1..5. The table gives 30, 40, 50 and
    // 60 for 1 to 4; quality 5 takes the next step of the same series, 70.
    // Another quality gives 0 (logged by the caller).
    static long long levelCap(long long que);
    // Opens the table card of that general id over the parent; an unknown id
    // opens nothing (logged). Gives the card's layout (empty when nothing opened).
    static engine::LayoutResult open(const engine::NodePtr& parent, long long id);
};
