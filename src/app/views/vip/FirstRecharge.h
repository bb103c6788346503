#pragma once

#include <string>

#include "engine/Node.h"

// The first recharge's fixed gift of four rewards (the client knows them):
// the bonus gold, items 33 and 64, and five of unit 17. A reward panel has
// the children "icon_item_1" to "icon_item_4", each with a text "text_desc".
class FirstRecharge {
public:
    static constexpr int kRewards = 4;
    static constexpr const char* kGoldIcon = "res/pic/common/item/icon_item85.png";
    // The rotating light over the bonus gold, and its scale.
    static constexpr int kGlowEffect = 9;
    static constexpr float kGlowScale = 1.35f;

    // Fills the four reward children of the panel; a tap on an item or the
    // unit opens its detail pop-up on the main city.
    static void setAllItem(const engine::NodePtr& panel);
    // Picture, display name and count of reward 1 to 4 ("0" for the bonus
    // gold); the empty text for any other key.
    static std::string getIcon(int key);
    static std::string getName(int key);
    static std::string getNum(int key);
};
