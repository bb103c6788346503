#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

// The online gift's pop-up: the current gift of the player's timeGiftVO
// (units, items, gold, experience, energy), its time left and one button that
// claims it once the server has confirmed the time is up (GiftAction
// getTimeGift) or only closes it before. The time and the button follow the
// shared record every 0.1 s while the pop-up is on screen.
class OnlineReward {
public:
    static constexpr const char* kName = "OnlineReward";
    static constexpr const char* kLayout = "csd/mainmap_popout/layer_popout_online_reward.csb";
    static constexpr const char* kTimer = "OnlineRewardTick";
    static constexpr int kZOrder = 200;
    using Callback = std::function<void(int)>;

    // Adds the pop-up to the parent and pops its panel in; after a successful
    // claim the callback runs with 0.
    static void show(const engine::NodePtr& parent, Callback callback = {});
    // The rewards of a gift record in list order, as ItemDetailInfo records
    // (icon, title, des, count, titleColor for units) with the name the gift
    // text uses under "name". Units and items without a table row are left out.
    static engine::Json rewardsOf(const engine::Json& gift);
    // Name, "x", count and a blank for each reward of the gift.
    static std::string giftText(const engine::Json& gift);
};
