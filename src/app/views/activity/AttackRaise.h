#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

// The combat-power gift pop-up: the claim form, with the gift the player
// holds (PlayerData.combatGiftVOs), or the preview of the next day's gift.
// Rows are looked up by giftType (1 items, 2 parts, 3 units); others are
// skipped. The claim sends GiftAction getCombatGift and, on state 1, names
// the gift in a toast, forgets it and closes; the preview only closes.
class AttackRaise {
public:
    static constexpr const char* kName = "AttackRaise";
    static constexpr const char* kLayout = "csd/mainmap_popout/layer_popout_attack_raise_tomorrow.csb";
    static constexpr int kZOrder = 200;

    // Adds the pop-up to the parent: the claim form when claimable (the gift of
    // PlayerData when no list is given), the preview of the list otherwise.
    static void show(const engine::NodePtr& parent, bool claimable, const engine::Json& list = nullptr);
    // The gift text of a list: name, "x", count and a blank for each known gift.
    static std::string giftText(const engine::Json& list);
};
