#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// The new-player gift pop-up, offered on the city once the novice guide has
// ended: the gift of PlayerData.newGiftVOs (items, parts and units by
// giftType; other types and ids without a row are left out) and one button
// that claims it (GiftAction getNewGift). A successful claim names the gift
// in a toast, forgets it, opens the preview of the combat-power gift that the
// reply carries and removes the pop-up at once. There is no close button.
class NewPlayerPkg {
public:
    static constexpr const char* kName = "NewPlayerPkg";
    static constexpr const char* kLayout = "csd/mainmap_popout/layer_popout_new_player_package.csb";
    static constexpr int kZOrder = 200;

    // Adds the pop-up to the parent and pops it in.
    static void show(const engine::NodePtr& parent);
};
