#pragma once

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

// The card of one campaign buff kind: the level held, what each of the three
// levels gives, how it is obtained and what opens it. A tap on it closes it.
class PveBufInfo {
public:
    static constexpr const char* kLayout = "res/csd/public/Buff_Info.csb";
    static constexpr int kLevels = 3;

    // Adds the card for one entry of the player's campaign buffs to the parent.
    static engine::NodePtr show(const engine::NodePtr& parent, const PveBuffVO& buff);
};
