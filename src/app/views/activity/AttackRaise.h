#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// The combat-power gift pop-up: the claim form, with the gift the player
// holds (PlayerData.combatGiftVOs), or the preview of the next day's gift.
// Not built yet: show shows the not-open-yet toast (NotOpenYet).
class AttackRaise {
public:
    // Adds the pop-up to the parent: the claim form when claimable (the gift of
    // PlayerData when no list is given), the preview of the list otherwise.
    static void show(const engine::NodePtr& parent, bool claimable, const engine::Json& list = nullptr);
};
